#include "tools/FindDialog.h"

#include "base/MessageBox.h"
#include "record/SettingsRecord.h"
#include "views/RichEdit.h"
#include "views/TrafficView.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStringMatcher>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

namespace {

// Blanks and control characters at either end go, as a user does not see them.
QString TrimBlanks(QStringView text) {
    qsizetype first = 0, last = text.size();
    while (first < last && text[first].unicode() <= u' ')
        ++first;
    while (last > first && text[last - 1].unicode() <= u' ')
        --last;
    return text.mid(first, last - first).toString();
}

std::u16string_view View(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

} // namespace

FindDialog::FindDialog(QWidget* parent) : QDialog(parent) {
    buildUi();
    slices_ = new QTimer(this);
    slices_->setSingleShot(true);
    slices_->setInterval(0);
    connect(slices_, &QTimer::timeout, this, &FindDialog::FindAllSlice);
}

void FindDialog::buildUi() {
    setObjectName("findDialog");
    setWindowTitle("Find");
    // Stays above the main window while the user goes on reading the view.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);

    findWhatLabel = new QLabel("Find What:", this);
    findWhatLabel->setObjectName("findWhatLabel");
    findTextEdit = new QLineEdit(this);
    findTextEdit->setObjectName("findTextEdit");
    findTextEdit->setAccessibleName("Find What");
    findTextEdit->setFixedWidth(201);
    findWhatLabel->setBuddy(findTextEdit);
    findNextButton = new QPushButton("Find Next (&F)", this);
    findNextButton->setObjectName("findNextButton");
    findNextButton->setDefault(true);
    findAllCheck = new QCheckBox("Find All", this);
    findAllCheck->setObjectName("findAllCheck");
    matchCaseCheck = new QCheckBox("Match Case", this);
    matchCaseCheck->setObjectName("matchCaseCheck");
    findCancelButton = new QPushButton("Cancel", this);
    findCancelButton->setObjectName("findCancelButton");
    findCancelButton->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(findWhatLabel, 0, 0);
    grid->addWidget(findTextEdit, 0, 1, 1, 2);
    grid->addWidget(findNextButton, 0, 3);
    grid->addWidget(findAllCheck, 1, 1);
    grid->addWidget(matchCaseCheck, 1, 2);
    grid->addWidget(findCancelButton, 1, 3);
    grid->setColumnStretch(2, 1);
    // A fixed dialog border: the dialog keeps the size its controls need.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(findNextButton, &QPushButton::clicked, this, &FindDialog::Search);
    connect(findCancelButton, &QPushButton::clicked, this, &QWidget::close);
    connect(findTextEdit, &QLineEdit::textChanged, this, &FindDialog::EnableFindNext);
    EnableFindNext();
}

void FindDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        StartFromSelection();
}

void FindDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        StopSearch();
}

// Opens on the selection of the receive view: its text becomes the search text and the first
// search starts right after it; with nothing selected the search starts at the caret.
void FindDialog::StartFromSelection() {
    searching_ = false;
    if (ReceiveView) {
        foundAt_ = ReceiveView->SelectionStart();
        foundLength_ = ReceiveView->SelectionLength();
        const std::u16string selected = ReceiveView->SelectedText();
        // A search looks within one line, so a selection over several gives its first.
        findTextEdit->setText(
            TrimBlanks(QStringView(std::u16string_view(selected).substr(0, selected.find(u'\r')))));
    }
    EnableFindNext();
    if (QWidget* owner = parentWidget())
        move(owner->frameGeometry().topLeft() + QPoint(50, 100));
}

// A running Find All stops after its current line: Find All is between two slices here.
void FindDialog::StopSearch() {
    searching_ = false;
    if (slices_->isActive()) {
        slices_->stop();
        EndFindAll();
    }
}

void FindDialog::EnableFindNext() {
    findNextButton->setEnabled(!findTextEdit->text().isEmpty());
}

void FindDialog::Search() {
    if (searching_ || !ReceiveView || ReceiveView->TextLength() == 0 ||
        findTextEdit->text().isEmpty())
        return;
    if (findAllCheck->isChecked())
        StartFindAll();
    else
        FindOnce();
}

void FindDialog::FindOnce() {
    searching_ = true;
    const QString what = findTextEdit->text();
    const bool matchCase = matchCaseCheck->isChecked();
    const int from = foundAt_ < 0 ? 0 : foundAt_ + foundLength_;
    int at = ReceiveView->Find(what, from, matchCase);
    while (at < 0) {
        foundAt_ = -1;
        const std::string question =
            "'" + what.toStdString() + "' not found! continue search from the beginning? ";
        if (base::ShowMessageBox({"Not Found", question, base::MsgIcon::Question,
                                  base::MsgButtons::OkCancel, this}) != base::MsgAnswer::Ok)
            break;
        at = ReceiveView->Find(what, 0, matchCase);
    }
    if (at >= 0) {
        foundAt_ = at;
        foundLength_ = int(what.size());
        ReceiveView->Select(at, int(what.size()));
    }
    EndSearch();
}

// The search output is hidden while it fills and shown again when the search ends.
void FindDialog::StartFindAll() {
    Settings.FindWindowVisible = 0;
    if (OnApplyViewState)
        OnApplyViewState();
    SearchOutput->Clear();
    setWindowTitle("Finding...");
    searching_ = true;
    allText_ = findTextEdit->text();
    allMatchCase_ = matchCaseCheck->isChecked();
    allLine_ = 0;
    // The event loop runs first, so the hidden search output is gone from the screen.
    slices_->start();
}

// Lines are appended to the search output with its prefix (the line up to and including its
// first "]", and one space) in grey and the rest, without blanks around it, in the received-data
// colour. Between two slices the receive view may have changed; the next slice goes on at the
// same line number.
void FindDialog::FindAllSlice() {
    QElapsedTimer clock;
    clock.start();
    const QStringMatcher matcher(allText_, allMatchCase_ ? Qt::CaseSensitive : Qt::CaseInsensitive);
    SearchOutput->BeginBatch();
    const text::LineStore& lines = ReceiveView->Store();
    for (; searching_ && allLine_ < lines.LineCount(); ++allLine_) {
        const QStringView line(lines.LineText(allLine_));
        if (matcher.indexIn(line) >= 0 && OnAppendFoundLine) {
            const qsizetype bracket = line.indexOf(u']');
            const QString prefix =
                bracket < 0 ? QString() : line.left(bracket + 1).toString() + u' ';
            const QString text = TrimBlanks(line.mid(bracket + 1));
            OnAppendFoundLine(View(prefix), View(text));
        }
        if (clock.elapsed() >= FindAllSliceMs) {
            ++allLine_;
            break;
        }
    }
    SearchOutput->EndBatch();
    if (searching_ && allLine_ < lines.LineCount())
        slices_->start();
    else
        EndFindAll();
}

void FindDialog::EndFindAll() {
    SearchOutput->SetCaretPosition(0);
    Settings.FindWindowVisible = 1;
    if (OnApplyViewState)
        OnApplyViewState();
    EndSearch();
}

void FindDialog::EndSearch() {
    setWindowTitle("Find");
    searching_ = false;
}
