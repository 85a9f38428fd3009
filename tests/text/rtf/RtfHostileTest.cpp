// Malformed and hostile RTF: the reader reports an error or returns partial text, and never
// crashes, hangs or grows beyond the size of its input.
#include "RtfTestUtil.h"

#include <gtest/gtest.h>

#include <random>

using namespace rtftest;

namespace {

// Whatever the input, the result is no larger than the input: every character, run and
// paragraph costs at least one input byte.
void ExpectSane(const rtf::ReadResult& r, size_t inputSize, const std::string& label) {
    size_t units = 0, runs = 0;
    for (const rtf::Paragraph& p : r.document.paragraphs) {
        runs += p.runs.size();
        for (const rtf::Run& run : p.runs) {
            units += run.text.size();
            // A run without text would cost no input byte and so break the bound on runs below.
            EXPECT_FALSE(run.text.empty()) << label;
        }
    }
    EXPECT_LE(units, inputSize) << label;
    EXPECT_LE(runs, inputSize) << label;
    EXPECT_LE(r.document.paragraphs.size(), inputSize) << label;
    // The verdict and the message must agree: a complete read has an empty error, and an
    // incomplete one names its reason.
    EXPECT_EQ(r.complete, r.error.empty()) << label;
}

TEST(RtfHostile, TruncatedFileGivesTheTextBeforeTheCut) {
    const std::string data = ReadFixture("richedit-style.rtf");
    // The cut falls right behind "Caf", before the escaped last letter of the word. No \par has
    // closed that paragraph yet, so the test shows that an open paragraph is delivered too.
    const size_t cut = data.find("Caf") + 3;
    const rtf::ReadResult r = rtf::Read(data.substr(0, cut));
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.error, "Unexpected end of file");
    EXPECT_EQ(Texts(r),
              (std::vector<std::u16string>{u"[09:15:02.347 Rx] 01 02 03",
                                           u"[09:15:02.351 Tx] 0D 0A", u"[09:15:03.000 Rx] Caf"}));
    // Cut inside a control word, an escape and right after the backslash.
    for (const char* tail : {"\\par", "\\'e", "\\"}) {
        // The group stays open in each of the three cases, so the read is incomplete even where
        // the tail alone would be harmless. The unfinished token must add nothing to "ab".
        const rtf::ReadResult t = rtf::Read(std::string("{\\rtf1 ab") + tail);
        EXPECT_FALSE(t.complete) << tail;
        EXPECT_EQ(Texts(t), (std::vector<std::u16string>{u"ab"})) << tail;
    }
}

TEST(RtfHostile, MalformedInputs) {
    // The data is a std::string because some inputs hold NUL bytes or are a million characters
    // long.
    struct Case {
        std::string label;
        std::string data;
        bool complete;
        std::vector<std::u16string> texts;
    };
    const Case cases[] = {
        {"unclosed group", "{\\rtf1 {\\b a}{b", false, {u"ab"}},
        {"empty input", "", false, {}},
        {"only the signature", "{\\rtf", false, {}},
        {"nesting far too deep", "{\\rtf1 a" + std::string(1'000'000, '{') + "b", false, {u"a"}},
        {"deep but allowed nesting",
         "{\\rtf1 " + std::string(200, '{') + "a" + std::string(200, '}') + "}",
         true,
         {u"a"}},
        {"bin longer than the file", "{\\rtf1 a\\bin4000000000 xyz}", false, {u"a"}},
        {"bin with braces inside", "{\\rtf1 a{\\*\\blob\\bin3 }}{}b}", true, {u"ab"}},
        {"negative bin", "{\\rtf1 \\bin-5 x}", true, {u"x"}},
        {"huge parameters",
         "{\\rtf1 \\fs99999999999999999999999 \\cf-99999999999999999999 \\f77777777777777 x}",
         true,
         {u"x"}},
        {"huge unicode skip", "{\\rtf1 \\uc2000000000\\u65 abc\\par}", true, {u"A"}},
        {"endless control word", "{\\rtf1 \\" + std::string(1'000'000, 'a') + " x}", true, {u"x"}},
        {"endless parameter", "{\\rtf1 \\b" + std::string(1'000'000, '9') + " x}", true, {u"x"}},
        {"NUL and raw control bytes",
         std::string("{\\rtf1 a\0b\x01\x7f}", 13),
         true,
         {std::u16string(u"a\0b\x01\x7f", 5)}},
        {"colour index past the table", "{\\rtf1{\\colortbl;}\\cf5 x}", true, {u"x"}},
        {"font table entries without end",
         "{\\rtf1{\\fonttbl\\f0 A\\f1 B{\\f2}}\\f1 x}",
         true,
         {u"x"}},
    };
    for (const Case& c : cases) {
        const rtf::ReadResult r = rtf::Read(c.data);
        EXPECT_EQ(r.complete, c.complete) << c.label << ": " << r.error;
        EXPECT_EQ(Texts(r), c.texts) << c.label;
        ExpectSane(r, c.data.size(), c.label);
    }
}

// Deterministic mutations of real files and of our own output.
std::string Mutate(std::string data, std::mt19937& rng) {
    // Each token pushes the reader into a state that the bytes after it do not expect: a group
    // opened or closed, a long binary skip, nine fallback characters, a table begun in the middle
    // of text, or a number out of range.
    static const char* const inserts[] = {
        "{",     "}",         "\\",          "\\bin9999 ", "\\u-",      "\\uc9 ", "{\\*", "\\'",
        "\\par", "\\fonttbl", "\\colortbl;", "\\f9999 ",   "\\u70000?", "\\'ff",  "\\\n", ";"};
    // One to four steps are applied on top of each other, so a later step can hit what an earlier
    // one inserted.
    const int steps = 1 + int(rng() % 4);
    // The loop stops on empty data, which a truncation at 0 or a deletion can leave, because the
    // modulo by the size below would divide by zero.
    for (int s = 0; s < steps && !data.empty(); ++s) {
        const size_t at = rng() % data.size();
        switch (rng() % 6) {
        case 0: // bit flips
            // The four flips are drawn independently and may cancel out, so a mutated file can
            // equal its seed.
            for (int k = 0; k < 4; ++k)
                data[rng() % data.size()] ^= char(1 << (rng() % 8));
            break;
        case 1: // truncation
            data.resize(at);
            break;
        case 2: // insertion of a token
            data.insert(at, inserts[rng() % std::size(inserts)]);
            break;
        case 3: // deletion of a slice (braces included)
            // The length is 1 to 16, and erase stops at the end of the string, so a position near
            // the end needs no check.
            data.erase(at, 1 + rng() % 16);
            break;
        case 4: { // duplication of a slice
            // The slice is copied out before the insertion moves the bytes it came from.
            const std::string slice = data.substr(at, 1 + rng() % 64);
            data.insert(rng() % data.size(), slice);
            break;
        }
        default: // a random byte
            data[at] = char(rng());
            break;
        }
    }
    return data;
}

TEST(RtfHostile, MutatedFilesNeverBreakTheReader) {
    std::vector<std::string> seeds = {ReadFixture("libreoffice-traffic.rtf"),
                                      ReadFixture("richedit-style.rtf")};
    rtf::Document doc;
    // The eight lines hold 320 consecutive values, so all 256 byte values occur and 0 to 63 occur
    // twice. Odd lines are bold and each line has its own blue, which gives the mutations many
    // control words to hit.
    for (int line = 0; line < 8; ++line) {
        std::u16string data;
        for (int b = 0; b < 40; ++b)
            data += char16_t((line * 40 + b) % 256);
        doc.paragraphs.push_back(MakeParagraph({MakeRun(u"[12:00:00.000 Rx] ", {128, 128, 128}),
                                                MakeRun(data, {0, 0, uint8_t(line * 30)}, line & 1),
                                                MakeRun(u"\U0001F600", {}, false, true, true)}));
    }
    seeds.push_back(rtf::Write(doc));
    // ReadFixture returns an empty string for a file it cannot open. Without this check the
    // mutations of such a seed would test nothing.
    for (const std::string& seed : seeds)
        ASSERT_GT(seed.size(), 100u);

    // A fixed seed gives the same inputs in each run. The generator's state carries over, so
    // mutation n can only be reproduced by running the ones before it.
    std::mt19937 rng(7321);
    size_t incomplete = 0;
    for (int n = 0; n < 4000; ++n) {
        const std::string input = Mutate(seeds[size_t(n) % seeds.size()], rng);
        const rtf::ReadResult r = rtf::Read(input);
        incomplete += r.complete ? 0 : 1;
        ExpectSane(r, input.size(), "mutation " + std::to_string(n));
        // The first bad input ends the test, which keeps its label from drowning in thousands of
        // later messages.
        if (HasFailure())
            return;
    }
    // Mutations both break files and leave many readable: both paths were exercised.
    EXPECT_GT(incomplete, 100u);
    EXPECT_LT(incomplete, 3900u);
}

// The file read in pieces of 1 to 7 bytes, so every control word, escape and "\\bin" skip is
// cut somewhere: the same paragraphs, fonts and verdict as the file read at once.
void ExpectSameInPieces(const std::string& data, const std::string& label) {
    rtf::StreamReader reader;
    std::vector<rtf::Paragraph> paragraphs;
    rtf::Paragraph open;
    size_t at = 0;
    // The test for n == 0 lets empty data through once, so the reader still gets a last piece and
    // can give its verdict.
    for (size_t n = 0; at < data.size() || n == 0; ++n) {
        // The lengths run 1, 4, 7, 3, 6, 2, 5 and repeat after 28 bytes; the last piece is cut to
        // what is left.
        const size_t length = std::min<size_t>(1 + n * 3 % 7, data.size() - at);
        reader.Feed(std::string_view(data).substr(at, length), at + length == data.size());
        at += length;
        std::vector<rtf::Paragraph> finished;
        std::vector<rtf::Run> partial;
        reader.Take(finished, partial);
        for (rtf::Paragraph& p : finished) {
            // A paragraph may have begun in earlier pieces. The first finished one therefore
            // completes the runs gathered in open, and those after it start from an empty one.
            open.runs.insert(open.runs.end(), p.runs.begin(), p.runs.end());
            paragraphs.push_back(std::move(open));
            open = {};
        }
        // Runs of the paragraph still being read are kept until a later piece finishes it.
        open.runs.insert(open.runs.end(), partial.begin(), partial.end());
    }
    // Text without a closing break is a paragraph of its own, while an empty rest is dropped, as
    // the whole-file read does.
    if (!open.runs.empty())
        paragraphs.push_back(std::move(open));
    const rtf::ReadResult whole = rtf::Read(data);
    // A cut inside a text splits one run into several of the same format, so both sides are
    // normalized before they are compared.
    EXPECT_EQ(rtf::Normalized(paragraphs), rtf::Normalized(whole.document.paragraphs)) << label;
    EXPECT_EQ(reader.Complete(), whole.complete) << label;
    EXPECT_EQ(reader.Error(), whole.error) << label;
    // The stream reader leaves the name empty when the file gives no font, where the whole-file
    // read reports the default.
    EXPECT_EQ(reader.FontName().empty() ? "Courier New" : reader.FontName(),
              whole.document.fontName)
        << label;
}

TEST(RtfHostile, FileReadInPiecesReadsAsTheWhole) {
    // In the third input \bin5 swallows "{}}\x", so those braces close nothing. The two fixtures
    // must stay first, because the mutations below pick them by index.
    std::vector<std::string> inputs = {
        ReadFixture("libreoffice-traffic.rtf"), ReadFixture("richedit-style.rtf"),
        "{\\rtf1 a\\bin5 {}}\\x b\\u-3?\\'e9\\par}", "{\\rtf1 a\\par}junk",
        "{\\rtf1 \\" + std::string(100, 'z') + "12345 x}",
        // Parameters with long runs of leading zeros and digits.
        "{\\rtf1 \\u" + std::string(40, '0') + "233?a\\b" + std::string(30, '0') + " b\\u-" +
            std::string(20, '0') + "3?c\\u1" + std::string(30, '7') + "?d\\cf" +
            std::string(20, '0') + "1 e\\" + std::string(40, 'y') + "-" + std::string(20, '0') +
            "f}",
        "{\\rtf1 x\\bin99", "{\\rt", ""};
    std::mt19937 rng(4242);
    // Mutate works on its own copy, so the growth of the vector does not disturb the string being
    // mutated. Mutations start at label "input 9".
    for (int n = 0; n < 300; ++n)
        inputs.push_back(Mutate(inputs[size_t(n) % 2], rng));
    for (size_t i = 0; i < inputs.size(); ++i) {
        ExpectSameInPieces(inputs[i], "input " + std::to_string(i));
        if (HasFailure())
            return;
    }
}

TEST(RtfHostile, RandomBytesAfterTheSignature) {
    std::mt19937 rng(99);
    for (int n = 0; n < 1000; ++n) {
        // The intact signature gets the bytes past the check for an RTF file and into the parser.
        std::string input = "{\\rtf1 ";
        const size_t length = rng() % 2000;
        // About a quarter of the bytes come from nine characters with a meaning in RTF; evenly
        // random bytes would seldom form groups or control words. Whether such input is complete
        // is left open, and only the size limits are checked.
        for (size_t i = 0; i < length; ++i)
            input += char(rng() % 4 == 0 ? "{}\\;'*u0-"[rng() % 9] : char(rng()));
        const rtf::ReadResult r = rtf::Read(input);
        ExpectSane(r, input.size(), "random " + std::to_string(n));
        if (HasFailure())
            return;
    }
}

} // namespace
