#include "tools/FindDialog.h"

#include "base/MessageBox.h"
#include "views/RichEdit.h"
#include "views/TrafficView.h"
#include "record/SettingsRecord.h"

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

    Label1 = new QLabel("Find What:", this);
    Label1->setObjectName("Label1");
    FindText = new QLineEdit(this);
    FindText->setObjectName("FindText");
    FindText->setAccessibleName("Find What");
    FindText->setFixedWidth(201);
    Label1->setBuddy(FindText);
    FindNext = new QPushButton("Find Next (&F)", this);
    FindNext->setObjectName("FindNext");
    FindNext->setDefault(true);
    FindAll = new QCheckBox("Find All", this);
    FindAll->setObjectName("FindAll");
    UpLowCase = new QCheckBox("Match Case", this);
    UpLowCase->setObjectName("UpLowCase");
    Button2 = new QPushButton("Cancel", this);
    Button2->setObjectName("Button2");
    Button2->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(FindText, 0, 1, 1, 2);
    grid->addWidget(FindNext, 0, 3);
    grid->addWidget(FindAll, 1, 1);
    grid->addWidget(UpLowCase, 1, 2);
    grid->addWidget(Button2, 1, 3);
    grid->setColumnStretch(2, 1);
    // A fixed dialog border: the dialog keeps the size its controls need.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(FindNext, &QPushButton::clicked, this, &FindDialog::FindNextClick);
    connect(Button2, &QPushButton::clicked, this, &FindDialog::Button2Click);
    connect(FindText, &QLineEdit::textChanged, this, &FindDialog::FindTextChange);
    FindTextChange();
}

void FindDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void FindDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        FormClose();
}

// Opens on the selection of the receive view: its text becomes the search text and the first
// search starts right after it; with nothing selected the search starts at the caret.
void FindDialog::FormShow() {
    searching_ = false;
    if (ReceiveView) {
        foundAt_ = ReceiveView->SelectionStart();
        foundLength_ = ReceiveView->SelectionLength();
        const std::u16string selected = ReceiveView->SelectedText();
        // A search looks within one line, so a selection over several gives its first.
        FindText->setText(
            TrimBlanks(QStringView(std::u16string_view(selected).substr(0, selected.find(u'\r')))));
    }
    FindTextChange();
    if (QWidget* owner = parentWidget())
        move(owner->frameGeometry().topLeft() + QPoint(50, 100));
}

// A running Find All stops after its current line: Find All is between two slices here.
void FindDialog::FormClose() {
    searching_ = false;
    if (slices_->isActive()) {
        slices_->stop();
        EndFindAll();
    }
}

void FindDialog::FindTextChange() {
    FindNext->setEnabled(!FindText->text().isEmpty());
}

void FindDialog::Search() {
    if (searching_ || !ReceiveView || ReceiveView->TextLength() == 0 || FindText->text().isEmpty())
        return;
    if (FindAll->isChecked())
        StartFindAll();
    else
        FindOnce();
}

void FindDialog::FindOnce() {
    searching_ = true;
    const QString what = FindText->text();
    const bool matchCase = UpLowCase->isChecked();
    const int from = foundAt_ < 0 ? 0 : foundAt_ + foundLength_;
    int at = ReceiveView->Find(what, from, matchCase);
    while (at < 0) {
        foundAt_ = -1;
        const std::string question =
            "'" + what.toStdString() + "' not found! continue search from the beginning? ";
        if (platform::ShowMessageBox({"Not Found", question, platform::MsgIcon::Question,
                                      platform::MsgButtons::OkCancel, this}) !=
            platform::MsgAnswer::Ok)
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
    allText_ = FindText->text();
    allMatchCase_ = UpLowCase->isChecked();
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
    const platform::LineStore& lines = ReceiveView->Store();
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
