#pragma once
// SIGINT, SIGTERM and SIGHUP (the terminal or the session going away) end the program the way
// closing the main window does: its close handling runs, so the settings and the send editor are
// stored. Whatever is on screen does not hold the end up: the event loops of open message boxes
// and dialogs end too, and boxes asked for from then on return at once.
//
// The signal handler only writes a byte into a pipe; the GUI thread reads it and closes the
// window. Two safety nets make sure no process is left behind: a second signal ends the process
// at once, and so does the first one when the orderly end has not finished within
// SignalEndLimitSeconds (a GUI thread stuck somewhere). Install from the GUI thread; installing
// again moves the handling to the new window.

class QWidget;

inline constexpr unsigned SignalEndLimitSeconds = 2;

void CloseOnTerminationSignals(QWidget* window);
