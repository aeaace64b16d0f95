#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "tui/event.h"

namespace tui {

// The BIOS scan code of the key that types `c` on a US keyboard ('a' and 'A' -> 0x1E);
// 0 for characters without a key of their own.
uint8_t ScanCodeForChar(uint8_t c);

// The BIOS code of a printable CP437 character as typed: scan code and character
// ('a' -> 0x1E61, ' ' -> 0x3920, 0x84 'ä' -> 0x0084).
uint16_t KeyCodeForChar(uint8_t c);

// Alt+letter codes: 'n' or 'N' -> 0x3100 (scan code, character 0). Digits too ('1' -> 0x7800).
// 0 when the character has no Alt code.
uint16_t AltKeyCode(char c);

// The upper-case letter or digit of an Alt key code (0x3100 -> 'N'), or 0 when it is none.
char AltKeyChar(uint16_t key_code);

// One step of decoding a terminal's input bytes.
struct KeyDecodeResult {
    size_t consumed = 0;         // bytes used; 0 means "need more bytes" (only when !at_end)
    std::optional<Event> event;  // the decoded event, if the bytes gave one
};

// Decodes the first event from `bytes`, the input a terminal has sent and not yet decoded.
// `at_end` tells that no more bytes are on the way (the short wait after an ESC has passed):
// then a lone ESC is the Esc key and an unfinished sequence is dropped. With at_end and
// non-empty bytes at least one byte is consumed. Pure: no clock, no terminal.
//   "\x1b[A" -> Up 0x4800; "\x1bn" -> Alt+N 0x3100; "\t" -> 0x0F09; "\x1b[Z" -> 0x0F00;
//   "a" -> 0x1E61; "\xc3\xa4" (UTF-8 'ä') -> 0x0084; "\xe2\x82\xac" ('€') -> consumed, no event;
//   "\x1b[<0;5;3M" -> mouse down at column 4, row 2.
KeyDecodeResult DecodeKey(std::string_view bytes, bool at_end);

}  // namespace tui
