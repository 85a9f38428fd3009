// The send engine, periodic sending and the caret figures, on fake views, timers, clock and device.

#include "SendEngineFixture.h"
#include "support/FakeClock.h"
#include "support/FakeDevice.h"
#include "support/FakeRichEdit.h"
#include "support/FakeTimer.h"
#include "support/MessageRecorder.h"
#include "support/TempFolder.h"
#include "text/TextCodec.h"
#include "traffic/ReceiveFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <unistd.h>

using testsupport::SendEngineTest;
using testsupport::U;
using text::ColorRef;
using traffic::PrefixColor;

namespace {

constexpr ColorRef Blue = 0xC80000; // received
constexpr ColorRef Red = 0x0000C8;  // sent

TEST_F(SendEngineTest, CursorLineWithBadHexNamesTheLine) {
    SetSendText("01 02\r0D 0A\r0D 0");
    sendEdit.MoveCaretToEnd();
    engine.Sender().SendCursorLine();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Send");
    EXPECT_EQ(messages.shown[0].icon, base::MsgIcon::Warning);
    EXPECT_EQ(messages.shown[0].text, "Line 3 is not the right Hex format.\r\n\r\n"
                                      "If send ASCII data, please switch to ASCII mode.");
    EXPECT_TRUE(Sent().empty());
}

TEST_F(SendEngineTest, WhatSendLineTakesInEachMode) {
    // Hex mode: the caret line, even with a selection.
    SetSendText("01 02\r0D 0A");
    sendEdit.Select(0, 8); // over the line break into line 2
    engine.Sender().SendCursorLine();
    EXPECT_EQ(Sent(), std::vector<std::string>{"0D 0A"});

    settings.AsciiSend = 1;
    ApplyDisplay();
    SetSendText("xx AB yy");
    sendEdit.Select(3, 2);
    engine.Sender().SendCursorLine();
    SetSendText("AB\rCD\r");
    sendEdit.Select(0, 6);
    engine.Sender().SendCursorLine();
    SetSendText("plain\\r");
    engine.Sender().SendCursorLine();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"AB", "AB\rCD", "plain\\r"}));

    // Nothing while another program has the port, periodic sending neither, and no message.
    engine.Sender().SetWatchOnly(true);
    engine.Sender().SendCursorLine();
    periodicTimer().enabled = true;
    periodicTimer().Fire();
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(messages.shown.empty());
    engine.Sender().SetWatchOnly(false);

    comm.ClosePort(); // nothing while closed, and no message
    engine.Sender().SendCursorLine();
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SendEngineTest, PeriodicTickCyclesTheRangeAndStopsOnBadHex) {
    SetSendText("01\r02\r03\r04\r05\rzz");
    settings.PeriodicLineMode = 2;
    settings.PeriodicRangeFrom = 2;
    settings.PeriodicRangeTo = 4;
    ApplyDisplay();
    periodicTimer().enabled = true;
    for (int i = 0; i < 5; ++i)
        periodicTimer().Fire();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"02", "03", "04", "02", "03"}));

    settings.PeriodicRangeFrom = 5;
    settings.PeriodicRangeTo = 3;
    ApplyDisplay();
    periodicTimer().Fire();
    periodicTimer().Fire();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"05", "05"}));

    settings.PeriodicLineMode = 1;
    settings.PeriodicFixedLine = 6;
    ApplyDisplay();
    periodicTimer().Fire();
    EXPECT_FALSE(periodicTimer().enabled);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text.substr(0, 7), "Line 6 ");

    comm.Monitoring = 0; // paused: the tick does nothing
    periodicTimer().enabled = true;
    settings.PeriodicFixedLine = 1;
    ApplyDisplay();
    periodicTimer().Fire();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(SendEngineTest, PeriodicTickSendsTheCaretLineAndStopsAtALineThatIsNotThere) {
    SetSendText("01\r02\r03");
    periodicTimer().enabled = true;
    for (int caretLine : {2, 0}) {
        sendEdit.SetCaretPosition(sendEdit.LineStart(caretLine));
        periodicTimer().Fire();
    }
    EXPECT_EQ(Sent(), (std::vector<std::string>{"03", "01"}));

    // A fixed line or a range past the end of the send editor would tick on sending nothing.
    settings.PeriodicLineMode = 2;
    settings.PeriodicRangeFrom = 2;
    settings.PeriodicRangeTo = 9;
    ApplyDisplay();
    for (int i = 0; i < 4; ++i)
        periodicTimer().Fire();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"02", "03"}));
    EXPECT_FALSE(periodicTimer().enabled);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Send");
    EXPECT_EQ(messages.shown[0].text, "Line 4 does not exist in the send window.");

    // In character mode a selection stands in for the line, wherever the line points.
    settings.AsciiSend = 1;
    settings.PeriodicLineMode = 1;
    settings.PeriodicFixedLine = 9;
    ApplyDisplay();
    sendEdit.Select(0, 2);
    periodicTimer().enabled = true;
    periodicTimer().Fire();
    EXPECT_EQ(Sent(), std::vector<std::string>{"01"});
    EXPECT_TRUE(periodicTimer().enabled);
}

TEST_F(SendEngineTest, CaretFiguresSkipTheDisplayPrefix) {
    showEdit.InsertAtCaret(u"[09:15:02.347 Rx] 01 02 0");
    engine.Figures().EditorPressed(showEdit);
    EXPECT_EQ(engine.Figures().CaretLine(), 1);
    EXPECT_EQ(engine.Figures().CaretColumn(), 3); // two whole bytes and a half
    EXPECT_TRUE(engine.Figures().ActiveIsHex());

    comm.HexReceive = 0;
    engine.Figures().UpdateCaretInfo();
    EXPECT_EQ(engine.Figures().CaretColumn(), 7);

    showEdit.InsertAtCaret(u"\r[no bracket");
    engine.Figures().UpdateCaretInfo();
    EXPECT_EQ(engine.Figures().CaretLine(), 2);
    EXPECT_EQ(engine.Figures().CaretColumn(), 0);

    sendEdit.InsertAtCaret(u"01 02 03 04");
    sendEdit.Select(0, 7);
    engine.Figures().EditorPressed(sendEdit);
    engine.Figures().UpdateSelectionInfo();
    EXPECT_EQ(engine.Figures().SelectionCount(),
              2); // "01 02 0" trimmed: the lone digit is not a byte
}

TEST_F(SendEngineTest, CtrlReleaseOnAShortHexSelectionShowsItsValue) {
    std::vector<std::pair<uint32_t, std::string>> popups;
    engine.Figures().SetOnValuePopup(
        [&](uint32_t v, const std::string& bin) { popups.emplace_back(v, bin); });
    sendEdit.InsertAtCaret(u"01 02 03 04 05");
    engine.Figures().EditorPressed(sendEdit);
    sendEdit.Select(0, 11);
    engine.Figures().ValuePopupHook(false);
    EXPECT_TRUE(popups.empty());
    engine.Figures().ValuePopupHook(true);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].first, 16909060u);
    EXPECT_EQ(popups[0].second.substr(0, 10), "0000 0001 ");
    sendEdit.Select(0, 14); // ten digits
    engine.Figures().ValuePopupHook(true);
    EXPECT_EQ(popups.size(), 1u);
}

} // namespace
