// The main window's views on the serial engine, as a user drives them: the word-wrap coupling of
// the display switches, the caret figures after a real mouse press, the send command's format
// message, the text colour and the keyboard focus after a switch.

#include "MainWindowEngineSupport.h"

using namespace mainwindowtest;

namespace {

// Runs a table of single commands, each from a start state written by hand, and compares the two
// tag settings and the wrap of both views afterwards. The rows pin the coupling: losing the last
// visible tag wraps both views, and gaining the first one unwraps both. With one tag still
// visible, wrap stays off.
TEST(MainWindowEngine, TagSwitchesCoupleWordWrap) {
    AppHarness app;
    MainWindow& main = *app.main;
    auto* show = main.receiveView;
    views::TrafficView* find = main.Windows.searchOutput->outputView;
    struct Case {
        const char* name;
        bool time, rxtx, showWrap, findWrap;
        std::function<void()> command;
        // The showWrapAfter value is checked in four places: the view itself, Settings.WordWrap,
        // the tool button and the menu action. findWrapAfter is compared with the search output
        // alone.
        bool timeAfter, rxtxAfter, showWrapAfter, findWrapAfter;
    };
    // The row "terminal with wrap on" starts with the receive view wrapped and the search output
    // not, and expects exactly that afterwards. So losing both tags does not force the search
    // output to wrap when the receive view is wrapped already. The last row shows that the button
    // leaves the search output alone.
    const Case cases[] = {
        {"time off, tags off: both wrap", true, false, false, false,
         [&] { NamedChild<QAction>(&main, "displayShowTimeAction")->trigger(); }, false, false,
         true, true},
        {"time on again: both unwrap", false, false, true, true,
         [&] { NamedChild<QAction>(&main, "showTimeAction")->trigger(); }, true, false, false,
         false},
        {"both on, Rx/Tx off: wrap stays off", true, true, false, false,
         [&] { NamedChild<QAction>(&main, "showRxTxAction")->trigger(); }, true, false, false,
         false},
        {"both on, time off: wrap stays off", true, true, false, false,
         [&] { NamedChild<QAction>(&main, "showTimeAction")->trigger(); }, false, true, false,
         false},
        {"Rx/Tx off with time off: both wrap", false, true, false, false,
         [&] { NamedChild<QAction>(&main, "displayShowRxTxAction")->trigger(); }, false, false,
         true, true},
        {"Rx/Tx on: both unwrap", false, false, true, true,
         [&] { NamedChild<QAction>(&main, "displayShowRxTxAction")->trigger(); }, false, true,
         false, false},
        {"terminal: both wrap", true, false, false, false,
         [&] { NamedChild<QAction>(&main, "displayTerminalAction")->trigger(); }, false, false,
         true, true},
        {"terminal with wrap on: only the tags go", true, true, true, false,
         [&] { NamedChild<QAction>(&main, "displayTerminalAction")->trigger(); }, false, false,
         true, false},
        {"word wrap button: receive view only", true, false, false, false,
         [&] { NamedChild<QToolButton>(&main, "wordWrapButton")->click(); }, true, false, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows don't build on each other: both tags and both wraps are overwritten here, so what
        // the previous command left behind cannot leak into this one. ApplyViewState has to follow
        // these direct writes and come before the command.
        Settings.ShowTime = c.time;
        Settings.ShowRxTx = c.rxtx;
        Settings.WordWrap = c.showWrap;
        show->SetWordWrap(c.showWrap);
        find->SetWordWrap(c.findWrap);
        main.ApplyViewState();

        c.command();
        EXPECT_EQ(Settings.ShowTime, c.timeAfter);
        EXPECT_EQ(Settings.ShowRxTx, c.rxtxAfter);
        EXPECT_EQ(show->WordWrap(), c.showWrapAfter);
        EXPECT_EQ(find->WordWrap(), c.findWrapAfter);
        EXPECT_EQ(Settings.WordWrap, c.showWrapAfter);
        EXPECT_EQ(NamedChild<QToolButton>(&main, "wordWrapButton")->isChecked(), c.showWrapAfter);
        EXPECT_EQ(NamedChild<QAction>(&main, "wordWrapAction")->isChecked(), c.showWrapAfter);
        // The terminal check mark is derived from the tags, not from the command used: the first
        // row never triggers the terminal action, yet expects it checked because both tags end up
        // off.
        EXPECT_EQ(NamedChild<QAction>(&main, "displayTerminalAction")->isChecked(),
                  !c.timeAfter && !c.rxtxAfter);
    }
}

TEST(MainWindowEngine, WordWrapKeepsTextColoursCaretAndBackground) {
    // The two colours go in through the harness callback, because the views must already show them
    // as backgrounds when the constructor returns; the assertion before the loop relies on that.
    AppHarness app({}, [](MainWindow&) {
        Settings.ReceiveWindowColor = 0xD0E0F0;
        Settings.SearchWindowColor = 0xC0FFC0;
    });
    MainWindow& main = *app.main;
    auto* show = main.receiveView;
    views::TrafficView* find = main.Windows.searchOutput->outputView;
    traffic::TrafficEngine& engine = *main.Traffic;
    // Colour numbers hold blue in the high byte and red in the low one, so 0xC80000 has to show as
    // ReceivedBlue and 0x0000C8 as SentRed.
    engine.Pump().AppendLine(*show, "[09:15:02.347] ", 0xC80000, "01 02");
    engine.Pump().AppendLine(*show, "[09:15:02.351] ", 0x0000C8, "AA");
    engine.Pump().AppendLine(*find, "[09:15:02.351] ", 0x0000C8, "AA");
    // The tag with its trailing space is 15 characters and "01 02" is 5, so 20 is the end of the
    // first line, just before its line break.
    show->SetCaretPosition(20);
    const std::vector<ExpectedRun> showRuns = {{"\\[09:15:02.347\\] ", Grey},
                                               {"01 02\n", ReceivedBlue},
                                               {"\\[09:15:02.351\\] ", Grey},
                                               {"AA\n", SentRed}};
    const QColor showBase = views::RichEdit::ToQColor(0xD0E0F0);
    const QColor findBase = views::RichEdit::ToQColor(0xC0FFC0);
    // The background and the runs are checked once before any switch, so a failure inside the loop
    // can be put down to the wrap change.
    ASSERT_EQ(show->palette().color(QPalette::Base), showBase);
    ExpectRuns(show, showRuns);

    // The action toggles, so expecting true first depends on wrap being off at the start. The
    // second round takes it back to off, which the tag switch further down needs.
    for (bool wrap : {true, false}) {
        SCOPED_TRACE(wrap);
        NamedChild<QAction>(&main, "wordWrapAction")->trigger();
        EXPECT_EQ(show->WordWrap(), wrap);
        ExpectRuns(show, showRuns);
        EXPECT_EQ(show->CaretPosition(), 20);
        EXPECT_EQ(show->palette().color(QPalette::Base), showBase);
    }
    // A tag switch wraps the search output too; it keeps its own background and text.
    NamedChild<QAction>(&main, "showTimeAction")->trigger();
    // Without this the two checks below could pass on a view that never changed its wrap.
    ASSERT_TRUE(find->WordWrap());
    EXPECT_EQ(find->palette().color(QPalette::Base), findBase);
    ExpectRuns(find, {{"\\[09:15:02.351\\] ", Grey}, {"AA\n", SentRed}});
}

// Follows a press from the view, through the active edit of the figures, to the caret panel. The
// panel text changes at a status tick, so each comparison waits for one first.
TEST(MainWindowEngine, MousePressShowsTheCaretFiguresAtTheNextStatusTick) {
    AppHarness app;
    MainWindow& main = *app.main;
    auto* show = main.receiveView;
    struct Case {
        const char* text;
        int position;
        bool ascii;
        const char* status;
    };
    const Case cases[] = {
        // Two whole bytes and a half one after the display prefix.
        {"[09:15:02.347 Rx] 01 02 03", 25, false, "Hex: Ln:1  Col:3  Sel:0"},
        {"[09:15:02.347 Rx] 01", 17, false, "Hex: Ln:1  Col:0  Sel:0"}, // right after "]"
        {"[no end 41 42", 13, false, "Hex: Ln:1  Col:0  Sel:0"},
        {"[41 42", 1, false, "Hex: Ln:1  Col:1  Sel:0"}, // a lone "[" is no prefix
        {"01 02\n03 04 05", 13, false, "Hex: Ln:2  Col:3  Sel:0"},
        {"[R x] hello", 9, true, "Asc: Ln:1  Col:3  Sel:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Settings.AsciiReceive = c.ascii;
        main.ApplyViewState();
        show->setPlainText(c.text);
        // Another view first, so only the press on the receive view brings the figures back.
        ClickAt(main.Windows.sendWindow->sendEditor, 0);
        ASSERT_EQ(main.Traffic->Figures().ActiveEdit(), main.Windows.sendWindow->sendEditor);
        ClickAt(show, c.position);
        // Stops here if the click landed on another character, which would otherwise look like
        // wrong figures.
        ASSERT_EQ(show->CaretPosition(), c.position);
        WaitForStatusTick(main);
        EXPECT_EQ(NamedChild<MainStatusBar>(&main, "mainStatusBar")
                      ->Panels[MainStatusBar::CaretPanel]
                      ->text(),
                  c.status);
    }

    // Dragging over two bytes: the press sets the caret figures, the moves the selection size.
    Settings.AsciiReceive = 0;
    // The last row of the table left ASCII on; the "Hex:" text expected below needs it off again.
    main.ApplyViewState();
    show->setPlainText("[09:15:02.347 Rx] 01 02 03");
    // Position 18 is the first character after the prefix and 23 the end of "01 02". Col stays 0,
    // the figure of the press, although the drag ends 5 characters further on.
    QTest::mousePress(show->viewport(), Qt::LeftButton, {}, PointAt(show, 18));
    QTest::mouseMove(show->viewport(), PointAt(show, 21));
    QTest::mouseMove(show->viewport(), PointAt(show, 23));
    QTest::mouseRelease(show->viewport(), Qt::LeftButton, {}, PointAt(show, 23));
    QApplication::processEvents();
    ASSERT_EQ(show->SelectedText(), u"01 02");
    WaitForStatusTick(main);
    EXPECT_EQ(NamedChild<MainStatusBar>(&main, "mainStatusBar")
                  ->Panels[MainStatusBar::CaretPanel]
                  ->text(),
              "Hex: Ln:1  Col:0  Sel:2");
}

// No mouse press here: focus and keys alone must make the send editor the active edit. Its figures
// appear in the send window's title.
TEST(MainWindowEngine, TypingInTheSendEditorUpdatesItsCaretFigures) {
    AppHarness app;
    MainWindow& main = *app.main;
    views::RichEdit* send = main.Windows.sendWindow->sendEditor;
    send->setFocus();
    QTest::keyClicks(send, "01 02 0");
    WaitForStatusTick(main);
    EXPECT_EQ(main.Traffic->Figures().ActiveEdit(), send);
    EXPECT_EQ(main.Windows.sendWindow->windowTitle(), "Send [Hex: Ln:1 Col:3 Sel:0]");
    for (int i = 0; i < 4; ++i) // selects "02 0": one whole byte
        QTest::keyClick(send, Qt::Key_Left, Qt::ShiftModifier);
    // The caret went from 7 back to 3, so "01 " lies before it and Col is 1. Sel counts whole
    // bytes only, so the half byte in "02 0" adds nothing, whereas Col counted the half byte
    // before.
    WaitForStatusTick(main);
    EXPECT_EQ(main.Windows.sendWindow->windowTitle(), "Send [Hex: Ln:1 Col:1 Sel:1]");
}

TEST(MainWindowEngine, SendCommandReportsALineThatIsNotHex) {
    PtyApp t;
    MainWindow& main = *t.app.main;
    views::RichEdit* send = main.Windows.sendWindow->sendEditor;
    Activate(main);
    send->setPlainText("01\n02\n0D 0");
    send->setFocus();

    // A closed port sends nothing and reports nothing.
    send->SetCaretPosition(send->TextLength());
    QTest::keyClick(send, Qt::Key_F5);
    EXPECT_TRUE(t.app.messages.shown.empty());
    ASSERT_TRUE(t.OpenPort());
    send->setFocus();

    send->SetCaretPosition(0);
    QTest::keyClick(send, Qt::Key_F5);
    EXPECT_EQ(t.pty.Read(1, 2s), "\x01");
    EXPECT_TRUE(t.app.messages.shown.empty());

    send->SetCaretPosition(send->TextLength()); // line 3
    QTest::keyClick(send, Qt::Key_F5);
    // Must hold before the first element is taken, since indexing an empty list is undefined.
    ASSERT_EQ(t.app.messages.shown.size(), 1u);
    const base::MessageBoxRequest& box = t.app.messages.shown[0];
    EXPECT_EQ(box.caption, "Send");
    EXPECT_EQ(box.icon, base::MsgIcon::Warning);
    EXPECT_EQ(box.text, "Line 3 is not the right Hex format.\r\n\r\n"
                        "If send ASCII data, please switch to ASCII mode.");
    EXPECT_EQ(box.owner, main.Windows.sendWindow);
    EXPECT_EQ(main.Engine->Queue().Size(), 0u);
    EXPECT_EQ(t.pty.Read(1, 200ms), ""); // nothing was queued
}

TEST(MainWindowEngine, ChosenColourPaintsTheSelectionOfTheLastPressedView) {
    AppHarness app;
    MainWindow& main = *app.main;
    // The replaced chooser returns a colour at once, so the button click below needs no user to
    // answer a dialog.
    main.ColorChooser = [] { return QColor(Qt::red); };
    const QRgb red = qRgb(255, 0, 0), black = qRgb(0, 0, 0);
    // Generic because the receive view and the send editor have different types. A failed ASSERT
    // leaves only this lambda, not the test.
    const auto recolour = [&](auto* editor) {
        SCOPED_TRACE(editor->objectName().toStdString());
        // Reset to black so that the red expected at the end can only come from this round's
        // choice, not from the previous editor's.
        NamedChild<ColourButton>(&main, "textColourButton")->SetButtonColor(Qt::black);
        editor->setPlainText("abcdef");
        ClickAt(editor, 0);
        ASSERT_EQ(main.Traffic->Figures().ActiveEdit(), editor);
        // Start and length: from position 1, three characters, "bcd". Afterwards the selection is
        // gone and the caret is back at its start, 1.
        editor->Select(1, 3);
        NamedChild<QToolButton>(&main, "chooseTextColourButton")->click();
        ExpectRuns(editor, {{"a", black}, {"bcd", red}, {"ef", black}});
        EXPECT_FALSE(editor->HasSelection());
        EXPECT_EQ(editor->CaretPosition(), 1);
        EXPECT_EQ(NamedChild<ColourButton>(&main, "textColourButton")->ButtonColor(),
                  QColor(Qt::red));
    };
    recolour(main.receiveView);
    // The send editor goes second, which leaves it the active edit for the part below that chooses
    // a colour without a selection.
    recolour(main.Windows.sendWindow->sendEditor);
    // Without a selection only the text typed next takes the colour.
    views::RichEdit* send = main.Windows.sendWindow->sendEditor;
    main.ColorChooser = [] { return QColor(Qt::blue); };
    // Position 6 is the end of "abcdef", so the typed letters form a run of their own behind "ef".
    send->SetCaretPosition(6);
    NamedChild<QToolButton>(&main, "chooseTextColourButton")->click();
    QTest::keyClicks(send, "xy");
    ExpectRuns(send, {{"a", black}, {"bcd", red}, {"ef", black}, {"xy", qRgb(0, 0, 255)}});

    // The setting is read only after the close. Blue sits in the high byte, so the last choice is
    // stored as 0xFF0000.
    main.close();
    EXPECT_EQ(Settings.TextColor, 0xFF0000u);
}

TEST(MainWindowEngine, SwitchCommandsLeaveTheFocusInTheReceiveView) {
    AppHarness app;
    MainWindow& main = *app.main;
    // A widget reports focus only while its window is active, so the waits and checks below depend
    // on this.
    Activate(main);
    views::RichEdit* send = main.Windows.sendWindow->sendEditor;
    // The commands toggle real state and nothing is restored between them; only the focus is
    // compared, so the order of the entries does not matter to the checks.
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"View Show Time", [&] { NamedChild<QAction>(&main, "showTimeAction")->trigger(); }},
        {"View Show RxTx", [&] { NamedChild<QAction>(&main, "showRxTxAction")->trigger(); }},
        {"View Word Wrap", [&] { NamedChild<QAction>(&main, "wordWrapAction")->trigger(); }},
        {"View Show Sending", [&] { NamedChild<QAction>(&main, "showSendingAction")->trigger(); }},
        {"Tools ASCII Receive",
         [&] { NamedChild<QAction>(&main, "asciiReceiveAction")->trigger(); }},
        {"Tools ASCII Send", [&] { NamedChild<QAction>(&main, "asciiSendAction")->trigger(); }},
        {"Display Time Show Time",
         [&] { NamedChild<QAction>(&main, "displayShowTimeAction")->trigger(); }},
        {"Display Time Show RxTx",
         [&] { NamedChild<QAction>(&main, "displayShowRxTxAction")->trigger(); }},
        {"Display Time Terminal",
         [&] { NamedChild<QAction>(&main, "displayTerminalAction")->trigger(); }},
        {"Display Sending Message",
         [&] { NamedChild<QToolButton>(&main, "showSendingButton")->click(); }},
        {"Word Wrap button", [&] { NamedChild<QToolButton>(&main, "wordWrapButton")->click(); }},
        {"ASCII Receive button",
         [&] { NamedChild<QToolButton>(&main, "asciiReceiveButton")->click(); }},
        {"Send window ASCII Send", [&] { main.Windows.sendWindow->asciiSendButton->click(); }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        // Each round starts with the focus confirmed in the send editor; otherwise the receive
        // view could still hold it from the round before and the check would prove nothing.
        send->setFocus();
        ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return send->hasFocus(); }));
        command();
        QApplication::processEvents();
        EXPECT_TRUE(main.receiveView->hasFocus());
    }
}

} // namespace
