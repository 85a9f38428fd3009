#pragma once
// The file "send": the send editor's content, kept in the data folder between runs. Apart from
// the settings record because it needs the rich-edit interface and the RTF reader. Standard
// library only. GUI thread only (the editor belongs to it).

#include "base/Files.h"
#include "text/RichEditApi.h"

#include <filesystem>

// What loading "send" found.
struct SendFileLoad {
    // Ok: read whole. Missing: there is none. Failed: it could not be read whole; error says why.
    base::FileStatus status;
    // Not empty: the file could not be read whole and was kept aside under this name, one that no
    // later start reuses, so the close that writes "send" anew does not destroy it.
    std::filesystem::path damagedCopy;
};

// The name a damaged "send" is kept under, before a number is added for a second one.
inline constexpr std::string_view DamagedSuffix = ".damaged";

// An RTF file loads as RTF and switches plain-text mode off; anything else loads as plain text
// and switches it on (a send editor saved in plain-text mode comes back). An RTF file that ends
// early, breaks off or holds more after the document loads what could be read before the damage;
// plain text that is not UTF-8 loads one character per byte. A file that could not be read
// whole (damaged RTF, plain text that is not UTF-8, or a file that cannot be read at all) is
// moved aside; one that could not be read leaves the editor as it was. A folder or a device in its
// place is left where it is.
SendFileLoad LoadSendFile(text::IRichEdit& editor, const std::filesystem::path& file);
// RTF, or plain text while the editor is in plain-text mode.
base::FileStatus StoreSendFile(const text::IRichEdit& editor, const std::filesystem::path& file);
