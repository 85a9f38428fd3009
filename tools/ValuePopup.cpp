#include "tools/ValuePopup.h"

#include "text/TextCodec.h"
#include "views/AccessibleEvents.h"
#include "views/DialogFont.h"
#include "views/RichEdit.h"
#include "views/TrafficView.h"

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

ValuePopup::ValuePopup(QWidget* parent) : QDialog(parent) {
    buildUi();
}

void ValuePopup::buildUi() {
    setObjectName("valuePopup");
    setAccessibleName("Value popup");
    // A popup: no frame, and it goes away as soon as the user clicks elsewhere.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setFont(DialogFont());
    buildValuePanel();
    buildTextPanel();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(valuePanel);
    column->addWidget(textPanel);
    column->setSizeConstraint(QLayout::SetFixedSize);
}

void ValuePopup::buildValuePanel() {
    valuePanel = new QFrame(this);
    valuePanel->setObjectName("valuePanel");
    valuePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    const struct {
        QLabel*& label;
        QLineEdit*& value;
        const char* labelName;
        const char* valueName;
        const char* caption;
    } rows[] = {{decLabel, decEdit, "decLabel", "decEdit", "Dec:"},
                {binLabel, binEdit, "binLabel", "binEdit", "Bin:"}};
    for (const auto& row : rows) {
        row.label = new QLabel(row.caption, valuePanel);
        row.label->setObjectName(row.labelName);
        row.value = new QLineEdit(valuePanel);
        row.value->setObjectName(row.valueName);
        row.value->setAccessibleName(QString(row.caption).chopped(1));
        row.value->setReadOnly(true);
        row.value->setFrame(false);
        row.value->setFixedHeight(ValueHeight);
        row.value->setTextMargins(0, 0, 0, 0);
        QPalette palette = row.value->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        row.value->setPalette(palette);
        row.value->installEventFilter(this);
        row.label->setBuddy(row.value);
    }
    focusTaker = new QLineEdit(valuePanel);
    focusTaker->setObjectName("focusTaker");
    focusTaker->setAccessibleName("Value popup");
    focusTaker->setGeometry(0, 0, 0, 0);
}

void ValuePopup::buildTextPanel() {
    textPanel = new QFrame(this);
    textPanel->setObjectName("textPanel");
    textPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    textPanel->setFixedSize(368, 240);
    conversionTextEdit = new QPlainTextEdit(textPanel);
    conversionTextEdit->setObjectName("conversionTextEdit");
    conversionTextEdit->setAccessibleName("Conversion");
    conversionTextEdit->setReadOnly(true);
    conversionTextEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QFont font(views::RichEdit::ResolveFontFamily("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(12);
    conversionTextEdit->setFont(font);
    QPalette palette = conversionTextEdit->palette();
    palette.setColor(QPalette::Text, Qt::black);
    conversionTextEdit->setPalette(palette);
    auto* fill = new QVBoxLayout(textPanel);
    fill->setContentsMargins(2, 2, 2, 2);
    fill->addWidget(conversionTextEdit);
}

// The labels are 22 px wide and each byte of the value takes 54 px of its fields, or more where
// the font needs more room than that for "Bin:" or for eight bits and their blanks.
void ValuePopup::ShowDecBin(const conversions::DecBin& value) {
    decEdit->setText(QString::number(value.dec));
    binEdit->setText(QString::fromStdString(value.bin));
    const int labelWidth = std::max({22, Advance(decLabel, "Dec:"), Advance(binLabel, "Bin:")});
    const int byteWidth = std::max(54, Advance(binEdit, "0000 0000 ") + 1);
    const int fieldWidth = (value.digits / 2) * byteWidth + 5;
    const int left = labelWidth + 10;
    decLabel->setGeometry(4, 4, labelWidth, ValueHeight);
    decEdit->setGeometry(left, 4, fieldWidth, ValueHeight);
    binLabel->setGeometry(4, 4 + ValueHeight + 4, labelWidth, ValueHeight);
    binEdit->setGeometry(left, 4 + ValueHeight + 4, fieldWidth, ValueHeight);
    decEdit->setCursorPosition(0);
    binEdit->setCursorPosition(0);
    valuePanel->setFixedSize(labelWidth + fieldWidth + 17, 2 * ValueHeight + 12);
    valuePanel->show();
    textPanel->hide();
    ShowAtPointer(decLabel->text() + u' ' + decEdit->text() + u'\n' + binLabel->text() + u' ' +
                  binEdit->text().trimmed());
}

void ValuePopup::ShowText(const std::string& bytes) {
    conversionTextEdit->setPlainText(QString::fromStdU16String(text::ToDisplayText(bytes)));
    valuePanel->hide();
    textPanel->show();
    ShowAtPointer(conversionTextEdit->toPlainText());
}

// What the popup shows is its accessible description and that of the field that takes the
// focus, set before the focus moves, so a reader speaks it with the focus; the alert has it
// said also where the focus stays put (the popup shown again while it is open). Qt 6.4 offers
// no announcement event of its own: Alert is the one event that asks the reader to present an
// object unasked.
void ValuePopup::ShowAtPointer(const QString& shown) {
    setAccessibleDescription(shown);
    focusTaker->setAccessibleDescription(shown);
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
    if (valuePanel->isVisible())
        focusTaker->setFocus(Qt::PopupFocusReason);
    QAccessibleEvent alert(this, QAccessible::Alert);
    views::SendAccessibleEvent(&alert);
}

bool ValuePopup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == decEdit || watched == binEdit)) {
        static_cast<QLineEdit*>(watched)->selectAll();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
