// The check that lets an insertion skip richtext::PrepareInsert must agree with what
// PrepareInsert makes of the text: "as given" exactly when the prepared text is the text itself.

#include "text/RichEditApi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using text::richtext::InsertsAsGiven;
using text::richtext::ParagraphLimit;
using text::richtext::PrepareInsert;
using text::richtext::SplitLimit;

struct InsertCase {
    std::u16string text;
    std::size_t blockLength;
    bool atBlockEnd;
};

std::u16string With(std::u16string text, std::size_t at, char16_t c) {
    text[at] = c;
    return text;
}

TEST(RichTextRulesTest, InsertsAsGivenExactlyWhenPreparingChangesNothing) {
    const std::u16string hex = u"0A 1B 2C 3D 4E 5F 60 71 82 93";
    const std::u16string longLine(SplitLimit, u'A');
    std::vector<InsertCase> cases = {
        {hex + u'\n', 0, true},
        {hex, 100, true},
        {u"", 0, true},
        {u"\n\n", ParagraphLimit, true},
        {u"\r\n", 0, true},
        {hex + u"\r\n", 0, false},
        {hex + u'\u2029', 0, false},
        {hex, ParagraphLimit - 1, true},
        {hex, ParagraphLimit, true},
        {hex, ParagraphLimit, false},
        {u"\n" + hex, ParagraphLimit, true},
        {longLine, 0, true},
        {longLine + u'A', 0, true},
        {longLine + u'A', 0, false},
        {hex, SplitLimit - hex.size(), true},
        {u"x\n" + longLine + u'A', 1, true},
        {u"x\n" + longLine, 1, true},
    };
    // A break other than '\n' in every lane of a block of four characters and in the rest.
    // A break other than '\n', or a character next to one, in every lane of a block of four
    // characters and in the rest.
    for (std::size_t at = 0; at < hex.size(); ++at)
        for (char16_t c : {u'\r', u'\u2029', u'\x0C', u'\x0E', u'\u2028', u'\u202A', u'\u800D',
                           u'\uFFFF', u'\x00'})
            cases.push_back({With(hex, at, c), 0, at % 2 == 0});
    for (const InsertCase& c : cases) {
        const bool unchanged = PrepareInsert(c.text, c.blockLength, c.atBlockEnd) == c.text;
        EXPECT_EQ(InsertsAsGiven(c.text, c.blockLength, c.atBlockEnd), unchanged)
            << "length " << c.text.size() << ", block " << c.blockLength << ", at end "
            << c.atBlockEnd;
    }
}

} // namespace
