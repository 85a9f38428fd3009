#include "record/DataSourceUnit.h"

#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <unistd.h>
#include <vector>

using platform::FileStatus;

std::string DataFolder;

namespace {

namespace fs = std::filesystem;

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir)
        return found->pw_dir;
    return {};
}

const std::string& Folder() {
    if (DataFolder.empty())
        DataFolder = BuildDataFolder();
    return DataFolder;
}

} // namespace

std::string LocalAppDataFolder() {
    // Relative values are ignored, as the XDG base directory rules ask.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return xdg;
    std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.local/share";
}

std::string BuildDataFolder() {
    return LocalAppDataFolder() + "/Kestrova/Ombrixa";
}

std::filesystem::path DataFilePath() {
    return fs::path(Folder()) / "data";
}
std::filesystem::path SendFilePath() {
    return fs::path(Folder()) / "send";
}

FileStatus LoadSettings(void* buffer, std::size_t size, const std::filesystem::path& file) {
    std::string bytes;
    FileStatus status = platform::ReadFilePrefix(file, size, bytes);
    if (status.ok())
        std::memcpy(buffer, bytes.data(), bytes.size());
    return status;
}

FileStatus StoreSettings(const void* buffer, std::size_t size, const std::filesystem::path& file) {
    return platform::WriteFileAtomically(file,
                                         std::string_view(static_cast<const char*>(buffer), size));
}

FileStatus LoadSettingsRecord() {
    DataFolder = BuildDataFolder();
    std::error_code folderError;
    fs::create_directories(DataFolder, folderError);

    TSettingsRecord record{};
    FileStatus status = LoadSettings(&record, sizeof record, DataFilePath());
    // A file that exists but cannot be read gives the same usable start as no file at all;
    // the caller reports it.
    if (!status.ok())
        ApplyFreshSettings(record);
    CorrectTimeouts(record);
    record.ShowReceiving = 1;
    Settings = record;

    if (folderError && status.kind != FileStatus::Failed)
        status = platform::FileFailure("Cannot create the folder", DataFolder, folderError.value());
    return status;
}

FileStatus StoreSettingsRecord() {
    return StoreSettings(&Settings, sizeof Settings, DataFilePath());
}
