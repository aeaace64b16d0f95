// BIOS key codes of typed characters and Alt keys.
#include "tui/key_map.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyMap, AltCodesAndScanCodes) {
    struct Row {
        char c;
        uint16_t alt;
        uint8_t scan;
    };
    const Row rows[] = {{'a', 0x1E00, 0x1E}, {'N', 0x3100, 0x31}, {'x', 0x2D00, 0x2D},
                        {'q', 0x1000, 0x10}, {'M', 0x3200, 0x32}, {'1', 0x7800, 0x02},
                        {'0', 0x8100, 0x0B}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.c);
        EXPECT_EQ(tui::AltKeyCode(row.c), row.alt);
        EXPECT_EQ(tui::ScanCodeForChar(static_cast<uint8_t>(row.c)), row.scan);
        const char upper = row.c >= 'a' && row.c <= 'z' ? static_cast<char>(row.c - 32) : row.c;
        EXPECT_EQ(tui::AltKeyChar(row.alt), upper);
    }
    EXPECT_EQ(tui::AltKeyChar(0x1E61), 0);  // a typed 'a' is no Alt key
    EXPECT_EQ(tui::AltKeyCode('!'), 0);
    EXPECT_EQ(tui::KeyCodeForChar(0x84), 0x0084);
}

}  // namespace
