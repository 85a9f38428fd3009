// The application's default error report: handlers connected through ConnectHandler report what
// they throw in one modal error box, and the program goes on.

#include "views/Handlers.h"
#include "engine/ConnectionError.h"

#include "support/GuiApp.h"
#include "support/MessageRecorder.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using base::MsgButtons;
using base::MsgIcon;

// The default member initialisers of Button and Item run before the constructor body, so the body
// may use both although they are declared further down. The window is their parent and deletes
// them.
class Window : public QWidget {
public:
    Window() {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(Button);
        addAction(Item);
        // A checkable action flips its state on each trigger, which gives the argument test two
        // different values to see.
        Item->setCheckable(true);
    }
    void Throw() {
        throw engine::ConnectionError(port::FailureKind::Missing,
                                      "Open port failure. Com port does not exist.");
    }

    QPushButton* Button = new QPushButton("Go", this);
    QAction* Item = new QAction("Item", this);
};

class HandlersTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse. A QWidget needs a living
    // application object, so app_ has to stay ahead of window_.
    testsupport::WithGuiApp app_;
    testsupport::MessageRecorder messages_;
    Window window_;
};

TEST_F(HandlersTest, WhatAHandlerThrowsIsShownInOneErrorBoxAndTheProgramGoesOn) {
    struct Case {
        std::function<void()> handler;
        std::string text;
    };
    const Case cases[] = {
        {[this] { window_.Throw(); }, "Open port failure. Com port does not exist."},
        {[] { throw std::runtime_error("\"12a\" is an invalid integer"); },
         "\"12a\" is an invalid integer"},
        {[] { throw 42; }, "An unknown error occurred."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        messages_.shown.clear();
        // A fresh button for each case takes its connection with it when it goes out of scope, so
        // a click runs the handler of the current case alone.
        QPushButton button("Throw", &window_);
        views::ConnectHandler(&button, &QPushButton::clicked, &window_, c.handler);
        button.click();
        ASSERT_EQ(messages_.shown.size(), 1u);
        const base::MessageBoxRequest& box = messages_.shown[0];
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.icon, MsgIcon::Error);
        EXPECT_EQ(box.buttons, MsgButtons::Ok);
        EXPECT_EQ(box.caption, ""); // the application's name
        EXPECT_EQ(box.owner, static_cast<void*>(&window_));
        // The same handler reports again next time.
        button.click();
        // The list is not cleared between the two clicks, so the second report brings the count
        // from 1 to 2.
        EXPECT_EQ(messages_.shown.size(), 2u);
    }

    // A member function as handler; afterwards the event loop still runs.
    views::ConnectHandler(window_.Button, &QPushButton::clicked, &window_, &Window::Throw);
    messages_.shown.clear();
    bool later = false;
    // The click now comes from inside the event loop. Had the exception escaped into Qt's
    // dispatching, the timer at 10 ms could not be relied on to set the flag.
    QTimer::singleShot(0, [&] { window_.Button->click(); });
    QTimer::singleShot(10, [&] { later = true; });
    EXPECT_TRUE(testsupport::ProcessEventsUntil([&] { return later; }));
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, "Open port failure. Com port does not exist.");
}

TEST_F(HandlersTest, TheHandlerGetsTheSignalsArgumentsAsConnectWouldPassThem) {
    std::vector<bool> checked;
    int bare = 0;
    views::ConnectHandler(window_.Item, &QAction::triggered, &window_,
                          [&](bool on) { checked.push_back(on); });
    views::ConnectHandler(window_.Item, &QAction::triggered, &window_, [&] { ++bare; });
    window_.Item->trigger();
    window_.Item->trigger();
    // The item starts unchecked and is toggled before the signal goes out, so two triggers deliver
    // true and then false.
    EXPECT_EQ(checked, (std::vector<bool>{true, false}));
    EXPECT_EQ(bare, 2);
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(HandlersTest, AReportWhileAnotherBoxIsOpenGoesToStandardErrorNotIntoASecondBox) {
    // The recorder's box "stays open" while a timer-driven handler throws again under it.
    QPushButton inner("Inner", &window_);
    views::ConnectHandler(&inner, &QPushButton::clicked, &window_,
                          [] { throw std::runtime_error("second"); });
    views::ConnectHandler(window_.Button, &QPushButton::clicked, &window_,
                          [] { throw std::runtime_error("first"); });
    // The nested click runs synchronously: "first" is recorded, inner throws "second" before this
    // lambda has returned, and that report must find the box still open. The previous handler is
    // kept so that it can be put back.
    const auto recorder = base::SetMessageBoxHandler([&](const base::MessageBoxRequest& r) {
        messages_.shown.push_back(r);
        inner.click();
        return base::MsgAnswer::Ok;
    });
    testing::internal::CaptureStderr();
    window_.Button->click();
    const std::string err = testing::internal::GetCapturedStderr();
    // Restoring must come before the last click, because the lambda would click inner again. It
    // also captures locals by reference and must not outlive the test.
    base::SetMessageBoxHandler(recorder);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, "first");
    EXPECT_EQ(err, "Error: second\n");

    // Once the box is closed, the next report is a box again.
    inner.click();
    ASSERT_EQ(messages_.shown.size(), 2u);
    EXPECT_EQ(messages_.shown[1].text, "second");
}

} // namespace
