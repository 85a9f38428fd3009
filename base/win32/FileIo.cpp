// Reading and atomically replacing our files with Win32 calls. The replacement is written to a
// temporary file in the same folder, flushed to disk, and then put in place by ReplaceFileW,
// which keeps the old file's security and attributes (a file the user restricted stays so),
// or by MoveFileExW when there is no old file yet.
#include "base/Files.h"

#include "base/win32/Win32Error.h"

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace base {

namespace {

namespace fs = std::filesystem;

// The longest name of a folder entry NTFS and FAT allow, in UTF-16 units.
constexpr std::size_t TempNameMax = 255;

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    bool Close() {
        return !valid() || CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) != 0;
    }

private:
    HANDLE handle_;
};

FileStatus Failure(std::string_view what, const fs::path& file, DWORD error) {
    return {FileStatus::Failed,
            std::string(what) + " \"" + win32::PathText(file) + "\": " + win32::ErrorText(error)};
}

bool IsMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

} // namespace

FileStatus ReadFilePrefix(const fs::path& file, std::size_t limit, std::string& bytes) {
    bytes.clear();
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return IsMissing(error) ? FileStatus{FileStatus::Missing, {}}
                                : Failure("Cannot open", file, error);
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        return {FileStatus::Failed,
                "Cannot read \"" + win32::PathText(file) + "\": it is a folder"};
    }
    Handle handle(CreateFileW(file.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) {
        const DWORD error = GetLastError();
        return IsMissing(error) ? FileStatus{FileStatus::Missing, {}}
                                : Failure("Cannot open", file, error);
    }
    // A device or pipe named like our file must not block the caller.
    if (GetFileType(handle.get()) != FILE_TYPE_DISK) {
        return {FileStatus::Failed,
                "Cannot read \"" + win32::PathText(file) + "\": not a regular file"};
    }
    std::vector<char> chunk(64 * 1024);
    while (bytes.size() < limit) {
        const DWORD want = DWORD(std::min(chunk.size(), limit - bytes.size()));
        DWORD got = 0;
        if (!ReadFile(handle.get(), chunk.data(), want, &got, nullptr)) {
            return Failure("Cannot read", file, GetLastError());
        }
        if (got == 0) {
            break;
        }
        bytes.append(chunk.data(), got);
    }
    return {};
}

FileStatus WriteFileAtomically(const fs::path& file, std::string_view bytes) {
    if (file.filename().native().size() > TempNameMax) {
        return Failure("Cannot write", file, ERROR_FILENAME_EXCED_RANGE);
    }
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        return {FileStatus::Failed,
                "Cannot create the folder \"" + win32::PathText(folder) + "\": " + ec.message()};
    }

    // Only a file is replaced (wine's ReplaceFileW would take the place of a folder).
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return {FileStatus::Failed,
                "Cannot replace \"" + win32::PathText(file) + "\": it is a folder"};
    }
    // Unique per process and call: several copies of the program share the folder. A name that
    // just fits the system's limit is shortened for its temporary file, which would not.
    static std::atomic<unsigned> counter{0};
    const std::wstring tag = L".tmp." + std::to_wstring(GetCurrentProcessId()) + L"." +
                             std::to_wstring(counter.fetch_add(1));
    std::wstring name = file.filename().native();
    if (name.size() + tag.size() > TempNameMax) {
        name.resize(TempNameMax > tag.size() ? TempNameMax - tag.size() : 0);
    }
    const fs::path temp = folder / (name + tag);
    Handle handle(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) {
        return Failure("Cannot write", temp, GetLastError());
    }
    auto fail = [&](std::string_view what, const fs::path& which, DWORD error) {
        handle.Close();
        DeleteFileW(temp.c_str());
        return Failure(what, which, error);
    };
    for (std::size_t done = 0; done < bytes.size();) {
        const DWORD want = DWORD(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(handle.get(), bytes.data() + done, want, &written, nullptr)) {
            return fail("Cannot write", file, GetLastError());
        }
        done += written;
    }
    if (!FlushFileBuffers(handle.get())) {
        return fail("Cannot write", file, GetLastError());
    }
    if (!handle.Close()) {
        return fail("Cannot write", file, GetLastError());
    }
    // An old file is replaced; without one the new file is moved into place, which never
    // takes the place of anything (a folder of that name, or a file another copy of the
    // program wrote meanwhile, which is then replaced after all).
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (ReplaceFileW(file.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                         nullptr, nullptr)) {
            return {};
        }
        DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) {
            return fail("Cannot replace", file, error);
        }
        if (MoveFileExW(temp.c_str(), file.c_str(), MOVEFILE_WRITE_THROUGH)) {
            return {};
        }
        error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) {
            return fail("Cannot replace", file, error);
        }
    }
    return fail("Cannot replace", file, ERROR_ALREADY_EXISTS);
}

FileStatus WriteNewFile(const fs::path& file, std::string_view bytes, bool& nameTaken) {
    nameTaken = false;
    // CREATE_NEW: several copies of the program may save into one folder at the same second.
    Handle handle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) {
        const DWORD error = GetLastError();
        nameTaken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
        return Failure("Cannot write", file, error);
    }
    auto fail = [&](DWORD error) {
        handle.Close();
        DeleteFileW(file.c_str()); // ours: created above; a full disk gets its space back
        return Failure("Cannot write", file, error);
    };
    for (std::size_t done = 0; done < bytes.size();) {
        const DWORD want = DWORD(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(handle.get(), bytes.data() + done, want, &written, nullptr)) {
            return fail(GetLastError());
        }
        done += written;
    }
    if (!FlushFileBuffers(handle.get())) {
        return fail(GetLastError());
    }
    if (!handle.Close()) {
        return fail(GetLastError());
    }
    return {};
}

FileStatus MoveAside(const fs::path& file, std::string_view suffix, fs::path& movedTo) {
    constexpr int Attempts = 1000;
    for (int n = 1; n <= Attempts; ++n) {
        fs::path candidate = file;
        candidate += win32::Wide(std::string(suffix) + (n == 1 ? "" : "." + std::to_string(n)));
        // Without MOVEFILE_REPLACE_EXISTING a taken name is refused, never replaced.
        if (MoveFileExW(file.c_str(), candidate.c_str(), MOVEFILE_WRITE_THROUGH)) {
            movedTo = candidate;
            return {};
        }
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) {
            return Failure("Cannot keep a copy of", file, error);
        }
    }
    return Failure("Cannot keep a copy of", file, ERROR_ALREADY_EXISTS);
}

} // namespace base
