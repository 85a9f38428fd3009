#include "tools/DriverReportWindow.h"

#include "views/DialogFont.h"

#include <QLabel>

#include <algorithm>

namespace {

using port::DcbMember;
using port::DriverState;

constexpr const char* OwnMark = " *";

// The flag word's members: their bits and names.
struct FlagField {
    uint32_t bits;
    const char* name;
};
constexpr FlagField FlagFields[] = {
    {1u << 0, "fBinary"},           {1u << 1, "fParity"},     {1u << 2, "fOutxCtsFlow"},
    {1u << 3, "fOutxDsrFlow"},      {3u << 4, "fDtrControl"}, {1u << 6, "fDsrSensitivity"},
    {1u << 7, "fTXContinueOnXoff"}, {1u << 8, "fOutX"},       {1u << 9, "fInX"},
    {1u << 10, "fErrorChar"},       {1u << 11, "fNull"},      {3u << 12, "fRtsControl"},
    {1u << 14, "fAbortOnError"},
};

uint32_t AllFlagBits() {
    uint32_t bits = 0;
    for (const FlagField& field : FlagFields)
        bits |= field.bits;
    return bits;
}

bool FlagsFromSystem(const DriverState& s) {
    return s.FromSystem(DcbMember::Flags) ||
           (s.FlagBitsFromSystem & AllFlagBits()) == AllFlagBits();
}

// The value of a member in the state and in what was asked for.
struct Item {
    const char* label;
    DcbMember member;
    uint32_t value;
    uint32_t requested;
};

std::vector<Item> Items(const DriverState& s) {
    const port::DeviceControlBlock& d = s.Dcb;
    const port::DeviceControlBlock& r = s.Requested;
    return {
        {"DCBlength:", DcbMember::DCBlength, d.DCBlength, r.DCBlength},
        {"BaudRate:", DcbMember::BaudRate, d.BaudRate, r.BaudRate},
        {"Flags:", DcbMember::Flags, d.Flags(), r.Flags()},
        {"wReserved:", DcbMember::wReserved, d.wReserved, r.wReserved},
        {"XonLim:", DcbMember::XonLim, d.XonLim, r.XonLim},
        {"XoffLim:", DcbMember::XoffLim, d.XoffLim, r.XoffLim},
        {"ByteSize:", DcbMember::ByteSize, d.ByteSize, r.ByteSize},
        {"Parity:", DcbMember::Parity, d.Parity, r.Parity},
        {"StopBits:", DcbMember::StopBits, d.StopBits, r.StopBits},
        {"XonCharValue:", DcbMember::XonChar, d.XonChar, r.XonChar},
        {"XoffCharValue:", DcbMember::XoffChar, d.XoffChar, r.XoffChar},
        {"ErrorCharValue:", DcbMember::ErrorChar, d.ErrorChar, r.ErrorChar},
        {"EofCharValue:", DcbMember::EofChar, d.EofChar, r.EofChar},
        {"EvtCharValue:", DcbMember::EvtChar, d.EvtChar, r.EvtChar},
        {"wReserved1:", DcbMember::wReserved1, d.wReserved1, r.wReserved1},
    };
}

// A value the system holds other than asked: for the flag word, only in the bits it holds.
bool DiffersFromRequest(const DriverState& s, const Item& item) {
    if (item.member == DcbMember::Flags)
        return ((item.value ^ item.requested) & s.FlagBitsFromSystem) != 0;
    return s.FromSystem(item.member) && item.value != item.requested;
}

bool Marked(const DriverState& s, const Item& item) {
    return item.member == DcbMember::Flags ? !FlagsFromSystem(s) : !s.FromSystem(item.member);
}

} // namespace

std::string DcbReportText(const DriverState& s) {
    std::string text = "DCB Value: \n";
    for (const Item& item : Items(s)) {
        text += "\n" + std::string(item.label) + std::to_string(item.value);
        if (DiffersFromRequest(s, item))
            text += " (set " + std::to_string(item.requested) + ")";
        if (Marked(s, item))
            text += OwnMark;
    }
    return text;
}

std::string TimeoutsReportText(const DriverState& s) {
    const std::string mark = s.TimeoutsFromSystem ? "" : OwnMark;
    const port::CommTimeouts& t = s.Timeouts;
    return "CommTimeouts Value:\n\nReadIntervalTimeout:" + std::to_string(t.ReadIntervalTimeout) +
           mark + "\nReadTotalTimeoutMultiplier:" + std::to_string(t.ReadTotalTimeoutMultiplier) +
           mark + "\nReadTotalTimeoutConstant:" + std::to_string(t.ReadTotalTimeoutConstant) +
           mark +
           "\n\nWriteTotalTimeoutMultiplier:" + std::to_string(t.WriteTotalTimeoutMultiplier) +
           mark + "\nWriteTotalTimeoutConstant:" + std::to_string(t.WriteTotalTimeoutConstant) +
           mark;
}

std::string DriverReportNote(const DriverState& s) {
    const std::vector<Item> items = Items(s);
    std::string note;
    const bool marks = !s.TimeoutsFromSystem || std::any_of(items.begin(), items.end(),
                                                            [&](auto& i) { return Marked(s, i); });
    if (marks)
        note += "* the program's own value: the system has no such setting.";
    if (!FlagsFromSystem(s) && s.FlagBitsFromSystem != 0) {
        std::string held;
        for (const FlagField& field : FlagFields)
            if ((s.FlagBitsFromSystem & field.bits) == field.bits)
                held += std::string(held.empty() ? "" : ", ") + field.name;
        note += "\nOf Flags the system holds " + held + ".";
    }
    if (std::any_of(items.begin(), items.end(), [&](auto& i) { return DiffersFromRequest(s, i); }))
        note += "\n(set n): the system holds another value than the program set.";
    if (!note.empty() && note.front() == '\n')
        note.erase(0, 1);
    return note;
}

DriverReportWindow::DriverReportWindow(const DriverState& state, QWidget* owner) : QDialog(owner) {
    setObjectName("driverReport");
    setWindowTitle("DCB and CommTimeouts Value");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFont(DialogFont());

    const auto label = [this](const char* name, const std::string& text, int left, int top) {
        auto* l = new QLabel(QString::fromStdString(text), this);
        l->setObjectName(name);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse); // the values can be copied
        l->move(left, top);
        l->adjustSize();
        return l;
    };
    dcbReportLabel = label("dcbReportLabel", DcbReportText(state), 20, 10);
    timeoutsReportLabel = label("timeoutsReportLabel", TimeoutsReportText(state), 200, 10);
    const int below =
        std::max(dcbReportLabel->geometry().bottom(), timeoutsReportLabel->geometry().bottom());
    reportNoteLabel = label("reportNoteLabel", DriverReportNote(state), 20, below + 10);
    reportNoteLabel->setWordWrap(true);
    reportNoteLabel->setFixedWidth(360);
    reportNoteLabel->adjustSize();
    // 400 x 300, or taller where the note needs the room.
    const int width = std::max(400, timeoutsReportLabel->geometry().right() + 20);
    setFixedSize(width, std::max(300, reportNoteLabel->geometry().bottom() + 10));
    if (owner)
        move(owner->frameGeometry().topLeft() + QPoint(80, 80));
}
