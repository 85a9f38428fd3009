// The Telnet reader on any stream: fed whole, and fed in chunks of 0 to 8 bytes, it gives the
// same data bytes and the same commands in the same order.

#include "fuzz/FuzzTargets.h"
#include "port/net/TelnetReader.h"

#include <algorithm>
#include <vector>

namespace fuzz {
namespace {

using port::net::TelnetReader;

// Every command the reader reports, as one line of text.
class Recorder final : public TelnetReader::Handler {
public:
    std::vector<std::string> calls;
    bool bodyTooLong = false;

    void Negotiation(uint8_t verb, uint8_t option) override {
        calls.push_back("N " + std::to_string(verb) + " " + std::to_string(option));
    }
    void Subnegotiation(uint8_t option, std::string_view body) override {
        bodyTooLong = bodyTooLong || body.size() > TelnetReader::MaxSubnegotiation;
        calls.push_back("S " + std::to_string(option) + " " + std::string(body));
    }
};

} // namespace

// The first byte chooses the chunk sizes; the rest is the stream.
Verdict TelnetChunks(const uint8_t* data, size_t size) {
    if (size == 0)
        return {};
    const uint8_t* stream = data + 1;
    const size_t length = size - 1;

    TelnetReader whole;
    std::string wholeData;
    Recorder wholeCalls;
    whole.Feed(stream, length, wholeData, wholeCalls);

    TelnetReader chunked;
    std::string chunkedData;
    Recorder chunkedCalls;
    uint32_t seed = data[0] * 2654435761u + 1;
    for (size_t at = 0; at < length;) {
        seed = seed * 1103515245u + 12345u;
        const size_t chunk = std::min<size_t>((seed >> 16) % 9, length - at);
        chunked.Feed(stream + at, chunk, chunkedData, chunkedCalls);
        at += chunk;
    }

    if (wholeCalls.bodyTooLong || chunkedCalls.bodyTooLong)
        return "a subnegotiation body is longer than the reader keeps";
    if (chunkedData != wholeData)
        return "the data bytes differ when the stream comes in chunks";
    if (chunkedCalls.calls != wholeCalls.calls)
        return "the commands differ when the stream comes in chunks";
    if (wholeData.size() > length)
        return "more data bytes than the stream held";
    return {};
}

} // namespace fuzz
