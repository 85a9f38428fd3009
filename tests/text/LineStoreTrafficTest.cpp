// The line store holding a view's traffic: long lines appended at the end and cut at the top.
#include "LineStoreSupport.h"
#include "text/LineStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace linestoretest;

// A traffic line: a grey prefix that names the line, then a body that differs from line to line.
constexpr int kWidth = 4096;
constexpr int kPrefix = 16;

std::u16string TrafficLine(int n) {
    std::u16string line(std::size_t(kWidth), u' ');
    const std::string number = "#" + std::to_string(n);
    std::copy(number.begin(), number.end(), line.begin());
    for (int c = kPrefix; c < kWidth; ++c)
        line[std::size_t(c)] = char16_t(u'a' + (n + c) % 26);
    return line;
}

struct Traffic {
    LineStore store;
    StyleId grey = store.Intern(Styled(text::MakeColorRef(128, 128, 128)));
    StyleId bodies[2] = {store.Intern(Styled(text::MakeColorRef(0, 128, 0))),
                         store.Intern(Styled(text::MakeColorRef(0, 0, 192), true))};

    void Append(int from, int to) {
        for (int n = from; n < to; ++n) {
            const std::u16string line = TrafficLine(n) + u'\n';
            const std::u16string_view text(line);
            store.Insert(store.TextLength(), text.substr(0, kPrefix), grey);
            store.Insert(store.TextLength(), text.substr(kPrefix), bodies[n % 2]);
        }
    }
    // Line `line` of the store holds traffic line n, in its place, in its styles.
    void Expect(int line, int n) const {
        SCOPED_TRACE("line " + std::to_string(line) + " (traffic line " + std::to_string(n) + ")");
        const int start = line * (kWidth + 1);
        ASSERT_EQ(store.LineStart(line), start);
        ASSERT_EQ(store.LineLength(line), kWidth);
        ASSERT_TRUE(store.LineText(line) == TrafficLine(n));
        EXPECT_EQ(store.LineOf(start), line);
        EXPECT_EQ(store.LineOf(start + kWidth), line); // its break
        EXPECT_EQ(store.LineOf(start + kWidth + 1), line + 1);
        EXPECT_EQ(Runs(store, line), (std::vector<std::tuple<int, int, StyleId>>{
                                         {0, kPrefix, grey}, {kPrefix, kWidth, bodies[n % 2]}}));
        EXPECT_EQ(store.StyleAt(start + kPrefix - 1), grey);
        EXPECT_EQ(store.StyleAt(start + kPrefix), bodies[n % 2]);
        EXPECT_EQ(store.StyleAt(start + kWidth), bodies[n % 2]);
    }
};

TEST(LineStore, TrafficAppendedAtTheEndAndCutAtTheTopKeepsEveryPlace) {
    Traffic traffic;
    LineStore& store = traffic.store;
    traffic.Append(0, 3000);
    ASSERT_EQ(store.LineCount(), 3001);
    ASSERT_EQ(store.TextLength(), 3000 * (kWidth + 1));
    for (int line : {0, 1, 1234, 2999})
        traffic.Expect(line, line);

    std::vector<LineStore::Change> changes;
    store.OnChange = [&](const LineStore::Change& change) { changes.push_back(change); };
    store.RemoveLinesBefore(2000);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(Fields(changes.front()), std::tuple(0, 2000 * (kWidth + 1), 0, 0, 2000, 0));
    ASSERT_EQ(store.LineCount(), 1001);
    ASSERT_EQ(store.TextLength(), 1000 * (kWidth + 1));
    for (int line : {0, 500, 999})
        traffic.Expect(line, 2000 + line);
    EXPECT_TRUE(store.LineText(1000).empty());

    traffic.Append(3000, 3500);
    ASSERT_EQ(store.LineCount(), 1501);
    for (int line : {0, 999, 1000, 1499})
        traffic.Expect(line, 2000 + line);
    // Across the line appended last before the cut and the first after it.
    const int join = store.LineStart(1000);
    EXPECT_TRUE(store.Text(join - 5, join + 4) ==
                TrafficLine(2999).substr(kWidth - 4) + u'\r' + TrafficLine(3000).substr(0, 4));
    EXPECT_EQ(store.LineOf(join - 1), 999);
    EXPECT_EQ(store.LineOf(join), 1000);
}

} // namespace
