#include "tools/PopForm.h"

#include "platform/qt/AccessibleEvents.h"
#include "platform/qt/RichEdit.h"
#include "platform/qt/TrafficView.h"
#include "serial/TextCodec.h"
#include "tools/DialogFont.h"

#include <QAccessible>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

int Advance(const QWidget* widget, const QString& text) {
    return int(std::ceil(widget->fontMetrics().horizontalAdvance(text)));
}

constexpr int ValueHeight = 16;

} // namespace

TPopForm::TPopForm(QWidget* parent) : QDialog(parent) {
    buildUi();
}

void TPopForm::buildUi() {
    setObjectName("PopForm");
    setAccessibleName("Value popup");
    // A popup: no frame, and it goes away as soon as the user clicks elsewhere.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setFont(DialogFont());
    buildPanel1();
    buildPanel2();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(Panel1);
    column->addWidget(Panel2);
    column->setSizeConstraint(QLayout::SetFixedSize);
}

void TPopForm::buildPanel1() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The rows hold references to the member pointers, so assigning through a row sets Label1,
    // Edit1 and so on, although the table itself is const.
    const struct {
        QLabel*& label;
        QLineEdit*& value;
        const char* labelName;
        const char* valueName;
        const char* caption;
    } rows[] = {{Label1, Edit1, "Label1", "Edit1", "Dec:"},
                {Label2, Edit2, "Label2", "Edit2", "Bin:"}};
    for (const auto& row : rows) {
        row.label = new QLabel(row.caption, Panel1);
        row.label->setObjectName(row.labelName);
        row.value = new QLineEdit(Panel1);
        row.value->setObjectName(row.valueName);
        // Drops the colon: "Dec:" gives the accessible name "Dec".
        row.value->setAccessibleName(QString(row.caption).chopped(1));
        row.value->setReadOnly(true);
        row.value->setFrame(false);
        row.value->setFixedHeight(ValueHeight);
        row.value->setTextMargins(0, 0, 0, 0);
        QPalette palette = row.value->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        row.value->setPalette(palette);
        // Sends the field's events through eventFilter first; without this ValueDblClick would not
        // be reached from a double click.
        row.value->installEventFilter(this);
        row.label->setBuddy(row.value);
    }
    Edit3 = new QLineEdit(Panel1);
    Edit3->setObjectName("Edit3");
    Edit3->setAccessibleName("Value popup");
    Edit3->setGeometry(0, 0, 0, 0);
}

void TPopForm::buildPanel2() {
    Panel2 = new QFrame(this);
    Panel2->setObjectName("Panel2");
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Fixed whatever the text, so a long one scrolls inside the memo instead of growing the popup.
    Panel2->setFixedSize(368, 240);
    Memo1 = new QPlainTextEdit(Panel2);
    Memo1->setObjectName("Memo1");
    Memo1->setAccessibleName("Conversion");
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QFont font(platform::RichEdit::ResolveFontFamily("Courier New"));
    // If the family is missing, the hint and the fixed pitch steer Qt to another monospaced font,
    // which keeps columns aligned.
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(12);
    Memo1->setFont(font);
    QPalette palette = Memo1->palette();
    palette.setColor(QPalette::Text, Qt::black);
    Memo1->setPalette(palette);
    auto* fill = new QVBoxLayout(Panel2);
    fill->setContentsMargins(2, 2, 2, 2);
    fill->addWidget(Memo1);
}

// The labels are 22 px wide and each byte of the value takes 54 px of its fields, or more where
// the font needs more room than that for "Bin:" or for eight bits and their blanks.
void TPopForm::ShowDecBin(const conversions::DecBin& value) {
    Edit1->setText(QString::number(value.dec));
    Edit2->setText(QString::fromStdString(value.bin));
    const int labelWidth = std::max({22, Advance(Label1, "Dec:"), Advance(Label2, "Bin:")});
    const int byteWidth = std::max(54, Advance(Edit2, "0000 0000 ") + 1);
    const int fieldWidth = (value.digits / 2) * byteWidth + 5;
    const int left = labelWidth + 10;
    Label1->setGeometry(4, 4, labelWidth, ValueHeight);
    Edit1->setGeometry(left, 4, fieldWidth, ValueHeight);
    Label2->setGeometry(4, 4 + ValueHeight + 4, labelWidth, ValueHeight);
    Edit2->setGeometry(left, 4 + ValueHeight + 4, fieldWidth, ValueHeight);
    Edit1->setCursorPosition(0);
    Edit2->setCursorPosition(0);
    Panel1->setFixedSize(labelWidth + fieldWidth + 17, 2 * ValueHeight + 12);
    Panel1->show();
    Panel2->hide();
    ShowAtPointer(Label1->text() + u' ' + Edit1->text() + u'\n' + Label2->text() + u' ' +
                  Edit2->text().trimmed());
}

void TPopForm::ShowText(const std::string& bytes) {
    Memo1->setPlainText(QString::fromStdU16String(serial::ToDisplayText(bytes)));
    Panel1->hide();
    Panel2->show();
    ShowAtPointer(Memo1->toPlainText());
}

// What the popup shows is its accessible description and that of the field that takes the
// focus, set before the focus moves, so a reader speaks it with the focus; the alert has it
// said also where the focus stays put (the popup shown again while it is open). Qt 6.4 offers
// no announcement event of its own: Alert is the one event that asks the reader to present an
// object unasked.
void TPopForm::ShowAtPointer(const QString& shown) {
    setAccessibleDescription(shown);
    Edit3->setAccessibleDescription(shown);
    adjustSize();
    const QPoint pointer = QCursor::pos();
    const QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen->geometry();
    const QSize size = sizeHint();
    int left = pointer.x();
    if (left + size.width() > area.right() + 1)
        left = area.right() + 1 - size.width() - 10;
    left = std::max(left, area.left());
    const int top = std::max(pointer.y() - size.height() - 10, area.top());
    move(left, top);
    show();
    raise();
    activateWindow();
    if (Panel1->isVisible())
        Edit3->setFocus(Qt::PopupFocusReason);
    QAccessibleEvent alert(this, QAccessible::Alert);
    platform::SendAccessibleEvent(&alert);
}

bool TPopForm::eventFilter(QObject* watched, QEvent* event) {
    // Returning true keeps the event from QLineEdit, whose own double click selects a single word,
    // here one group of bits, in place of the whole value.
    if (event->type() == QEvent::MouseButtonDblClick && (watched == Edit1 || watched == Edit2)) {
        ValueDblClick(static_cast<QLineEdit*>(watched));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TPopForm::ValueDblClick(QLineEdit* field) {
    field->selectAll();
}
