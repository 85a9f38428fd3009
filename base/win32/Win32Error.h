#pragma once
// Text helpers for the Win32 implementations: UTF-8 to and from the system's UTF-16, and the
// system's own words for an error number. Any thread.

#include <filesystem>
#include <string>
#include <string_view>

#include <windows.h>

namespace base::win32 {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);
// A path as UTF-8, whatever the process's code page.
std::string PathText(const std::filesystem::path& path);
// The system's message for the error, one line without its final full stop; "error N" when the
// system has none.
std::string ErrorText(DWORD error);

} // namespace base::win32
