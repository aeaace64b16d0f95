// The Windows console's key and mouse records translated to the framework's events: the codes
// the dialogs act on (the same ones the terminal decoder gives on POSIX systems).
#include "tui/win/console_input.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using tui::ConsoleKey;
using tui::ConsoleMouse;
using tui::Event;
using tui::EventType;

constexpr uint32_t kLeftAlt = tui::kConsoleLeftAlt;
constexpr uint32_t kRightAlt = tui::kConsoleRightAlt;
constexpr uint32_t kLeftCtrl = tui::kConsoleLeftCtrl;
constexpr uint32_t kShift = tui::kConsoleShift;

struct KeyRow {
    const char* name;
    ConsoleKey key;
    std::optional<uint16_t> code;
};

TEST(ConsoleKeyCode, KeysTable) {
    const KeyRow rows[] = {
        {"up", {0x26, 0, 0}, tui::kKeyUp},
        {"down", {0x28, 0, 0}, tui::kKeyDown},
        {"left", {0x25, 0, 0}, tui::kKeyLeft},
        {"ctrl left", {0x25, 0, kLeftCtrl}, tui::kKeyCtrlLeft},
        {"ctrl right", {0x27, 0, tui::kConsoleRightCtrl}, tui::kKeyCtrlRight},
        {"home", {0x24, 0, 0}, tui::kKeyHome},
        {"end", {0x23, 0, 0}, tui::kKeyEnd},
        {"page up", {0x21, 0, 0}, tui::kKeyPgUp},
        {"page down", {0x22, 0, 0}, tui::kKeyPgDn},
        {"insert", {0x2D, 0, 0}, tui::kKeyIns},
        {"delete", {0x2E, 0, 0}, tui::kKeyDel},
        {"f1", {0x70, 0, 0}, tui::kKeyF1},
        {"f10", {0x79, 0, 0}, 0x4400},
        {"f11 has no code", {0x7A, 0, 0}, std::nullopt},
        {"tab", {0x09, u'\t', 0}, tui::kKeyTab},
        {"shift tab", {0x09, 0, kShift}, tui::kKeyShiftTab},
        {"enter", {0x0D, u'\r', 0}, tui::kKeyEnter},
        {"esc", {0x1B, 0x1B, 0}, tui::kKeyEsc},
        {"backspace", {0x08, 0x08, 0}, tui::kKeyBackspace},
        {"letter", {'A', u'a', 0}, 0x1E61},
        {"capital", {'A', u'A', kShift}, 0x1E41},
        {"space", {0x20, u' ', 0}, tui::kKeySpace},
        {"backslash", {0xDC, u'\\', 0}, 0x2B5C},
        {"alt+h", {'H', u'h', kLeftAlt}, 0x2300},
        {"alt+h with shift", {'H', u'H', kLeftAlt | kShift}, 0x2300},
        {"right alt+g", {'G', 0, kRightAlt}, 0x2200},
        {"alt+1", {'1', u'1', kLeftAlt}, 0x7800},
        {"alt with a key that has no code", {0xBA, u';', kLeftAlt}, std::nullopt},
        {"altgr types its character", {'Q', u'@', kRightAlt | kLeftCtrl}, 0x0340},
        {"ctrl+c", {'C', 0x03, kLeftCtrl}, 0x2E03},
        {"ctrl+z", {'Z', 0x1A, kLeftCtrl}, 0x2C1A},
        {"a-umlaut in cp437", {0xDE, u'\u00e4', 0}, 0x0084},
        {"euro not in cp437", {'E', u'\u20ac', kRightAlt | kLeftCtrl}, std::nullopt},
        {"shift alone", {0x10, 0, kShift}, std::nullopt},
        {"ctrl alone", {0x11, 0, kLeftCtrl}, std::nullopt},
        {"alt alone", {0x12, 0, kLeftAlt}, std::nullopt},
        {"a lone surrogate", {'X', 0xD83D, 0}, std::nullopt},
    };
    for (const KeyRow& row : rows) {
        EXPECT_EQ(tui::ConsoleKeyCode(row.key), row.code) << row.name;
    }
}

TEST(ConsoleMouseEvent, ButtonStatesBecomeDownMoveAndUp) {
    uint32_t held = 0;
    // Moving with nothing held: nothing.
    EXPECT_FALSE(tui::ConsoleMouseEvent({{3, 4}, 0, tui::kConsoleMouseMoved}, held));

    auto down = tui::ConsoleMouseEvent({{3, 4}, tui::kConsoleLeftButton, 0}, held);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->what, EventType::kMouseDown);
    EXPECT_EQ(down->where, (tui::Point{3, 4}));
    EXPECT_EQ(down->buttons, tui::kMouseLeft);
    EXPECT_FALSE(down->double_click);

    auto move =
        tui::ConsoleMouseEvent({{5, 4}, tui::kConsoleLeftButton, tui::kConsoleMouseMoved}, held);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->what, EventType::kMouseMove);
    EXPECT_EQ(move->where, (tui::Point{5, 4}));

    // The right button joins: only the one that went down is reported.
    auto right = tui::ConsoleMouseEvent(
        {{5, 4}, tui::kConsoleLeftButton | tui::kConsoleRightButton, 0}, held);
    ASSERT_TRUE(right);
    EXPECT_EQ(right->what, EventType::kMouseDown);
    EXPECT_EQ(right->buttons, tui::kMouseRight);

    auto up = tui::ConsoleMouseEvent({{6, 4}, tui::kConsoleRightButton, 0}, held);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->what, EventType::kMouseUp);
    EXPECT_EQ(up->buttons, tui::kMouseLeft);
    EXPECT_EQ(held, tui::kConsoleRightButton);
}

TEST(ConsoleMouseEvent, DoubleClickAndWheel) {
    uint32_t held = 0;
    ASSERT_TRUE(tui::ConsoleMouseEvent({{1, 1}, tui::kConsoleLeftButton, 0}, held));
    ASSERT_TRUE(tui::ConsoleMouseEvent({{1, 1}, 0, 0}, held));
    auto second =
        tui::ConsoleMouseEvent({{1, 1}, tui::kConsoleLeftButton, tui::kConsoleDoubleClick}, held);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->what, EventType::kMouseDown);
    EXPECT_TRUE(second->double_click);
    // A wheel turn carries its distance in the high word of the button state: ignored, and it
    // changes nothing of what is held.
    EXPECT_FALSE(tui::ConsoleMouseEvent(
        {{1, 1}, 0x00780000u | tui::kConsoleLeftButton, tui::kConsoleMouseWheeled}, held));
    EXPECT_EQ(held, tui::kConsoleLeftButton);
}

}  // namespace
