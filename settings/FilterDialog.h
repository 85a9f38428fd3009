#pragma once
// The receive filter dialog: up to five rows, each saying that byte N of a traffic line must
// show the two hexadecimal digits V, and the switch that turns the filter on. "Ok" checks and
// stores the rows in the settings record; the pump applies them. GUI thread only.

#include <QDialog>

#include <functional>

class QCheckBox;
class QPushButton;
class QTableWidget;

class FilterDialog : public QDialog {
    Q_OBJECT
public:
    explicit FilterDialog(QWidget* parent = nullptr);

    QTableWidget* StringGrid1 = nullptr; // columns "Items", "Byte N", "Value(Hex)"; rows 1 to 5
    QCheckBox* CheckBox1 = nullptr;      // "Enable"
    QPushButton* Button1 = nullptr;      // "Ok"
    QPushButton* Button2 = nullptr;      // "Cancel"

    // Set by the main window: the window follows the settings after "Ok", and the filter
    // button after the dialog closed.
    std::function<void()> OnApplyViewState;
    std::function<void()> OnFilterClosed;

    void FormShow();
    void Button1Click() { StoreRows(); }
    void Button2Click() { close(); }
    void FormClose();

protected:
    void showEvent(QShowEvent* event) override;
    // However it closes (Ok, Cancel, Escape, the title bar).
    void hideEvent(QHideEvent* event) override;

private:
    void buildUi();
    void ShowRows();
    void StoreRows();
    // Makes the cell current and shows the message; the dialog stays open.
    void RejectCell(int row, int column, const char* text);
};
