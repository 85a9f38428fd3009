/*
 * Builds a small form once and afterwards changes it only through ShowState, which switches the
 * path field and buttons between running and stopped. Clicks go out through the OnStart and OnStop
 * hooks and leave the widgets as they are; the owner answers with ShowState. The constructor runs
 * buildUi first because ShowState uses the widgets made there.
 */
#include "mainwindow/PassThroughDialog.h"

#include "views/Handlers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

PassThroughDialog::PassThroughDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("passThroughDialog");
    setWindowTitle("Pass-through");
    buildUi();
    ShowState(false, "Stopped");
}

void PassThroughDialog::buildUi() {
    linkPathEdit = new QLineEdit(DefaultLink, this);
    linkPathEdit->setObjectName("linkPathEdit");
    linkPathEdit->setAccessibleName("Link path");
    linkPathEdit->setToolTip("The path a program opens as if it were the device; it must not be "
                             "in use.");
    passThroughStartButton = new QPushButton("Start", this);
    passThroughStartButton->setObjectName("passThroughStartButton");
    passThroughStartButton->setAccessibleName("Start pass-through");
    passThroughStopButton = new QPushButton("Stop", this);
    passThroughStopButton->setObjectName("passThroughStopButton");
    passThroughStopButton->setAccessibleName("Stop pass-through");
    passThroughStateLabel = new QLabel(this);
    passThroughStateLabel->setObjectName("passThroughStateLabel");
    passThroughStateLabel->setAccessibleName("Pass-through state");
    passThroughStateLabel->setWordWrap(true);
    passThroughStateLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    passThroughNoticeList = new QPlainTextEdit(this);
    passThroughNoticeList->setObjectName("passThroughNoticeList");
    passThroughNoticeList->setAccessibleName("Pass-through notices");
    passThroughNoticeList->setReadOnly(true);
    // Seven line spacings of the dialog's font, the list's frame included; longer reports scroll.
    passThroughNoticeList->setFixedHeight(7 * fontMetrics().lineSpacing());

    auto* form = new QFormLayout;
    form->addRow("Link:", linkPathEdit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(passThroughStartButton);
    buttons->addWidget(passThroughStopButton);
    // Becomes the dialog's own layout; the form and the button row were made without a parent and
    // pass to it in addLayout.
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel("The port and line settings of the toolbar are bridged to the "
                                 "link; the traffic shows in the receive view.",
                                 this));
    column->addLayout(form);
    column->addWidget(passThroughStateLabel);
    column->addWidget(passThroughNoticeList);
    column->addLayout(buttons);
    setMinimumWidth(380);

    views::ConnectHandler(passThroughStartButton, &QPushButton::clicked, this,
                          &PassThroughDialog::Start);
    views::ConnectHandler(linkPathEdit, &QLineEdit::returnPressed, this, &PassThroughDialog::Start);
    // The hook is tested at the click, so it may be set after construction; calling an empty
    // std::function would throw.
    views::ConnectHandler(passThroughStopButton, &QPushButton::clicked, this, [this] {
        if (OnStop)
            OnStop();
    });
}

// The Start button's enabled state, set by ShowState, doubles as the "not running" flag, so a call
// while running is dropped. An empty field still reaches OnStart, as an empty string.
void PassThroughDialog::Start() {
    if (OnStart && passThroughStartButton->isEnabled())
        OnStart(linkPathEdit->text().trimmed());
}

void PassThroughDialog::ShowState(bool running, const QString& state, const QString& notices) {
    linkPathEdit->setEnabled(!running);
    passThroughStartButton->setEnabled(!running);
    passThroughStopButton->setEnabled(running);
    passThroughStateLabel->setText(state);
    // setPlainText resets the scroll position and the selection, so unchanged notices are left
    // alone. Omitted notices are empty and clear the list.
    if (passThroughNoticeList->toPlainText() != notices)
        passThroughNoticeList->setPlainText(notices);
}
