#include "record/SettingsRecord.h"

#include "port/LineSettings.h"

alignas(8) SettingsRecord Settings{};

void ApplyFreshSettings(SettingsRecord& r) {
    r.BaudIndex = uint8_t(port::BaudRateChoice::br9600);
    r.DataBitsIndex = 8 - port::FewestDataBits;
    r.TextColor = 0x008000;
    r.ShowTime = 1;
    r.ShowSending = 1;
    r.ShowReceiving = 1;
    r.ReadInterval = 20;
    r.WriteTotalMultiplier = 100;
    r.WriteTotalConstant = 1000;
    r.SendWindowVisible = 1;
    r.FindWindowVisible = 1;
    r.SendWindowColor = 0xF0F0F0;
    r.ReceiveWindowColor = 0xE6E6E6;
    r.SearchWindowColor = 0xE6E6E6;
    r.ReceiveFontColor = 0xC80000;
    r.SendFontColor = 0x0000C8;
    r.AutoSaveLines = 10000;
    r.SendDockSide = 1;
    r.SendDockWidth = 250;
    r.SendDockHeight = 596;
    r.FindDockSide = 4;
    r.FindDockWidth = 923;
    r.FindDockHeight = 112;
    r.MainWidth = 923;
    r.MainHeight = 587;
    r.MainLeft = 70;
    r.MainTop = 59;
    r.AutoClearEnabled = 1;
    r.AutoClearLines = 2000;
    r.AutoClearKeepLines = 1000;
}

void CorrectTimeouts(SettingsRecord& r) {
    // Unsigned comparisons: a negative value stored by an older dialog counts as huge.
    auto limit = [](uint32_t& field, uint32_t maximum, uint32_t replacement) {
        if (LoadShared(field) > maximum)
            StoreShared(field, replacement);
    };
    limit(r.ReadInterval, 1000, 20);
    limit(r.ReadTotalMultiplier, 200, 0);
    limit(r.ReadTotalConstant, 2000, 0);
    limit(r.WriteTotalMultiplier, 200, 100);
    limit(r.WriteTotalConstant, 2000, 1000);
}
