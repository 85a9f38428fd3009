#include "support/EngineFixture.h"

#include <thread>

using Strings = std::vector<std::string>;
using engine::ConnectionError;

namespace {

std::string OpenError(port::FailureKind kind, const std::string& componentMessage,
                      const std::string& detail) {
    engine::SendQueue queue;
    engine::Connection comm(queue, [&](const std::string&) -> std::unique_ptr<port::SerialDevice> {
        throw port::SerialError(kind, componentMessage, detail);
    });
    try {
        comm.OpenPort();
    } catch (const ConnectionError& error) {
        EXPECT_EQ(error.Kind, kind);
        EXPECT_FALSE(comm.Port.Connected());
        return error.Text;
    }
    return "(no error)";
}

} // namespace

TEST(Connection, OpenFailuresAreWordedByTheirKind) {
    using port::FailureKind;
    struct Case {
        FailureKind kind;
        std::string message;
        std::string detail;
        std::string text;
    };
    // The detail (who holds the device) follows on its own line.
    const std::string holder = "Held by cat2 (process 1234).";
    const std::vector<Case> cases = {
        {FailureKind::InUse, "in use", "", engine::TextPortInUse},
        {FailureKind::InUse, "in use", holder, std::string(engine::TextPortInUse) + "\n" + holder},
        {FailureKind::Missing, "no such device", "", engine::TextPortMissing},
        // Any other kind keeps the component's words, whatever numbers they hold.
        {FailureKind::Other, "Unable to open com port: COM5 is broken.", "",
         "Unable to open com port: COM5 is broken."},
        {FailureKind::Other, "error 2", "", "error 2"},
        {FailureKind::NoPermission, "Permission denied: dialout", "", "Permission denied: dialout"},
        {FailureKind::Refused, "refused", "Nothing listens at port 5.",
         "refused\nNothing listens at port 5."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OpenError(c.kind, c.message, c.detail), c.text);
    }
}

TEST_F(EngineFixture, OpensWithTheDefaultSettings) {
    EXPECT_TRUE(comm.Port.Connected());
    EXPECT_EQ(line.openedName, "FAKE");
    port::DeviceControlBlock dcb = line.dcb;
    EXPECT_EQ(dcb.BaudRate, 9600u);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, 0);
    EXPECT_EQ(dcb.StopBits, 0);
    EXPECT_EQ(dcb.fDtrControl, port::DtrMode::Enable);
    EXPECT_EQ(dcb.fRtsControl, port::RtsMode::Enable);
    EXPECT_FALSE(dcb.fOutxCtsFlow || dcb.fOutxDsrFlow || dcb.fOutX || dcb.fInX);
    EXPECT_EQ(dcb.XonChar, 17);
    EXPECT_EQ(dcb.XoffChar, 19);
    EXPECT_EQ(line.timeouts, (port::CommTimeouts{20, 0, 0, 100, 1000}));
    EXPECT_EQ(engine::HexSeparator, " ");
    EXPECT_EQ(comm.HexReceive.load(), 1);
    EXPECT_EQ(comm.HexSend.load(), 1);
    EXPECT_EQ(comm.Monitoring.load(), 1);
    // A second OpenPort leaves the first opening alone.
    comm.OpenPort();
    EXPECT_EQ(line.opens, 1);
}

TEST_F(EngineFixture, SendTextValidatesAndQueuesTheBytesWithTheirEcho) {
    comm.SendText("0D 0A");
    comm.SendText("0D0A");
    try {
        comm.SendText("0D 0");
        FAIL() << "invalid hex text accepted";
    } catch (const ConnectionError& error) {
        EXPECT_EQ(error.Text, engine::TextNotHex);
    }
    comm.SendText("");
    comm.HexSend = 0;
    comm.SendText("0D 0");
    comm.Monitoring = 0;
    comm.HexSend = 1;
    EXPECT_NO_THROW(comm.SendText("not hex"));
    Strings bytes, echoes;
    while (auto text = queue.Take()) {
        bytes.push_back(text->Bytes);
        echoes.push_back(text->Text());
    }
    EXPECT_EQ(bytes, Strings({"\r\n", "\r\n", "0D 0"}));
    EXPECT_EQ(echoes, Strings({"0D 0A", "0D 0A", "0D 0"}));
}

TEST_F(EngineFixture, SendQueueHoldsAtMostTenThousandTexts) {
    for (int i = 0; i < 10000; ++i) {
        comm.SendText("01");
    }
    EXPECT_NO_THROW(comm.SendText("02"));
    EXPECT_EQ(queue.Size(), 10000u);
    Strings last;
    while (auto text = queue.Take()) {
        last = {text->Text()};
    }
    EXPECT_EQ(last, Strings({"01"}));
    comm.SendText("03");
    queue.Clear();
    EXPECT_EQ(queue.Size(), 0u);
}

TEST_F(EngineFixture, TakeLinesMovesEverythingInOrder) {
    std::vector<engine::TrafficLine> dest;
    EXPECT_FALSE(comm.TakeLines(dest));
    EXPECT_TRUE(dest.empty());
    comm.HexSend = 0;
    comm.SendText("a");
    comm.SendText("b");
    send.Pass();
    send.Pass();
    ASSERT_TRUE(comm.TakeLines(dest));
    ASSERT_EQ(dest.size(), 2u);
    EXPECT_EQ(dest[1].Data.Text(), "b");
    comm.SendText("c");
    send.Pass();
    ASSERT_TRUE(comm.TakeLines(dest)); // appended behind what the caller holds
    EXPECT_EQ(dest.size(), 3u);
    EXPECT_EQ(dest[2].Data.Text(), "c");
    EXPECT_FALSE(comm.TakeLines(dest));

    comm.SendText("d");
    send.Pass();
    bool took = true;
    {
        auto held = comm.HoldLineQueue();
        std::thread pump([&] {
            std::vector<engine::TrafficLine> other;
            took = comm.TakeLines(other);
        });
        pump.join();
    }
    EXPECT_FALSE(took);
    std::vector<engine::TrafficLine> next;
    ASSERT_TRUE(comm.TakeLines(next)); // stays for the next call
    EXPECT_EQ(next.size(), 1u);
}

// Past LineQueueLimit the oldest lines go, counted per direction; the newest always stays, even
// alone past the limit, and the counters still count every line queued.
TEST_F(EngineFixture, AFullLineQueueDropsItsOldestLinesAndReportsThemAsGaps) {
    constexpr auto R = engine::Direction::Received;
    constexpr auto T = engine::Direction::Sent;
    // n bytes shown as characters (15 + n characters of text), or as hex pairs.
    auto Line = [](engine::Direction way, int n, bool hex = false) {
        return engine::TrafficLine{
            way, {9, 0, 0, 0}, engine::TrafficData::Of(std::string(size_t(n), 'x'), hex)};
    };
    auto Shown = [&](engine::Direction way, int n, bool hex = false) {
        return engine::FormatTrafficLine(Line(way, n, hex));
    };
    auto Texts = [](const std::vector<engine::QueuedLine>& taken) {
        Strings texts;
        for (const auto& entry : taken) {
            texts.push_back(entry.Gap
                                ? std::string("gap ") + (entry.Line.Received() ? "R " : "T ") +
                                      std::to_string(entry.Bytes)
                                : engine::FormatTrafficLine(entry.Line));
        }
        return texts;
    };
    comm.LineQueueLimit = 100; // lines of 15 + n characters
    ASSERT_TRUE(comm.QueueLine(Line(R, 35)));
    ASSERT_TRUE(comm.QueueLine(Line(T, 12, true))); // 12 pairs: 35 characters
    std::vector<engine::QueuedLine> taken;
    ASSERT_TRUE(comm.TakeLines(taken)); // 100 characters: within the limit, no gap
    EXPECT_EQ(Texts(taken), Strings({Shown(R, 35), Shown(T, 12, true)}));
    EXPECT_EQ(taken[1].Bytes, 12u);

    ASSERT_TRUE(comm.QueueLine(Line(R, 35)));
    ASSERT_TRUE(comm.QueueLine(Line(T, 15)));
    ASSERT_TRUE(comm.QueueLine(Line(R, 25)));
    ASSERT_TRUE(comm.QueueLine(Line(R, 45))); // 180 characters: the first two go
    taken.clear();
    ASSERT_TRUE(comm.TakeLines(taken));
    EXPECT_EQ(Texts(taken), Strings({"gap R 35", "gap T 15", Shown(R, 25), Shown(R, 45)}));

    ASSERT_TRUE(comm.QueueLine(Line(R, 10)));
    ASSERT_TRUE(comm.QueueLine(Line(R, 200))); // alone past the limit
    taken.clear();
    ASSERT_TRUE(comm.TakeLines(taken));
    EXPECT_EQ(Texts(taken), Strings({"gap R 10", Shown(R, 200)}));
    EXPECT_EQ(comm.RxCount.load(), 350u);
    EXPECT_EQ(comm.TxCount.load(), 27u);

    comm.LineQueueLimit = 0; // no bound
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(comm.QueueLine(Line(R, 100)));
    }
    EXPECT_EQ(TakeLines().size(), 50u);
}

// The counts are 64-bit: 4.35 GB received read as 4.35 GB, not wrapped at 4 GiB.
TEST_F(EngineFixture, CountsGoOnPastFourGibibytes) {
    comm.RxCount = 0xFFFFFF00u;
    comm.TxCount = 0xFFFFFFFFu;
    ASSERT_TRUE(comm.QueueLine(
        {engine::Direction::Received, {}, engine::TrafficData::Of(std::string(0x200, 'x'), true)}));
    ASSERT_TRUE(
        comm.QueueLine({engine::Direction::Sent, {}, engine::TrafficData::Of("\x01\x02", true)}));
    EXPECT_EQ(comm.RxCount.load(), 0x100000100u);
    EXPECT_EQ(comm.TxCount.load(), 0x100000001u);
}

TEST_F(EngineFixture, ResyncPortClearsThePendingLineAndTheDriverQueue) {
    comm.Port.SetDataBits(7);
    line.Feed("\x01");
    receive.Pass();
    line.Feed("\x02");
    EXPECT_EQ(receive.Pending.load(), 1u);
    engine::ResyncPort(comm, receive);
    EXPECT_EQ(line.InputLeft(), 0u);
    EXPECT_EQ(line.appliedByteSizes, (std::vector<uint8_t>{8, 7, 5, 7}));
    receive.Pass(); // the receive thread drops its line itself
    EXPECT_EQ(receive.Pending.load(), 0u);
    ReceivePasses(30);
    EXPECT_TRUE(TakeLines().empty());
}

// The main thread's resync can land while the receive thread is between a read into its buffer
// and the count of what it read. The old line must go and the bytes just read must not be
// replaced by it.
TEST_F(EngineFixture, ResyncBetweenAReadAndItsCountShowsNoStaleBytes) {
    line.Feed("\x01\x02");
    receive.Pass();
    line.Feed("\x03\x04");
    line.afterRead = [&] { engine::ResyncPort(comm, receive); };
    receive.Pass();
    ReceivePasses(30);
    EXPECT_TRUE(TakeLines().empty());
    EXPECT_EQ(comm.RxCount.load(), 0u);
    line.Feed("\x05\x06");
    ReceivePasses(30);
    EXPECT_EQ(TakeData(), Strings({"05 06"}));
    EXPECT_EQ(comm.RxCount.load(), 2u);
}

// Resyncs against a running receive thread (a ThreadSanitizer run watches the sharing). Each
// round feeds a run of counting bytes and resyncs; a resync may drop bytes, but a line never
// holds bytes from before a resync in front of bytes from after it, so every line counts up by
// one. Once the thread has passed a stop and a start (as at a close and an open), the last
// resync is behind it and bytes fed then arrive whole as the last line.
TEST_F(EngineFixture, ResyncsAgainstARunningReceiveThreadKeepEveryLineWhole) {
    comm.HexReceive = 0;
    readInterval = 2;
    receive.Start();
    uint8_t next = 0;
    auto Run = [&next](size_t length) {
        std::string bytes;
        for (size_t i = 0; i < length; ++i) {
            bytes += char(next++);
        }
        return bytes;
    };
    for (int round = 0; round < 3000; ++round) {
        line.Feed(Run(1 + round % 40));
        if (round % 4 == 0) {
            std::this_thread::yield();
        }
        engine::ResyncPort(comm, receive);
    }
    receive.Stop();
    receive.Start();
    const std::string last = Run(100);
    line.Feed(last);
    Strings lines;
    for (int wait = 0; wait < 2000 && (lines.empty() || lines.back() != last); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (std::string& data : TakeData()) {
            lines.push_back(std::move(data));
        }
    }
    receive.Stop();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), last);
    uint32_t total = 0;
    for (const std::string& data : lines) {
        total += uint32_t(data.size());
        for (size_t i = 1; i < data.size(); ++i) {
            ASSERT_EQ(uint8_t(data[i]), uint8_t(data[i - 1] + 1)) << "line of " << data.size();
        }
    }
    EXPECT_EQ(comm.RxCount.load(), total);
}
