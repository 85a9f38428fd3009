// The main window on the serial engine, as a user drives it: first start and restart on a real
// data folder, traffic through a real pseudo-terminal into the receive view (prefixes, colours,
// the receive filter, auto clear).

#include "MainWindowEngineSupport.h"

using namespace mainwindowtest;

namespace {

TEST(MainWindowEngine, FirstStartUsesFreshValuesAndCloseWritesBothFiles) {
    AppHarness app;
    MainWindow& main = *app.main;
    views::RichEdit* send = main.Windows.sendWindow->sendEditor;
    EXPECT_TRUE(std::filesystem::is_directory(app.home.DataFolder()));
    EXPECT_EQ(DataFolder, app.home.DataFolder().string());
    EXPECT_TRUE(app.messages.shown.empty());

    EXPECT_EQ(Settings.BaudIndex, 7);
    EXPECT_EQ(Settings.DataBitsIndex, 3);
    EXPECT_EQ(Settings.ShowTime, 1);
    EXPECT_EQ(Settings.ShowRxTx, 0);
    EXPECT_EQ(Settings.ShowSending, 1);
    EXPECT_EQ(Settings.ShowReceiving, 1);
    EXPECT_EQ(Settings.ReadInterval, 20u);
    EXPECT_EQ(Settings.WriteTotalMultiplier, 100u);
    EXPECT_EQ(Settings.WriteTotalConstant, 1000u);
    EXPECT_EQ(Settings.TextColor, 0x008000u);
    EXPECT_EQ(Settings.AutoClearEnabled, 1);
    EXPECT_EQ(Settings.AutoClearLines, 2000);
    EXPECT_EQ(Settings.AutoClearKeepLines, 1000);
    EXPECT_EQ(NamedChild<QComboBox>(&main, "baudRateList")->currentText(), "9600");
    EXPECT_EQ(NamedChild<QComboBox>(&main, "parityList")->currentText(), "None");
    EXPECT_EQ(NamedChild<QComboBox>(&main, "dataBitsList")->currentText(), "8");
    EXPECT_EQ(NamedChild<QComboBox>(&main, "stopBitsList")->currentText(), "1");
    EXPECT_TRUE(NamedChild<QAction>(&main, "showTimeAction")->isChecked());
    EXPECT_FALSE(NamedChild<QAction>(&main, "showRxTxAction")->isChecked());
    EXPECT_TRUE(NamedChild<QAction>(&main, "showSendingAction")->isChecked());
    EXPECT_EQ(main.receiveView->palette().color(QPalette::Base), QColor(230, 230, 230));
    EXPECT_EQ(send->palette().color(QPalette::Base), QColor(240, 240, 240));
    EXPECT_EQ(main.Windows.searchOutput->outputView->palette().color(QPalette::Base),
              QColor(230, 230, 230));
    EXPECT_TRUE(send->toPlainText().isEmpty());
    EXPECT_EQ(main.focusWidget(), main.receiveView);

    send->setPlainText("41 42");
    NamedChild<QAction>(&main, "showSendingAction")->trigger(); // sent data no longer shown
    main.close();
    ASSERT_TRUE(std::filesystem::exists(app.home.DataFolder() / "send"));
    const SettingsRecord stored = ReadRecord(app.home);
    EXPECT_EQ(stored.ShowSending, 0);
    EXPECT_EQ(stored.BaudIndex, 7);
    EXPECT_EQ(stored.MainMaximized, 0);

    // The next start reads both files back.
    std::unique_ptr<MainWindow> second = CreateWindows();
    second->show();
    QApplication::processEvents();
    EXPECT_EQ(second->Windows.sendWindow->sendEditor->toPlainText(), "41 42");
    EXPECT_EQ(Settings.ShowSending, 0);
    EXPECT_FALSE(NamedChild<QAction>(second.get(), "showSendingAction")->isChecked());
    EXPECT_FALSE(NamedChild<QToolButton>(second.get(), "showSendingButton")->isChecked());
    second->close();
}

TEST(MainWindowEngine, SendingAndFilterSwitchesDoNotSurviveARestart) {
    AppHarness app([](const TempDataHome& home) {
        WriteRecord(home, [](SettingsRecord& r) {
            r.PeriodicEnabled = 1;
            r.TimingTriggerEnabled = 1;
            r.ReceiveTriggerEnabled = 1;
            r.FilterEnabled = 1;
            r.PeriodicLineMode = 2;
            r.PeriodicInterval = 250;
        });
    });
    MainWindow& main = *app.main;
    EXPECT_EQ(Settings.PeriodicEnabled, 0);
    EXPECT_EQ(Settings.TimingTriggerEnabled, 0);
    EXPECT_EQ(Settings.ReceiveTriggerEnabled, 0);
    EXPECT_EQ(Settings.FilterEnabled, 0);
    EXPECT_FALSE(
        main.Windows.sendWindow->periodicSendButton->isChecked()); // "Period To Send" is up
    EXPECT_FALSE(main.Windows.sendWindow->triggerSendButton->isChecked());
    EXPECT_FALSE(NamedChild<QAction>(&main, "loopToSendAction")->isChecked());
    EXPECT_FALSE(NamedChild<QToolButton>(&main, "filterSettingsButton")->isChecked());
    EXPECT_FALSE(main.Traffic->Periodic().Running());
    EXPECT_FALSE(main.Traffic->Triggers().Armed());
    // Their parameters stay.
    EXPECT_EQ(main.Traffic->Periodic().Settings().LineMode, 2u);
    EXPECT_EQ(main.Traffic->Periodic().Settings().Interval, 250);

    main.close();
    const SettingsRecord stored = ReadRecord(app.home);
    EXPECT_EQ(stored.PeriodicEnabled, 0);
    EXPECT_EQ(stored.PeriodicInterval, 250);
}

TEST(MainWindowEngine, ClosingKeepsTheNormalBoundsOfAMaximisedWindow) {
    struct Case {
        bool maximise;
        int32_t width, height, left, top;
        uint8_t maximized;
    };
    const Case cases[] = {
        {false, 700, 450, 60, 70, 0},
        {true, 800, 500, 40, 30, 1}, // the stored bounds, not the ones before maximising
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximise);
        AppHarness app([](const TempDataHome& home) {
            WriteRecord(home, [](SettingsRecord& r) {
                r.MainWidth = 800;
                r.MainHeight = 500;
                r.MainLeft = 40;
                r.MainTop = 30;
            });
        });
        MainWindow& main = *app.main;
        EXPECT_EQ(main.size(), QSize(800, 500));
        EXPECT_EQ(main.pos(), QPoint(40, 30));
        main.resize(700, 450);
        main.move(60, 70);
        if (c.maximise)
            main.showMaximized();
        main.close();
        const SettingsRecord stored = ReadRecord(app.home);
        EXPECT_EQ(stored.MainMaximized, c.maximized);
        EXPECT_EQ(QRect(stored.MainLeft, stored.MainTop, stored.MainWidth, stored.MainHeight),
                  QRect(c.left, c.top, c.width, c.height));

        // The next start opens with those bounds, maximised when it was.
        std::unique_ptr<MainWindow> second = CreateWindows();
        second->show();
        QApplication::processEvents();
        EXPECT_EQ(second->isMaximized(), c.maximise);
        second->showNormal();
        QApplication::processEvents();
        EXPECT_EQ(second->size(), QSize(c.width, c.height));
        EXPECT_EQ(second->pos(), QPoint(c.left, c.top));
        second->close();
    }
}

TEST(MainWindowEngine, TrafficShowsWithPrefixesAndColours) {
    struct Case {
        uint8_t showTime, showRxTx, showSending, asciiReceive;
        std::vector<std::string> bursts; // received
        std::vector<ExpectedRun> runs;
    };
    // A sent "AA BB" and a received 01 02, each behind its grey prefix and ending its line.
    const auto tagged = [](const QString& sentPrefix, const QString& receivedPrefix) {
        return std::vector<ExpectedRun>{{sentPrefix, Grey},
                                        {"AA BB\n", SentRed},
                                        {receivedPrefix, Grey},
                                        {"01 02\n", ReceivedBlue}};
    };
    const std::vector<Case> cases = {
        {1, 0, 1, 0, {"\x01\x02"}, tagged(Stamp + "\\] ", Stamp + "\\] ")},
        {1, 1, 1, 0, {"\x01\x02"}, tagged(Stamp + " Tx\\] ", Stamp + " Rx\\] ")},
        {0, 1, 1, 0, {"\x01\x02"}, tagged("\\[T x\\] ", "\\[R x\\] ")},
        // Terminal: no prefix, no line break, hex bytes kept apart by one space.
        {0, 0, 1, 0, {"\x01\x02"}, {{"AA BB ", SentRed}, {"01 02 ", ReceivedBlue}}},
        // Terminal with characters: no separator; the device's own line break breaks the line,
        // also when its CR and LF arrive in two bursts.
        {0, 0, 1, 1, {"01 02\r", "\n03"}, {{"AA BB", SentRed}, {"01 02\n03", ReceivedBlue}}},
        {1, 0, 0, 0, {"\x01\x02"}, {{Stamp + "\\] ", Grey}, {"01 02\n", ReceivedBlue}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "time " << int(c.showTime) << " rxtx " << int(c.showRxTx) << " sending "
                     << int(c.showSending) << " ascii " << int(c.asciiReceive));
        PtyApp t([&c] {
            Settings.ShowTime = c.showTime;
            Settings.ShowRxTx = c.showRxTx;
            Settings.ShowSending = c.showSending;
            Settings.AsciiReceive = c.asciiReceive;
        });
        ASSERT_TRUE(t.OpenPort());
        ASSERT_TRUE(t.SendLine("AA BB"));
        if (c.showSending) {
            ASSERT_TRUE(t.WaitForText("AA BB"));
        }
        for (const std::string& burst : c.bursts)
            ASSERT_TRUE(t.Receive(burst));
        t.app.WaitFor([&] { return RunsMatch(t.app.main->receiveView, c.runs); });
        ExpectRuns(t.app.main->receiveView, c.runs);
    }
}

// With the port open and nothing arriving the view pump stops ticking; the next burst starts it
// again and is shown.
TEST(MainWindowEngine, TheViewPumpSleepsWhileThePortIsQuiet) {
    PtyApp t;
    ASSERT_TRUE(t.OpenPort());
    traffic::TrafficEngine& pump = *t.app.main->Traffic;
    ASSERT_TRUE(t.app.WaitFor([&] { return !pump.Pump().TimerEnabled(); }))
        << "the pump goes on ticking with nothing to show";
    for (const char* burst : {"\x5A\x5B", "\x6C"}) {
        ASSERT_TRUE(t.Receive(burst));
        const std::string hex = text::BytesToHexPairs(burst);
        ASSERT_TRUE(t.app.WaitFor([&] {
            return t.app.main->receiveView->toPlainText().contains(QString::fromStdString(hex));
        })) << hex
            << " not shown";
        EXPECT_TRUE(t.app.WaitFor([&] { return !pump.Pump().TimerEnabled(); }));
    }
}

TEST(MainWindowEngine, FilterHidesLinesWhoseByteDiffers) {
    PtyApp t([] {
        Settings.ShowTime = 0;
        Settings.ShowRxTx = 1;
    });
    MainWindow& main = *t.app.main;
    // Set after start, as the filter dialog does: byte 2 must be "0A"; unfilled rows do not count.
    Settings.FilterEnabled = 1;
    Settings.FilterList[0].ByteNumber = 2;
    Settings.FilterList[0].ByteValue.Set("0A");
    Settings.FilterList[1].ByteNumber = 0;
    Settings.FilterList[1].ByteValue.Set("FF");
    Settings.FilterList[2].ByteNumber = 3;
    Settings.FilterList[2].ByteValue.Set("");
    ASSERT_TRUE(t.OpenPort());

    struct Row {
        bool sent;
        bool asciiReceive;
        std::string bytes; // received bytes, or the sent hex line
    };
    const Row rows[] = {
        {false, false, "\x01\x0A\x03"}, // shown
        {false, false, "\x01\x0B\x03"}, // hidden
        {false, false, "\x01\x0A"},     // shown
        {false, false, "\x01"},         // hidden: there is no byte 2
        {true, false, "01 0B 03"},      // hidden
        {true, false, "01 0A"},         // shown
        {false, true, "01 0a 03"},      // hidden: case counts
        {false, true, "01 0A 03"},      // shown
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        if (Settings.AsciiReceive != row.asciiReceive)
            NamedChild<QAction>(&main, "asciiReceiveAction")->trigger();
        if (row.sent) {
            ASSERT_TRUE(t.SendLine(QString::fromStdString(row.bytes)));
        } else {
            ASSERT_TRUE(t.Receive(row.bytes));
        }
    }
    // Lines are shown in arrival order, so once the last one is in, every hidden one was passed.
    const QString expected = "[R x] 01 0A 03\n[R x] 01 0A\n[T x] 01 0A\n[R x] 01 0A 03\n";
    t.app.WaitFor([&] { return main.receiveView->toPlainText().size() >= expected.size(); });
    EXPECT_EQ(main.receiveView->toPlainText(), expected);
}

TEST(MainWindowEngine, AutoClearCutsTheViewBackToItsLastLines) {
    PtyApp t([] {
        Settings.ShowTime = 0;
        Settings.ShowRxTx = 1;
    });
    auto* view = t.app.main->receiveView;
    QString old;
    for (int i = 1; i <= 1999; ++i)
        old += QString("old %1\n").arg(i);
    view->setPlainText(old);
    ASSERT_TRUE(t.OpenPort());

    ASSERT_TRUE(t.Receive("\x01"));
    ASSERT_TRUE(t.WaitForText("[R x] 01"));
    EXPECT_EQ(traffic::ContentLineCount(*view), 2000); // not more than 2000: kept whole
    EXPECT_EQ(view->LineText(0), u"old 1");

    ASSERT_TRUE(t.Receive("\x02"));
    ASSERT_TRUE(t.WaitForText("[R x] 02"));
    EXPECT_EQ(traffic::ContentLineCount(*view), 1000);
    EXPECT_EQ(view->LineText(0), u"old 1002");
    EXPECT_TRUE(view->toPlainText().endsWith("old 1999\n[R x] 01\n[R x] 02\n"));
}

} // namespace
