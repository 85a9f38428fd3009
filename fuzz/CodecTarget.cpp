// The traffic codec on any text: hex pairs and bytes convert both ways, the view's characters
// give back their bytes, decimal numbers read as a plain reading of their digits says, and the
// other conversions take any text.

#include "fuzz/FuzzTargets.h"
#include "fuzz/Reference.h"
#include "text/TextCodec.h"

namespace fuzz {
namespace {

// The bytes the view's characters stand for: every line break (CR LF, a lone CR or LF) is CR.
std::string BreaksAsCr(std::string_view bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        out += bytes[i] == '\n' ? '\r' : bytes[i];
    }
    return out;
}

template <typename Int>
Verdict CheckDecimal(std::string_view text, Int (*convert)(std::string_view)) {
    const std::optional<Int> expected = ReferenceDecimal<Int>(text);
    try {
        const Int value = convert(text);
        if (!expected || *expected != value)
            return "a decimal reads other than its digits say: \"" + std::string(text) + "\"";
    } catch (const text::EConvertError&) {
        if (expected)
            return "a decimal number is refused: \"" + std::string(text) + "\"";
    }
    return {};
}

} // namespace

Verdict TextCodec(const uint8_t* data, size_t size) {
    const std::string_view text = AsText(data, size);
    const std::string hex = text::CharsToHex(text);
    if (text::HexToBytes(hex) != text)
        return "HexToBytes(CharsToHex(x)) is not x";
    if (text::HexToBytes(text::BytesToHexPairs(text)) != text)
        return "HexToBytes(BytesToHexPairs(x)) is not x";
    if (size > 0 && !text::IsHexText(hex))
        return "CharsToHex gives text that is not hex";
    if (text::CountHexBytes(hex, 2) != int(size))
        return "CountHexBytes of CharsToHex(x) is not the size of x";
    if (text::FromDisplayText(text::ToDisplayText(text)) != BreaksAsCr(text))
        return "the view's characters do not give back their bytes";
    const std::string normal = text::NormalizeHex(text);
    if (text::NormalizeHex(normal) != normal)
        return "NormalizeHex changes its own result";
    if (Verdict v = CheckDecimal<int32_t>(text, text::DecimalToInt32); !v.empty())
        return v;
    if (Verdict v = CheckDecimal<int64_t>(text, text::DecimalToInt64); !v.empty())
        return v;

    // Any text, for the sanitizers.
    (void)text::UnescapeText(text);
    (void)text::HexToVisibleChars(text);
    (void)text::RemoveSpaces(text);
    (void)text::StripTrailingCR(text);
    (void)text::BinaryTextToInt(text.substr(0, 64));
    (void)text::CountHexBytes(text, 1);
    try {
        (void)text::HexToBinaryText(text.substr(0, 256));
    } catch (const text::EConvertError&) {
    }
    return {};
}

} // namespace fuzz
