#include "dos/wildcard.h"

#include <gtest/gtest.h>

namespace {

struct MatchCase {
    const char* pattern;
    const char* name;
    bool matches;
};

TEST(WildcardMatch, FollowsDosRules) {
    const MatchCase cases[] = {
        {"*.*", "FOO.ZIP", true},
        {"*.*", "README", true},  // a name without a dot has an empty extension
        {"*.*", "a.tar.gz", true},
        {"*", "anything.x", true},
        {"*.MSG", "1.MSG", true},
        {"*.MSG", "12.msg", true},  // without regard to case
        {"*.msg", "12.MSG", true},
        {"*.MSG", "1.MSGX", false},
        {"*.MSG", "MSG", false},
        {"*.MSG", "1.TIC", false},
        {"?.MSG", "1.MSG", true},
        {"?.MSG", "12.MSG", false},
        {"?.MSG", ".MSG", false},
        {"KX??????.TIC", "KX6F73D5.TIC", true},
        {"KX??????.TIC", "kx6f73d5.tic", true},
        {"KX??????.TIC", "KX6F73D.TIC", false},
        {"*.", "README", true},
        {"*.", "A.B", false},
        {"README.*", "README", true},
        {"README.*", "README.TXT", true},
        {"README.*", "READ", false},
        {"A*B", "AxxB", true},
        {"A*B", "AxxBc", false},
        {"*A*B", "xAyBzB", true},
        {"FOO.ZIP", "foo.zip", true},
        {"FOO.ZIP", "foo.zi", false},
        {"[", "{", false},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " vs " + c.name);
        EXPECT_EQ(dos::WildcardMatch(c.pattern, c.name), c.matches);
    }
}

TEST(HasWildcards, SeesStarAndQuestionMark) {
    EXPECT_TRUE(dos::HasWildcards("*.ZIP"));
    EXPECT_TRUE(dos::HasWildcards("A?.TXT"));
    EXPECT_FALSE(dos::HasWildcards("C:\\FILES\\NEWS.ZIP"));
    EXPECT_FALSE(dos::HasWildcards(""));
}

}  // namespace
