#include "tui/win/console_input.h"

#include "tui/cp437.h"
#include "tui/key_map.h"

namespace tui {
namespace {

// Virtual keys (winuser.h).
constexpr uint16_t kVkBack = 0x08;
constexpr uint16_t kVkTab = 0x09;
constexpr uint16_t kVkReturn = 0x0D;
constexpr uint16_t kVkEscape = 0x1B;
constexpr uint16_t kVkPrior = 0x21;
constexpr uint16_t kVkNext = 0x22;
constexpr uint16_t kVkEnd = 0x23;
constexpr uint16_t kVkHome = 0x24;
constexpr uint16_t kVkLeft = 0x25;
constexpr uint16_t kVkUp = 0x26;
constexpr uint16_t kVkRight = 0x27;
constexpr uint16_t kVkDown = 0x28;
constexpr uint16_t kVkInsert = 0x2D;
constexpr uint16_t kVkDelete = 0x2E;
constexpr uint16_t kVkF1 = 0x70;
constexpr uint16_t kVkF10 = 0x79;

// The keys that type nothing, by virtual key; 0 for the others.
uint16_t NavigationKey(uint16_t virtual_key, bool ctrl, bool shift) {
    switch (virtual_key) {
        case kVkUp:
            return kKeyUp;
        case kVkDown:
            return kKeyDown;
        case kVkLeft:
            return ctrl ? kKeyCtrlLeft : kKeyLeft;
        case kVkRight:
            return ctrl ? kKeyCtrlRight : kKeyRight;
        case kVkHome:
            return kKeyHome;
        case kVkEnd:
            return kKeyEnd;
        case kVkPrior:
            return kKeyPgUp;
        case kVkNext:
            return kKeyPgDn;
        case kVkInsert:
            return kKeyIns;
        case kVkDelete:
            return kKeyDel;
        case kVkTab:
            return shift ? kKeyShiftTab : kKeyTab;
        case kVkReturn:
            return kKeyEnter;
        case kVkEscape:
            return kKeyEsc;
        case kVkBack:
            return kKeyBackspace;
        default:
            break;
    }
    if (virtual_key >= kVkF1 && virtual_key <= kVkF10) {
        return FunctionKeyCode(virtual_key - kVkF1 + 1);
    }
    return 0;
}

}  // namespace

std::optional<uint16_t> ConsoleKeyCode(const ConsoleKey& key) {
    const uint32_t state = key.control_state;
    // AltGr arrives as right Alt with left Ctrl; the character it types is the key.
    const bool alt_gr =
        (state & kConsoleRightAlt) != 0 && (state & kConsoleLeftCtrl) != 0 && key.character >= 0x20;
    const bool alt = !alt_gr && (state & (kConsoleLeftAlt | kConsoleRightAlt)) != 0;
    const bool ctrl = !alt_gr && (state & (kConsoleLeftCtrl | kConsoleRightCtrl)) != 0;
    const bool shift = (state & kConsoleShift) != 0;

    if (const uint16_t code = NavigationKey(key.virtual_key, ctrl, shift)) return code;
    if (alt) {
        // Letters and digits have virtual keys equal to their upper-case ASCII codes.
        const uint16_t vk = key.virtual_key;
        if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
            if (const uint16_t code = AltKeyCode(static_cast<char>(vk))) return code;
        }
        return std::nullopt;
    }
    const char16_t c = key.character;
    if (c >= 0x01 && c <= 0x1A) {  // Ctrl+letter: the letter's scan code, the control byte
        return CtrlKeyCode(static_cast<uint8_t>(c));
    }
    if (c < 0x20 || c == 0x7F) return std::nullopt;
    if (auto byte = UnicodeToCp437(c)) return KeyCodeForChar(*byte);
    return std::nullopt;
}

std::optional<Event> ConsoleMouseEvent(const ConsoleMouse& mouse, uint32_t& held) {
    if ((mouse.event_flags & (kConsoleMouseWheeled | kConsoleMouseHWheeled)) != 0) {
        return std::nullopt;
    }
    constexpr uint32_t kButtons = kConsoleLeftButton | kConsoleRightButton | kConsoleMiddleButton;
    const uint32_t now = mouse.buttons & kButtons;
    const uint32_t pressed = now & ~held;
    const uint32_t released = held & ~now;
    held = now;
    if (pressed != 0) {
        return Event::Mouse(EventType::kMouseDown, mouse.where, static_cast<uint8_t>(pressed),
                            (mouse.event_flags & kConsoleDoubleClick) != 0);
    }
    if (released != 0) {
        return Event::Mouse(EventType::kMouseUp, mouse.where, static_cast<uint8_t>(released));
    }
    if (now != 0 && (mouse.event_flags & kConsoleMouseMoved) != 0) {
        return Event::Mouse(EventType::kMouseMove, mouse.where, static_cast<uint8_t>(now));
    }
    return std::nullopt;
}

}  // namespace tui
