#pragma once
// Whole files of our own: read one (or its first bytes) and write one so that it is replaced only
// once the new content is complete on disk. Used for the settings record, the send editor's file
// and the log files. Standard library and POSIX only; any thread (they share no state, and the
// temporary names are unique per process and call).

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace base {

// Outcome of reading or writing one of our files. Missing: there was no file (reads only).
// Failed: the file exists but could not be read, or could not be written; `error` says why in
// words a user can act on (UTF-8), naming the path.
struct FileStatus {
    enum Kind { Ok, Missing, Failed };
    Kind kind = Ok;
    std::string error;
    bool ok() const { return kind == Ok; }
};

// "<what> "<path>": <system reason>", the wording of every failure here.
FileStatus FileFailure(std::string_view what, const std::filesystem::path& file, int error);

// Reads at most `limit` bytes from the start of `file` into `bytes`. Only regular files are read:
// a folder or a FIFO named like our file must not block or confuse the caller.
FileStatus ReadFilePrefix(const std::filesystem::path& file, std::size_t limit, std::string& bytes);
FileStatus ReadWholeFile(const std::filesystem::path& file, std::string& bytes);

// Writes the bytes through a temporary file in the same folder that replaces `file` only once it
// is complete on disk, so the old content survives a failure half way. Creates missing parent
// folders; a file the user restricted keeps its permissions.
FileStatus WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);

// Creates `file`, which must not exist yet, writes the bytes and flushes them to the disk.
// When the name is taken, that file is left alone, `nameTaken` is set and the status is Failed.
// A write that fails half way removes the file it created. The folder is not created: a
// missing folder is a failure like any other.
FileStatus WriteNewFile(const std::filesystem::path& file, std::string_view bytes, bool& nameTaken);

// Gives `file` the first free name of "<file><suffix>", "<file><suffix>.2", "<file><suffix>.3"
// ... in its folder and sets `movedTo` to it. An existing file is never replaced, so a copy
// kept aside earlier survives.
FileStatus MoveAside(const std::filesystem::path& file, std::string_view suffix,
                     std::filesystem::path& movedTo);

} // namespace base
