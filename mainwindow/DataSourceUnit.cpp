/*
 * Loads and saves the settings record, as a raw memory image, and the send editor's contents in a
 * folder of the user's own. Reads tell a missing file from a failed one. Writes go to a temporary
 * file that is then renamed over the target, so a save broken off before the rename leaves the old
 * file whole. LoadSettingsRecord settles the folder and prepares a local record completely before
 * it assigns the global Settings, which StoreSettingsRecord writes back.
 */
#include "mainwindow/DataSourceUnit.h"

#include "platform/rtf/Rtf.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

alignas(8) TSettingsRecord Settings{};
// Empty until LoadSettingsRecord or the first call of Folder fills it; the file paths are built
// from it.
std::string DataFolder;

namespace {

namespace fs = std::filesystem;

// The error number comes as an argument, read before the string building here can change errno.
FileStatus Failure(std::string_view what, const fs::path& file, int error) {
    return {FileStatus::Failed,
            std::string(what) + " \"" + file.string() + "\": " + std::strerror(error)};
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Gives up ownership, so the destructor does not close the descriptor a second time.
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Reads at most `limit` bytes from the start of `file`. Only regular files are read: a folder or
// a FIFO named like our file must not block or confuse the start-up.
FileStatus ReadPrefix(const fs::path& file, std::size_t limit, std::string& bytes) {
    bytes.clear();
    // O_NONBLOCK lets the open of a FIFO return without a writer. The type is then checked on the
    // open descriptor, so the file checked is the file read.
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0)
        return errno == ENOENT ? FileStatus{FileStatus::Missing, {}}
                               : Failure("Cannot open", file, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return Failure("Cannot read", file, errno);
    if (S_ISDIR(st.st_mode))
        return Failure("Cannot read", file, EISDIR);
    if (!S_ISREG(st.st_mode))
        return {FileStatus::Failed, "Cannot read \"" + file.string() + "\": not a regular file"};
    std::vector<char> chunk(64 * 1024);
    while (bytes.size() < limit) {
        // With a limit of 100000, a full first read of 65536 bytes leaves at most 34464 for the
        // next.
        std::size_t want = std::min(chunk.size(), limit - bytes.size());
        ssize_t got = ::read(fd.get(), chunk.data(), want);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Failure("Cannot read", file, errno);
        }
        if (got == 0)
            break;
        bytes.append(chunk.data(), std::size_t(got));
    }
    return {};
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // pw_dir points into buffer; the return copies it into a string before buffer is freed.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir)
        return found->pw_dir;
    return {};
}

const std::string& Folder() {
    if (DataFolder.empty())
        DataFolder = BuildDataFolder();
    return DataFolder;
}

} // namespace

// Empty when XDG_DATA_HOME is not usable and no home folder is found.
std::string LocalAppDataFolder() {
    // Relative values are ignored, as the XDG base directory rules ask.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return xdg;
    std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.local/share";
}

std::string BuildDataFolder() {
    return LocalAppDataFolder() + "/Kestrova/Ombrixa";
}

std::filesystem::path DataFilePath() {
    return fs::path(Folder()) / "data";
}
std::filesystem::path SendFilePath() {
    return fs::path(Folder()) / "send";
}

FileStatus ReadWholeFile(const std::filesystem::path& file, std::string& bytes) {
    return ReadPrefix(file, std::string::npos, bytes);
}

FileStatus WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return Failure("Cannot create the folder", folder, ec.value());

    // Unique per process and call: several copies of the program share the folder.
    static std::atomic<unsigned> counter{0};
    // Placed in the target's own folder because rename cannot move a file across file systems.
    const fs::path temp =
        folder / (file.filename().string() + ".tmp." + std::to_string(::getpid()) + "." +
                  std::to_string(counter.fetch_add(1)));
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
    if (fd.get() < 0)
        return Failure("Cannot write", temp, errno);
    // The caller's errno is passed by value, so the close and unlink here cannot replace the error
    // that gets reported.
    auto fail = [&](std::string_view what, const fs::path& which, int error) {
        if (fd.get() >= 0)
            ::close(fd.release());
        ::unlink(temp.c_str());
        return Failure(what, which, error);
    };
    // A file the user restricted keeps its permissions.
    struct stat old {};
    if (::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd.get(), old.st_mode & 07777);
    // write may take only part of the bytes; the loop goes on from where it stopped.
    for (std::size_t done = 0; done < bytes.size();) {
        ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail("Cannot write", file, errno);
        }
        done += std::size_t(n);
    }
    // The data must be on disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (::fsync(fd.get()) != 0)
        return fail("Cannot write", file, errno);
    // Released before the close, so neither fail nor the destructor closes it again. close can
    // still report a write error, hence the check.
    if (::close(fd.release()) != 0)
        return fail("Cannot write", file, errno);
    if (::rename(temp.c_str(), file.c_str()) != 0)
        return fail("Cannot replace", file, errno);
    // Make the rename itself durable; a failure here loses nothing already written.
    if (Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir.get() >= 0)
        ::fsync(dir.get());
    return {};
}

// A file shorter than size fills only the front of the buffer and the rest keeps the caller's
// values; bytes beyond size are not read. On failure the buffer is untouched.
FileStatus LoadSettings(void* buffer, std::size_t size, const std::filesystem::path& file) {
    std::string bytes;
    FileStatus status = ReadPrefix(file, size, bytes);
    if (status.ok())
        std::memcpy(buffer, bytes.data(), bytes.size());
    return status;
}

// The memory layout is the file format: moving or resizing a field changes the meaning of files
// already saved.
FileStatus StoreSettings(const void* buffer, std::size_t size, const std::filesystem::path& file) {
    return WriteFileAtomically(file, std::string_view(static_cast<const char*>(buffer), size));
}

// Sets only the fields that differ from zero, so it expects a zeroed record.
void ApplyFreshSettings(TSettingsRecord& r) {
    r.BaudIndex = 7;     // "9600"
    r.DataBitsIndex = 3; // "8"
    r.TextColor = 0x008000;
    r.ShowTime = 1;
    r.ShowSending = 1;
    r.ShowReceiving = 1;
    r.ReadInterval = 20;
    r.WriteTotalMultiplier = 100;
    r.WriteTotalConstant = 1000;
    r.SendWindowVisible = 1;
    r.FindWindowVisible = 1;
    r.SendWindowColor = 0xF0F0F0;
    r.ReceiveWindowColor = 0xE6E6E6;
    r.SearchWindowColor = 0xE6E6E6;
    r.ReceiveFontColor = 0xC80000;
    r.SendFontColor = 0x0000C8;
    r.AutoSaveLines = 10000;
    r.SendDockSide = 1;
    r.SendDockWidth = 250;
    r.SendDockHeight = 596;
    r.FindDockSide = 4;
    r.FindDockWidth = 923;
    r.FindDockHeight = 112;
    r.MainWidth = 923;
    r.MainHeight = 587;
    r.MainLeft = 70;
    r.MainTop = 59;
    r.AutoClearEnabled = 1;
    r.AutoClearLines = 2000;
    r.AutoClearKeepLines = 1000;
}

void CorrectTimeouts(TSettingsRecord& r) {
    // Unsigned comparisons: a negative value stored by an older dialog counts as huge.
    auto limit = [](uint32_t& field, uint32_t maximum, uint32_t replacement) {
        if (LoadShared(field) > maximum)
            StoreShared(field, replacement);
    };
    // A ReadInterval of 1000 stays, while 1001 becomes 20, not 1000.
    limit(r.ReadInterval, 1000, 20);
    limit(r.ReadTotalMultiplier, 200, 0);
    limit(r.ReadTotalConstant, 2000, 0);
    limit(r.WriteTotalMultiplier, 200, 100);
    limit(r.WriteTotalConstant, 2000, 1000);
}

FileStatus LoadSettingsRecord() {
    DataFolder = BuildDataFolder();
    std::error_code folderError;
    fs::create_directories(DataFolder, folderError);

    // Zeroed first, so fields beyond the end of a shorter file read as 0.
    TSettingsRecord record{};
    FileStatus status = LoadSettings(&record, sizeof record, DataFilePath());
    // A file that exists but cannot be read gives the same usable start as no file at all;
    // the caller reports it.
    if (!status.ok())
        ApplyFreshSettings(record);
    CorrectTimeouts(record);
    // Receiving is shown at every start, whatever the file says.
    record.ShowReceiving = 1;
    Settings = record;

    // A failed read keeps its own message; a folder error replaces only success or Missing.
    if (folderError && status.kind != FileStatus::Failed)
        status = Failure("Cannot create the folder", DataFolder, folderError.value());
    return status;
}

FileStatus StoreSettingsRecord() {
    return StoreSettings(&Settings, sizeof Settings, DataFilePath());
}

FileStatus LoadSendFile(platform::IRichEdit& editor, const std::filesystem::path& file) {
    std::string bytes;
    FileStatus status = ReadWholeFile(file, bytes);
    if (!status.ok())
        return status;
    // The leading bytes alone choose the format, so an empty file loads as plain text.
    if (bytes.starts_with("{\\rtf")) {
        // Checked before touching the editor, so a damaged file leaves it as it was.
        rtf::ReadResult parsed = rtf::Read(bytes);
        if (!parsed.complete)
            return {FileStatus::Failed, "Cannot read \"" + file.string() + "\": " + parsed.error};
        editor.LoadFromBytes(bytes, true);
        editor.SetPlainTextMode(false);
    } else {
        editor.LoadFromBytes(bytes, false);
        editor.SetPlainTextMode(true);
    }
    return status;
}

// No format flag is stored beside the bytes; LoadSendFile recognises the format from their start.
FileStatus StoreSendFile(const platform::IRichEdit& editor, const std::filesystem::path& file) {
    return WriteFileAtomically(file, editor.SaveToBytes());
}
