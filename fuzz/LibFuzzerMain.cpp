// libFuzzer's entry for the target named OMBRIXA_FUZZ_TARGET: a property that fails ends the
// program like a crash, so libFuzzer keeps the input.

#include "fuzz/FuzzTargets.h"

#include <cstdio>
#include <cstdlib>

namespace {

const fuzz::Target& ThisTarget() {
    static const fuzz::Target* const target = [] {
        for (const fuzz::Target& t : fuzz::Targets())
            if (t.name == OMBRIXA_FUZZ_TARGET)
                return &t;
        std::fprintf(stderr, "no fuzz target named %s\n", OMBRIXA_FUZZ_TARGET);
        std::abort();
    }();
    return *target;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::Verdict verdict = ThisTarget().run(data, size);
    if (!verdict.empty()) {
        std::fprintf(stderr, "fuzz target %s: %s\n", OMBRIXA_FUZZ_TARGET, verdict.c_str());
        std::abort();
    }
    return 0;
}
