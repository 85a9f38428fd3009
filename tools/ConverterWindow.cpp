#include "tools/ConverterWindow.h"

#include "base/MessageBox.h"
#include "views/Handlers.h"
#include "text/Conversions.h"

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
        {Label1, Edit1, "Label1", "Edit1", "Hex:"},
        {Label2, Edit2, "Label2", "Edit2", "Dec:"},
        {Label3, Edit3, "Label3", "Edit3", "Bin:"},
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

    Button1 = new QPushButton("Cancel", this);
    Button1->setObjectName("Button1");
    // Enter in a field is a refused key, not a click on the only button.
    Button1->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);

    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addStretch(1);
    column->addLayout(buttons);

    buildEditMenu();

    platform::ConnectHandler(Edit1, &QLineEdit::textChanged, this, &ConverterWindow::Edit1Change);
    platform::ConnectHandler(Edit2, &QLineEdit::textChanged, this, &ConverterWindow::Edit2Change);
    platform::ConnectHandler(Edit3, &QLineEdit::textChanged, this, &ConverterWindow::Edit3Change);
    platform::ConnectHandler(Button1, &QPushButton::clicked, this, &ConverterWindow::Button1Click);
}

void ConverterWindow::buildEditMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    const struct {
        QAction*& item;
        const char* name;
        const char* key;
        void (*command)(QLineEdit*);
    } items[] = {
        {cut1, "cut", "Ctrl+X", [](QLineEdit* f) { f->cut(); }},
        {copy1, "copy", "Ctrl+C", [](QLineEdit* f) { f->copy(); }},
        {paste1, "paste", "Ctrl+V", [](QLineEdit* f) { f->paste(); }},
        {undo1, "undo", "Ctrl+Z", [](QLineEdit* f) { f->undo(); }},
        {selectAll1, "selectAll", "Ctrl+A", [](QLineEdit* f) { f->selectAll(); }},
    };
    for (const auto& i : items) {
        i.item = PopupMenu1->addAction(i.name);
        i.item->setObjectName(QString(i.name) + "1");
        // Shown, not bound: the fields refuse Ctrl+X and Ctrl+Z themselves.
        i.item->setShortcut(QKeySequence(i.key));
        i.item->setShortcutContext(Qt::WidgetShortcut);
        platform::ConnectHandler(i.item, &QAction::triggered, this, [this, command = i.command] {
            if (QLineEdit* field = FocusedField())
                command(field);
        });
    }
}

QLineEdit* ConverterWindow::FocusedField() const {
    for (QLineEdit* field : {Edit1, Edit2, Edit3})
        if (field->hasFocus())
            return field;
    return nullptr;
}

void ConverterWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    platform::RunHandler([this] { FormShow(); }, this);
}

// At the mouse pointer, 20 px below it, kept from running off the right of the screen.
void ConverterWindow::FormShow() {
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
        for (QLineEdit* field : {Edit1, Edit2, Edit3}) {
            if (watched != field)
                continue;
            bool refused = false;
            platform::RunHandler(
                [&] { refused = FieldKeyPress(field, *static_cast<QKeyEvent*>(event)); }, this);
            return refused;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Only keys that type a character are checked; moving the caret or deleting to the right is no
// character and always allowed. Hex letters go in as capitals.
bool ConverterWindow::FieldKeyPress(QLineEdit* field, const QKeyEvent& key) {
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
    if (field == Edit1 && text[0].isLower()) {
        field->insert(text.toUpper());
        return true;
    }
    return false;
}

void ConverterWindow::RefuseText(QLineEdit* field, const char* message) {
    Beep();
    platform::ShowMessageBox(
        {"HexDecBin", message, platform::MsgIcon::Warning, platform::MsgButtons::Ok, this});
    field->clear();
}

int ConverterWindow::FieldIndex(const QLineEdit* field) const {
    return field == Edit1 ? 0 : field == Edit2 ? 1 : 2;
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

void ConverterWindow::Edit1Change() {
    if (!Edit1->hasFocus() || Edit1->text().isEmpty() || CutToLength(Edit1))
        return;
    const QString upper = Edit1->text().toUpper();
    if (upper != Edit1->text()) { // pasted small letters show as capitals too
        const int caret = Edit1->cursorPosition();
        Edit1->setText(upper); // converts once more
        Edit1->setCursorPosition(caret);
        return;
    }
    const auto fields = conversions::FromHexField(upper.toStdString());
    if (!fields)
        return RefuseText(Edit1, "What you input is not Hex.");
    Edit2->setText(Text(fields->dec));
    Edit3->setText(Text(fields->bin));
}

void ConverterWindow::Edit2Change() {
    if (!Edit2->hasFocus() || Edit2->text().isEmpty() || CutToLength(Edit2))
        return;
    const auto fields = conversions::FromDecField(Edit2->text().toStdString());
    if (!fields)
        return RefuseText(Edit2, "What you input is not dec.");
    if (fields->hex) {
        Edit1->setText(Text(fields->hex));
        Edit3->setText(Text(fields->bin));
    }
}

void ConverterWindow::Edit3Change() {
    if (!Edit3->hasFocus() || Edit3->text().isEmpty() || CutToLength(Edit3))
        return;
    const auto fields = conversions::FromBinField(Edit3->text().toStdString());
    if (!fields)
        return RefuseText(Edit3, "What you input is not bin.");
    Edit2->setText(Text(fields->dec));
    Edit1->setText(Text(fields->hex));
}

void ConverterWindow::Button1Click() {
    close();
}
