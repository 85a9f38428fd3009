#pragma once
// Points XDG_DATA_HOME at a fresh temporary folder for the life of the object, so a test that
// starts the program never reads or writes the user's own settings.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

class TempDataHome {
public:
    TempDataHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ombrixa-home-XXXXXX");
        if (char* made = ::mkdtemp(pattern.data()))
            path_ = made;
        const char* old = std::getenv("XDG_DATA_HOME");
        hadOld_ = old != nullptr;
        if (old)
            old_ = old;
        ::setenv("XDG_DATA_HOME", path_.c_str(), 1);
    }
    ~TempDataHome() {
        if (hadOld_)
            ::setenv("XDG_DATA_HOME", old_.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDataHome(const TempDataHome&) = delete;
    TempDataHome& operator=(const TempDataHome&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The program's data folder under this home.
    std::filesystem::path DataFolder() const { return path_ / "Kestrova" / "Ombrixa"; }

private:
    std::filesystem::path path_;
    std::string old_;
    bool hadOld_ = false;
};

} // namespace testsupport
