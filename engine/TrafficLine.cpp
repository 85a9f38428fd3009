#include "engine/TrafficLine.h"

#include "text/TextCodec.h"

namespace engine {
namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

// "R[hh:nn:ss.zzz]" and "T[hh:nn:ss.zzz]".
constexpr std::size_t StampSize = 15;

bool IsEscape(std::string_view typed, std::size_t at) {
    return typed[at] == '\\' && at + 1 < typed.size() &&
           (typed[at + 1] == 'r' || typed[at + 1] == 'n');
}

} // namespace

std::size_t TrafficData::Size() const {
    if (Hex) {
        return text::HexPairsLength(Bytes.size(), Separator);
    }
    return Typed.empty() ? Bytes.size() : Typed.size();
}

char TrafficData::At(std::size_t position) const {
    if (!Hex) {
        return Typed.empty() ? Bytes[position] : Typed[position];
    }
    const std::size_t step = 2 + Separator.size();
    const std::size_t within = position % step;
    if (within >= 2) {
        return Separator[within - 2];
    }
    const auto byte = static_cast<unsigned char>(Bytes[position / step]);
    return HexDigits[within == 0 ? byte >> 4 : byte & 15];
}

std::string_view TrafficData::Shown(std::string& scratch) const {
    if (!Hex) {
        return Typed.empty() ? std::string_view(Bytes) : std::string_view(Typed);
    }
    scratch.clear();
    text::AppendHexPairs(scratch, Bytes, Separator);
    return scratch;
}

std::string TrafficData::Text() const {
    if (!Hex) {
        return Typed.empty() ? Bytes : Typed;
    }
    return text::BytesToHexPairs(Bytes, Separator);
}

TrafficData TrafficData::Front(std::size_t count) const {
    TrafficData front{Bytes.substr(0, count), Hex, Separator, {}};
    if (!Typed.empty()) {
        std::size_t at = 0;
        for (std::size_t made = 0; made < count && at < Typed.size(); ++made) {
            at += IsEscape(Typed, at) ? 2 : 1;
        }
        front.Typed = Typed.substr(0, at);
    }
    return front;
}

std::optional<TrafficData> SendDataOf(std::string_view text, bool hex) {
    if (hex) {
        const std::string pairs = text::NormalizeHex(text);
        if (!text::IsHexText(pairs)) {
            return std::nullopt;
        }
        return TrafficData::Of(text::HexToBytes(pairs), true);
    }
    TrafficData data = TrafficData::Of(text::UnescapeText(text), false);
    if (data.Bytes.size() != text.size()) {
        data.Typed = text; // an escape made one byte of two characters
    }
    return data;
}

std::size_t TrafficLine::TextSize() const {
    return StampSize + Data.Size();
}

bool TrafficLine::operator==(const TrafficLine& other) const {
    return Way == other.Way && Time.Hour == other.Time.Hour && Time.Minute == other.Time.Minute &&
           Time.Second == other.Time.Second && Time.Millisecond == other.Time.Millisecond &&
           Data == other.Data;
}

std::string FormatTrafficLine(const TrafficLine& line, std::size_t more) {
    std::string text =
        text::MakeTrafficLine(line.Received() ? 'R' : 'T', line.Time, {}, line.Data.Size() + more);
    if (line.Data.Hex) {
        text::AppendHexPairs(text, line.Data.Bytes, line.Data.Separator);
    } else {
        text += line.Data.Typed.empty() ? line.Data.Bytes : line.Data.Typed;
    }
    return text;
}

} // namespace engine
