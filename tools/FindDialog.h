#pragma once
// The find dialog over the receive view: "Find Next" selects the next occurrence of the text
// (and offers to go on from the beginning when there is none), "Find All" copies every line that
// holds the text, with its time stamp, into the search output. A stay-on-top, modeless window.
//
// Find All works through the view in slices on the GUI thread, each at most FindAllSliceMs long,
// so a view of 120,000 lines keeps the window responsive; closing the dialog ends it after the
// current line. GUI thread only.

#include <QDialog>

#include <functional>
#include <string_view>

namespace views {
class TrafficView;
} // namespace views
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class FindDialog : public QDialog {
    Q_OBJECT
public:
    // Longest time one slice of Find All keeps the GUI thread before the event loop runs again.
    static constexpr int FindAllSliceMs = 40;

    explicit FindDialog(QWidget* parent = nullptr);

    // The controls the find bench drives.
    QLineEdit* findTextEdit = nullptr;
    QPushButton* findNextButton = nullptr; // "Find Next (&F)"
    QCheckBox* findAllCheck = nullptr;
    QCheckBox* matchCaseCheck = nullptr;

    // Set by the main window: the receive view that is searched and the search output that Find
    // All fills, the line append of the traffic pump into the search output (prefix in grey, text
    // in the received-data colour), and ApplyViewState, which shows or hides the search output
    // as the settings say.
    views::TrafficView* ReceiveView = nullptr;
    views::TrafficView* SearchOutput = nullptr;
    std::function<void(std::u16string_view prefix, std::u16string_view text)> OnAppendFoundLine;
    std::function<void()> OnApplyViewState;

    // True while a search runs; F3 and Find Next do nothing then.
    bool Searching() const { return searching_; }
    // Runs the search with the current text and check boxes unless one is running (Find Next
    // and F3, also while the dialog is hidden). An empty text or an empty view finds nothing.
    void Search();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildUi();
    // Showing the dialog takes the receive view's selection as the text to find.
    void StartFromSelection();
    // Hiding the dialog ends a running Find All.
    void StopSearch();
    // Find Next works only with a text to find.
    void EnableFindNext();
    void FindOnce();
    void StartFindAll();
    void FindAllSlice();
    void EndFindAll();
    void EndSearch();

    bool searching_ = false;
    // Where the next single search starts: after the occurrence found last (or after the
    // selection the dialog was opened on, or at the caret); at the start after a failed search.
    int foundAt_ = -1;
    int foundLength_ = 0;
    // The running Find All: its text and case, and the next receive-view line to look at.
    QString allText_;
    bool allMatchCase_ = false;
    int allLine_ = 0;
    QTimer* slices_ = nullptr;

    QLabel* findWhatLabel = nullptr;
    QPushButton* findCancelButton = nullptr;
};
