#pragma once
// The product's web site: its base address (a build setting, OMBRIXA_WEB_SITE), the pages the
// Help menu opens, and the one way the program opens an address: in the user's browser, through
// an opener that tests replace to record the addresses instead. GUI thread only.

#include <QString>

#include <functional>

inline constexpr const char* HelpPage = "/user-guides/ombrixa/";
inline constexpr const char* UpdatesPage = "/ombrixa/";
inline constexpr const char* FeedbackPage = "/common/feedback/?App=Ombrixa";

// Scheme and host, no trailing slash.
QString WebSiteAddress();

using AddressOpener = std::function<void(const QString& address)>;
// Installs the opener and returns the one it replaces; the default hands the address to the
// desktop (the user's browser). Failures are not reported: the desktop reports its own.
AddressOpener SetAddressOpener(AddressOpener opener);

void OpenAddress(const QString& address);
// The base address followed by `page`.
void OpenWebPage(const char* page);
