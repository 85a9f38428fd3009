/*
 * Ties the fuzz targets' names to the functions that run them, in one compile-time table.
 */
#include "fuzz/FuzzTargets.h"

#include <array>

namespace fuzz {

std::span<const Target> Targets() {
    // Static, because the returned span only points into the array.
    static constexpr std::array targets = {
        Target{"rtf", RtfRoundTrip},
#ifndef _WIN32
        Target{"telnet", TelnetChunks},
        Target{"rfc2217", Rfc2217Server},
#endif
        Target{"codec", TextCodec},
        Target{"checksum", ChecksumsAndConversions},
        Target{"settings", SettingsDrivenEngine},
    };
    return targets;
}

} // namespace fuzz
