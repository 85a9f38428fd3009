#pragma once
// The file "data" of a test's data folder, written before the program starts and read back after
// it closed, so a test sees exactly what the next start would.

#include "record/SettingsFile.h"
#include "record/SettingsRecord.h"
#include "support/TempDataHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace testsupport {

// Writes "data" before the program starts: the values of a first start, changed by `edit`.
inline void WriteRecord(const TempDataHome& home,
                        const std::function<void(SettingsRecord&)>& edit) {
    SettingsRecord record{};
    ApplyFreshSettings(record);
    edit(record);
    std::filesystem::create_directories(home.DataFolder());
    ASSERT_TRUE(StoreSettings(&record, sizeof record, home.DataFolder() / "data").ok());
}

inline SettingsRecord ReadRecord(const TempDataHome& home) {
    SettingsRecord record{};
    EXPECT_EQ(std::filesystem::file_size(home.DataFolder() / "data"), SettingsRecordSize);
    EXPECT_TRUE(LoadSettings(&record, sizeof record, home.DataFolder() / "data").ok());
    return record;
}

} // namespace testsupport
