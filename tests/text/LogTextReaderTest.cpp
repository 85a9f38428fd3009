// Log files read into a line store in pieces: the same lines whatever the pieces, the views'
// breaks and character sets, long lines cut where a view can lay them out, and the limit.
#include "text/LogTextReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using text::LineStore;
using text::LogTextReader;
using Outcome = LogTextReader::Outcome;

// Each line's text and runs (from, to, colour, bold), so styles are compared too.
std::string Dump(const LineStore& store) {
    std::string out;
    for (int n = 0; n < store.LineCount(); ++n) {
        for (const char16_t c : store.LineText(n))
            out += c < 0x80 ? char(c) : '?';
        for (const LineStore::Run& run : store.LineRuns(n))
            out += " [" + std::to_string(run.from) + "," + std::to_string(run.to) + "," +
                   std::to_string(store.Style(run.style).color) +
                   (store.Style(run.style).bold ? "b" : "") + "]";
        out += "|" + std::to_string(store.BreakStyle(n)) + "\n";
    }
    return out;
}

struct Read {
    std::u16string text; // breaks as '\n'
    std::string dump;
    Outcome outcome;
    std::string error;
};

// Pieces of 1 to 7 bytes, or the file in one piece (size 0); the file is given again from its
// start when the reader asks.
Read ReadInPieces(const std::string& file, bool rtf, std::size_t size,
                  std::size_t limit = LogTextReader::DefaultLimit) {
    LineStore store;
    LogTextReader reader(store, rtf, limit);
    std::size_t at = 0;
    for (std::size_t n = 0; !reader.Done(); ++n) {
        const std::size_t length =
            std::min(size == 0 ? file.size() : 1 + n * 3 % size, file.size() - at);
        const bool last = at + length == file.size();
        at = reader.Feed(std::string_view(file).substr(at, length), last) ? at + length : 0;
    }
    return {store.Text(0, store.TextLength(), u'\n'), Dump(store), reader.Result(), reader.Error()};
}

std::string Utf8(std::u16string_view text) {
    return text::richtext::EncodeUtf8(text);
}

TEST(LogTextReader, PlainTextReadsAsTheViewsReadIt) {
    const std::string longLine = std::string(16380, 'a') + " " + std::string(30, 'b');
    const struct {
        std::string file;
        std::u16string text;
    } cases[] = {
        {"a\r\nb\rc\nd\r\n", u"a\nb\nc\nd\n"},
        {"\r\r\n\n", u"\n\n\n"},
        {"\xEF\xBB\xBF"
         "caf\xC3\xA9 \xE2\x80\xA9x \xF0\x9F\x98\x80",
         u"caf\u00e9 \nx \U0001F600"},
        // Not UTF-8, once UTF-8 was read (the byte-order mark too): every byte a character.
        {"\xEF\xBB\xBF"
         "caf\xC3\xA9\xFF",
         u"\u00ef\u00bb\u00bfcaf\u00c3\u00a9\u00ff"},
        {"ascii first\n\xE9t\xE9", u"ascii first\n\u00e9t\u00e9"},
        {"cut \xE2\x82", u"cut \u00e2\u0082"},
        {std::string("nul\0x", 5), std::u16string(u"nul\0x", 5)},
        // Past LongestLine a line goes on in a new one, after the last space before the cut.
        {longLine,
         std::u16string(16381, u'a').replace(16380, 1, u" \n") + std::u16string(30, u'b')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.substr(0, 20));
        for (std::size_t size : {0, 1, 2, 7}) {
            const Read read = ReadInPieces(c.file, false, size);
            EXPECT_EQ(Utf8(read.text), Utf8(c.text)) << size;
            EXPECT_EQ(read.outcome, Outcome::Whole);
        }
    }
    const std::u16string endless = ReadInPieces(std::string(40000, 'z'), false, 0).text;
    EXPECT_EQ(endless, std::u16string(16384, u'z') + u"\n" + std::u16string(16384, u'z') + u"\n" +
                           std::u16string(40000 - 2 * 16384, u'z'));
}

// Paragraphs, colours and the verdict of the RTF reader, whatever the pieces.
TEST(LogTextReader, RtfGivesItsParagraphsAndStylesAndSaysWhenItBrokeOff) {
    const std::string colours = "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf1 red "
                                "{\\b bold}\\cf0  black\\par\\par x\\u10?y\\par}";
    const std::string dump = ReadInPieces(colours, true, 0).dump;
    EXPECT_EQ(ReadInPieces(colours, true, 0).text, u"red bold black\n\nx\ny");
    for (std::size_t size : {1, 3, 7})
        EXPECT_EQ(ReadInPieces(colours, true, size).dump, dump) << size;

    const struct {
        std::string file;
        std::u16string text;
        std::string error;
    } broken[] = {
        {"{\\rtf1 a\\par b", u"a\nb", "Unexpected end of file"},
        {"{\\rtf1 a\\par}\x01junk", u"a", "Data after the end of the document"},
        {"{\\rtf1 a" + std::string(300, '{') + "b", u"a", "Groups nested too deeply"},
    };
    for (const auto& c : broken)
        for (std::size_t size : {0, 2, 5}) {
            const Read read = ReadInPieces(c.file, true, size);
            EXPECT_EQ(read.text, c.text) << c.file.substr(0, 20) << " " << size;
            EXPECT_EQ(read.outcome, Outcome::Damaged);
            EXPECT_EQ(read.error, c.error);
        }
}

// Beyond the limits the oldest lines go, as in a traffic view: what is kept is the file's end,
// whatever the pieces. Two bytes a character and LineCost a line count against the limit.
TEST(LogTextReader, BeyondTheLimitsOnlyTheLastLinesAreKept) {
    std::string file;
    for (int n = 0; n < 1000; ++n)
        file += "line " + std::to_string(1000 + n) + "\n"; // 9 characters and a break
    std::string rtf = "{\\rtf1 ";
    for (int n = 0; n < 1000; ++n)
        rtf += "line " + std::to_string(1000 + n) + "\\par ";
    rtf += "}";
    const std::size_t line = 2 * 10 + LogTextReader::LineCost;
    const struct {
        std::size_t limit, lines, kept;
    } cases[] = {{40 * line + line / 2, LogTextReader::AllLines, 40},
                 {LogTextReader::DefaultLimit, 300, 300},
                 {10 * line, 20, 10}};
    for (const auto& c : cases)
        for (const bool asRtf : {false, true})
            for (std::size_t size : {0, 3}) {
                SCOPED_TRACE(std::to_string(c.kept) + (asRtf ? " rtf " : " plain ") +
                             std::to_string(size));
                LineStore store;
                LogTextReader reader(store, asRtf, c.limit, c.lines);
                const std::string& bytes = asRtf ? rtf : file;
                for (std::size_t at = 0; at < bytes.size();) {
                    const std::size_t length =
                        size == 0 ? bytes.size() : std::min(size, bytes.size() - at);
                    reader.Feed(std::string_view(bytes).substr(at, length),
                                at + length == bytes.size());
                    at += length;
                }
                EXPECT_EQ(reader.Result(), Outcome::Cut);
                // The RTF document's last paragraph has no break after it.
                const std::string tail = file.substr(file.size() - c.kept * 10);
                EXPECT_EQ(Utf8(store.Text(0, store.TextLength(), u'\n')),
                          asRtf ? tail.substr(0, tail.size() - 1) : tail);
            }
    EXPECT_EQ(ReadInPieces(file, false, 3, 1000 * line).outcome, Outcome::Whole);
}

} // namespace
