#pragma once
// The fuzz targets: each takes one input of any bytes, drives one parser or engine part with it
// and checks properties that must hold for every input. The libFuzzer programs (fuzz/*Main.cpp,
// built with OMBRIXA_FUZZ) call them, and so does the replay test, which runs every file kept in
// tests/fuzz/corpus/<name>/ on every build. Standard library only.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fuzz {

// What a target says of one input: empty when every property held, else which one failed and
// how. Faults the sanitizers see end the program instead.
using Verdict = std::string;

struct Target {
    std::string_view name; // also the corpus folder's name
    Verdict (*run)(const uint8_t* data, size_t size);
};

// Every target of this build (the Telnet and RFC 2217 ones where the network ports are built:
// POSIX systems).
std::span<const Target> Targets();

Verdict RtfRoundTrip(const uint8_t* data, size_t size);
Verdict TelnetChunks(const uint8_t* data, size_t size);
Verdict Rfc2217Server(const uint8_t* data, size_t size);
Verdict TextCodec(const uint8_t* data, size_t size);
Verdict ChecksumsAndConversions(const uint8_t* data, size_t size);
Verdict SettingsDrivenEngine(const uint8_t* data, size_t size);

// The input as text, one char per byte.
inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace fuzz
