#include "dos/attributes.h"

#include <gtest/gtest.h>

namespace {

dos::HostStat StatOf(dos::HostKind kind, bool writable) {
    dos::HostStat stat;
    stat.kind = kind;
    stat.writable = writable;
    return stat;
}

TEST(AttributesOf, GivesDosAttributesForHostEntries) {
    using dos::HostKind;
    struct Case {
        const char* name;
        dos::HostStat stat;
        uint8_t attr;
    };
    const Case cases[] = {
        {"FILE.TXT", StatOf(HostKind::kRegular, true), dos::kArchive},
        {"RO.TXT", StatOf(HostKind::kRegular, false), dos::kArchive | dos::kReadOnly},
        {"SUB", StatOf(HostKind::kDirectory, true), dos::kDirectory},
        {"LOCKED", StatOf(HostKind::kDirectory, false), dos::kDirectory},
        {".profile", StatOf(HostKind::kRegular, true), dos::kArchive | dos::kHidden},
        {".git", StatOf(HostKind::kDirectory, true), dos::kDirectory | dos::kHidden},
        {"fifo", StatOf(HostKind::kOther, true), dos::kSystem},
        {".socket", StatOf(HostKind::kOther, false), dos::kSystem | dos::kHidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dos::AttributesOf(c.name, c.stat), c.attr);
    }
}

TEST(MatchesSearchMask, FindsEntriesWhoseSpecialBitsAreInTheMask) {
    struct Case {
        uint8_t attr;
        uint8_t mask;
        bool found;
    };
    const Case cases[] = {
        {dos::kArchive, 0, true},
        {dos::kArchive | dos::kReadOnly, 0, true},
        {dos::kDirectory, 0, false},
        {dos::kDirectory, dos::kDirectory, true},
        {dos::kArchive, dos::kDirectory, true},  // 16 finds ordinary files too
        {dos::kDirectory, dos::kArchive, false},
        {dos::kArchive | dos::kHidden, dos::kArchive, false},
        {dos::kArchive | dos::kHidden, dos::kHidden, true},
        {dos::kDirectory | dos::kHidden, dos::kDirectory, false},
        {dos::kDirectory | dos::kHidden, dos::kDirectory | dos::kHidden, true},
        {dos::kSystem, dos::kArchive, false},
        {dos::kSystem, dos::kSystem, true},
        {dos::kSystem | dos::kHidden, dos::kAnyFile, true},
        {dos::kDirectory | dos::kHidden, dos::kAnyFile, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "attr " << int{c.attr} << " mask " << int{c.mask});
        EXPECT_EQ(dos::MatchesSearchMask(c.attr, c.mask), c.found);
    }
}

}  // namespace
