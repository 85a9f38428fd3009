#pragma once
// RTF reader and writer for the traffic and send views: coloured monospace text, one
// paragraph per line. Standard library only.
//
// Threads: every function is pure (no shared state) and may be called from any thread.
//
// Rules that make round trips exact (Read(Write(d)).document.paragraphs == Normalized(d)):
// - Write emits "\par" after every paragraph, so an empty paragraph survives; Read starts
//   a new paragraph at each "\par" and drops only the empty paragraph after the last one.
// - Read ends a paragraph at "\line", "\sect" and "\row" as well (a view line is a
//   paragraph here); "\page" is ignored, "\cell" reads as a tab.
// - Adjacent runs with equal attributes are one run: Write merges them before writing and
//   Read merges what it reads; empty runs are dropped by both. Compare Normalized() forms.
// - Run text is UTF-16 code units, written as they are: any unit, lone surrogates and
//   control characters included ("\tab" for '\t', "\uN?" from 127 up and below 32).
// - "\'hh" is decoded with the font's "\fcharset" (238: 1250, 204: 1251, 255: 437) or else
//   "\ansicpg": 1252, 1250, 1251, 437 and 850 are known, any other code page reads as
//   Latin-1. "\-" reads as U+00AD, "\~" as U+00A0.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rtf {

struct Color {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

struct Run {
    std::u16string text; // never holds a paragraph break; '\t' allowed
    Color color;         // black when the file gives none
    bool bold = false, italic = false, underline = false;
    friend bool operator==(const Run&, const Run&) = default;
};

struct Paragraph {
    std::vector<Run> runs;
    friend bool operator==(const Paragraph&, const Paragraph&) = default;
};

struct Document {
    std::vector<Paragraph> paragraphs;
    std::string fontName = "Courier New"; // the one font the writer declares
    int fontSizeHalfPoints = 18;          // 9 pt
};

// Standard RTF 1.x; the same document always gives the same bytes.
std::string Write(const Document& doc);

struct ReadResult {
    Document document;
    bool complete = true; // false: malformed input; document holds what was read
    std::string error;
};

// Linear in the input size; never throws on malformed input (std::bad_alloc aside). Groups
// nest at most 256 deep. Bytes after the document's group other than blanks and NULs make
// the result incomplete: they are text the reader did not read. fontName and fontSizeHalfPoints are
// those of the first character when the file gives them, else the defaults. "\cf0", a colour the
// table lacks and an empty table entry ("auto") read as black.
ReadResult Read(std::string_view data);

// The same reading as Read for a file given in pieces as they come from the disk, so a large
// file is never held whole. One file per reader.
class StreamReader {
public:
    StreamReader();
    ~StreamReader();
    StreamReader(const StreamReader&) = delete;
    StreamReader& operator=(const StreamReader&) = delete;

    // The next bytes of the file (a piece may end anywhere, inside a control word too); `last`:
    // the file ends after them.
    void Feed(std::string_view bytes, bool last);
    // Moves out what was read since the last call: the paragraphs that ended (the first of them
    // goes on from the runs given as partial before) and the runs of the paragraph being read,
    // which goes on in the next call. Read's document holds the same paragraphs, the last one
    // there only when it has text.
    void Take(std::vector<Paragraph>& finished, std::vector<Run>& partial);
    // Reading broke off: further bytes are not read.
    bool Stopped() const;
    // After the last piece: the whole file was read. Error() says what was wrong otherwise.
    bool Complete() const;
    const std::string& Error() const;
    // Those of the first character when the file gives them: empty, 0 otherwise.
    std::string FontName() const;
    int FontSizeHalfPoints() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// Paragraphs with empty runs dropped and adjacent equal-attribute runs merged: the form
// Write writes and Read returns.
std::vector<Paragraph> Normalized(const std::vector<Paragraph>& paragraphs);

} // namespace rtf
