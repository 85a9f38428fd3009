#include "tools/ConverterWindow.h"

#include "base/MessageBox.h"
#include "text/Conversions.h"
#include "views/Handlers.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

namespace {

// What each field takes from the keyboard, besides Backspace, Ctrl+A, Ctrl+C and Ctrl+V, and
// how many characters it takes. The other fields' results may be longer (-2147483648 in Dec):
// the limit holds for what the user types or pastes, as in the edit controls of the system.
struct FieldRule {
    const char* accepted;
    int maxLength;
};
constexpr FieldRule Rules[3] = {{"0123456789ABCDEFabcdef ", 9}, {"0123456789- ", 10}, {"01 ", 45}};

QString Text(const std::optional<std::string>& text) {
    return QString::fromStdString(*text);
}

} // namespace

ConverterWindow::ConverterWindow(QWidget* parent) : QDialog(parent) {
    buildUi();
    Beep = [] { QApplication::beep(); };
}

void ConverterWindow::buildUi() {
    setObjectName("converter");
    setWindowTitle("HexDecBin Converter");
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(342, 163);

    auto* grid = new QGridLayout;
    const struct {
        QLabel*& label;
        QLineEdit*& edit;
        const char* labelName;
        const char* editName;
        const char* caption;
    } fields[] = {
        {hexNumberLabel, hexNumberEdit, "hexNumberLabel", "hexNumberEdit", "Hex:"},
        {decNumberLabel, decNumberEdit, "decNumberLabel", "decNumberEdit", "Dec:"},
        {binNumberLabel, binNumberEdit, "binNumberLabel", "binNumberEdit", "Bin:"},
    };
    int row = 0;
    for (const auto& f : fields) {
        f.label = new QLabel(f.caption, this);
        f.label->setObjectName(f.labelName);
        f.edit = new QLineEdit(this);
        f.edit->setObjectName(f.editName);
        f.edit->setAccessibleName(QString(f.caption).chopped(1));
        f.edit->installEventFilter(this);
        f.label->setBuddy(f.edit);
        grid->addWidget(f.label, row, 0);
        grid->addWidget(f.edit, row, 1);
        ++row;
    }

    converterCancelButton = new QPushButton("Cancel", this);
    converterCancelButton->setObjectName("converterCancelButton");
    // Enter in a field is a refused key, not a click on the only button.
    converterCancelButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(converterCancelButton);

    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addStretch(1);
    column->addLayout(buttons);

    buildEditMenu();

    views::ConnectHandler(hexNumberEdit, &QLineEdit::textChanged, this,
                          &ConverterWindow::ConvertFromHex);
    views::ConnectHandler(decNumberEdit, &QLineEdit::textChanged, this,
                          &ConverterWindow::ConvertFromDec);
    views::ConnectHandler(binNumberEdit, &QLineEdit::textChanged, this,
                          &ConverterWindow::ConvertFromBin);
    views::ConnectHandler(converterCancelButton, &QPushButton::clicked, this, &QWidget::close);
}

void ConverterWindow::buildEditMenu() {
    fieldEditMenu = new QMenu(this);
    fieldEditMenu->setObjectName("fieldEditMenu");
    const struct {
        QAction*& item;
        const char* name;
        const char* caption;
        const char* key;
        void (*command)(QLineEdit*);
    } items[] = {
        {fieldCutAction, "fieldCutAction", "cut", "Ctrl+X", [](QLineEdit* f) { f->cut(); }},
        {fieldCopyAction, "fieldCopyAction", "copy", "Ctrl+C", [](QLineEdit* f) { f->copy(); }},
        {fieldPasteAction, "fieldPasteAction", "paste", "Ctrl+V", [](QLineEdit* f) { f->paste(); }},
        {fieldUndoAction, "fieldUndoAction", "undo", "Ctrl+Z", [](QLineEdit* f) { f->undo(); }},
        {fieldSelectAllAction, "fieldSelectAllAction", "selectAll", "Ctrl+A",
         [](QLineEdit* f) { f->selectAll(); }},
    };
    for (const auto& i : items) {
        i.item = fieldEditMenu->addAction(i.caption);
        i.item->setObjectName(i.name);
        // Shown, not bound: the fields refuse Ctrl+X and Ctrl+Z themselves.
        i.item->setShortcut(QKeySequence(i.key));
        i.item->setShortcutContext(Qt::WidgetShortcut);
        views::ConnectHandler(i.item, &QAction::triggered, this, [this, command = i.command] {
            if (QLineEdit* field = FocusedField())
                command(field);
        });
    }
}

QLineEdit* ConverterWindow::FocusedField() const {
    for (QLineEdit* field : {hexNumberEdit, decNumberEdit, binNumberEdit})
        if (field->hasFocus())
            return field;
    return nullptr;
}

void ConverterWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    base::RunHandler([this] { PlaceAtPointer(); }, this);
}

// At the mouse pointer, 20 px below it, kept from running off the right of the screen.
void ConverterWindow::PlaceAtPointer() {
    const QPoint pointer = QCursor::pos();
    const QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen->geometry();
    int left = pointer.x();
    if (left + width() > area.right() + 1)
        left = area.right() + 1 - width();
    move(left, pointer.y() + 20);
}

bool ConverterWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        for (QLineEdit* field : {hexNumberEdit, decNumberEdit, binNumberEdit}) {
            if (watched != field)
                continue;
            bool refused = false;
            base::RunHandler(
                [&] { refused = FilterFieldKey(field, *static_cast<QKeyEvent*>(event)); }, this);
            return refused;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Only keys that type a character are checked; moving the caret or deleting to the right is no
// character and always allowed. Hex letters go in as capitals.
bool ConverterWindow::FilterFieldKey(QLineEdit* field, const QKeyEvent& key) {
    const Qt::KeyboardModifiers mods = key.modifiers();
    if (mods & Qt::ControlModifier) {
        const int k = key.key();
        if (k < Qt::Key_A || k > Qt::Key_Z)
            return false;
        if (k == Qt::Key_A || k == Qt::Key_C || k == Qt::Key_V)
            return false;
        Beep();
        return true;
    }
    if (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Escape || key.key() == Qt::Key_Tab ||
        key.key() == Qt::Key_Backtab)
        return false;
    const QString text = key.text();
    if (text.isEmpty())
        return false;
    const FieldRule& rule = Rules[FieldIndex(field)];
    const bool full = field->text().size() - field->selectedText().size() >= rule.maxLength;
    if (text.size() != 1 || text[0].unicode() > 0x7E ||
        !QByteArray(rule.accepted).contains(char(text[0].unicode())) || full) {
        Beep();
        return true;
    }
    if (field == hexNumberEdit && text[0].isLower()) {
        field->insert(text.toUpper());
        return true;
    }
    return false;
}

void ConverterWindow::RefuseText(QLineEdit* field, const char* message) {
    Beep();
    base::ShowMessageBox(
        {"HexDecBin", message, base::MsgIcon::Warning, base::MsgButtons::Ok, this});
    field->clear();
}

int ConverterWindow::FieldIndex(const QLineEdit* field) const {
    return field == hexNumberEdit ? 0 : field == decNumberEdit ? 1 : 2;
}

// Pasted text beyond the field's length is cut off; true when it was (the field then changes
// once more and converts then).
bool ConverterWindow::CutToLength(QLineEdit* field) {
    const int maxLength = Rules[FieldIndex(field)].maxLength;
    if (field->text().size() <= maxLength)
        return false;
    field->setText(field->text().left(maxLength));
    return true;
}

void ConverterWindow::ConvertFromHex() {
    if (!hexNumberEdit->hasFocus() || hexNumberEdit->text().isEmpty() || CutToLength(hexNumberEdit))
        return;
    const QString upper = hexNumberEdit->text().toUpper();
    if (upper != hexNumberEdit->text()) { // pasted small letters show as capitals too
        const int caret = hexNumberEdit->cursorPosition();
        hexNumberEdit->setText(upper); // converts once more
        hexNumberEdit->setCursorPosition(caret);
        return;
    }
    const auto fields = conversions::FromHexField(upper.toStdString());
    if (!fields)
        return RefuseText(hexNumberEdit, "What you input is not Hex.");
    decNumberEdit->setText(Text(fields->dec));
    binNumberEdit->setText(Text(fields->bin));
}

void ConverterWindow::ConvertFromDec() {
    if (!decNumberEdit->hasFocus() || decNumberEdit->text().isEmpty() || CutToLength(decNumberEdit))
        return;
    const auto fields = conversions::FromDecField(decNumberEdit->text().toStdString());
    if (!fields)
        return RefuseText(decNumberEdit, "What you input is not dec.");
    if (fields->hex) {
        hexNumberEdit->setText(Text(fields->hex));
        binNumberEdit->setText(Text(fields->bin));
    }
}

void ConverterWindow::ConvertFromBin() {
    if (!binNumberEdit->hasFocus() || binNumberEdit->text().isEmpty() || CutToLength(binNumberEdit))
        return;
    const auto fields = conversions::FromBinField(binNumberEdit->text().toStdString());
    if (!fields)
        return RefuseText(binNumberEdit, "What you input is not bin.");
    decNumberEdit->setText(Text(fields->dec));
    hexNumberEdit->setText(Text(fields->hex));
}
