// The pieces of the Windows device that are plain conversions: the device path of a port name,
// the open failure of a system error, and the device control block both ways.
#include "port/win32/Win32SerialDevice.h"

#include "base/win32/Win32Error.h"

namespace port::win32 {

std::wstring DevicePath(const std::string& name) {
    if (name.starts_with('\\')) {
        return base::win32::Wide(name);
    }
    return L"\\\\.\\" + base::win32::Wide(name);
}

SerialError OpenFailure(DWORD error) {
    switch (error) {
    case ERROR_ACCESS_DENIED:     // another program has the port open
    case ERROR_SHARING_VIOLATION: // the same, as some drivers and wine say it
    case ERROR_BUSY:
        return SerialError(FailureKind::InUse, InUseMessage);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_UNIT:
        return SerialError(FailureKind::Missing, NoSuchDeviceMessage);
    default:
        return SerialError("Unable to open com port: " + base::win32::ErrorText(error) + ".");
    }
}

DCB ToWin32(const DeviceControlBlock& dcb) {
    DCB state{};
    state.DCBlength = sizeof state;
    state.BaudRate = dcb.BaudRate;
    state.fBinary = TRUE; // Windows supports binary mode only
    state.fParity = dcb.fParity;
    state.fOutxCtsFlow = dcb.fOutxCtsFlow;
    state.fOutxDsrFlow = dcb.fOutxDsrFlow;
    state.fDtrControl = DWORD(dcb.fDtrControl); // DTR_CONTROL_DISABLE, _ENABLE, _HANDSHAKE
    state.fDsrSensitivity = dcb.fDsrSensitivity;
    state.fTXContinueOnXoff = dcb.fTXContinueOnXoff;
    state.fOutX = dcb.fOutX;
    state.fInX = dcb.fInX;
    state.fErrorChar = dcb.fErrorChar;
    state.fNull = dcb.fNull;
    state.fRtsControl = DWORD(dcb.fRtsControl); // RTS_CONTROL_DISABLE ... _TOGGLE
    state.fAbortOnError = dcb.fAbortOnError;
    state.XonLim = dcb.XonLim;
    state.XoffLim = dcb.XoffLim;
    state.ByteSize = dcb.ByteSize;
    state.Parity = dcb.Parity;     // NOPARITY, ODDPARITY, EVENPARITY, MARKPARITY, SPACEPARITY
    state.StopBits = dcb.StopBits; // ONESTOPBIT, ONE5STOPBITS, TWOSTOPBITS
    state.XonChar = char(dcb.XonChar);
    state.XoffChar = char(dcb.XoffChar);
    state.ErrorChar = char(dcb.ErrorChar);
    state.EofChar = char(dcb.EofChar);
    state.EvtChar = char(dcb.EvtChar);
    return state;
}

DeviceControlBlock FromWin32(const DCB& state) {
    DeviceControlBlock dcb;
    dcb.DCBlength = state.DCBlength;
    dcb.BaudRate = state.BaudRate;
    dcb.fBinary = state.fBinary;
    dcb.fParity = state.fParity;
    dcb.fOutxCtsFlow = state.fOutxCtsFlow;
    dcb.fOutxDsrFlow = state.fOutxDsrFlow;
    dcb.fDtrControl = DtrMode(state.fDtrControl);
    dcb.fDsrSensitivity = state.fDsrSensitivity;
    dcb.fTXContinueOnXoff = state.fTXContinueOnXoff;
    dcb.fOutX = state.fOutX;
    dcb.fInX = state.fInX;
    dcb.fErrorChar = state.fErrorChar;
    dcb.fNull = state.fNull;
    dcb.fRtsControl = RtsMode(state.fRtsControl);
    dcb.fAbortOnError = state.fAbortOnError;
    dcb.XonLim = state.XonLim;
    dcb.XoffLim = state.XoffLim;
    dcb.ByteSize = state.ByteSize;
    dcb.Parity = state.Parity;
    dcb.StopBits = state.StopBits;
    dcb.XonChar = uint8_t(state.XonChar);
    dcb.XoffChar = uint8_t(state.XoffChar);
    dcb.ErrorChar = uint8_t(state.ErrorChar);
    dcb.EofChar = uint8_t(state.EofChar);
    dcb.EvtChar = uint8_t(state.EvtChar);
    return dcb;
}

} // namespace port::win32
