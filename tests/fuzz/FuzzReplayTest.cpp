// The fuzz targets on the inputs kept for them: the seeds and every input a fuzzer found a fault
// with (tests/fuzz/corpus/<target>/, one file an input). Each target's properties must hold for
// every file; a sanitizer build also sees what the inputs do.

#include "fuzz/FuzzTargets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string NameOf(const testing::TestParamInfo<fuzz::Target>& info) {
    return std::string(info.param.name);
}

} // namespace

namespace fuzz {
// Test names and failures name the target.
void PrintTo(const Target& target, std::ostream* out) {
    *out << target.name;
}
} // namespace fuzz

namespace {

class FuzzReplay : public testing::TestWithParam<fuzz::Target> {};

TEST_P(FuzzReplay, EveryKeptInputKeepsTheTargetsProperties) {
    const fuzz::Target& target = GetParam();
    const fs::path folder = fs::path(OMBRIXA_FUZZ_CORPUS_DIR) / std::string(target.name);
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    ASSERT_FALSE(files.empty()) << "no input kept in " << folder;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        EXPECT_EQ(target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "")
            << file.filename();
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay,
                         testing::ValuesIn(fuzz::Targets().begin(), fuzz::Targets().end()), NameOf);

} // namespace
