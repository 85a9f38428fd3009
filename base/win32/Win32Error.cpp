/*
 * Converts text by asking the system for the size first and then filling a string of exactly that
 * size; paths and system messages both leave as UTF-8 through the same conversion.
 */
#include "base/win32/Win32Error.h"

namespace base::win32 {

std::wstring Wide(std::string_view utf8) {
    // The conversion call rejects a length of zero, so empty text returns before it.
    if (utf8.empty()) {
        return {};
    }
    // The explicit length means no terminator is counted: the two bytes C3 A9 give a size of 1.
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), size);
    return wide;
}

std::string Utf8(std::wstring_view wide) {
    if (wide.empty()) {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string utf8(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), size, nullptr,
                        nullptr);
    return utf8;
}

std::string PathText(const std::filesystem::path& path) {
    return Utf8(path.native());
}

std::string ErrorText(DWORD error) {
    wchar_t* buffer = nullptr;
    // The system allocates the buffer, so it gets the pointer's address and LocalFree releases it;
    // on failure the pointer stays null, which LocalFree accepts.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
        reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length != 0 ? std::wstring(buffer, length) : std::wstring();
    LocalFree(buffer);
    // "Access is denied.\r\n" loses its last three characters here.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' ||
                             text.back() == L'.')) {
        text.pop_back();
    }
    return text.empty() ? "error " + std::to_string(error) : Utf8(text);
}

} // namespace base::win32
