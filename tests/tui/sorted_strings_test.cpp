#include "tui/sorted_strings.h"

#include <gtest/gtest.h>

namespace {

TEST(SortedStrings, CompareTable) {
    struct Row {
        const char* a;
        const char* b;
        int expected;
    };
    const Row rows[] = {
        {"abc", "abc", 0},   {"ab", "abc", -1},
        {"abc", "ab", 1},    {"B", "a", -1},
        {"a", "B", 1},       {"", "a", -1},
        {"z", "\x80", -1},   {"C:\\A.ZIP", "C:\\a.zip", -1},
        {"FOO", "FOOD", -1}, {"FOOD", "FOOZ", -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.a) + " vs " + row.b);
        EXPECT_EQ(tui::SortedStrings::Compare(row.a, row.b), row.expected);
    }
}

TEST(SortedStrings, InsertKeepsOrderAndRefusesEqualStrings) {
    tui::SortedStrings names;
    EXPECT_GE(names.Capacity(), 5u) << "room for five names from the start";
    for (const char* s : {"C:\\B.ZIP", "C:\\A.ZIP", "C:\\a.zip", "C:\\A.ZIP", "C:\\A.ZI"}) {
        names.Insert(s);
    }
    ASSERT_EQ(names.Count(), 4u);
    EXPECT_EQ(names.At(0), "C:\\A.ZI");
    EXPECT_EQ(names.At(1), "C:\\A.ZIP");
    EXPECT_EQ(names.At(2), "C:\\B.ZIP");
    EXPECT_EQ(names.At(3), "C:\\a.zip");

    size_t index = 99;
    EXPECT_TRUE(names.Search("C:\\B.ZIP", index));
    EXPECT_EQ(index, 2u);
    EXPECT_FALSE(names.Search("C:\\b.zip", index));
    EXPECT_EQ(index, 4u);
    EXPECT_FALSE(names.Insert("C:\\A.ZIP"));
}

}  // namespace
