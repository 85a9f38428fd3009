// Our files on Windows: whole-file read and atomic replace through the Win32 calls, on real
// files in a fresh temporary folder, and the data folder under the local application data.

#include "base/Files.h"
#include "record/SettingsFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <windows.h>

namespace {

namespace fs = std::filesystem;

class Win32Files : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  (L"ombrixa-files-" + std::to_wstring(GetCurrentProcessId()) + L"-\u00e9");
        fs::remove_all(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

TEST_F(Win32Files, AReplacedFileHoldsExactlyTheNewBytesAndNoTemporaryIsLeft) {
    const fs::path file = folder_ / "sub" / "data";
    const std::string first(3000, '\x01');
    const std::string second = std::string("\x00\r\n\x1a\xff", 5) + "end";
    ASSERT_TRUE(base::WriteFileAtomically(file, first).ok());  // creates the folders
    ASSERT_TRUE(base::WriteFileAtomically(file, second).ok()); // replaces
    std::string read;
    ASSERT_TRUE(base::ReadWholeFile(file, read).ok());
    EXPECT_EQ(read, second); // bytes as they are: no text-mode translation
    ASSERT_TRUE(base::ReadFilePrefix(file, 2, read).ok());
    EXPECT_EQ(read, second.substr(0, 2));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_ / "sub")) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(Win32Files, MissingFilesFoldersAndUnwritableTargetsAreToldApart) {
    std::string read = "stale";
    EXPECT_EQ(base::ReadWholeFile(folder_ / "none", read).kind, base::FileStatus::Missing);
    EXPECT_TRUE(read.empty());
    fs::create_directories(folder_ / "dir");
    const base::FileStatus folder = base::ReadWholeFile(folder_ / "dir", read);
    EXPECT_EQ(folder.kind, base::FileStatus::Failed);
    EXPECT_NE(folder.error.find("dir"), std::string::npos) << folder.error;
    // A folder where the file should go cannot be replaced; it stays as it was.
    const base::FileStatus write = base::WriteFileAtomically(folder_ / "dir", "x");
    EXPECT_EQ(write.kind, base::FileStatus::Failed);
    EXPECT_TRUE(fs::is_directory(folder_ / "dir"));
}

TEST(Win32DataFolder, IsTheLocalApplicationDataFolderOfTheUser) {
    const char* local = std::getenv("LOCALAPPDATA");
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(BuildDataFolder(), std::string(local) + "\\Kestrova\\Ombrixa");
}

} // namespace
