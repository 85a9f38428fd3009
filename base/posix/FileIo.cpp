// Reading and atomically replacing our files with POSIX calls.
#include "base/Files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace base {

namespace {

namespace fs = std::filesystem;

// The longest name of a folder entry the file systems we meet allow (NAME_MAX).
constexpr std::size_t TempNameMax = 255;

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

} // namespace

FileStatus ReadFilePrefix(const fs::path& file, std::size_t limit, std::string& bytes) {
    bytes.clear();
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        return errno == ENOENT ? FileStatus{FileStatus::Missing, {}}
                               : FileFailure("Cannot open", file, errno);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        return FileFailure("Cannot read", file, errno);
    }
    if (S_ISDIR(st.st_mode)) {
        return FileFailure("Cannot read", file, EISDIR);
    }
    if (!S_ISREG(st.st_mode)) {
        return {FileStatus::Failed, "Cannot read \"" + file.string() + "\": not a regular file"};
    }
    std::vector<char> chunk(64 * 1024);
    while (bytes.size() < limit) {
        std::size_t want = std::min(chunk.size(), limit - bytes.size());
        ssize_t got = ::read(fd.get(), chunk.data(), want);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return FileFailure("Cannot read", file, errno);
        }
        if (got == 0) {
            break;
        }
        bytes.append(chunk.data(), std::size_t(got));
    }
    return {};
}

FileStatus WriteFileAtomically(const fs::path& file, std::string_view bytes) {
    if (file.filename().string().size() > TempNameMax) {
        return FileFailure("Cannot write", file, ENAMETOOLONG);
    }
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        return FileFailure("Cannot create the folder", folder, ec.value());
    }

    // Unique per process and call: several copies of the program share the folder. A name that
    // just fits the system's limit is shortened for its temporary file, which would not.
    static std::atomic<unsigned> counter{0};
    const std::string tag =
        ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1));
    std::string name = file.filename().string();
    if (name.size() + tag.size() > TempNameMax) {
        name.resize(TempNameMax > tag.size() ? TempNameMax - tag.size() : 0);
    }
    const fs::path temp = folder / (name + tag);
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
    if (fd.get() < 0) {
        return FileFailure("Cannot write", temp, errno);
    }
    auto fail = [&](std::string_view what, const fs::path& which, int error) {
        if (fd.get() >= 0) {
            ::close(fd.release());
        }
        ::unlink(temp.c_str());
        return FileFailure(what, which, error);
    };
    struct stat old {};
    if (::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(fd.get(), old.st_mode & 07777);
    }
    for (std::size_t done = 0; done < bytes.size();) {
        ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail("Cannot write", file, errno);
        }
        done += std::size_t(n);
    }
    if (::fsync(fd.get()) != 0) {
        return fail("Cannot write", file, errno);
    }
    if (::close(fd.release()) != 0) {
        return fail("Cannot write", file, errno);
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        return fail("Cannot replace", file, errno);
    }
    // Make the rename itself durable; a failure here loses nothing already written.
    if (Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir.get() >= 0) {
        ::fsync(dir.get());
    }
    return {};
}

FileStatus WriteNewFile(const fs::path& file, std::string_view bytes, bool& nameTaken) {
    nameTaken = false;
    // O_EXCL: several copies of the program may save into one folder at the same second.
    Fd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
    if (fd.get() < 0) {
        nameTaken = errno == EEXIST;
        return FileFailure("Cannot write", file, errno);
    }
    auto fail = [&](int error) {
        if (fd.get() >= 0) {
            ::close(fd.release());
        }
        ::unlink(file.c_str()); // ours: created above; a full disk gets its space back
        return FileFailure("Cannot write", file, error);
    };
    for (std::size_t done = 0; done < bytes.size();) {
        ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(errno);
        }
        done += std::size_t(n);
    }
    if (::fsync(fd.get()) != 0) {
        return fail(errno);
    }
    if (::close(fd.release()) != 0) {
        return fail(errno);
    }
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir.get() >= 0) {
        ::fsync(dir.get());
    }
    return {};
}

FileStatus MoveAside(const fs::path& file, std::string_view suffix, fs::path& movedTo) {
    constexpr int Attempts = 1000;
    for (int n = 1; n <= Attempts; ++n) {
        fs::path candidate = file;
        candidate += std::string(suffix) + (n == 1 ? "" : "." + std::to_string(n));
        // A second name for the file first: link refuses a name that is taken, where rename
        // would replace it.
        if (::link(file.c_str(), candidate.c_str()) == 0) {
            ::unlink(file.c_str());
            movedTo = candidate;
            return {};
        }
        if (errno == EEXIST) {
            continue;
        }
        if (errno != EPERM && errno != EOPNOTSUPP) {
            return FileFailure("Cannot keep a copy of", file, errno);
        }
        // A file system without hard links: rename, after making sure the name is free.
        struct stat taken {};
        if (::lstat(candidate.c_str(), &taken) == 0) {
            continue;
        }
        if (::rename(file.c_str(), candidate.c_str()) != 0) {
            return FileFailure("Cannot keep a copy of", file, errno);
        }
        movedTo = candidate;
        return {};
    }
    return FileFailure("Cannot keep a copy of", file, EEXIST);
}

} // namespace base
