// The writer's exact output and round trips through the reader.
#include "RtfTestUtil.h"

#include <gtest/gtest.h>

#include <random>

using namespace rtftest;
using rtf::Color;

namespace {

// Checks rtf::Write in two ways: against literal output for a small document, and by reading the
// output back. The round trips go through ExpectRoundTrip, which writes a document, reads it again
// and compares it with the normalized original, so a case only has to build a document. The
// literal test pins the form of the output, which a round trip cannot see, and the round trips
// cover characters and formats too many to spell out. Doc leaves font and size at their defaults
// unless a test sets them afterwards.
rtf::Document Doc(std::vector<rtf::Paragraph> paragraphs) {
    rtf::Document doc;
    doc.paragraphs = std::move(paragraphs);
    return doc;
}

void ExpectRoundTrip(const rtf::Document& doc, const std::string& label) {
    const std::string written = rtf::Write(doc);
    const rtf::ReadResult r = rtf::Read(written);
    EXPECT_TRUE(r.complete) << label << ": " << r.error;
    // The reader returns merged runs, so the original is normalized too. The written RTF is added
    // to the message because the random documents appear nowhere else.
    EXPECT_EQ(r.document.paragraphs, rtf::Normalized(doc.paragraphs)) << label << "\n" << written;
    EXPECT_EQ(r.document.fontName, doc.fontName) << label;
    EXPECT_EQ(r.document.fontSizeHalfPoints, doc.fontSizeHalfPoints) << label;
}

TEST(RtfWrite, ExactOutputForTrafficLines) {
    const rtf::Document doc =
        Doc({MakeParagraph({MakeRun(u"[09:15:02.347 Rx] ", kGrey), MakeRun(u"01 FF", kRx)}),
             MakeParagraph({MakeRun(u"[09:15:02.351 Tx] ", kGrey),
                            MakeRun(u"a\\{}\t\u00e9\u20ac\U0001F600\x01", kTx, true)}),
             MakeParagraph({}),
             MakeParagraph({MakeRun(u"x", {}, false, true, true), MakeRun(u"y", kGrey)})});
    EXPECT_EQ(rtf::Write(doc),
              "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fmodern\\fcharset0 "
              "Courier New;}}\r\n"
              "{\\colortbl ;\\red128\\green128\\blue128;\\red0\\green0\\blue200;"
              "\\red200\\green0\\blue0;\\red0\\green0\\blue0;}\r\n"
              "\\viewkind4\\uc1\\pard\\plain\\f0\\fs18 "
              "\\cf1 [09:15:02.347 Rx] \\cf2 01 FF\\par\r\n"
              "\\cf1 [09:15:02.351 Tx] \\cf3\\b a\\\\\\{\\}\\tab \\u233?\\u8364?\\u-10179?"
              "\\u-8704?\\u1?\\par\r\n"
              "\\par\r\n"
              "\\cf4\\b0\\i\\ul x\\cf1\\i0\\ul0 y\\par\r\n"
              "}\r\n");
}

TEST(RtfWrite, SameDocumentSameBytes) {
    rtf::Document doc = Doc({MakeParagraph({MakeRun(u"a", kRx), MakeRun(u"b", kTx)})});
    doc.fontName = "Liberation Mono";
    doc.fontSizeHalfPoints = 20;
    const std::string first = rtf::Write(doc);
    // Writing twice must give identical bytes, so nothing that varies between calls may enter the
    // output.
    EXPECT_EQ(rtf::Write(doc), first);
    EXPECT_NE(first.find("{\\f0\\fmodern\\fcharset0 Liberation Mono;}"), std::string::npos);
    EXPECT_NE(first.find("\\fs20 "), std::string::npos);
}

TEST(RtfWrite, RoundTrips) {
    // These values include CR and LF, which the reader ignores when they stand raw in the file, so
    // the writer has to escape them.
    std::u16string allBytes;
    for (int b = 0; b < 256; ++b)
        allBytes += char16_t(b);
    std::u16string controls;
    for (char16_t c = 0; c < 32; ++c)
        controls += c;
    rtf::Document oddFont = Doc({MakeParagraph({MakeRun(u"x")})});
    // An unescaped semicolon would end the font table entry, and the braces would upset its group.
    // The size 31 is 15.5 point, which would be lost if sizes were kept in whole points.
    oddFont.fontName = "Odd;Font {\\} \u00e9";
    oddFont.fontSizeHalfPoints = 31;

    // The case on characters after control words has texts that begin with a space, a digit, a
    // minus or a "?". Written carelessly, the space would vanish as a delimiter, "-5" would become
    // a parameter and "?" would be dropped as a fallback. The unmerged case holds empty runs
    // between runs of one colour, which must neither separate them nor survive.
    const std::pair<std::string, rtf::Document> cases[] = {
        {"empty document", Doc({})},
        {"one empty paragraph", Doc({MakeParagraph({})})},
        {"empty paragraphs around text",
         Doc({MakeParagraph({}), MakeParagraph({}), MakeParagraph({MakeRun(u"x")}),
              MakeParagraph({}), MakeParagraph({})})},
        {"all 256 byte values in one line",
         Doc({MakeParagraph({MakeRun(u"[09:15:02.347 Rx] ", kGrey), MakeRun(allBytes, kRx)})})},
        {"every byte value alone",
         [] {
             // Each value is a paragraph of its own, so it stands directly before a break without
             // neighbours that could hide a loss.
             rtf::Document d;
             for (int b = 0; b < 256; ++b)
                 d.paragraphs.push_back(MakeParagraph({MakeRun(std::u16string(1, char16_t(b)))}));
             return d;
         }()},
        {"control characters and BMP",
         Doc({MakeParagraph({MakeRun(controls + u"\u7fff\u8000\ufffe\uffff\u0100", kTx)})})},
        {"surrogates, paired and lone",
         Doc({MakeParagraph({MakeRun(u"\U0001F600 \U0010FFFF"), MakeRun(u"\xd800", kTx),
                             MakeRun(u"\xdc00\xdbff", kRx)})})},
        {"characters that follow control words",
         Doc({MakeParagraph({MakeRun(u" 12", kTx), MakeRun(u"-5 ?", kRx), MakeRun(u"?x", kTx),
                             MakeRun(u"\t\t 3", kRx, true), MakeRun(u"\u00e9?", kTx)})})},
        {"attributes in every combination",
         [] {
             rtf::Paragraph p;
             // Bit 0 is bold, bit 1 italic, bit 2 underline and bit 3 the colour, so bits = 5
             // gives the text "rf" in bold, underlined black.
             for (int bits = 0; bits < 16; ++bits)
                 p.runs.push_back(MakeRun(u"r" + std::u16string(1, char16_t('a' + bits)),
                                          bits & 8 ? kTx : Color{}, bits & 1, bits & 2, bits & 4));
             // The paragraph is used twice so that the second one starts in plain black right
             // after a run with everything switched on.
             return Doc({p, p});
         }()},
        {"unmerged input", Doc({MakeParagraph({MakeRun(u"a", kRx), MakeRun(u""), MakeRun(u"b", kRx),
                                               MakeRun(u"", kTx)}),
                                MakeParagraph({MakeRun(u"")})})},
        {"font name that needs escaping", oddFont},
    };
    for (const auto& [label, doc] : cases)
        ExpectRoundTrip(doc, label);
}

TEST(RtfWrite, RandomDocumentsRoundTrip) {
    std::mt19937 rng(20240501);
    // The empty colour equals black, so a default run and an explicitly black one are the same to
    // the writer.
    const Color palette[] = {{}, kGrey, kRx, kTx, {255, 255, 255}, {1, 2, 3}};
    for (int n = 0; n < 300; ++n) {
        rtf::Document doc;
        // Zero is possible for paragraphs, runs and lengths alike, so empty documents, empty
        // paragraphs and empty runs turn up by themselves.
        const int paragraphs = int(rng() % 6);
        for (int p = 0; p < paragraphs; ++p) {
            rtf::Paragraph& par = doc.paragraphs.emplace_back();
            const int runs = int(rng() % 5);
            for (int r = 0; r < runs; ++r) {
                std::u16string text;
                const int length = int(rng() % 12);
                for (int i = 0; i < length; ++i) {
                    // Mostly the characters that need care: ASCII specials, controls, Latin-1,
                    // then any unit at all.
                    const unsigned pick = rng() % 4;
                    // The first choice has nine characters that are special to RTF or could be
                    // taken for part of a control word before them. The last one covers all 16-bit
                    // units and so also yields lone surrogates.
                    text += pick == 0   ? char16_t(u"\\{}?- 0a\t"[rng() % 9])
                            : pick == 1 ? char16_t(rng() % 32)
                            : pick == 2 ? char16_t(rng() % 256)
                                        : char16_t(rng() % 65536);
                }
                par.runs.push_back(
                    MakeRun(text, palette[rng() % 6], rng() % 2, rng() % 2, rng() % 2));
            }
        }
        ExpectRoundTrip(doc, "random document " + std::to_string(n));
        // Stops at the first failing document, whose number and written form are in the message.
        if (HasFailure())
            return;
    }
}

} // namespace
