#include "tui/key_map.h"

#include <array>
#include <cstddef>

#include "tui/event.h"

namespace tui {
namespace {

// Scan codes of the letters a..z on a US keyboard.
constexpr std::array<uint8_t, 26> kLetterScan = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

}  // namespace

uint16_t CtrlKeyCode(uint8_t control_byte) {
    return static_cast<uint16_t>(
        ScanCodeForChar(static_cast<uint8_t>('a' + control_byte - 1)) << 8 | control_byte);
}

uint16_t FunctionKeyCode(int n) { return static_cast<uint16_t>(kKeyF1 + ((n - 1) << 8)); }

uint8_t ScanCodeForChar(uint8_t c) {
    if (c >= 'a' && c <= 'z') return kLetterScan[c - 'a'];
    if (c >= 'A' && c <= 'Z') return kLetterScan[c - 'A'];
    if (c >= '1' && c <= '9') return static_cast<uint8_t>(0x02 + (c - '1'));
    switch (c) {
        case '0':
        case ')':
            return 0x0B;
        case '!':
            return 0x02;
        case '@':
            return 0x03;
        case '#':
            return 0x04;
        case '$':
            return 0x05;
        case '%':
            return 0x06;
        case '^':
            return 0x07;
        case '&':
            return 0x08;
        case '*':
            return 0x09;
        case '(':
            return 0x0A;
        case '-':
        case '_':
            return 0x0C;
        case '=':
        case '+':
            return 0x0D;
        case '[':
        case '{':
            return 0x1A;
        case ']':
        case '}':
            return 0x1B;
        case ';':
        case ':':
            return 0x27;
        case '\'':
        case '"':
            return 0x28;
        case '`':
        case '~':
            return 0x29;
        case '\\':
        case '|':
            return 0x2B;
        case ',':
        case '<':
            return 0x33;
        case '.':
        case '>':
            return 0x34;
        case '/':
        case '?':
            return 0x35;
        case ' ':
            return 0x39;
        default:
            return 0;
    }
}

uint16_t KeyCodeForChar(uint8_t c) { return static_cast<uint16_t>(ScanCodeForChar(c) << 8 | c); }

uint16_t AltKeyCode(char c) {
    if (c >= 'a' && c <= 'z') {
        return static_cast<uint16_t>(kLetterScan[static_cast<size_t>(c - 'a')] << 8);
    }
    if (c >= 'A' && c <= 'Z') {
        return static_cast<uint16_t>(kLetterScan[static_cast<size_t>(c - 'A')] << 8);
    }
    if (c >= '1' && c <= '9') return static_cast<uint16_t>((0x78 + (c - '1')) << 8);
    if (c == '0') return 0x8100;
    return 0;
}

char AltKeyChar(uint16_t key_code) {
    if ((key_code & 0xFF) != 0) return 0;
    const auto scan = static_cast<uint8_t>(key_code >> 8);
    for (size_t i = 0; i < kLetterScan.size(); ++i) {
        if (kLetterScan[i] == scan) return static_cast<char>('A' + i);
    }
    if (scan >= 0x78 && scan <= 0x80) return static_cast<char>('1' + (scan - 0x78));
    if (scan == 0x81) return '0';
    return 0;
}

}  // namespace tui
