/*
 * Merges the ports the system reports, the extra paths and LOOPBACK into one sorted list without
 * duplicates and swaps it into the combo box, holding signals back meanwhile and restoring the
 * user's choice.
 */
#include "mainwindow/MainFormPortList.h"

#include "platform/MessageBox.h"

#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>

void TPortList::Refill(const QStringList& extraPorts) {
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names << info.systemLocation();
    names << extraPorts << "LOOPBACK";
    names.removeDuplicates();
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    // The system list comes from sysfs; when it cannot be read, only the ports given on the
    // command line and LOOPBACK are offered.
    const QFileInfo sysfs("/sys/class/tty");
    if ((!sysfs.isDir() || !sysfs.isReadable()) && !failureReported_) {
        failureReported_ = true;
        platform::ShowMessageBox({"Port",
                                  "The list of serial ports cannot be read from "
                                  "/sys/class/tty. Ports given with --port and "
                                  "LOOPBACK are still offered.",
                                  platform::MsgIcon::Warning, platform::MsgButtons::Ok});
    }
    const QString current = currentText();
    const bool hadSelection = currentIndex() >= 0;
    // clear() and addItems() can both move the current index, which would announce choices the
    // user never made.
    blockSignals(true);
    clear();
    addItems(names);
    // addItems() selects the first entry of an empty box, so the index is set even without an
    // earlier choice; findText() gives -1 for a port that is gone.
    setCurrentIndex(hadSelection ? findText(current) : -1);
    blockSignals(false);
}
