#pragma once
// Follows the user among the three views (receive view, send editor, search output) for the
// caret figures: a mouse press or a released key makes a view the active one and updates the
// caret figures, a drag updates the selection figures, and a release with Ctrl held may show the
// value popup.
// GUI thread only.

#include "text/RichEditApi.h"

#include <QAbstractScrollArea>
#include <QObject>

#include <functional>
#include <vector>

namespace traffic {
class ActiveEditFigures;
} // namespace traffic

class ActiveEditTracker : public QObject {
public:
    // The engine must outlive the tracker.
    explicit ActiveEditTracker(traffic::ActiveEditFigures& figures) : figures_(figures) {}
    // Leaves the views it followed without hooks into the engine.
    ~ActiveEditTracker() override;

    // A view with its press hook (the editors' and the receive view's OnMousePressed).
    template <typename View> void Follow(View* view) { Follow(view, view, view->OnMousePressed); }
    void Follow(QAbstractScrollArea* widget, text::IRichEdit* editor,
                std::function<void()>& onMousePressed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    traffic::ActiveEditFigures& figures_;
    struct Followed {
        QAbstractScrollArea* widget;
        text::IRichEdit* editor;
        std::function<void()>* onMousePressed;
    };
    std::vector<Followed> editors_;
};
