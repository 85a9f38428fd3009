// The engine's pass-through on real pseudo-terminals: the device is the slave of one pair (its
// far end the test's), the program opens the link; what passes goes into the connection's line
// queue as any traffic does.

#include "engine/posix/PassThrough.h"
#include "engine/Session.h"
#include "support/Eventually.h"
#include "support/LinkProgram.h"
#include "support/PtyPair.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
using port::posix::BridgeEvent;
using testsupport::Eventually;

namespace {

// A session with the device open and its threads not started, as a pass-through needs it.
struct PassThroughFixture : ::testing::Test {
    void SetUp() override {
        session.SetNewsHandler([this] { ++news; });
        session.RunWorkers(false);
        port::LineSettings line;
        line.DeviceName = device.SlavePath();
        line.Timeouts = rules;
        ASSERT_TRUE(session.Open(line));
    }
    // The queued lines as "R[..]data" texts without their stamps, until one ends with `last`.
    std::vector<std::string> LinesUntil(const std::string& last) {
        Eventually([&] {
            std::vector<engine::TrafficLine> taken;
            session.TakeLines(taken);
            for (const engine::TrafficLine& line : taken) {
                const std::string text = engine::FormatTrafficLine(line);
                lines.push_back(text.substr(0, 1) + text.substr(15));
            }
            return !lines.empty() && lines.back().ends_with(last);
        });
        return lines;
    }
    bool Noticed(engine::posix::PassThrough& bridge, BridgeEvent event) {
        return Eventually([&] {
            for (const port::posix::BridgeNotice& notice : bridge.TakeNotices()) {
                events.push_back(notice.Event);
            }
            return std::find(events.begin(), events.end(), event) != events.end();
        });
    }

    testsupport::PtyPair device;
    testsupport::TempFolder folder;
    const std::string link = (folder.Path() / "ttyV0").string();
    uint32_t interval = 20, multiplier = 0, constant = 0;
    port::CommTimeouts rules{20, 0, 0, 0, 0};
    engine::Session session{
        port::OpenSystemDevice, base::SystemClock(), {interval, multiplier, constant}};
    std::atomic<int> news{0};
    std::vector<std::string> lines;
    std::vector<BridgeEvent> events;
};

} // namespace

TEST_F(PassThroughFixture, BothDirectionsAreQueuedCountedAndShownInTheModesOfNow) {
    auto bridge = std::make_unique<engine::posix::PassThrough>(session.Link(), link, rules);
    testsupport::LinkProgram program(link);
    ASSERT_TRUE(program.Opened());
    ASSERT_TRUE(Noticed(*bridge, BridgeEvent::ProgramOpened));
    EXPECT_TRUE(bridge->ProgramConnected());

    program.Write("AT");
    EXPECT_EQ(device.Read(2, 3s), "AT");
    device.Write("OK\r");
    EXPECT_EQ(program.Read(3), "OK\r");
    EXPECT_EQ(LinesUntil("0D"), (std::vector<std::string>{"T41 54", "R4F 4B 0D"}));
    EXPECT_GT(news.load(), 0);
    engine::SessionStatus status = session.Status();
    EXPECT_EQ(status.TxCount, 2u);
    EXPECT_EQ(status.RxCount, 3u);

    // Characters once the modes say so.
    session.SetHexModes(false, false);
    device.Write("xy");
    EXPECT_EQ(program.Read(2), "xy");
    EXPECT_EQ(LinesUntil("xy").back(), "Rxy");

    // Paused, the bytes still pass, but nothing is queued or counted.
    session.Pause(true);
    program.Write("zz");
    EXPECT_EQ(device.Read(2, 3s), "zz");
    bridge.reset(); // closes what it gathered
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    std::vector<engine::TrafficLine> rest;
    EXPECT_FALSE(session.TakeLines(rest));
    EXPECT_EQ(session.Status().TxCount, 2u);
}

// A line still being gathered when the device goes is queued before the front end hears of it;
// the link goes and the program's side hangs up.
TEST_F(PassThroughFixture, ADeviceThatGoesIsToldAsTheReceiveThreadTellsIt) {
    rules.ReadIntervalTimeout = 60000; // no line closes by time in this test
    engine::posix::PassThrough bridge(session.Link(), link, rules);
    testsupport::LinkProgram program(link);
    ASSERT_TRUE(program.Opened());
    device.Write("ab");
    EXPECT_EQ(program.Read(2), "ab");
    std::vector<engine::TrafficLine> none;
    EXPECT_FALSE(session.TakeLines(none));

    device.CloseMaster();
    ASSERT_TRUE(Eventually([&] { return session.DeviceLost(); }));
    EXPECT_EQ(LinesUntil("62"), (std::vector<std::string>{"R61 62"}));
    EXPECT_TRUE(Noticed(bridge, BridgeEvent::DeviceGone));
    EXPECT_TRUE(bridge.DeviceGone());
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_EQ(program.Read(1), ""); // the end of its file
}

TEST(PassThroughText, NoticesAndWhatIsNotCarried) {
    port::posix::BridgeNotice notice;
    notice.Event = BridgeEvent::SettingsRefused;
    notice.Settings.BaudRate = 57600;
    EXPECT_EQ(engine::posix::NoticeText(notice, "/tmp/ttyV0"),
              "The device did not take the program's line settings (57600 baud).");
    notice.Event = BridgeEvent::Purged;
    EXPECT_EQ(engine::posix::NoticeText(notice, "/tmp/ttyV0"), "");
    port::posix::CarriedSettings carried;
    carried.BaudRate = carried.StopBits = carried.FlowControl = true;
    EXPECT_EQ(engine::posix::NotCarriedList(carried),
              "data bits, parity, modem lines (DTR, RTS, CTS, DSR, RI, DCD) and breaks");
    carried.DataBits = carried.Parity = carried.ModemLines = true;
    EXPECT_EQ(engine::posix::NotCarriedList(carried), "");
}
