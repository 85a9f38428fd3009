// The system's serial ports as Windows reports them: the values of the registry key
// HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM (kernel device name -> "COM5"), which every
// serial driver fills, and the COM names among the DOS device names, which also holds ports a
// driver or a user mapped by hand.

#include "port/SerialPorts.h"

#include "base/win32/Win32Error.h"

#include <cwctype>
#include <vector>

namespace port {
namespace {

constexpr const wchar_t* SerialCommKey = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";

// "COM" followed by digits, in any letter case.
bool IsComName(std::wstring_view name) {
    if (name.size() < 4 || std::towupper(name[0]) != L'C' || std::towupper(name[1]) != L'O' ||
        std::towupper(name[2]) != L'M') {
        return false;
    }
    for (wchar_t c : name.substr(3)) {
        if (c < L'0' || c > L'9') {
            return false;
        }
    }
    return true;
}

bool AddRegistryPorts(std::vector<PortFacts>& ports) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SerialCommKey, 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
        return false;
    }
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        wchar_t data[256];
        DWORD nameLength = 256;
        DWORD dataBytes = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        const LONG result = RegEnumValueW(key, index, name, &nameLength, nullptr, &type,
                                          reinterpret_cast<BYTE*>(data), &dataBytes);
        if (result == ERROR_NO_MORE_ITEMS) {
            break;
        }
        if (result != ERROR_SUCCESS || type != REG_SZ) {
            continue;
        }
        data[dataBytes / sizeof(wchar_t)] = L'\0';
        PortFacts& port = ports.emplace_back();
        port.path = base::win32::Utf8(data);
        port.description =
            base::win32::Utf8(std::wstring_view(name, nameLength)); // \Device\Serial0
    }
    RegCloseKey(key);
    return true;
}

bool AddDosDevicePorts(std::vector<PortFacts>& ports) {
    // The list grows with the drivers of the machine; it is asked for until it fits.
    std::vector<wchar_t> names(64 * 1024);
    for (;;) {
        const DWORD length = QueryDosDeviceW(nullptr, names.data(), DWORD(names.size()));
        if (length != 0) {
            break;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || names.size() >= (16u << 20)) {
            return false;
        }
        names.resize(names.size() * 2);
    }
    for (const wchar_t* name = names.data(); *name; name += wcslen(name) + 1) {
        if (!IsComName(name)) {
            continue;
        }
        PortFacts& port = ports.emplace_back();
        port.path = base::win32::Utf8(name);
        wchar_t target[1024];
        if (QueryDosDeviceW(name, target, 1024) != 0) {
            port.description = base::win32::Utf8(target);
        }
    }
    return true;
}

} // namespace

SystemPortList ListSystemPorts(const PortFolders&) {
    SystemPortList list;
    list.where = "the registry (HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM)";
    const bool registry = AddRegistryPorts(list.ports);
    const bool devices = AddDosDevicePorts(list.ports);
    list.readable = registry || devices;
    return list;
}

} // namespace port
