#pragma once
// Numbered, coloured lines for auto save's tests: staged as a view shows them, and read back from
// the files a folder got.

#include "support/FakeRichEdit.h"
#include "support/TempFolder.h"
#include "support/Utf16Text.h"
#include "text/RichEditApi.h"
#include "traffic/AutoSave.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

constexpr text::ColorRef Grey = 0x808080;
constexpr text::ColorRef Blue = 0xC80000;
constexpr text::ColorRef Red = 0x0000C8;

// Tagged lines "[n] data n" with the prefix in grey and the data in blue, into the stage.
inline void StageLines(traffic::AutoSaver& saver, int from, int count) {
    for (int i = from; i < from + count; ++i) {
        saver.Stage(U("[" + std::to_string(i) + "] "), Grey);
        saver.Stage(U("data " + std::to_string(i) + "\n"), Blue);
    }
}

// The lines of every file of the folder, files in name order.
inline std::vector<std::u16string> SavedLines(const std::filesystem::path& folder) {
    std::vector<std::u16string> lines;
    for (const std::string& name : FileNames(folder)) {
        testsupport::FakeRichEdit view;
        EXPECT_TRUE(view.LoadFromBytes(FileBytes(folder / name), true)) << name;
        for (int i = 0; i < view.LineCount(); ++i)
            lines.push_back(view.LineText(i));
    }
    return lines;
}

inline std::vector<std::u16string> ExpectedLines(int from, int count) {
    std::vector<std::u16string> lines;
    for (int i = from; i < from + count; ++i)
        lines.push_back(U("[" + std::to_string(i) + "] data " + std::to_string(i)));
    return lines;
}

} // namespace testsupport
