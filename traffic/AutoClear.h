#pragma once
// AutoClear: the user's auto clear of the receive view. With it switched on, a view holding more
// than AutoClearLines lines keeps its newest AutoClearKeepLines; the numbers are read from the
// settings record at each check. This is the user's choice; the hard bound every view is held to
// whatever the user chose is HoldToViewLineLimit (traffic/ViewLines.h), on the status tick.
//
// Threads: GUI thread (the pump calls Apply after each line it shows).

#include "record/SettingsRecord.h"
#include "text/RichEditApi.h"

namespace traffic {

class AutoClear {
public:
    AutoClear(const SettingsRecord& settings, text::IRichEdit& view)
        : settings_(settings), view_(view) {}
    // Cuts the view when auto clear is on and the view has grown past its size.
    void Apply();

private:
    const SettingsRecord& settings_;
    text::IRichEdit& view_;
};

} // namespace traffic
