// "Check DCB and Timeouts": the report of what the system holds for the open port, read from a
// real pseudo-terminal, and the message while the port is closed.

#include "engine/Session.h"
#include "mainwindow/MainWindow.h"
#include "support/NamedChild.h"
#include "support/PortWindow.h"
#include "tools/DriverReportWindow.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using testsupport::Choose;
using testsupport::NamedChild;
using testsupport::PortWindow;

QList<DriverReportWindow*> Reports(MainWindow& main) {
    return main.findChildren<DriverReportWindow*>();
}

// The text of one of the report's labels, as the user reads it.
std::string LabelText(const DriverReportWindow* report, const char* name) {
    const QLabel* label = testsupport::NamedChild<QLabel>(report, name);
    return label ? label->text().toStdString() : std::string();
}

TEST(DriverReport, WithThePortClosedItSaysSoAndOpensNoWindow) {
    PortWindow w;
    NamedChild<QAction>(&w.Main(), "driverReportAction")->trigger();
    ASSERT_EQ(w.app.messages.shown.size(), 1u);
    EXPECT_EQ(w.app.messages.shown[0].text,
              "There is not DCB and CommTimeouts message.\rYou need to open serial port firstly.");
    EXPECT_EQ(w.app.messages.shown[0].icon, base::MsgIcon::None);
    EXPECT_TRUE(Reports(w.Main()).empty());
}

// A pseudo-terminal takes the rate and the handshake but keeps 8 data bits and no parity
// whatever it is asked: the report shows what it holds, and what was asked beside it.
TEST(DriverReport, ShowsWhatThePseudoTerminalHoldsAt115200_7E1WithRtsCts) {
    PortWindow w;
    MainWindow& main = w.Main();
    ASSERT_TRUE(Choose(NamedChild<QComboBox>(&main, "baudRateList"), "115200"));
    ASSERT_TRUE(Choose(NamedChild<QComboBox>(&main, "parityList"), "Even"));
    ASSERT_TRUE(Choose(NamedChild<QComboBox>(&main, "dataBitsList"), "7"));
    ASSERT_TRUE(Choose(NamedChild<QComboBox>(&main, "stopBitsList"), "1"));
    port::SerialPort& port = main.Engine->Link().Port;
    port.SetOutCtsFlow(true);
    port.SetRtsControl(port::RtsMode::Handshake);
    ASSERT_TRUE(w.OpenPty());

    main.move(100, 50);
    NamedChild<QAction>(&main, "driverReportAction")->trigger();
    ASSERT_EQ(Reports(main).size(), 1u);
    DriverReportWindow* report = Reports(main)[0];
    EXPECT_TRUE(report->isVisible());
    EXPECT_EQ(report->windowTitle(), "DCB and CommTimeouts Value");
    EXPECT_EQ(report->pos(), main.frameGeometry().topLeft() + QPoint(80, 80));
    EXPECT_GE(report->width(), 400);
    EXPECT_GE(report->height(), 300);
    // Flags: binary 1 + CTS flow 4 + RTS handshake 8192 (DTR is off, as its toolbar switch
    // says); asked for: parity 2 besides.
    EXPECT_EQ(LabelText(report, "dcbReportLabel"), "DCB Value: \n"
                                                   "\n"
                                                   "DCBlength:28 *\n"
                                                   "BaudRate:115200\n"
                                                   "Flags:8197 (set 8199) *\n"
                                                   "wReserved:0 *\n"
                                                   "XonLim:1024 *\n"
                                                   "XoffLim:1024 *\n"
                                                   "ByteSize:8 (set 7)\n"
                                                   "Parity:0 (set 2)\n"
                                                   "StopBits:0\n"
                                                   "XonCharValue:17\n"
                                                   "XoffCharValue:19\n"
                                                   "ErrorCharValue:0 *\n"
                                                   "EofCharValue:0 *\n"
                                                   "EvtCharValue:0 *\n"
                                                   "wReserved1:0 *");
    EXPECT_EQ(LabelText(report, "timeoutsReportLabel"), "CommTimeouts Value:\n"
                                                        "\n"
                                                        "ReadIntervalTimeout:20 *\n"
                                                        "ReadTotalTimeoutMultiplier:0 *\n"
                                                        "ReadTotalTimeoutConstant:0 *\n"
                                                        "\n"
                                                        "WriteTotalTimeoutMultiplier:100 *\n"
                                                        "WriteTotalTimeoutConstant:1000 *");
    EXPECT_EQ(LabelText(report, "reportNoteLabel"),
              "* the program's own value: the system has no such setting.\n"
              "Of Flags the system holds fParity, fOutxCtsFlow, fOutX, fInX, fRtsControl.\n"
              "(set n): the system holds another value than the program set.");

    // A second use gives a second window at the same place.
    NamedChild<QAction>(&main, "driverReportAction")->trigger();
    ASSERT_EQ(Reports(main).size(), 2u);
    EXPECT_EQ(Reports(main)[1]->pos(), report->pos());
}

// Where the system holds every value (as a Windows driver does), nothing is marked.
TEST(DriverReport, ValuesTheSystemHoldsAsSetCarryNoMark) {
    port::DriverState state;
    state.Dcb.BaudRate = 9600;
    state.Requested = state.Dcb;
    state.MembersFromSystem = (1u << unsigned(port::DcbMember::Count)) - 1;
    state.TimeoutsFromSystem = true;
    const std::string dcb = DcbReportText(state);
    EXPECT_NE(dcb.find("\nBaudRate:9600\nFlags:4113\n"), std::string::npos);
    EXPECT_NE(dcb.find("\nByteSize:8\nParity:0\nStopBits:0\n"), std::string::npos);
    EXPECT_EQ(dcb.find('*'), std::string::npos);
    EXPECT_EQ(TimeoutsReportText(state).find('*'), std::string::npos);
    EXPECT_EQ(DriverReportNote(state), "");
}

} // namespace
