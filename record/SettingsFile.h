#pragma once
// The data folder and the settings file kept there: "data", the settings record byte for byte.
// Start-up fills Settings from it, shutdown writes Settings back. Standard library only.
//
// Threads: GUI thread only. LoadSettingsRecord runs before the receive thread exists.

#include "base/Files.h"
#include "record/SettingsRecord.h"

#include <cstddef>
#include <filesystem>
#include <string>

// The user's folder for application data, UTF-8 (record/posix, record/win32): on POSIX systems
// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share, "" when there is no home; on
// Windows the local application-data folder (%LOCALAPPDATA%).
std::string LocalAppDataFolder();
// LocalAppDataFolder() + "/Kestrova/Ombrixa" ("\Kestrova\Ombrixa" on Windows).
std::string BuildDataFolder();
// Set by LoadSettingsRecord; the folder of "data" and "send", UTF-8.
extern std::string DataFolder;
std::filesystem::path DataFilePath(); // DataFolder + "/data"
std::filesystem::path SendFilePath(); // DataFolder + "/send"

// Reads up to `size` bytes from the start of `file` into `buffer`; bytes past the end of a shorter
// file are left as they were. Missing and Failed leave the buffer untouched.
base::FileStatus LoadSettings(void* buffer, std::size_t size, const std::filesystem::path& file);
// Writes exactly `size` bytes so that "data" is never left truncated (see WriteFileAtomically).
base::FileStatus StoreSettings(const void* buffer, std::size_t size,
                               const std::filesystem::path& file);

// Start-up: builds and creates DataFolder, fills Settings from "data" (fresh values when there is
// none, or when it cannot be read), corrects the time-outs and sets ShowReceiving. The result is
// that of reading "data"; a folder that cannot be created makes it Failed too.
base::FileStatus LoadSettingsRecord();
// Creates DataFolder when missing and writes Settings to "data".
base::FileStatus StoreSettingsRecord();
