#include "record/SendFile.h"

#include "platform/rtf/Rtf.h"

#include <string>

using platform::FileStatus;

FileStatus LoadSendFile(platform::IRichEdit& editor, const std::filesystem::path& file) {
    std::string bytes;
    FileStatus status = platform::ReadWholeFile(file, bytes);
    if (!status.ok())
        return status;
    if (bytes.starts_with("{\\rtf")) {
        // Checked before touching the editor, so a damaged file leaves it as it was.
        rtf::ReadResult parsed = rtf::Read(bytes);
        if (!parsed.complete)
            return {FileStatus::Failed, "Cannot read \"" + file.string() + "\": " + parsed.error};
        editor.LoadFromBytes(bytes, true);
        editor.SetPlainTextMode(false);
    } else {
        editor.LoadFromBytes(bytes, false);
        editor.SetPlainTextMode(true);
    }
    return status;
}

FileStatus StoreSendFile(const platform::IRichEdit& editor, const std::filesystem::path& file) {
    return platform::WriteFileAtomically(file, editor.SaveToBytes());
}
