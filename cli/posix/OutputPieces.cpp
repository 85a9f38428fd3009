// Standard output on POSIX systems: writev, with SIGPIPE blocked in the writing thread.
#include "cli/OutputPieces.h"

#include <cerrno>
#include <csignal>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <pthread.h>
#include <sys/uio.h>

namespace cli {

int64_t WritePieces(int fd, const OutputPiece* pieces, int count) {
    constexpr int MaxPieces = 256;
    iovec vectors[MaxPieces];
    count = count < MaxPieces ? count : MaxPieces;
    for (int i = 0; i < count; ++i) {
        vectors[i].iov_base = const_cast<char*>(pieces[i].data);
        vectors[i].iov_len = pieces[i].size;
    }
    for (;;) {
        const ssize_t written = ::writev(fd, vectors, count);
        if (written >= 0 || errno != EINTR) {
            return written;
        }
    }
}

void KeepBrokenOutputQuiet() {
    // A reader that went away makes a write fail with EPIPE instead of ending the process.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
}

void KeepFreedLineMemory() {
#ifdef __GLIBC__
    // glibc hands an arena's free top back to the system once it passes the trim threshold
    // (128 KiB by default), so nearly every batch the writer freed was faulted in again.
    mallopt(M_TRIM_THRESHOLD, 4 << 20);
#endif
}

} // namespace cli
