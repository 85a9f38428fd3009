#pragma once
// Points XDG_DATA_HOME at a fresh temporary folder for the life of the object, so a test that
// starts the program never reads or writes the user's own settings.

#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

class TempDataHome {
public:
    TempDataHome() : folder_("ombrixa-home-"), path_(folder_.Path()) {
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
    }
    TempDataHome(const TempDataHome&) = delete;
    TempDataHome& operator=(const TempDataHome&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The program's data folder under this home.
    std::filesystem::path DataFolder() const { return path_ / "Kestrova" / "Ombrixa"; }

private:
    TempFolder folder_;
    std::filesystem::path path_;
    std::string old_;
    bool hadOld_ = false;
};

} // namespace testsupport
