#include "record/SendFile.h"

#include "text/rtf/Rtf.h"

#include <string>
#include <system_error>

using base::FileStatus;

namespace {

// Keeps the damaged original aside; the status says what was wrong with it.
SendFileLoad KeptAside(const std::filesystem::path& file, FileStatus damage) {
    SendFileLoad result{std::move(damage), {}};
    FileStatus moved = base::MoveAside(file, DamagedSuffix, result.damagedCopy);
    if (!moved.ok())
        result.status.error += "\n" + moved.error;
    return result;
}

} // namespace

SendFileLoad LoadSendFile(text::IRichEdit& editor, const std::filesystem::path& file) {
    std::string bytes;
    FileStatus status = base::ReadWholeFile(file, bytes);
    if (status.kind == FileStatus::Missing)
        return {status, {}};
    if (!status.ok()) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec))
            return KeptAside(file, status);
        return {status, {}};
    }
    if (!bytes.starts_with("{\\rtf")) {
        editor.LoadFromBytes(bytes, false);
        editor.SetPlainTextMode(true);
        // The file is written as UTF-8: other bytes are not what was stored, and writing the
        // characters read from them back as UTF-8 would not give the file back.
        if (text::richtext::IsUtf8Text(bytes))
            return {status, {}};
        return KeptAside(file, {FileStatus::Failed, "\"" + file.string() +
                                                        "\" is damaged: it is not UTF-8 text, "
                                                        "each byte is read as one character"});
    }
    const bool whole = editor.LoadFromBytes(bytes, true);
    editor.SetPlainTextMode(false);
    if (whole)
        return {status, {}};
    const rtf::ReadResult parsed = rtf::Read(bytes);
    return KeptAside(file,
                     {FileStatus::Failed, "\"" + file.string() + "\" is damaged: " + parsed.error});
}

FileStatus StoreSendFile(const text::IRichEdit& editor, const std::filesystem::path& file) {
    return base::WriteFileAtomically(file, editor.SaveToBytes());
}
