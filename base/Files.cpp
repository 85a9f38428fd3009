/*
 * Holds the shared failure wording and the whole-file read, which is a prefix read with the
 * largest possible limit.
 */
#include "base/Files.h"

#include <cstring>

namespace base {

namespace fs = std::filesystem;

FileStatus FileFailure(std::string_view what, const fs::path& file, int error) {
    // The error must be an errno value, because strerror supplies the reason.
    return {FileStatus::Failed,
            std::string(what) + " \"" + file.string() + "\": " + std::strerror(error)};
}

FileStatus ReadWholeFile(const fs::path& file, std::string& bytes) {
    return ReadFilePrefix(file, std::string::npos, bytes);
}

} // namespace base
