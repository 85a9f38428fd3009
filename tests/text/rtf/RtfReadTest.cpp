// Reading RTF written by other programs, and the reader's handling of RTF features.
#include "RtfTestUtil.h"

#include <gtest/gtest.h>

using namespace rtftest;
using rtf::Color;

namespace {

// Feeds fixtures and short RTF snippets to rtf::Read and compares the paragraphs, fonts and
// verdict that come back. Snippets go through ReadBody, which wraps them in a minimal document
// with a colour table; tests that need their own font table or data behind the document call
// rtf::Read directly. Where formatting matters whole paragraphs are compared, elsewhere only their
// text through Texts or TextOf. The tests share constants but no changing state, so their order
// does not matter.
const Color kBlue{0, 0, 255};

// Index 0 of the colour table is the empty "auto" entry, so \cf1 is red. The header directly
// follows \ansi and must be empty or start with a backslash or brace, or it would run into that
// control word. The body follows a closing brace, so a leading space in it would be text.
rtf::ReadResult ReadBody(const std::string& body, const std::string& header = "") {
    return rtf::Read("{\\rtf1\\ansi" + header + "{\\colortbl;\\red255\\green0\\blue0;}" + body +
                     "}");
}

TEST(RtfFixtures, LibreOfficeTraffic) {
    const rtf::ReadResult r = rtf::Read(ReadFixture("libreoffice-traffic.rtf"));
    ASSERT_TRUE(r.complete) << r.error;
    // Runs are compared exactly, so neighbouring text of one format must arrive as one run. The
    // blanks between the formatted words are plain runs of their own, as the formatting ends
    // before them.
    const std::vector<rtf::Paragraph> expected = {
        MakeParagraph({MakeRun(u"[09:15:02.347 Rx] ", kGrey), MakeRun(u"01 02 03 0D 0A FF", kRx)}),
        MakeParagraph({MakeRun(u"[09:15:02.351 Tx] ", kGrey), MakeRun(u"0D 0A", kTx)}),
        MakeParagraph({MakeRun(u"[09:15:03.000 Rx] ", kGrey),
                       MakeRun(u"Caf\u00e9 <> {braces} \\backslash\\ \u00b5s \u00df", kRx)}),
        MakeParagraph({MakeRun(u"bold", kBlack, true), MakeRun(u" ", kBlack),
                       MakeRun(u"italic", kBlack, false, true), MakeRun(u" ", kBlack),
                       MakeRun(u"underline", kBlack, false, false, true),
                       MakeRun(u" plain", kBlack)}),
    };
    EXPECT_EQ(r.document.paragraphs, expected);
    EXPECT_EQ(r.document.fontName, "Courier New");
}

TEST(RtfFixtures, RichEditStyle) {
    const rtf::ReadResult r = rtf::Read(ReadFixture("richedit-style.rtf"));
    ASSERT_TRUE(r.complete) << r.error;
    const std::vector<rtf::Paragraph> expected = {
        MakeParagraph({MakeRun(u"[09:15:02.347 Rx] ", kGrey), MakeRun(u"01 02 03", kRx)}),
        MakeParagraph({MakeRun(u"[09:15:02.351 Tx] ", kGrey), MakeRun(u"0D 0A", kTx)}),
        MakeParagraph(
            {MakeRun(u"[09:15:03.000 Rx] ", kGrey), MakeRun(u"Caf\u00e9 {x} \\ \u00b5s", kRx)}),
        MakeParagraph({MakeRun(u"01 03 00 00 00 0A ", kBlack), MakeRun(u"C5 CD", kBlue)}),
    };
    EXPECT_EQ(r.document.paragraphs, expected);
    EXPECT_EQ(r.document.fontName, "Courier New");
    // The size is in half points, so 18 means 9 point.
    EXPECT_EQ(r.document.fontSizeHalfPoints, 18);
}

TEST(RtfFixtures, PlainTextIsNotRtf) {
    const std::string text = ReadFixture("plain-log.rtf.txt");
    // A fixture that could not be opened reads as an empty string, which would make the checks
    // below say nothing about plain text.
    ASSERT_FALSE(text.empty());
    const rtf::ReadResult r = rtf::Read(text);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.error, "Not an RTF file");
    // None of the plain text may be passed off as document text.
    EXPECT_TRUE(r.document.paragraphs.empty());
}

// In the long body the space behind each control word only ends that word and is not text. The
// first of the two closing \par ends "d2", the second ends an empty paragraph, and that one is
// kept.
TEST(RtfRead, ParagraphBreaks) {
    // \line, \sect and "\<newline>" break like \par; only the empty tail after the last
    // break is dropped; raw line ends are not text.
    EXPECT_EQ(Texts(ReadBody("a\\line b\\par\r\nc\\sect d\\\nd2\\par\\par ")),
              (std::vector<std::u16string>{u"a", u"b", u"c", u"d", u"d2", u""}));
    EXPECT_EQ(Texts(ReadBody("no break at the end")),
              (std::vector<std::u16string>{u"no break at the end"}));
    EXPECT_TRUE(ReadBody("").document.paragraphs.empty());
    // A break alone closes one empty paragraph, while the empty body above has none to close.
    EXPECT_EQ(Texts(ReadBody("\\par")), (std::vector<std::u16string>{u""}));
}

TEST(RtfRead, CharacterFormattingFollowsGroupsAndResets) {
    const rtf::ReadResult r =
        ReadBody("\\cf1\\b A{\\i\\ul B\\ulnone C\\plain D}E\\b0\\i1 F\\i0\\ul2 G\\ul0 H\\cf0 I"
                 "\\cf9 J\\uldb K\\ulc0 L");
    ASSERT_TRUE(r.complete);
    const Color red{255, 0, 0};
    const std::vector<rtf::Paragraph> expected = {MakeParagraph({
        MakeRun(u"A", red, true),
        MakeRun(u"B", red, true, true, true),
        MakeRun(u"C", red, true, true),
        MakeRun(u"D", kBlack),
        MakeRun(u"E", red, true),
        MakeRun(u"F", red, false, true),
        MakeRun(u"G", red, false, false, true),
        MakeRun(u"H", red),
        MakeRun(u"IJ", kBlack), // \cf0 is "auto", a missing entry reads black
        MakeRun(u"KL", kBlack, false, false, true),
    })};
    EXPECT_EQ(r.document.paragraphs, expected);
}

TEST(RtfRead, SkipsDestinationsThatAreNotText) {
    // The \bin4 data is "}{{}", and the brace after it closes the picture. If the reader took
    // those bytes for groups, the nesting would be wrong and B would be lost. Of the field only
    // the result D is text, while its instruction is skipped.
    const rtf::ReadResult r =
        ReadBody("{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}{\\*\\generator G;}"
                 "{\\header H}{\\footer F}{\\*\\unknown U}"
                 "A{\\pict\\pngblip\\bin4 }{{}}B{\\*\\bkmkstart x}C"
                 "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt D}}\\tab E\\~F\\emdash\\-");
    ASSERT_TRUE(r.complete) << r.error;
    EXPECT_EQ(Texts(r), (std::vector<std::u16string>{u"ABCD\tE\u00a0F\u2014\u00ad"}));
}

TEST(RtfRead, UnicodeAndFallbackCounting) {
    struct Case {
        const char* body;
        std::u16string text;
    };
    const Case cases[] = {
        {"\\u233?x", u"\u00e9x"},
        {"\\u233\\'e9x", u"\u00e9x"},             // a hex escape is one fallback character
        {"\\uc2\\u21834\\'a5\\'a1x", u"\u554ax"}, // two fallback characters
        {"\\uc0\\u233 x", u"\u00e9x"},            // no fallback
        {"{\\uc2\\u233??}?", u"\u00e9?"},         // \uc belongs to the group
        {"\\u-10179?\\u-8704?", u"\U0001F600"},   // surrogate pair, negative form
        {"\\u-1?\\u65535?", u"\uffff\uffff"},
        {"\\u233{x}y", u"\u00e9xy"},              // a brace ends the fallback
        {"\\u99999?\\u-40000?", u"\ufffd\ufffd"}, // out of range
        {"\\u233\\cf1 ?", u"\u00e9?"},            // a control word ends the fallback
    };
    for (const Case& c : cases) {
        const rtf::ReadResult r = ReadBody(c.body);
        ASSERT_TRUE(r.complete) << c.body;
        // This must hold before the first paragraph is accessed; a failure here ends the whole
        // test and not just the case.
        ASSERT_EQ(r.document.paragraphs.size(), 1u) << c.body;
        EXPECT_EQ(TextOf(r.document.paragraphs[0]), c.text) << c.body;
    }
}

TEST(RtfRead, HexEscapesFollowTheCodePage) {
    struct Case {
        std::string header;
        std::string body;
        std::u16string text;
    };
    // In the case with two fonts the byte C0 is read four times: with \f0 as Latin, inside the
    // group and after \f1 as Cyrillic, and after \plain as Latin again, because \plain returns to
    // the \deff0 font. In the case after it only \deff1 selects the charset, so 8A is read as
    // Central European without any \f in the body.
    const Case cases[] = {
        {"", "\\'80\\'e9\\'81", u"\u20ac\u00e9\u0081"}, // 1252 by default
        {"\\ansicpg1252", "\\'93\\'94", u"\u201c\u201d"},
        {"\\ansicpg1250", "\\'8a\\'b9", u"\u0160\u0105"},
        {"\\ansicpg1251", "\\'c0\\'ff", u"\u0410\u044f"},
        {"\\ansicpg437", "\\'82\\'b0", u"\u00e9\u2591"},
        {"\\ansicpg850", "\\'82\\'b5", u"\u00e9\u00c1"},
        {"\\ansicpg1253", "\\'80\\'e9", u"\u0080\u00e9"}, // not known: Latin-1
        {"\\pc", "\\'82", u"\u00e9"},
        // A font's charset wins over the document's code page.
        {"\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Arial;}}",
         "\\'c0{\\f1\\'c0}\\f1\\'c0\\plain\\'c0", u"\u00c0\u0410\u0410\u00c0"},
        {"\\deff1{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset238 Arial;}}", "\\'8a",
         u"\u0160"},
        {"", "\\'4", u""}, // malformed escape: no character
    };
    for (const Case& c : cases) {
        const rtf::ReadResult r = ReadBody(c.body, c.header);
        ASSERT_TRUE(r.complete) << c.header << c.body;
        // The malformed escape leaves no text and therefore no paragraph, which has to count as an
        // empty text here.
        const std::u16string text =
            r.document.paragraphs.empty() ? u"" : TextOf(r.document.paragraphs[0]);
        EXPECT_EQ(text, c.text) << c.header << c.body;
    }
}

TEST(RtfRead, FontTableGivesTheDocumentFont) {
    // The expected name and size are those set before the first text. Neither the \deff0 font nor
    // the later \f0\fs30 replaces them. The nested \falt name and the closing semicolon are not
    // part of a font's name, and an escape inside the name is decoded.
    const rtf::ReadResult r = rtf::Read(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times{\\*\\falt Serif};}{\\f1\\fmodern "
        "Lucida\\'a0Console;}}\\f1\\fs20 text\\f0\\fs30 more}");
    ASSERT_TRUE(r.complete);
    EXPECT_EQ(r.document.fontName, "Lucida\u00a0Console");
    EXPECT_EQ(r.document.fontSizeHalfPoints, 20);
    EXPECT_EQ(Texts(r), (std::vector<std::u16string>{u"textmore"}));
}

// What follows the document's group is not read: blanks and NULs there are no loss, anything
// else is text the file held and the reader left out.
TEST(RtfRead, StopsAtTheEndOfTheDocumentGroupAndSaysWhenMoreFollows) {
    // The last case passes its length of 19, 13 bytes of document and 6 of blanks and NULs, since
    // a plain literal would end at the first NUL. In the second case the extra brace already
    // counts as data that follows.
    const struct {
        std::string data;
        bool complete;
    } cases[] = {
        {"{\\rtf1 a\\par}trailing {\\b junk\\par", false},
        {"{\\rtf1 a\\par}}{\\b b\\par}", false},
        {std::string("{\\rtf1 a\\par}\r\n \t\0\0", 19), true},
    };
    for (const auto& c : cases) {
        const rtf::ReadResult r = rtf::Read(c.data);
        EXPECT_EQ(r.complete, c.complete) << c.data;
        EXPECT_EQ(r.error, c.complete ? "" : "Data after the end of the document") << c.data;
        // The text of the document itself is delivered in either case; what follows only changes
        // the verdict.
        EXPECT_EQ(Texts(r), (std::vector<std::u16string>{u"a"})) << c.data;
    }
}

} // namespace
