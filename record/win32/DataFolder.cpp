// The data folder on Windows: the user's local application-data folder (CSIDL_LOCAL_APPDATA,
// usually C:\Users\<name>\AppData\Local), as UTF-8.
#include "record/SettingsFile.h"

#include <windows.h>

#include <shlobj.h>

std::string LocalAppDataFolder() {
    wchar_t folder[MAX_PATH] = {};
    if (SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK)
        return {};
    const int length = lstrlenW(folder);
    const int size = WideCharToMultiByte(CP_UTF8, 0, folder, length, nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, folder, length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

std::string BuildDataFolder() {
    return LocalAppDataFolder() + "\\Kestrova\\Ombrixa";
}
