#pragma once
// Follows the user among the three views (receive view, send editor, search output) for the send
// engine: a mouse press or a released key makes a view ActiveEdit and updates the caret figures,
// a drag updates the selection figures, and a release with Ctrl held may show the value popup.
// GUI thread only.

#include <QObject>

#include <vector>

namespace platform {
class RichEdit;
}
namespace serial {
class TDataRT;
}

class TActiveEditTracker : public QObject {
public:
    // The engine must outlive the tracker.
    explicit TActiveEditTracker(serial::TDataRT& engine) : engine_(engine) {}
    // Leaves the views it followed without hooks into the engine.
    ~TActiveEditTracker() override;

    void Follow(platform::RichEdit* editor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    serial::TDataRT& engine_;
    std::vector<platform::RichEdit*> editors_;
};
