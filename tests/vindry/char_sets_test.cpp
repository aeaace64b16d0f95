// The three character sets the hatch dialog's fields type with.
#include <gtest/gtest.h>

#include <string>

#include "vindry/validators.h"

namespace {

std::string Members(const tui::CharSet& set) {
    std::string out;
    for (int c = 0; c < 256; ++c) {
        if (set.Contains(static_cast<uint8_t>(c))) out += static_cast<char>(c);
    }
    return out;
}

TEST(CharSets, ExactMembers) {
    struct Row {
        const char* name;
        const tui::CharSet& set;
        size_t count;
        std::string members;  // in byte order
    };
    const Row rows[] = {
        {"NameChars", vindry::NameChars, 65,
         " .0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz"},
        {"AddressChars", vindry::AddressChars, 13, "./0123456789:"},
        {"PathChars", vindry::PathChars, 73,
         "!#&()+-.0123456789:ABCDEFGHIJKLMNOPQRSTUVWXYZ\\_abcdefghijklmnopqrstuvwxyz"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.set.Count(), row.count);
        EXPECT_EQ(Members(row.set), row.members);
    }
}

TEST(CharSets, SpotChecks) {
    struct Row {
        const char* name;
        const tui::CharSet& set;
        unsigned char c;
        bool member;
    };
    const Row rows[] = {
        {"name blank", vindry::NameChars, ' ', true},
        {"name underscore", vindry::NameChars, '_', true},
        {"name hyphen", vindry::NameChars, '-', false},
        {"name apostrophe", vindry::NameChars, '\'', false},
        {"name CP437 e-acute", vindry::NameChars, 0x82, false},
        {"address colon", vindry::AddressChars, ':', true},
        {"address letter", vindry::AddressChars, 'a', false},
        {"address blank", vindry::AddressChars, ' ', false},
        {"address at", vindry::AddressChars, '@', false},
        {"path backslash", vindry::PathChars, '\\', true},
        {"path slash", vindry::PathChars, '/', false},
        {"path star", vindry::PathChars, '*', false},
        {"path question mark", vindry::PathChars, '?', false},
        {"path semicolon", vindry::PathChars, ';', false},
        {"path blank", vindry::PathChars, ' ', false},
        {"path tilde", vindry::PathChars, '~', false},
        {"path dollar", vindry::PathChars, '$', false},
        {"path exclamation", vindry::PathChars, '!', true},
        {"path ampersand", vindry::PathChars, '&', true},
        {"path byte 0", vindry::PathChars, 0, false},
        {"path byte 255", vindry::PathChars, 255, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.set.Contains(row.c), row.member);
    }
}

}  // namespace
