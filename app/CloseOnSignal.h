#pragma once
// SIGINT and SIGTERM close a window the way the user would (its close handling runs, so the
// main window stores the settings), instead of killing the process on the spot. The signal
// handler only writes a byte into a pipe; the GUI thread reads it and closes the window.
// Install from the GUI thread; installing again moves the handling to the new window.

class QWidget;

void CloseOnTerminationSignals(QWidget* window);
