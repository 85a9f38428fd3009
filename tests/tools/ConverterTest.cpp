// The "HexDecBin Converter" as a user types into it: live conversion among its three fields, the
// keys each field refuses (with a beep), pasted text that is no number of the field's kind, the
// numbers that do not fit, and where the window opens.

#include "tools/ConverterWindow.h"

#include "support/GuiApp.h"
#include "support/MessageRecorder.h"
#include "support/NamedChild.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives a real converter window with simulated keys and the clipboard, and looks at the three
// fields, the beeps and the messages that result. The application base is constructed before the
// members because widgets need it, and the recorder comes before the window so that it is in place
// from the window's creation on. The fields are looked up by object name once the window exists.
// Each test gets a fresh window, but the clipboard is shared, so a test that pastes sets it first.
struct ConverterTest : testing::Test, testsupport::WithGuiApp {
    ConverterTest() {
        // The window's beep is replaced by a counter, so a refused key can be checked without
        // sound.
        form.Beep = [this] { ++beeps; };
        form.show();
        form.activateWindow();
        // Keyboard focus depends on an active window, so no key is sent before the window system
        // has activated it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // The index must be 0, 1 or 2, for Hex, Dec and Bin as in the test tables; it is not checked.
    QLineEdit* Field(int index) {
        return (QLineEdit*[]){hexNumberEdit, decNumberEdit, binNumberEdit}[index];
    }
    // Types into a field as a user does, after clicking into it.
    void Type(QLineEdit* field, const QString& keys) {
        // Focus set this way does not select the text, so the keys are added to what the field
        // holds.
        field->setFocus();
        QTest::keyClicks(field, keys);
    }
    std::vector<QString> Texts() {
        return {hexNumberEdit->text(), decNumberEdit->text(), binNumberEdit->text()};
    }

    testsupport::MessageRecorder messages;
    ConverterWindow form;
    QLineEdit* hexNumberEdit = testsupport::NamedChild<QLineEdit>(&form, "hexNumberEdit");
    QLineEdit* decNumberEdit = testsupport::NamedChild<QLineEdit>(&form, "decNumberEdit");
    QLineEdit* binNumberEdit = testsupport::NamedChild<QLineEdit>(&form, "binNumberEdit");
    int beeps = 0;
};

// The expected texts cover all three fields, including the one typed into, because typing can
// change it too, as "ff" becoming "FF" does.
struct Typed {
    int field; // 0 Hex, 1 Dec, 2 Bin
    const char* keys;
    const char* hex;
    const char* dec;
    const char* bin;
};

TEST_F(ConverterTest, TypingConvertsIntoTheOtherTwoFields) {
    // Binary results come in groups of four digits with a space behind each, so "1F" gives "0001
    // 1111 " with a space at the end. A binary number typed by the user keeps its own spacing.
    // Each hex digit gives one group, so nine digits give nine groups even for the value 1. Hex
    // values from 80000000 up read as negative decimals, as in a signed 32-bit integer.
    const Typed cases[] = {
        {0, "1F", "1F", "31", "0001 1111 "},
        {1, "31", "1F", "31", "0001 1111 "},
        {2, "11111", "1F", "31", "11111"},
        {0, "ff", "FF", "255", "1111 1111 "}, // small letters show as capitals
        {0, "80000000", "80000000", "-2147483648", "1000 0000 0000 0000 0000 0000 0000 0000 "},
        {0, "FFFFFFFF", "FFFFFFFF", "-1", "1111 1111 1111 1111 1111 1111 1111 1111 "},
        {0, "000000001", "000000001", "1", "0000 0000 0000 0000 0000 0000 0000 0000 0001 "},
        {0, "12 34", "12 34", "4660", "0001 0010 0011 0100 "},
        {1, "-1", "FFFFFFFF", "-1", "1111 1111 1111 1111 1111 1111 1111 1111 "},
        {1, "2147483647", "7FFFFFFF", "2147483647", "0111 1111 1111 1111 1111 1111 1111 1111 "},
        {2, "1010 1010", "AA", "170", "1010 1010"},
        {2, "   ", "0", "0", "   "},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.keys);
        // Clearing all three keeps a result of the previous case from passing for one of this
        // case.
        for (QLineEdit* field : {hexNumberEdit, decNumberEdit, binNumberEdit})
            field->clear();
        Type(Field(c.field), c.keys);
        EXPECT_EQ(Texts(), (std::vector<QString>{c.hex, c.dec, c.bin}));
    }
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ConverterTest, AnEmptyFieldOrAMinusAloneConvertsNothing) {
    Type(hexNumberEdit, "1F");
    decNumberEdit->setFocus();
    // The text is removed with keys, as a user would do it. The other fields then keep their last
    // results.
    QTest::keyClick(decNumberEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(decNumberEdit, Qt::Key_Delete);
    EXPECT_EQ(Texts(), (std::vector<QString>{"1F", "", "0001 1111 "}));
    Type(decNumberEdit, "-");
    EXPECT_EQ(Texts(), (std::vector<QString>{"1F", "-", "0001 1111 "}));
}

TEST_F(ConverterTest, AFieldTakesNoMoreThanItsLengthFromTheUser) {
    Type(hexNumberEdit, "1234567890");
    // The tenth key is refused, so the field holds "123456789" and not the last nine characters.
    EXPECT_EQ(hexNumberEdit->text(), "123456789"); // nine characters, the tenth beeps
    EXPECT_EQ(beeps, 1);
    QApplication::clipboard()->setText(QString("1").repeated(50));
    binNumberEdit->clear();
    binNumberEdit->setFocus();
    QTest::keyClick(binNumberEdit, Qt::Key_V, Qt::ControlModifier);
    // A paste that is too long is cut to 45 characters and not refused as a whole.
    EXPECT_EQ(binNumberEdit->text(), QString("1").repeated(45));
    // Binary input is not limited to 32 bits: 45 ones are 2^45 - 1 = 35184372088831.
    EXPECT_EQ(decNumberEdit->text(), QString::number((1ULL << 45) - 1));
}

TEST_F(ConverterTest, RefusedKeysBeepAndLeaveTheFieldAsItWas) {
    const struct {
        int field;
        QString keys;
    } refused[] = {{0, "G"}, {0, "-"}, {1, "a"}, {1, "+"}, {2, "2"}, {2, "x"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.keys.toStdString());
        Field(r.field)->clear();
        beeps = 0;
        // The accepted "1" comes first, so the test can tell a refused key from a field that was
        // emptied or takes no keys at all. Exactly one beep also shows that the "1" itself was
        // silent.
        Type(Field(r.field), "1" + r.keys);
        EXPECT_EQ(Field(r.field)->text(), "1");
        EXPECT_EQ(beeps, 1);
    }
    // Ctrl+X and Ctrl+Z are refused too; Ctrl+A and Ctrl+C work.
    hexNumberEdit->setFocus();
    // With everything selected, a Ctrl+X that got through would empty the field, so the unchanged
    // "1" further down proves the refusal.
    QTest::keyClick(hexNumberEdit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(hexNumberEdit->selectedText(), "1");
    beeps = 0;
    QTest::keyClick(hexNumberEdit, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(hexNumberEdit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(hexNumberEdit->text(), "1");
    QTest::keyClick(hexNumberEdit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "1");
    // The count is still that of the two refused keys, so copying was silent.
    EXPECT_EQ(beeps, 2);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ConverterTest, PastedTextOfAnotherKindIsRefusedWithItsMessage) {
    const struct {
        int field;
        const char* message;
    } cases[] = {{0, "What you input is not Hex."},
                 {1, "What you input is not dec."},
                 {2, "What you input is not bin."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        messages.shown.clear();
        beeps = 0;
        // None of the three letters is a digit in any of the fields, so one text serves all cases.
        QApplication::clipboard()->setText("xyz");
        Field(c.field)->setFocus();
        QTest::keyClick(Field(c.field), Qt::Key_V, Qt::ControlModifier);
        // Must stop here on failure, as the checks below read the first message.
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].caption, "HexDecBin");
        EXPECT_EQ(messages.shown[0].text, c.message);
        EXPECT_EQ(messages.shown[0].icon, base::MsgIcon::Warning);
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(Field(c.field)->text(), "");
    }
}

TEST_F(ConverterTest, NumbersThatDoNotFitReportTheConversionErrorAndKeepTheOtherFields) {
    // These texts contain only characters the field accepts, yet give no 32-bit integer. Hex
    // 100000000 needs 33 bits, 2147483648 is one above the largest signed value, and "1-2" has its
    // minus in the wrong place. Blanks are removed before the conversion and hex gets a "$" in
    // front, so a single space is reported as "$" in Hex and as an empty text in Dec.
    const struct {
        int field;
        const char* keys;
        const char* error;
    } cases[] = {
        {0, "100000000", "\"$100000000\" is an invalid integer"},
        {0, " ", "\"$\" is an invalid integer"},
        {1, "2147483648", "\"2147483648\" is an invalid integer"},
        {1, "1-2", "\"1-2\" is an invalid integer"},
        {1, " ", "\"\" is an invalid integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        for (QLineEdit* field : {hexNumberEdit, decNumberEdit, binNumberEdit})
            field->setText("7");
        // Cleared after the sevens are set, so only messages raised by the paste are left to
        // check.
        messages.shown.clear();
        QApplication::clipboard()->setText(c.keys);
        Field(c.field)->setFocus();
        // Selecting all first makes the paste replace the "7" instead of adding to it.
        QTest::keyClick(Field(c.field), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Field(c.field), Qt::Key_V, Qt::ControlModifier);
        ASSERT_FALSE(messages.shown.empty());
        // Only the last message is compared, so others may come before it.
        EXPECT_EQ(messages.shown.back().text, c.error);
        EXPECT_EQ(messages.shown.back().icon, base::MsgIcon::Error);
        // A failed conversion must not write half a result, so the two other fields still show
        // their "7". The field pasted into is left out.
        for (int other = 0; other < 3; ++other) {
            if (other != c.field) {
                EXPECT_EQ(Field(other)->text(), "7");
            }
        }
    }
}

TEST_F(ConverterTest, OpensAtThePointerAndStaysOnTheScreen) {
    // The fixture has already shown the window, so it is hidden to make the next show place it
    // anew.
    form.hide();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCursor::setPos(100, 200);
    form.show();
    // The window opens at the pointer's column and 20 pixels below it.
    EXPECT_EQ(form.pos(), QPoint(100, 220));
    form.hide();
    QCursor::setPos(screen.right() - 10, 300);
    form.show();
    // Ten pixels from the edge the window would not fit, so it is moved left until its right side
    // meets the screen's. QRect::right() is the last column inside the screen, hence the + 1. The
    // height still follows the pointer, 300 + 20.
    EXPECT_EQ(form.pos(), QPoint(screen.right() + 1 - form.width(), 320));
}

} // namespace
