// Windows has no termination signals for a window program: it asks the program to close with
// window messages (WM_CLOSE, WM_QUERYENDSESSION), which Qt already turns into the window's
// close handling. Nothing to install.
#include "app/CloseOnSignal.h"

void CloseOnTerminationSignals(QWidget*) {}
