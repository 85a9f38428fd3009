#pragma once
// The borderless popup that shows what a selection means, at the mouse pointer: its decimal and
// binary value (the Dec/Bin panel) or a text (the characters of hex pairs, the hex pairs of
// characters). It goes away as soon as the user clicks anywhere else. GUI thread only.

#include "text/Conversions.h"

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class ValuePopup : public QDialog {
    Q_OBJECT
public:
    explicit ValuePopup(QWidget* parent = nullptr);

    // Fills the Dec/Bin panel, sizes it to the value, shows it at the mouse pointer.
    void ShowDecBin(const conversions::DecBin& value);
    // Shows bytes (one char per byte) in the text panel at the mouse pointer.
    void ShowText(const std::string& bytes);

protected:
    // A double click in a value field selects its whole text.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void buildValuePanel();
    void buildTextPanel();
    // Below-left of the pointer's tip, kept on the screen; then it takes the focus and tells
    // assistive technology what it shows (`shown`, as the panel reads).
    void ShowAtPointer(const QString& shown);

    // Dec/Bin panel.
    QFrame* valuePanel = nullptr;
    QLabel* decLabel = nullptr;
    QLineEdit* decEdit = nullptr;
    QLabel* binLabel = nullptr;
    QLineEdit* binEdit = nullptr;
    QLineEdit* focusTaker = nullptr; // zero width: takes the focus, so no value looks selected
    // Text panel.
    QFrame* textPanel = nullptr;
    QPlainTextEdit* conversionTextEdit = nullptr;
};
