// Writes the plain subset of RTF 1.x that the traffic views need: one monospace font, a
// colour table, bold/italic/underline and paragraphs. Every character outside printable
// ASCII is written as "\uN?" so the file is 7-bit clean and does not depend on a code page.
#include "text/rtf/CodePages.h"
#include "text/rtf/Rtf.h"

#include <algorithm>
#include <unordered_map>

namespace rtf {

namespace {

bool SameAttributes(const Run& a, const Run& b) {
    return a.color == b.color && a.bold == b.bold && a.italic == b.italic &&
           a.underline == b.underline;
}

uint32_t Key(const Color& c) {
    return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
}

void AppendInt(std::string& out, long value) {
    out += std::to_string(value);
}

void AppendText(std::string& out, std::u16string_view text) {
    for (char16_t c : text) {
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(c);
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            // RTF parameters are signed 16-bit: units above 32767 are written negative.
            out += "\\u";
            AppendInt(out, c > 32767 ? long(c) - 65536 : long(c));
            out += '?';
        }
    }
}

// Font names are UTF-8 here and end at ';' in the font table, so that character is written
// as a byte escape.
void AppendFontName(std::string& out, std::string_view name) {
    std::u16string text = Utf8ToUtf16(name);
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u';') {
            AppendText(out, std::u16string_view(text).substr(start, i - start));
            if (i < text.size())
                out += "\\'3b";
            start = i + 1;
        }
    }
}

} // namespace

std::vector<Paragraph> Normalized(const std::vector<Paragraph>& paragraphs) {
    std::vector<Paragraph> result;
    result.reserve(paragraphs.size());
    for (const Paragraph& p : paragraphs) {
        Paragraph& q = result.emplace_back();
        for (const Run& run : p.runs) {
            if (run.text.empty())
                continue;
            if (!q.runs.empty() && SameAttributes(q.runs.back(), run))
                q.runs.back().text += run.text;
            else
                q.runs.push_back(run);
        }
    }
    return result;
}

std::string Write(const Document& doc) {
    // Colour table in order of first use, so equal documents give equal bytes. Index 0 is
    // the "auto" entry; black is listed explicitly because "auto" follows the reader's
    // theme.
    std::vector<Color> colors;
    std::unordered_map<uint32_t, long> colorIndex; // RGB -> table index
    for (const Paragraph& p : doc.paragraphs)
        for (const Run& run : p.runs)
            if (!run.text.empty() &&
                colorIndex.try_emplace(Key(run.color), colors.size() + 1).second)
                colors.push_back(run.color);

    std::string out =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fmodern\\fcharset0 ";
    AppendFontName(out, doc.fontName);
    out += ";}}\r\n{\\colortbl ;";
    for (const Color& c : colors) {
        out += "\\red";
        AppendInt(out, c.r);
        out += "\\green";
        AppendInt(out, c.g);
        out += "\\blue";
        AppendInt(out, c.b);
        out += ';';
    }
    out += "}\r\n\\viewkind4\\uc1\\pard\\plain\\f0\\fs";
    AppendInt(out, std::clamp(doc.fontSizeHalfPoints, 1, 3276));
    out += ' ';

    // Attributes carry across paragraphs in RTF, so only changes are written.
    long current = -1;
    bool bold = false, italic = false, underline = false;
    for (const Paragraph& p : doc.paragraphs) {
        for (const Run& run : p.runs) {
            if (run.text.empty())
                continue;
            const long index = colorIndex.at(Key(run.color));
            std::string words;
            if (index != current) {
                words += "\\cf";
                AppendInt(words, index);
                current = index;
            }
            if (run.bold != bold)
                words += run.bold ? "\\b" : "\\b0";
            if (run.italic != italic)
                words += run.italic ? "\\i" : "\\i0";
            if (run.underline != underline)
                words += run.underline ? "\\ul" : "\\ul0";
            bold = run.bold;
            italic = run.italic;
            underline = run.underline;
            if (!words.empty()) {
                out += words;
                out += ' ';
            }
            AppendText(out, run.text);
        }
        out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}

} // namespace rtf
