/*
 * Checks, byte by byte, how the settings record and the "send" text go to disk and come back. The
 * fixture gives a test an empty folder of its own through XDG_DATA_HOME, which is how the settings
 * load and store calls, taking no path, land there. LoadSettingsRecord fills the global Settings
 * and StoreSettingsRecord writes it out, so a test loads before it looks or stores. The helpers
 * work on the record's raw image, where an offset in the record is the same offset in the file.
 * The send tests pass a path and a fake editor instead.
 */
#include "record/SettingsFile.h"

#include "port/LineSettings.h"
#include "record/SendFile.h"
#include "support/FakeRichEdit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

namespace fs = std::filesystem;
using base::FileStatus;

namespace {

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ombrixa-datasource-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        ::setenv("XDG_DATA_HOME", root_.c_str(), 1);
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path Folder() const { return root_ / "Kestrova" / "Ombrixa"; }
    fs::path Data() const { return Folder() / "data"; }

    // The unnamed stream closes at the end of its statement, so the bytes are written out before a
    // load. An earlier file is replaced, so loops can call this again.
    void WriteData(const std::string& bytes) {
        fs::create_directories(Folder());
        std::ofstream(Data(), std::ios::binary) << bytes;
    }
    static std::string ReadFile(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::string Bytes(const SettingsRecord& r) {
        return std::string(reinterpret_cast<const char*>(&r), sizeof r);
    }
    // No temporary file is left behind in the folder.
    void ExpectOnlyFiles(std::initializer_list<std::string> names) {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(Folder()))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, std::vector<std::string>(names));
    }

    fs::path root_;
};

// For at most four bytes, low byte first: E8 03 gives 1000. Without the uint8_t cast a signed char
// 0xE8 would set all the upper bits.
uint32_t ReadLE(const std::string& bytes, std::size_t offset, std::size_t size) {
    uint32_t v = 0;
    for (std::size_t i = 0; i < size; ++i)
        v |= uint32_t(uint8_t(bytes[offset + i])) << (8 * i);
    return v;
}

void PutLE(std::string& bytes, std::size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + std::size_t(i)] = char((value >> (8 * i)) & 0xFF);
}

// Offset, size and value of every field a first start sets; every other byte is zero.
struct FreshField {
    std::size_t offset, size;
    uint32_t value;
};
// Keep this complete: a byte outside these ranges must be zero in the first-start test. The
// time-outs at 232 and 236 start at zero and so are not listed.
constexpr FreshField kFresh[] = {
    {201, 1, 7},        {203, 1, 3},        {208, 4, 0x008000}, {214, 1, 1},
    {216, 1, 1},        {217, 1, 1},        {228, 4, 20},       {240, 4, 100},
    {244, 4, 1000},     {249, 1, 1},        {250, 1, 1},        {252, 4, 0xF0F0F0},
    {256, 4, 0xE6E6E6}, {260, 4, 0xE6E6E6}, {264, 4, 0xC80000}, {268, 4, 0x0000C8},
    {288, 4, 10000},    {1572, 4, 1},       {1576, 4, 250},     {1580, 4, 596},
    {1584, 4, 4},       {1588, 4, 923},     {1592, 4, 112},     {1596, 4, 923},
    {1600, 4, 587},     {1604, 4, 70},      {1608, 4, 59},      {1629, 1, 1},
    {1632, 4, 2000},    {1636, 4, 1000},
};

TEST_F(DataFolderTest, FirstStartCreatesTheFolderAndUsesFreshValuesAtTheirOffsets) {
    FileStatus status = LoadSettingsRecord();
    EXPECT_EQ(status.kind, FileStatus::Missing);
    EXPECT_TRUE(fs::is_directory(Folder()));
    EXPECT_EQ(DataFolder, Folder().string());
    EXPECT_FALSE(fs::exists(Data()));

    const std::string bytes = Bytes(Settings);
    std::vector<bool> set(bytes.size());
    for (const FreshField& f : kFresh) {
        EXPECT_EQ(ReadLE(bytes, f.offset, f.size), f.value) << "offset " << f.offset;
        for (std::size_t i = 0; i < f.size; ++i)
            set[f.offset + i] = true;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (!set[i]) {
            EXPECT_EQ(bytes[i], 0) << "offset " << i;
        }
    }
    // The record holds positions in these lists, so an item put in before "9600" (index 7) would
    // change what stored files mean.
    EXPECT_EQ(port::BaudRateItems[Settings.BaudIndex], "9600");
    EXPECT_EQ(port::ParityItems[Settings.ParityIndex], "None");
    EXPECT_EQ(port::DataBitsItems[Settings.DataBitsIndex], "8");
    EXPECT_EQ(port::StopBitsItems[Settings.StopBitsIndex], "1");

    ASSERT_TRUE(StoreSettingsRecord().ok());
    EXPECT_EQ(ReadFile(Data()), bytes);
    ExpectOnlyFiles({"data"});
}

TEST_F(DataFolderTest, ShortAndLongFilesFillTheStartOfTheRecord) {
    std::mt19937 random(7);
    std::string pattern(2000, '\0');
    for (char& c : pattern)
        c = char(random());
    for (std::size_t size : {std::size_t(0), std::size_t(100), std::size_t(2000)}) {
        SCOPED_TRACE(size);
        WriteData(pattern.substr(0, size));
        ASSERT_TRUE(LoadSettingsRecord().ok());
        const std::string bytes = Bytes(Settings);
        // At size 100, bytes 0 to 99 come from the file and the rest are zero: a short file is not
        // filled up from the fresh values. Byte 217 is 1 whatever the file held, and the five
        // time-outs at 228 to 247 are skipped since random values there may be replaced.
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i == 217) {
                EXPECT_EQ(bytes[i], 1);       // ShowReceiving
            } else if (i < 228 || i >= 248) { // time-outs are corrected
                EXPECT_EQ(bytes[i], i < size ? pattern[i] : '\0') << "offset " << i;
            }
        }
        if (size == 0) { // zero time-outs pass the correction
            EXPECT_EQ(Settings.ReadInterval, 0u);
            EXPECT_EQ(Settings.WriteTotalMultiplier, 0u);
            EXPECT_EQ(Settings.WriteTotalConstant, 0u);
            EXPECT_EQ(Settings.BaudIndex, 0);
        }
        ASSERT_TRUE(StoreSettingsRecord().ok());
        EXPECT_EQ(ReadFile(Data()), bytes);
    }
}

// An out-of-range value falls back to its fresh value, not to the nearest limit, and the limit
// itself is allowed: at 228, 1000 stays and 1001 becomes 20. 0xFFFFFFFF and 0x80000000 would be
// negative as signed numbers and slip under an upper limit.
TEST_F(DataFolderTest, TimeOutsOutOfRangeAreCorrectedAsUnsignedNumbers) {
    struct Case {
        std::size_t offset;
        uint32_t stored, loaded;
    };
    const Case cases[] = {
        {228, 1001, 20},         {228, 1000, 1000},       {228, 0xFFFFFFFF, 20}, {232, 201, 0},
        {232, 200, 200},         {236, 2001, 0},          {236, 2000, 2000},     {240, 201, 100},
        {240, 200, 200},         {244, 0xFFFFFFFF, 1000}, {244, 2001, 1000},     {244, 2000, 2000},
        {244, 0x80000000, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " " << c.stored);
        std::string bytes(SettingsRecordSize, '\0');
        PutLE(bytes, c.offset, c.stored);
        WriteData(bytes);
        ASSERT_TRUE(LoadSettingsRecord().ok());
        EXPECT_EQ(ReadLE(Bytes(Settings), c.offset, 4), c.loaded);
    }
}

TEST_F(DataFolderTest, StoringTwiceGivesIdenticalFilesReservedBytesIncluded) {
    std::mt19937 random(42);
    std::string original(SettingsRecordSize, '\0');
    for (char& c : original)
        c = char(random());
    // Loading would change random time-outs or a byte 217 other than 1, and the files could then
    // not match, so these get values it leaves alone.
    const uint32_t timeouts[] = {20, 0, 0, 100, 1000};
    for (int i = 0; i < 5; ++i)
        PutLE(original, 228 + 4 * std::size_t(i), timeouts[i]);
    original[217] = 1;
    original[201] = char(255); // a list that had no selection
    WriteData(original);

    ASSERT_TRUE(LoadSettingsRecord().ok());
    // Loading does not clamp an index, so code that looks up a list with it has to allow for 255.
    EXPECT_EQ(Settings.BaudIndex, 255);
    ASSERT_TRUE(StoreSettingsRecord().ok());
    EXPECT_EQ(ReadFile(Data()), original);
    ASSERT_TRUE(StoreSettingsRecord().ok());
    EXPECT_EQ(ReadFile(Data()), original);
    ExpectOnlyFiles({"data"});
}

TEST_F(DataFolderTest, DataThatIsAFolderIsReportedAndTheProgramGoesOnWithFreshValues) {
    fs::create_directories(Data());
    FileStatus loaded = LoadSettingsRecord();
    EXPECT_EQ(loaded.kind, FileStatus::Failed);
    EXPECT_NE(loaded.error.find(Data().string()), std::string::npos) << loaded.error;
    // A failed load still leaves a usable record, holding the fresh values and not zeros.
    EXPECT_EQ(Settings.BaudIndex, 7);
    EXPECT_EQ(Settings.ShowReceiving, 1);

    FileStatus stored = StoreSettingsRecord();
    EXPECT_EQ(stored.kind, FileStatus::Failed);
    EXPECT_FALSE(stored.error.empty());
    EXPECT_TRUE(fs::is_directory(Data()));
    ExpectOnlyFiles({"data"});
}

TEST_F(DataFolderTest, AFileWhereTheFolderShouldBeIsReported) {
    // A plain file takes the first folder's name, so the folder cannot be made; the load is Failed
    // here rather than Missing.
    std::ofstream(root_ / "Kestrova") << "not a folder";
    FileStatus loaded = LoadSettingsRecord();
    EXPECT_EQ(loaded.kind, FileStatus::Failed);
    EXPECT_FALSE(loaded.error.empty());
    EXPECT_EQ(Settings.WriteTotalConstant, 1000u);
    EXPECT_EQ(StoreSettingsRecord().kind, FileStatus::Failed);
    EXPECT_EQ(ReadFile(root_ / "Kestrova"), "not a folder");
}

TEST_F(DataFolderTest, AppDataFolderFollowsXdgDataHomeElseHome) {
    EXPECT_EQ(LocalAppDataFolder(), root_.string());
    ::setenv("XDG_DATA_HOME", "relative/path", 1);
    // A relative XDG_DATA_HOME is ignored and HOME is used. The changed variable may stay, since
    // the next SetUp sets it anew.
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(LocalAppDataFolder(), std::string(home) + "/.local/share");
    EXPECT_EQ(BuildDataFolder(), std::string(home) + "/.local/share/Kestrova/Ombrixa");
}

TEST(ShortStringTest, CutsToCapacityWithoutSplittingACharacterAndClampsTheLengthByte) {
    ShortString<255> path{};
    struct Case {
        std::string text;
        std::size_t kept;
    };
    // When the cut falls inside a character the whole character goes, which can leave up to three
    // bytes unused: 252 bytes and a four-byte character keep 252.
    const Case cases[] = {
        {std::string(255, 'a'), 255},
        {std::string(256, 'a'), 255},
        {std::string(254, 'a') + "\xC3\xA9", 254},     // é would end at 256
        {std::string(253, 'a') + "\xC3\xA9", 255},     // é ends at 255
        {std::string(253, 'a') + "\xE2\x82\xAC", 253}, // € would end at 256
        {std::string(252, 'a') + "\xF0\x9F\x98\x80", 252},
        {"", 0},
    };
    for (const Case& c : cases) {
        path.Set(c.text);
        EXPECT_EQ(path.Length, c.kept);
        EXPECT_EQ(path.Get(), c.text.substr(0, c.kept));
    }

    ShortString<2> value{};
    value.Set("0A");
    EXPECT_EQ(value.Get(), "0A");
    value.Length = 200; // damaged file
    // The length is cut to the capacity of 2 on reading, so nothing past the array is returned.
    EXPECT_EQ(value.Get(), "0A");
    value.Set("a\xC3\xA9");
    EXPECT_EQ(value.Get(), "a");
}

TEST_F(DataFolderTest, SendFileKeepsColoursOrPlainTextAndSurvivesDamage) {
    const fs::path send = Folder() / "send";
    testsupport::FakeRichEdit editor;
    editor.SetInsertionColor(0x0000FF);
    editor.InsertAtCaret(u"01 02\n");
    editor.SetInsertionColor(0xC80000);
    editor.InsertAtCaret(u"caf\u00e9");
    // Nothing has made Folder() yet, so the store has to create it.
    ASSERT_TRUE(StoreSendFile(editor, send).ok());
    EXPECT_TRUE(ReadFile(send).starts_with("{\\rtf"));

    testsupport::FakeRichEdit loaded;
    // Set the other way beforehand: loading RTF has to turn plain-text mode off, as checked below.
    loaded.SetPlainTextMode(true);
    ASSERT_TRUE(LoadSendFile(loaded, send).status.ok());
    EXPECT_EQ(loaded.Text(), u"01 02\rcaf\u00e9");
    EXPECT_EQ(loaded.ColorAt(0), 0x0000FFu);
    // "01 02" takes 0 to 4 and the break 5, so 6 is the first character of the second colour.
    EXPECT_EQ(loaded.ColorAt(6), 0xC80000u);
    EXPECT_FALSE(loaded.PlainTextMode());

    // Saved in plain-text mode, it comes back as plain text and stays in that mode.
    loaded.SetPlainTextMode(true);
    ASSERT_TRUE(StoreSendFile(loaded, send).ok());
    EXPECT_EQ(ReadFile(send), "01 02\ncaf\xC3\xA9");
    testsupport::FakeRichEdit plain;
    ASSERT_TRUE(LoadSendFile(plain, send).status.ok());
    EXPECT_EQ(plain.Text(), u"01 02\rcaf\u00e9");
    EXPECT_TRUE(plain.PlainTextMode());

    // Missing, or a folder in its place: the editor is left as it was, the folder where it is.
    fs::remove(send);
    EXPECT_EQ(LoadSendFile(plain, send).status.kind, FileStatus::Missing);
    EXPECT_EQ(plain.Text(), u"01 02\rcaf\u00e9");
    fs::create_directory(send);
    const SendFileLoad folder = LoadSendFile(plain, send);
    EXPECT_EQ(folder.status.kind, FileStatus::Failed);
    // A folder is not moved aside, so Failed comes without a copy here, unlike for a damaged file.
    EXPECT_TRUE(folder.damagedCopy.empty());
    EXPECT_TRUE(fs::is_directory(send));
    EXPECT_EQ(plain.Text(), u"01 02\rcaf\u00e9");
    fs::remove(send);
}

// A damaged "send" loads what can be read and is kept aside under a name no later damage takes:
// cut short, with bytes after the document, broken off by a stray brace inside, or plain text
// that is not UTF-8 (the program writes "send" as UTF-8, so such bytes are not its own).
TEST_F(DataFolderTest, DamagedSendFileLoadsWhatCanBeReadAndIsKeptAside) {
    const fs::path send = Folder() / "send";
    // The first two stop before the document's closing brace, and a \par with no text after it
    // leaves no break. In the third the document ends at its first closing brace, so 43 is not
    // loaded. In the fourth the brace after #~ ends it, and 43 44 stays only in the copy. In the
    // fifth each byte that is not UTF-8 becomes the character of the same number: E9 gives U+00E9.
    const struct {
        std::string bytes;
        std::u16string loaded;
    } cases[] = {
        {"{\\rtf1 {\\colortbl;\\red200\\green0\\blue0;}\\cf1 01 02\\par 03 0", u"01 02\r03 0"},
        {"{\\rtf1 41 42\\par {\\*", u"41 42"},
        {"{\\rtf1 41 42\\par}\x9c\x01}{\\b 43}\xff", u"41 42"},
        {"{\\rtf1 41 42\\par #~}\\q 43 44\\par}", u"41 42\r#~"},
        {"01 \xE9\xFF\n02", u"01 \u00e9\u00ff\r02"},
    };
    fs::create_directories(Folder());
    std::vector<fs::path> copies;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // The first copy has no number and the next count from 2: send.damaged, send.damaged.2,
        // send.damaged.3. The folder is not emptied between cases, so earlier names are taken.
        copies.push_back(Folder() / ("send.damaged" + (i == 0 ? "" : "." + std::to_string(i + 1))));
        std::ofstream(send, std::ios::binary | std::ios::trunc) << cases[i].bytes;
        testsupport::FakeRichEdit editor;
        const SendFileLoad loaded = LoadSendFile(editor, send);
        EXPECT_EQ(loaded.status.kind, FileStatus::Failed);
        EXPECT_NE(loaded.status.error.find(send.string()), std::string::npos);
        EXPECT_EQ(editor.Text(), cases[i].loaded);
        EXPECT_EQ(loaded.damagedCopy, copies[i]);
        EXPECT_FALSE(fs::exists(send));
        // What was damaged then is kept exactly, also after a later damage.
        for (std::size_t j = 0; j <= i; ++j)
            EXPECT_EQ(ReadFile(copies[j]), cases[j].bytes);
    }
}

} // namespace
