#pragma once
// The program's message boxes as Qt dialogs: installed once at start through
// base::SetMessageBoxHandler. GUI thread only.

#include "base/MessageBox.h"

#include <QMessageBox>

// Gives the box the request's caption (the application's name when empty), text, icon and
// buttons.
void ConfigureMessageBox(QMessageBox& box, const base::MessageBoxRequest& request);

// The answer a button of the box stands for.
base::MsgAnswer AnswerOf(QMessageBox::StandardButton button);

// Shows the box modally over its owner (a QWidget*, or none) and returns the user's answer; a box
// that ends without one (the program is ending) answers No, Cancel or Ok.
base::MsgAnswer ShowQtMessageBox(const base::MessageBoxRequest& request);
