// Standard output on Windows: the pieces are joined and written with one WriteFile on the
// descriptor's handle, bytes as they are (no text-mode translation). A pipe whose reader went
// away fails the write; there is no signal to block.
#include "cli/OutputPieces.h"

#include <io.h>
#include <string>

#include <windows.h>

namespace cli {

int64_t WritePieces(int fd, const OutputPiece* pieces, int count) {
    std::string joined;
    for (int i = 0; i < count && joined.size() < (size_t(1) << 20); ++i) {
        joined.append(pieces[i].data, pieces[i].size);
    }
    const HANDLE output = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD written = 0;
    if (output == INVALID_HANDLE_VALUE ||
        !WriteFile(output, joined.data(), DWORD(joined.size()), &written, nullptr)) {
        return -1;
    }
    return written;
}

void KeepBrokenOutputQuiet() {}

// The Windows heap keeps freed blocks for the process on its own.
void KeepFreedLineMemory() {}

} // namespace cli
