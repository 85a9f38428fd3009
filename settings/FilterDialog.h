#pragma once
// The receive filter dialog: up to five rows, each saying that byte N of a traffic line must
// show the two hexadecimal digits V, and the switch that turns the filter on. "Ok" checks and
// stores the rows in the settings record; the pump applies them. The buttons are connected
// straight to the methods that do their work. GUI thread only.

#include <QDialog>

#include <functional>

class QCheckBox;
class QPushButton;
class QTableWidget;

class FilterDialog : public QDialog {
    Q_OBJECT
public:
    explicit FilterDialog(QWidget* parent = nullptr);

    // Set by the main window: the window follows the settings after "Ok", and the filter
    // button after the dialog closed.
    std::function<void()> OnApplyViewState;
    std::function<void()> OnFilterClosed;

protected:
    void showEvent(QShowEvent* event) override;
    // However it closes (Ok, Cancel, Escape, the title bar): the main window's hook runs.
    void hideEvent(QHideEvent* event) override;

private:
    void buildUi();
    // Places the dialog at the mouse pointer and shows the stored rows and switch.
    void PlaceAndFill();
    void ShowRows();
    void StoreRows();
    // Makes the cell current and shows the message; the dialog stays open.
    void RejectCell(int row, int column, const char* text);

    QTableWidget* filterGrid = nullptr;     // columns "Items", "Byte N", "Value(Hex)"; rows 1 to 5
    QCheckBox* filterEnableCheck = nullptr; // "Enable"
    QPushButton* filterOkButton = nullptr;
    QPushButton* filterCancelButton = nullptr;
};
