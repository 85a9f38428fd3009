#pragma once
// The file "send": the send editor's content, kept in the data folder between runs. Apart from
// the settings record because it needs the rich-edit interface and the RTF reader. Standard
// library only. GUI thread only (the editor belongs to it).

#include "platform/Files.h"
#include "platform/RichEditApi.h"

#include <filesystem>

// An RTF file loads as RTF and switches plain-text mode off; anything else loads as plain text
// and switches it on (a send editor saved in plain-text mode comes back). A missing, unreadable
// or damaged file leaves the editor as it was.
platform::FileStatus LoadSendFile(platform::IRichEdit& editor, const std::filesystem::path& file);
// RTF, or plain text while the editor is in plain-text mode.
platform::FileStatus StoreSendFile(const platform::IRichEdit& editor,
                                   const std::filesystem::path& file);
