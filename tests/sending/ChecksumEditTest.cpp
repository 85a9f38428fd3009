// The checksum button on the send editor: what it writes, where, in which colours, and what it
// refuses.
#include "sending/ChecksumEdit.h"
#include "support/FakeRichEdit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each char becomes one UTF-16 unit, which is right for ASCII; test texts have to stay within it.
std::u16string U(std::string_view s) {
    return std::u16string(s.begin(), s.end());
}

// Positions count characters from the start of the whole text, with '\r' as one. When selectFrom
// is 0 or more the caret field is not used. An empty result means refusal, so it cannot stand for
// a written empty text.
struct Case {
    const char* name;
    const char* text; // lines separated by '\r'
    int selectFrom;   // -1: no selection, the caret at `caret`
    int selectLength;
    int caret;
    uint32_t kind;
    const char* result; // "" when the data is refused and the text stays
    // Afterwards [dataFrom, dataTo) is black, [dataTo, blueTo) blue, the rest as the user typed it.
    int dataFrom, dataTo, blueTo;
};

// Without a selection the caret's line is the data, without its outer blanks. With one, the
// selection is replaced: in "AA 01 02 \rBB" positions 2 to 9 go, line break included, and "01 02"
// plus " 03" come back, black from 2 to 7 and blue from 7 to 10. Kinds 11 and 12 insert at the
// caret or over the selection and have no black part. Separator kinds add nothing and only restyle
// the data.
const Case kCases[] = {
    {"modbus crc", "01 03 00 00 00 0A", -1, 0, 3, 5, "01 03 00 00 00 0A C5 CD", 0, 17, 23},
    {"ansi crc is the modbus one", "01 03 00 00 00 0A", -1, 0, 0, 7, "01 03 00 00 00 0A C5 CD", 0,
     17, 23},
    {"sum", "01 03 00 00 00 0A", -1, 0, 0, 0, "01 03 00 00 00 0A 0E", 0, 17, 20},
    {"sum low first", "01 03 00 00 00 0A", -1, 0, 0, 1, "01 03 00 00 00 0A 0E 00", 0, 17, 23},
    {"sum high first", "01 03 00 00 00 0A", -1, 0, 0, 2, "01 03 00 00 00 0A 00 0E", 0, 17, 23},
    {"xor", "01 03 00 00 00 0A", -1, 0, 0, 3, "01 03 00 00 00 0A 08", 0, 17, 20},
    {"lrc", "01 03 00 00 00 0A", -1, 0, 0, 6, "01 03 00 00 00 0A F2", 0, 17, 20},
    {"ccitt crc16", "01 03 00 00 00 0A", -1, 0, 0, 8, "01 03 00 00 00 0A 38 0A", 0, 17, 23},
    {"ccitt crc8", "01 03 00 00 00 0A", -1, 0, 0, 9, "01 03 00 00 00 0A B9", 0, 17, 20},
    {"digits without blanks", "01030000000A", -1, 0, 0, 5, "01030000000A C5 CD", 0, 12, 18},
    {"leading blanks stay", "x\r  01 02\ry", -1, 0, 4, 3, "x\r  01 02 03\ry", 4, 9, 12},
    {"selection loses its outer blanks", "AA 01 02 \rBB", 2, 8, 0, 3, "AA01 02 03BB", 2, 7, 10},
    {"line end at the caret", "01 02\r03", -1, 0, 5, 11, "01 02 0D 0A\r03", 5, 5, 11},
    {"char line end over a selection", "ab cd", 2, 1, 0, 12, "ab\\r\\ncd", 2, 2, 6},
    {"line end on an empty line", "", -1, 0, 0, 12, "\\r\\n", 0, 0, 4},
    {"separator kind rewrites the data only", " 01 02 ", -1, 0, 0, 4, " 01 02 ", 1, 6, 6},
    {"second separator takes any text", "hello ", -1, 0, 0, 10, "hello ", 0, 5, 5},
    {"odd digit count", "01 2", -1, 0, 0, 0, "", 0, 0, 0},
    {"empty line", "", -1, 0, 0, 5, "", 0, 0, 0},
    {"separator kind still wants hex", "zz", -1, 0, 0, 4, "", 0, 0, 0},
};

constexpr text::ColorRef Typed = 0x00C000;

TEST(ApplyChecksum, WritesDataInBlackAndTheChecksumInBlueBehindIt) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        testsupport::FakeRichEdit edit;
        // This has to come before the insertion, which gives the new text the current colour.
        edit.SetInsertionColor(Typed);
        edit.InsertAtCaret(U(c.text));
        if (c.selectFrom >= 0)
            edit.Select(c.selectFrom, c.selectLength);
        else
            edit.SetCaretPosition(c.caret);
        // The text is taken from the control and not from the case, so a refusal is compared with
        // what was really there.
        const std::u16string before = edit.Text();
        const bool written = ApplyChecksum(edit, c.kind);
        if (*c.result == '\0') {
            EXPECT_FALSE(written);
            EXPECT_EQ(edit.Text(), before);
            continue;
        }
        ASSERT_TRUE(written);
        // This check is fatal, since the positions used below make sense only for the expected
        // text.
        ASSERT_EQ(edit.Text(), U(c.result));
        EXPECT_EQ(edit.CaretPosition(), c.blueTo) << "the caret ends behind the checksum";
        for (int i = 0; i < edit.TextLength(); ++i) {
            const auto& a = edit.AttrAt(i);
            const bool data = i >= c.dataFrom && i < c.dataTo;
            const bool blue = i >= c.dataTo && i < c.blueTo;
            // The blank in front of the checksum counts as blue, because dataTo is the position
            // right behind the last data character.
            EXPECT_EQ(a.color, data ? ChecksumDataColor : blue ? ChecksumColor : Typed) << i;
            // Font and attributes are checked only for the rewritten part; text outside it may
            // keep any style.
            if (data || blue) {
                EXPECT_EQ(a.font, "Courier New") << i;
                EXPECT_FALSE(a.bold || a.italic || a.underline) << i;
            }
        }
    }
}

} // namespace
