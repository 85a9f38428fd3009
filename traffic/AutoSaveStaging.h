#pragma once
// AutoSaveStaging: auto save's share of the traffic. Auto save is switched on per run (not
// stored); while on, every line the receive view shows is staged (and shown in the search
// output) and handed to the writer every AutoSaveLines lines, for a file in the auto-save folder.
// The search output shows the staged lines until they are handed over; which of its text is auto
// save's is followed in a TextOwnership, so Find All's lines stay when they leave.
//
// Threads: GUI thread: the constructor, every method and the search output's change hook. The
// files are written by the writer's own thread (AutoSaver).

#include "base/Clock.h"
#include "record/SettingsRecord.h"
#include "text/RichEditApi.h"
#include "traffic/AutoSave.h"
#include "traffic/TextOwnership.h"
#include "traffic/TrafficText.h"

#include <memory>
#include <string>

namespace traffic {

class AutoSaveStaging {
public:
    AutoSaveStaging(SettingsRecord& settings, text::IRichEdit& searchOutput, base::Clock& clock);
    ~AutoSaveStaging();
    AutoSaveStaging(const AutoSaveStaging&) = delete;
    AutoSaveStaging& operator=(const AutoSaveStaging&) = delete;

    void SetEnabled(bool on) { enabled_ = on; }
    bool Enabled() const { return enabled_; }
    AutoSaver& Writer() { return *writer_; }
    const AutoSaver& Writer() const { return *writer_; }

    // A line the receive view shows: the search output shows it too, and Collect takes it.
    // Nothing while auto save is off.
    void ShowAndCollect(const TrafficText& text, text::ColorRef color);
    // The one way into auto save's files: stages the line for the writer exactly as given and
    // hands the stage over once it holds AutoSaveLines lines. Touches no view but the search
    // output (emptied at a hand-over), so lines a view never draws can be collected here too.
    void Collect(const TrafficText& text, text::ColorRef color);
    // Lines staged or kept by the writer that no file holds yet.
    bool Pending() const;
    // "Save Remaining": the staged lines go to the writer and leave the search output (what
    // Find All put there stays); lines kept after a failed write are tried again at once.
    void SaveRemaining();
    // What is staged and what waits is written now; what could not be written is returned.
    AutoSaver::Left WriteAll();

    // The auto-save folder as the user gave it. The settings record keeps at most 255 bytes of
    // it; a longer folder set in this run is used whole while the record holds its cut form.
    std::string Folder() const;
    void SetFolder(const std::string& folder);

private:
    // Takes auto save's lines out of the search output.
    void RemoveStagedLines();

    SettingsRecord& settings_;
    text::IRichEdit& searchOutput_;
    std::unique_ptr<AutoSaver> writer_;
    bool enabled_ = false;
    // Which text of the search output auto save put there: it follows every change of the view.
    TextOwnership owned_;
    bool stagingToSearchOutput_ = false;
    std::string folder_;
};

} // namespace traffic
