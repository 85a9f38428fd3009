/*
 * Joins pages to the compiled-in base address and passes addresses to one shared opener, created
 * on first use.
 */
#include "tools/WebLinks.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

AddressOpener& Opener() {
    static AddressOpener opener = [](const QString& address) {
        QDesktopServices::openUrl(QUrl(address));
    };
    return opener;
}

} // namespace

QString WebSiteAddress() {
    return QStringLiteral(OMBRIXA_WEB_SITE);
}

AddressOpener SetAddressOpener(AddressOpener opener) {
    AddressOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}

void OpenAddress(const QString& address) {
    // An empty opener turns the call into a no-op; invoking it would throw std::bad_function_call.
    if (Opener())
        Opener()(address);
}

void OpenWebPage(const char* page) {
    OpenAddress(WebSiteAddress() + page);
}
