#include "tools/AsciiTableWindow.h"

#include "views/DialogFont.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr const char* ControlNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                          "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                          "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                          "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
constexpr const char* C1Names[32] = {"PAD", "HOP",  "BPH", "NBH", "IND", "NEL", "SSA", "ESA",
                                     "HTS", "HTJ",  "VTS", "PLD", "PLU", "RI",  "SS2", "SS3",
                                     "DCS", "PU1",  "PU2", "STS", "CCH", "MW",  "SPA", "EPA",
                                     "SOS", "SGCI", "SCI", "CSI", "ST",  "OSC", "PM",  "APC"};

constexpr int Rows = 32; // codes per column pair
constexpr int Pairs = 4; // column pairs side by side
constexpr int CodesPerBlock = Rows * Pairs;

} // namespace

QString AsciiCharText(int code) {
    if (code < 32)
        return ControlNames[code];
    if (code == 32)
        return "(space)";
    if (code == 127)
        return "DEL";
    if (code >= 128 && code < 160)
        return C1Names[code - 128];
    if (code == 160)
        return "NBSP";
    if (code == 173)
        return "SHY";
    return QString(QChar(char16_t(code)));
}

AsciiTableWindow::AsciiTableWindow(QWidget* parent) : QDialog(parent) {
    buildUi();
}

void AsciiTableWindow::buildUi() {
    setObjectName("asciiTable");
    setWindowTitle("ASCII");
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(615, 591);

    tableTitleLabel = new QLabel("ASCII", this);
    tableTitleLabel->setObjectName("tableTitleLabel");
    tableTitleLabel->setFont(DialogFont(16, true));
    tableTitleLabel->setAlignment(Qt::AlignCenter);

    codeGrid = new QTableWidget(2 * Rows, 2 * Pairs, this);
    codeGrid->setObjectName("codeGrid");
    codeGrid->setAccessibleName("ASCII table");
    codeGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    codeGrid->setSelectionMode(QAbstractItemView::NoSelection);
    codeGrid->setFocusPolicy(Qt::NoFocus);
    codeGrid->verticalHeader()->hide();
    codeGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Codes 0 to 127 fit the window; 128 to 255 follow below them.
    codeGrid->setFont(DialogFont());
    codeGrid->verticalHeader()->setMinimumSectionSize(15);
    codeGrid->verticalHeader()->setDefaultSectionSize(16);
    QStringList headers;
    for (int pair = 0; pair < Pairs; ++pair)
        headers << "Dec. Value"
                << "Char";
    codeGrid->setHorizontalHeaderLabels(headers);
    for (int code = 0; code < 256; ++code) {
        const int row = code % Rows + (code / CodesPerBlock) * Rows;
        const int column = 2 * ((code % CodesPerBlock) / Rows);
        auto* value = new QTableWidgetItem(QString::number(code));
        value->setTextAlignment(Qt::AlignCenter);
        auto* character = new QTableWidgetItem(AsciiCharText(code));
        character->setTextAlignment(Qt::AlignCenter);
        codeGrid->setItem(row, column, value);
        codeGrid->setItem(row, column + 1, character);
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->addWidget(tableTitleLabel);
    column->addWidget(codeGrid, 1);
}
