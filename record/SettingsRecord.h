#pragma once
// SettingsRecord: the program's settings, one plain record of 1640 bytes that is also the file
// "data" byte for byte (record/SettingsFile.h reads and writes it). Its index fields point
// into the lists of port/LineSettings.h: BaudIndex into BaudRateItems, ParityIndex into
// ParityItems, DataBitsIndex into DataBitsItems, StopBitsIndex into StopBitsItems (PortIndex into
// the ports found at run time). Standard library only.
//
// Threads: the record belongs to the GUI thread, except that the receive thread reads
// ReadInterval, ReadTotalMultiplier and ReadTotalConstant of Settings through LoadShared while
// the GUI thread changes them through StoreShared.

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

static_assert(std::endian::native == std::endian::little,
              "the record file is the little-endian memory image of SettingsRecord");

// A length byte followed by up to Capacity bytes of UTF-8; the bytes after the text are
// undefined in a file. Get never trusts the length byte beyond Capacity.
template <std::size_t Capacity> struct ShortString {
    static_assert(Capacity <= 255);
    uint8_t Length;
    char Chars[Capacity];

    std::string Get() const { return std::string(Chars, Length <= Capacity ? Length : Capacity); }
    // Cuts to Capacity bytes without splitting a UTF-8 character; the rest of the slot is zeroed.
    void Set(std::string_view text) {
        std::size_t n = text.size();
        if (n > Capacity) {
            n = Capacity;
            while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
                --n;
        }
        Length = uint8_t(n);
        for (std::size_t i = 0; i < Capacity; ++i)
            Chars[i] = i < n ? text[i] : '\0';
    }
};
static_assert(sizeof(ShortString<2>) == 3 && sizeof(ShortString<255>) == 256);

struct TriggerRow {
    int32_t RecLine;
    int32_t TrigLine;
};

struct FilterRow {
    int32_t ByteNumber;
    ShortString<2> ByteValue;
    uint8_t Reserved;
};

// Colours are Windows colour values (0x00BBGGRR); byte flags hold 0 or 1; a date-time counts days
// since 30 December 1899. Natural alignment gives the file layout without packing, so the 32-bit
// fields can be reached through std::atomic_ref.
struct SettingsRecord {
    uint8_t PeriodicLineMode;
    uint8_t Reserved1[3];
    int32_t PeriodicFixedLine;
    int32_t PeriodicRangeFrom;
    int32_t PeriodicRangeTo;
    int32_t PeriodicInterval;
    uint8_t Reserved20[4];
    uint8_t TimingTriggerEnabled;
    uint8_t Reserved25[7];
    double TriggerTime;
    uint8_t TimingLineMode;
    uint8_t Reserved41[3];
    int32_t TimingFixedLine;
    int32_t TimingRangeFrom;
    int32_t TimingRangeTo;
    int32_t TimingInterval;
    uint8_t ReceiveTriggerEnabled;
    uint8_t Reserved61[3];
    TriggerRow TriggerList[10];
    int32_t TriggerDelay;
    uint8_t Reserved148[4];
    uint32_t ChecksumKind;
    FilterRow FilterList[5];
    uint8_t FilterEnabled;
    uint8_t Reserved197[3];
    uint8_t PortIndex;
    uint8_t BaudIndex;
    uint8_t ParityIndex;
    uint8_t DataBitsIndex;
    uint8_t StopBitsIndex;
    uint8_t DTREnabled;
    uint8_t RTSEnabled;
    uint8_t Reserved207;
    uint32_t TextColor;
    uint8_t PeriodicEnabled;
    uint8_t Reserved213;
    uint8_t ShowTime;
    uint8_t ShowRxTx;
    uint8_t ShowSending;
    uint8_t ShowReceiving;
    uint8_t WordWrap;
    uint8_t AsciiReceive;
    uint8_t AsciiSend;
    uint8_t Reserved221[3];
    int32_t CustomBaudRate;
    uint32_t ReadInterval;
    uint32_t ReadTotalMultiplier;
    uint32_t ReadTotalConstant;
    uint32_t WriteTotalMultiplier;
    uint32_t WriteTotalConstant;
    uint8_t Reserved248;
    uint8_t SendWindowVisible;
    uint8_t FindWindowVisible;
    uint8_t Reserved251;
    uint32_t SendWindowColor;
    uint32_t ReceiveWindowColor;
    uint32_t SearchWindowColor;
    uint32_t ReceiveFontColor;
    uint32_t SendFontColor;
    uint8_t Reserved272[16];
    int32_t AutoSaveLines;
    uint8_t Reserved292[256];
    ShortString<255> LastFilePath;
    ShortString<255> ProgramPath;
    ShortString<255> AutoSaveFolder;
    uint8_t Reserved1316[256];
    int32_t SendDockSide;
    int32_t SendDockWidth;
    int32_t SendDockHeight;
    int32_t FindDockSide;
    int32_t FindDockWidth;
    int32_t FindDockHeight;
    int32_t MainWidth;
    int32_t MainHeight;
    int32_t MainLeft;
    int32_t MainTop;
    uint8_t MainMaximized;
    uint8_t Reserved1613[16];
    uint8_t AutoClearEnabled;
    uint8_t Reserved1630[2];
    int32_t AutoClearLines;
    int32_t AutoClearKeepLines;
};

#define OMBRIXA_AT(field, offset) static_assert(offsetof(SettingsRecord, field) == offset, #field)
OMBRIXA_AT(PeriodicLineMode, 0);
OMBRIXA_AT(PeriodicFixedLine, 4);
OMBRIXA_AT(PeriodicRangeFrom, 8);
OMBRIXA_AT(PeriodicRangeTo, 12);
OMBRIXA_AT(PeriodicInterval, 16);
OMBRIXA_AT(TimingTriggerEnabled, 24);
OMBRIXA_AT(TriggerTime, 32);
OMBRIXA_AT(TimingLineMode, 40);
OMBRIXA_AT(TimingFixedLine, 44);
OMBRIXA_AT(TimingRangeFrom, 48);
OMBRIXA_AT(TimingRangeTo, 52);
OMBRIXA_AT(TimingInterval, 56);
OMBRIXA_AT(ReceiveTriggerEnabled, 60);
OMBRIXA_AT(TriggerList, 64);
OMBRIXA_AT(TriggerList[9].TrigLine, 64 + 8 * 9 + 4);
OMBRIXA_AT(TriggerDelay, 144);
OMBRIXA_AT(ChecksumKind, 152);
OMBRIXA_AT(FilterList, 156);
OMBRIXA_AT(FilterList[4].ByteValue, 156 + 8 * 4 + 4);
OMBRIXA_AT(FilterEnabled, 196);
OMBRIXA_AT(PortIndex, 200);
OMBRIXA_AT(BaudIndex, 201);
OMBRIXA_AT(ParityIndex, 202);
OMBRIXA_AT(DataBitsIndex, 203);
OMBRIXA_AT(StopBitsIndex, 204);
OMBRIXA_AT(DTREnabled, 205);
OMBRIXA_AT(RTSEnabled, 206);
OMBRIXA_AT(TextColor, 208);
OMBRIXA_AT(PeriodicEnabled, 212);
OMBRIXA_AT(ShowTime, 214);
OMBRIXA_AT(ShowRxTx, 215);
OMBRIXA_AT(ShowSending, 216);
OMBRIXA_AT(ShowReceiving, 217);
OMBRIXA_AT(WordWrap, 218);
OMBRIXA_AT(AsciiReceive, 219);
OMBRIXA_AT(AsciiSend, 220);
OMBRIXA_AT(CustomBaudRate, 224);
OMBRIXA_AT(ReadInterval, 228);
OMBRIXA_AT(ReadTotalMultiplier, 232);
OMBRIXA_AT(ReadTotalConstant, 236);
OMBRIXA_AT(WriteTotalMultiplier, 240);
OMBRIXA_AT(WriteTotalConstant, 244);
OMBRIXA_AT(SendWindowVisible, 249);
OMBRIXA_AT(FindWindowVisible, 250);
OMBRIXA_AT(SendWindowColor, 252);
OMBRIXA_AT(ReceiveWindowColor, 256);
OMBRIXA_AT(SearchWindowColor, 260);
OMBRIXA_AT(ReceiveFontColor, 264);
OMBRIXA_AT(SendFontColor, 268);
OMBRIXA_AT(AutoSaveLines, 288);
OMBRIXA_AT(LastFilePath, 548);
OMBRIXA_AT(ProgramPath, 804);
OMBRIXA_AT(AutoSaveFolder, 1060);
OMBRIXA_AT(SendDockSide, 1572);
OMBRIXA_AT(SendDockWidth, 1576);
OMBRIXA_AT(SendDockHeight, 1580);
OMBRIXA_AT(FindDockSide, 1584);
OMBRIXA_AT(FindDockWidth, 1588);
OMBRIXA_AT(FindDockHeight, 1592);
OMBRIXA_AT(MainWidth, 1596);
OMBRIXA_AT(MainHeight, 1600);
OMBRIXA_AT(MainLeft, 1604);
OMBRIXA_AT(MainTop, 1608);
OMBRIXA_AT(MainMaximized, 1612);
OMBRIXA_AT(AutoClearEnabled, 1629);
OMBRIXA_AT(AutoClearLines, 1632);
OMBRIXA_AT(AutoClearKeepLines, 1636);
#undef OMBRIXA_AT

inline constexpr std::size_t SettingsRecordSize = 1640;
static_assert(sizeof(SettingsRecord) == SettingsRecordSize);
static_assert(std::is_trivially_copyable_v<SettingsRecord> &&
              std::is_standard_layout_v<SettingsRecord>);
static_assert(alignof(SettingsRecord) >= std::atomic_ref<uint32_t>::required_alignment);

// The one settings record of the process: all zero until LoadSettingsRecord fills it.
alignas(8) extern SettingsRecord Settings;

// For the 32-bit fields that another thread reads while the GUI thread may change them
// (ReadInterval, ReadTotalMultiplier, ReadTotalConstant).
inline uint32_t LoadShared(uint32_t& field) {
    return std::atomic_ref<uint32_t>(field).load(std::memory_order_relaxed);
}
inline void StoreShared(uint32_t& field, uint32_t value) {
    std::atomic_ref<uint32_t>(field).store(value, std::memory_order_relaxed);
}

void ApplyFreshSettings(SettingsRecord& record); // the values of a first start
void CorrectTimeouts(SettingsRecord& record);    // out-of-range time-outs back to usable values
