// The program entry's parts: the windows created once in order, the send and search output
// windows docked, the message boxes, and the termination signals.

#include "app/AppWindows.h"
#include "app/CloseOnSignal.h"
#include "app/QtMessageBox.h"
#include "mainwindow/DockLayout.h"
#include "platform/qt/RichEdit.h"
#include "record/SettingsRecord.h"
#include "sending/SendForm.h"
#include "sending/SetForm.h"
#include "settings/BColorSetForm.h"
#include "settings/FilterForm.h"
#include "settings/TimeSaveForm.h"
#include "support/GuiApp.h"
#include "support/MessageRecorder.h"
#include "support/TempDataHome.h"
#include "tools/AboutForm.h"
#include "tools/AscForm.h"
#include "tools/DockTitlePanel.h"
#include "tools/FindDialog.h"
#include "tools/FindForm.h"
#include "tools/HexDecForm.h"
#include "tools/PopForm.h"
#include "tools/PrintForm.h"

#include <QAbstractButton>
#include <QDockWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <csignal>

using testsupport::ProcessEventsUntil;

namespace {

// Notes that a window received a close event.
class CloseSpy : public QObject {
public:
    CloseSpy(bool* seen, QObject* parent) : QObject(parent), seen_(seen) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close)
            *seen_ = true;
        return false;
    }

private:
    bool* seen_;
};

class AppTest : public ::testing::Test {
protected:
    testsupport::WithGuiApp app_;
    testsupport::TempDataHome home_;
    testsupport::MessageRecorder messages_;
};

TEST_F(AppTest, WindowsAreCreatedOnceInOrderWithTheirCaptions) {
    struct Created {
        QString className, objectName, caption;
    };
    std::vector<Created> created;
    auto main = CreateWindows([&](QWidget* w) {
        created.push_back({w->metaObject()->className(), w->objectName(), w->windowTitle()});
    });
    const std::vector<std::array<const char*, 3>> expected = {
        {"TMainForm", "MainForm", "Kestrova Ombrixa"},
        {"TSendForm", "SendForm", "Send"},
        {"TSetForm", "SetForm", "Settings"},
        {"TPopForm", "PopForm", ""},
        {"TFindForm", "FindForm", "Search Output"},
        {"TFilterForm", "FilterForm", "Receiving Filter"},
        {"TFindDialog", "FindDialog", "Find"},
        {"TBColorSetForm", "BColorSetForm", "Color Settings"},
        {"TTimeSaveForm", "TimeSaveForm", "Auto Save"},
        {"TPrintForm", "PrintForm", "Print Preview"},
        {"THexDecForm", "HexDecForm", "HexDecBin Converter"},
        {"TAscForm", "AscForm", "ASCII"},
        {"TaboutForm", "aboutForm", "About"},
    };
    ASSERT_EQ(created.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(created[i].className, expected[i][0]) << i;
        EXPECT_EQ(created[i].objectName, expected[i][1]) << i;
        EXPECT_EQ(created[i].caption, expected[i][2]) << i;
    }
    // The main window keeps every other window.
    const TForms& f = main->Forms;
    const QWidget* kept[] = {f.SendForm,   f.SetForm,    f.PopForm,       f.FindForm,
                             f.FilterForm, f.FindDialog, f.BColorSetForm, f.TimeSaveForm,
                             f.PrintForm,  f.HexDecForm, f.AscForm,       f.aboutForm};
    for (size_t i = 0; i < std::size(kept); ++i) {
        ASSERT_NE(kept[i], nullptr) << i;
        EXPECT_EQ(kept[i]->objectName(), expected[i + 1][1]);
    }
}

TEST_F(AppTest, SendWindowDocksLeftAndSearchOutputAtTheBottom) {
    auto main = CreateWindows();
    main->show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return main->Forms.SendForm->isVisible(); }));

    struct DockCase {
        QDockWidget* dock;
        QWidget* form;
        TDockTitlePanel* title;
        Qt::DockWidgetArea area;
        const char* caption;
    };
    const DockCase docks[] = {
        {main->Docks->SendDock, main->Forms.SendForm, main->Forms.SendForm->Panel1,
         Qt::LeftDockWidgetArea, "Send"},
        {main->Docks->FindDock, main->Forms.FindForm, main->Forms.FindForm->Panel1,
         Qt::BottomDockWidgetArea, "Search Output"},
    };
    for (const DockCase& c : docks) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(main->dockWidgetArea(c.dock), c.area);
        EXPECT_FALSE(c.dock->isFloating());
        EXPECT_EQ(c.dock->widget(), c.form);
        EXPECT_TRUE(c.dock->features().testFlag(QDockWidget::DockWidgetClosable));
        EXPECT_TRUE(c.dock->features().testFlag(QDockWidget::DockWidgetFloatable));
        // The docked window shows its caption and close button in its title panel.
        EXPECT_EQ(c.dock->titleBarWidget(), c.title);
        EXPECT_TRUE(c.title->isVisible());
        EXPECT_EQ(c.title->Caption(), c.caption);
        EXPECT_TRUE(c.title->SpeedButton1->isVisible());
    }
    // On screen: the send window left of the receive view, the search output below both.
    const QRect send = main->Docks->SendDock->geometry(), view = main->Panel1->geometry(),
                find = main->Docks->FindDock->geometry();
    EXPECT_LE(send.right(), view.left());
    EXPECT_LE(view.bottom(), find.top());
    EXPECT_LE(send.bottom(), find.top());
    EXPECT_EQ(main->Forms.FindForm->RichFind->accessibleName(), "Search output");
}

TEST_F(AppTest, MessageBoxesCarryCaptionIconAndButtons) {
    using platform::MsgAnswer;
    using platform::MsgButtons;
    using platform::MsgIcon;
    struct Case {
        platform::MessageBoxRequest request;
        QString caption;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
    };
    QApplication::setApplicationName("Kestrova Ombrixa");
    const Case cases[] = {
        {{"", "Port closed."}, "Kestrova Ombrixa", QMessageBox::NoIcon, QMessageBox::Ok},
        {{"Send", "Line 3", MsgIcon::Warning}, "Send", QMessageBox::Warning, QMessageBox::Ok},
        {{"Save", "Replace?", MsgIcon::Question, MsgButtons::YesNo},
         "Save",
         QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No},
        {{"Not Found", "'x' not found", MsgIcon::Question, MsgButtons::OkCancel},
         "Not Found",
         QMessageBox::Question,
         QMessageBox::Ok | QMessageBox::Cancel},
        {{"Print", "No printer", MsgIcon::Error}, "Print", QMessageBox::Critical, QMessageBox::Ok},
        {{"About", "Info", MsgIcon::Information},
         "About",
         QMessageBox::Information,
         QMessageBox::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.text);
        QMessageBox box;
        ConfigureMessageBox(box, c.request);
        EXPECT_EQ(box.windowTitle(), c.caption);
        EXPECT_EQ(box.text(), QString::fromStdString(c.request.text));
        EXPECT_EQ(box.icon(), c.icon);
        EXPECT_EQ(box.standardButtons(), c.buttons);
    }
    EXPECT_EQ(AnswerOf(QMessageBox::Yes), MsgAnswer::Yes);
    EXPECT_EQ(AnswerOf(QMessageBox::No), MsgAnswer::No);
    EXPECT_EQ(AnswerOf(QMessageBox::Cancel), MsgAnswer::Cancel);
    EXPECT_EQ(AnswerOf(QMessageBox::Ok), MsgAnswer::Ok);

    // Through the installed handler, shown modally over its owner, answered by a click.
    QWidget owner;
    const auto previous = platform::SetMessageBoxHandler(ShowQtMessageBox);
    QString shownCaption;
    QWidget* shownParent = nullptr;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownCaption = box->windowTitle();
        shownParent = box->parentWidget();
        box->button(QMessageBox::No)->click();
    });
    const MsgAnswer answer = platform::ShowMessageBox(
        {"Save", "Replace?", MsgIcon::Question, MsgButtons::YesNo, &owner});
    platform::SetMessageBoxHandler(previous);
    EXPECT_EQ(answer, MsgAnswer::No);
    EXPECT_EQ(shownCaption, "Save");
    EXPECT_EQ(shownParent, &owner);
}

// The application's default error report with the real boxes: a number the custom baud rate
// dialog cannot convert is shown in a modal error box, and the program goes on.
TEST_F(AppTest, ANonIntegerInADialogShowsAModalErrorBoxAndTheProgramGoesOn) {
    auto main = CreateWindows();
    main->show();
    TBColorSetForm* dialog = main->Forms.BColorSetForm;
    Settings.CustomBaudRate = 4800;
    dialog->show();
    dialog->Edit1->setText("12a");

    const auto previous = platform::SetMessageBoxHandler(ShowQtMessageBox);
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool modal = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->text();
        icon = box->icon();
        modal = box->isModal();
        box->button(QMessageBox::Ok)->click();
    });
    dialog->Button4->click(); // returns once the box is answered
    platform::SetMessageBoxHandler(previous);
    EXPECT_EQ(text, "\"12a\" is an invalid integer");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Settings.CustomBaudRate, 4800);

    dialog->Edit1->setText("9600");
    dialog->Button4->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Settings.CustomBaudRate, 9600);
    EXPECT_TRUE(main->isVisible());
}

TEST_F(AppTest, TerminationSignalsCloseTheMainWindowAsTheUserWould) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        auto main = CreateWindows();
        bool closed = false;
        // The close goes through the window's own close handling.
        main->installEventFilter(new CloseSpy(&closed, main.get()));
        main->show();
        CloseOnTerminationSignals(main.get());
        ASSERT_EQ(std::raise(signal), 0);
        EXPECT_TRUE(ProcessEventsUntil([&] { return !main->isVisible(); }));
        EXPECT_TRUE(closed);
    }
}

} // namespace
