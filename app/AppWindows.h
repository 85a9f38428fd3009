#pragma once
// Creates the program's windows once, in the order the program depends on: the main window
// first, then every other window, which the main window owns from then on. GUI thread only.

#include "mainwindow/MainWindow.h"

#include <functional>
#include <memory>

// onCreated, when given, hears of each window right after it is created.
std::unique_ptr<MainWindow> CreateWindows(const std::function<void(QWidget*)>& onCreated = {});
