// Auto save with a folder that takes no file: long hex lines are staged and handed over as the
// pump does, into a folder that does not exist, so every batch waits for the writer. Prints the
// lines and bytes waiting and the memory the process holds as the lines arrive, the peak, and
// at the end (the folder made, everything written) how many lines had to go.
//
//   bench_autosave_memory [lines] [bytes per line] [lines per file]
// Defaults: 60000 lines of 4096 bytes (hex pairs, as the receive view shows them), a file every
// 1000 lines: about 1.5 GB of line text as the stage holds it.

#include "base/Clock.h"
#include "bench/ProcStatus.h"
#include "traffic/AutoSave.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    const long lines = argc > 1 ? std::atol(argv[1]) : 60000;
    const long bytesPerLine = argc > 2 ? std::atol(argv[2]) : 4096;
    const long perFile = argc > 3 ? std::atol(argv[3]) : 1000;
    namespace fs = std::filesystem;
    const fs::path root =
        fs::temp_directory_path() / ("autosave-memory-" + std::to_string(::getpid()));
    const fs::path folder = root / "not-there-yet";

    std::u16string data;
    for (long i = 0; i < bytesPerLine; ++i)
        data += i + 1 < bytesPerLine ? u"7E " : u"7E";
    data += u'\n';

    traffic::AutoSaver saver(base::SystemClock());
    std::printf("%10s %12s %10s %12s %10s\n", "lines fed", "MB fed", "waiting", "MB waiting",
                "RSS MB");
    double fedMb = 0;
    for (long i = 1; i <= lines; ++i) {
        saver.Stage(u"[12:00:00.000] ", 0x808080);
        saver.Stage(data, 0xC80000);
        fedMb += double((15 + data.size()) * sizeof(char16_t)) / 1048576.0;
        if (i % perFile == 0)
            saver.HandOver(folder.string());
        if (i % (lines / 10 > 0 ? lines / 10 : 1) == 0)
            std::printf("%10ld %12.0f %10zu %12.1f %10.0f\n", i, fedMb, saver.WaitingLines(),
                        double(saver.WaitingBytes()) / 1048576.0, bench::StatusMb("VmRSS"));
    }
    std::printf("peak RSS %.0f MB\n", bench::StatusMb("VmHWM"));

    fs::create_directories(folder);
    const traffic::AutoSaver::Left left = saver.WriteAll(folder.string());
    std::printf("written with %zu lines left\n", left.lines);
    for (const traffic::AutoSaveReport& report : saver.TakeReports())
        std::printf("report: %s\n", report.text.c_str());
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
