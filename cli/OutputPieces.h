#pragma once
// How the output writer's thread puts bytes on standard output: a gathered write of several
// pieces, and a broken output (its reader went away) reported as a failed write, never as the
// end of the process. cli/posix and cli/win32 implement it. The writer's thread only.

#include <cstddef>
#include <cstdint>

namespace cli {

struct OutputPiece {
    const char* data;
    size_t size;
};

// Writes the pieces in order as far as the output takes them in one call: the number of bytes
// written, or -1 when the output refused them.
int64_t WritePieces(int fd, const OutputPiece* pieces, int count);

// For the calling thread: a write to an output whose reader went away fails instead of ending
// the process.
void KeepBrokenOutputQuiet();

} // namespace cli
