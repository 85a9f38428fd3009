#pragma once
// The "ASCII" window: a table of the character codes, each decimal value beside its character,
// in four column pairs of 32 rows: 0 to 127 first, then 128 to 255 as the views show those
// bytes (Latin-1). Control codes show their standard abbreviations. GUI thread only.

#include <QDialog>

#include <QString>

class QLabel;
class QTableWidget;

// The Char column's text for a code: "NUL" ... "US", "(space)", the character, "DEL", the C1
// control names for 128 to 159, "NBSP" for 160, "SHY" for 173, else the Latin-1 character.
QString AsciiCharText(int code);

class AsciiTableWindow : public QDialog {
    Q_OBJECT
public:
    explicit AsciiTableWindow(QWidget* parent = nullptr);

private:
    void buildUi();

    QLabel* tableTitleLabel = nullptr;
    // It only shows; clicking it does nothing.
    QTableWidget* codeGrid = nullptr;
};
