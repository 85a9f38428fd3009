#pragma once
// "DCB and CommTimeouts Value": a report of the open port's device state and time-outs as the
// system holds them at the moment of the command, so the user sees whether the settings chosen
// in the program reached the driver. A new window for each use; it never changes afterwards.
// Values the system has no place for are the program's own and carry a "*"; a value the system
// holds other than the program asked for is followed by what was asked ("(set 7)").
// GUI thread only.

#include "port/SerialTypes.h"

#include <QDialog>

#include <string>

class QLabel;

// The report's two texts and its note, one item per line.
std::string DcbReportText(const port::DriverState& state);
std::string TimeoutsReportText(const port::DriverState& state);
// What "*" and "(set n)" mean, as far as the report uses them; empty when it uses neither.
std::string DriverReportNote(const port::DriverState& state);

class DriverReportWindow : public QDialog {
    Q_OBJECT
public:
    // Placed at the owner's left + 80 and top + 80.
    DriverReportWindow(const port::DriverState& state, QWidget* owner);

private:
    QLabel* dcbReportLabel = nullptr;
    QLabel* timeoutsReportLabel = nullptr;
    QLabel* reportNoteLabel = nullptr;
};
