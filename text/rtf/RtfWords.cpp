/*
 * Maps the control words the reader acts on to the action each stands for. `ControlWord` looks a
 * name up here and switches on the `Word` it finds; a name that is absent becomes `Word::Unknown`
 * and changes no formatting or text. Words that differ in RTF but come to the same thing in plain
 * text share one action, so handling another synonym takes only an entry here.
 */
#include "text/rtf/RtfWords.h"

namespace rtf {

const std::unordered_map<std::string_view, WordInfo>& Words() {
    static const std::unordered_map<std::string_view, WordInfo> words = [] {
        // The keys are views, not copies. They stay valid because they point at string literals; a
        // name put together at run time would dangle.
        std::unordered_map<std::string_view, WordInfo> w;
        // Each of these turns the current group's destination to `Skip`, so its text is dropped
        // until the closing brace restores the saved state.
        for (std::string_view name : {"stylesheet", "info",         "pict",
                                      "object",     "header",       "headerl",
                                      "headerr",    "headerf",      "footer",
                                      "footerl",    "footerr",      "footerf",
                                      "footnote",   "annotation",   "fldinst",
                                      "filetbl",    "listtable",    "listoverridetable",
                                      "revtbl",     "rsidtbl",      "generator",
                                      "xmlnstbl",   "themedata",    "colorschememapping",
                                      "datastore",  "latentstyles", "nonshppict",
                                      "bkmkstart",  "bkmkend",      "txe",
                                      "xe",         "tc",           "atnid",
                                      "atnauthor",  "userprops",    "pgdsctbl",
                                      "ftnsep",     "ftnsepc",      "ftncn",
                                      "aftnsep",    "aftnsepc",     "aftncn",
                                      "template",   "comment",      "pntxta",
                                      "pntxtb",     "mmathPr",      "shpinst",
                                      "sp"})
            w[name] = {Word::Skip};
        w["fonttbl"] = {Word::FontTable};
        w["colortbl"] = {Word::ColorTable};
        w["ansi"] = {Word::Ansi};
        w["mac"] = {Word::Mac};
        w["pc"] = {Word::Pc};
        w["pca"] = {Word::Pca};
        w["ansicpg"] = {Word::AnsiCodePage};
        w["deff"] = {Word::DefaultFont};
        w["f"] = {Word::Font};
        w["fcharset"] = {Word::FontCharset};
        w["fs"] = {Word::FontSize};
        w["cf"] = {Word::ColorIndex};
        w["red"] = {Word::Red};
        w["green"] = {Word::Green};
        w["blue"] = {Word::Blue};
        w["b"] = {Word::Bold};
        w["i"] = {Word::Italic};
        for (std::string_view name :
             {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth",
              "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw",
              "ulwave"})
            w[name] = {Word::Underline};
        w["ulnone"] = {Word::UnderlineNone};
        w["plain"] = {Word::Plain};
        for (std::string_view name : {"par", "line", "sect", "row", "nestrow"})
            w[name] = {Word::Par};
        // Table cells become tabs and rows become paragraphs, so "a\cell b\cell\row" reads as a,
        // tab, b, tab, then a paragraph end.
        for (std::string_view name : {"tab", "cell", "nestcell"})
            w[name] = {Word::Tab};
        w["u"] = {Word::Unicode};
        w["uc"] = {Word::UnicodeSkip};
        w["bin"] = {Word::Bin};
        // The second value goes to `Emit` as a single UTF-16 unit, so a character above U+FFFF
        // would not fit here.
        w["emdash"] = {Word::Char, 0x2014};
        w["endash"] = {Word::Char, 0x2013};
        w["emspace"] = {Word::Char, 0x2003};
        w["enspace"] = {Word::Char, 0x2002};
        w["qmspace"] = {Word::Char, 0x2005};
        w["bullet"] = {Word::Char, 0x2022};
        w["lquote"] = {Word::Char, 0x2018};
        w["rquote"] = {Word::Char, 0x2019};
        w["ldblquote"] = {Word::Char, 0x201C};
        w["rdblquote"] = {Word::Char, 0x201D};
        w["zwj"] = {Word::Char, 0x200D};
        w["zwnj"] = {Word::Char, 0x200C};
        return w;
    }();
    return words;
}

} // namespace rtf
