#include "record/SettingsFile.h"

#include <cstring>

using base::FileStatus;

std::string DataFolder;

namespace {

namespace fs = std::filesystem;

// DataFolder is UTF-8 text on every system (a char path would be read in the code page of a
// Windows process).
fs::path FolderPath() {
    if (DataFolder.empty())
        DataFolder = BuildDataFolder();
    return fs::path(std::u8string(DataFolder.begin(), DataFolder.end()));
}

} // namespace

std::filesystem::path DataFilePath() {
    return FolderPath() / "data";
}
std::filesystem::path SendFilePath() {
    return FolderPath() / "send";
}

FileStatus LoadSettings(void* buffer, std::size_t size, const std::filesystem::path& file) {
    std::string bytes;
    FileStatus status = base::ReadFilePrefix(file, size, bytes);
    if (status.ok())
        std::memcpy(buffer, bytes.data(), bytes.size());
    return status;
}

FileStatus StoreSettings(const void* buffer, std::size_t size, const std::filesystem::path& file) {
    return base::WriteFileAtomically(file,
                                     std::string_view(static_cast<const char*>(buffer), size));
}

FileStatus LoadSettingsRecord() {
    DataFolder = BuildDataFolder();
    std::error_code folderError;
    fs::create_directories(FolderPath(), folderError);

    SettingsRecord record{};
    FileStatus status = LoadSettings(&record, sizeof record, DataFilePath());
    // A file that exists but cannot be read gives the same usable start as no file at all;
    // the caller reports it.
    if (!status.ok())
        ApplyFreshSettings(record);
    CorrectTimeouts(record);
    record.ShowReceiving = 1;
    Settings = record;

    if (folderError && status.kind != FileStatus::Failed)
        status = base::FileFailure("Cannot create the folder", FolderPath(), folderError.value());
    return status;
}

FileStatus StoreSettingsRecord() {
    return StoreSettings(&Settings, sizeof Settings, DataFilePath());
}
