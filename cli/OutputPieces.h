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

// Process-wide, before the monitor starts: the receive thread makes the lines and the monitor
// their texts, and other threads free them a batch at a time. Freed memory stays with the
// allocator for the next lines instead of going back to the system after each batch, which had
// the threads that make them fault the same pages in again for every batch a fast device sent.
void KeepFreedLineMemory();

} // namespace cli
