#include "tui/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Cp437, GlyphTable) {
    struct Row {
        uint8_t byte;
        const char* utf8;
    };
    const Row rows[] = {
        {0x00, " "}, {0x01, "☺"}, {0x0D, "♪"}, {0x1B, "←"}, {0x41, "A"},
        {0x7E, "~"}, {0x7F, "⌂"}, {0x80, "Ç"}, {0x84, "ä"}, {0x9E, "₧"},
        {0xB0, "░"}, {0xB1, "▒"}, {0xB3, "│"}, {0xC9, "╔"}, {0xCD, "═"},
        {0xDC, "▄"}, {0xDF, "▀"}, {0xE1, "ß"}, {0xFE, "■"}, {0xFF, "\u00a0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.byte));
        EXPECT_EQ(tui::Utf8(tui::Cp437ToUnicode(row.byte)), row.utf8);
    }
}

TEST(Cp437, NoByteShowsAsAControlCharacter) {
    std::set<char32_t> seen;
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const char32_t cp = tui::Cp437ToUnicode(static_cast<uint8_t>(b));
        EXPECT_GE(cp, 0x20u);
        EXPECT_FALSE(cp >= 0x7F && cp < 0xA0);
        if (b != 0) {
            EXPECT_TRUE(seen.insert(cp).second) << "glyph used twice";
        }
    }
}

TEST(Cp437, TypedCharactersRoundTrip) {
    for (int b = 0x20; b < 256; ++b) {
        if (b == 0x7F) continue;  // typed as Backspace, never as a character
        SCOPED_TRACE(b);
        auto back = tui::UnicodeToCp437(tui::Cp437ToUnicode(static_cast<uint8_t>(b)));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, b);
    }
}

TEST(Cp437, TypedCharactersWithoutAByteAreRefused) {
    for (char32_t cp : {char32_t{0x20AC}, char32_t{0x07}, char32_t{0x1B}, char32_t{0x7F},
                        char32_t{0x263A}, char32_t{0x4E2D}}) {
        SCOPED_TRACE(static_cast<unsigned>(cp));
        EXPECT_FALSE(tui::UnicodeToCp437(cp).has_value());
    }
}

TEST(Cp437, TextConversions) {
    EXPECT_EQ(tui::Cp437ToUtf8("\xC9\xCD[\xFE]\xBB"), "╔═[■]╗");
    EXPECT_EQ(tui::Utf8ToCp437("╔═[■]╗"), "\xC9\xCD[\xFE]\xBB");
    EXPECT_EQ(tui::Utf8ToCp437("a€b"), "a?b");
}

TEST(Cp437, AsciiStandIns) {
    struct Row {
        uint8_t byte;
        char ascii;
    };
    const Row rows[] = {{'A', 'A'},  {0xC9, '+'}, {0xCD, '-'}, {0xBA, '|'}, {0xB1, '#'},
                        {0x10, '>'}, {0x11, '<'}, {0x00, ' '}, {0x84, '?'}};
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.byte));
        EXPECT_EQ(tui::Cp437ToAscii(row.byte), row.ascii);
    }
}

}  // namespace
