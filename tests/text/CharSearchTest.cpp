// The four-at-a-time search must find what a character-by-character search finds: the sought
// character in every lane of a block and in the rest, beside characters that differ from it in
// one bit or in the top bit, and from every start.

#include "text/CharSearch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::size_t FindOneByOne(std::u16string_view text, char16_t a, char16_t b, std::size_t from) {
    for (std::size_t at = from; at < text.size(); ++at)
        if (text[at] == a || text[at] == b)
            return at;
    return std::u16string_view::npos;
}

TEST(CharSearchTest, FindsWhatACharacterByCharacterSearchFinds) {
    const std::u16string base = u"0A 1B 2C 3D 4E";
    for (const char16_t c : {u'\n', u'\r', u'\u2029'})
        for (const char16_t near : {char16_t(c - 1), char16_t(c + 1), char16_t(c ^ 0x8000),
                                    char16_t(c ^ 0x0100), u'\0', u'\uFFFF'})
            for (std::size_t at = 0; at < base.size(); ++at) {
                std::u16string text = base;
                text[at] = near;
                if (at + 1 < text.size())
                    text[at + 1] = c;
                for (std::size_t from = 0; from <= text.size(); ++from) {
                    EXPECT_EQ(text::Find(text, c, from), FindOneByOne(text, c, c, from))
                        << "at " << at << ", from " << from;
                    EXPECT_EQ(text::FindEither(text, u'\r', u'\u2029', from),
                              FindOneByOne(text, u'\r', u'\u2029', from))
                        << "at " << at << ", from " << from;
                }
            }
}

} // namespace
