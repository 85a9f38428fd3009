#pragma once
// Small builders for RTF documents and fixture access shared by the RTF tests.

#include "text/rtf/Rtf.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace rtftest {

inline rtf::Run MakeRun(std::u16string text, rtf::Color color = {}, bool bold = false,
                        bool italic = false, bool underline = false) {
    rtf::Run run;
    run.text = std::move(text);
    run.color = color;
    run.bold = bold;
    run.italic = italic;
    run.underline = underline;
    return run;
}

inline rtf::Paragraph MakeParagraph(std::vector<rtf::Run> runs) {
    rtf::Paragraph p;
    p.runs = std::move(runs);
    return p;
}

inline std::u16string TextOf(const rtf::Paragraph& p) {
    std::u16string text;
    for (const rtf::Run& run : p.runs)
        text += run.text;
    return text;
}

// The text of each paragraph read.
inline std::vector<std::u16string> Texts(const rtf::ReadResult& r) {
    std::vector<std::u16string> texts;
    for (const rtf::Paragraph& p : r.document.paragraphs)
        texts.push_back(TextOf(p));
    return texts;
}

// Traffic colours: grey prefixes, received and sent data.
inline constexpr rtf::Color kGrey{128, 128, 128};
inline constexpr rtf::Color kRx{0, 0, 200};
inline constexpr rtf::Color kTx{200, 0, 0};
inline constexpr rtf::Color kBlack{0, 0, 0};

// Latin-1 or ASCII test text as UTF-16 code units.
inline std::u16string U16(std::string_view bytes) {
    std::u16string out;
    for (unsigned char c : bytes)
        out += char16_t(c);
    return out;
}

inline std::string FixturePath(const std::string& name) {
    return std::string(OMBRIXA_FIXTURE_DIR) + "/rtf/" + name;
}

inline std::string ReadFixture(const std::string& name) {
    std::ifstream in(FixturePath(name), std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
}

} // namespace rtftest
