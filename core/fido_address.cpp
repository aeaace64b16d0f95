#include "core/fido_address.h"

#include <array>
#include <limits>

namespace core {

namespace {

constexpr size_t kMaxText = 255;
constexpr size_t kShortestAddress = 5;  // "1:2/3"
constexpr std::string_view kAddressSeparators = ":/.";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool ParseWholeNumber(std::string_view text, int32_t& value) {
    value = 0;
    size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    bool hex = false;
    if (pos < text.size() && text[pos] == '$') {
        hex = true;
        ++pos;
    }
    if (pos == text.size()) return false;  // no digits

    // Decimal must fit a signed 32-bit number; hexadecimal may use all 32 bits ($FFFFFFFF is
    // -1), as a 32-bit pattern is what it spells.
    const uint64_t limit =
        hex ? 0xFFFFFFFFu
            : static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) + (negative ? 1 : 0);
    const int base = hex ? 16 : 10;
    uint64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = HexValue(text[pos]);
        if (digit < 0 || digit >= base) return false;
        magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        if (magnitude > limit) return false;
    }
    uint32_t bits = static_cast<uint32_t>(magnitude);
    if (negative) bits = 0u - bits;
    value = static_cast<int32_t>(bits);
    return true;
}

bool ParseFidoAddress(std::string_view text, FidoAddress& address) {
    address = {};
    text = text.substr(0, kMaxText);
    if (text.size() < kShortestAddress) return false;

    const std::array<uint16_t*, 4> slots = {&address.zone, &address.net, &address.node,
                                            &address.point};
    size_t slot = 0;
    do {
        const size_t end = text.find_first_of(kAddressSeparators);
        const std::string_view piece = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);

        int32_t number = 0;
        if (!ParseWholeNumber(piece, number)) return false;
        *slots[slot] = static_cast<uint16_t>(static_cast<uint32_t>(number) & 0xFFFF);
        if (slot < slots.size() - 1) ++slot;  // a fifth number overwrites the point
    } while (!text.empty());
    return true;
}

}  // namespace core
