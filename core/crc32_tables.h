#pragma once

// Compile-time generation of the CRC-32 lookup tables (reflected polynomial 0xEDB88320).
// Used only in constant initialisers: nothing here runs when the program does.

#include <array>
#include <cstddef>
#include <cstdint>

namespace core::crc32_tables {

inline constexpr uint32_t kReflectedPolynomial = 0xEDB88320u;

// Entry i is i run through eight steps of shift right, XOR-ing the polynomial whenever the
// bit shifted out is 1.
consteval std::array<uint32_t, 256> MakeByteTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t crc = i;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1u) ? (crc >> 1) ^ kReflectedPolynomial : crc >> 1;
        }
        table[i] = crc;
    }
    return table;
}

// Slice k advances a byte through k further zero bytes, so sixteen bytes can be looked up
// independently and combined with XOR: slice[k][i] = table step of slice[k-1][i].
template <size_t kSlices>
consteval std::array<std::array<uint32_t, 256>, kSlices> MakeSliceTables() {
    std::array<std::array<uint32_t, 256>, kSlices> slices{};
    slices[0] = MakeByteTable();
    for (size_t k = 1; k < kSlices; ++k) {
        for (size_t i = 0; i < 256; ++i) {
            const uint32_t prev = slices[k - 1][i];
            slices[k][i] = (prev >> 8) ^ slices[0][prev & 0xFF];
        }
    }
    return slices;
}

// --- Moving a CRC over zero bytes ------------------------------------------------------------
//
// In the reflected form a 32-bit value is a polynomial of degree below 32 whose bit 31 is the
// coefficient of x^0 and bit 0 that of x^31. Appending n zero bytes to a message multiplies
// its CRC register by x^(8n) modulo P; so the CRC of A followed by B is the CRC of A times
// x^(8 |B|), plus (XOR) the CRC of B. The pre- and post-inversion cancel out in that sum.

// a * b modulo P, both reflected. Bit 31 - i of `a` stands for x^i, and b * x^(i+1) is
// b * x^i shifted one place with the polynomial folded back in.
constexpr uint32_t MultiplyModP(uint32_t a, uint32_t b) {
    uint32_t product = 0;
    for (int i = 0; i < 32; ++i) {
        if (a & (0x80000000u >> i)) product ^= b;
        b = (b & 1u) ? (b >> 1) ^ kReflectedPolynomial : b >> 1;
    }
    return product;
}

// Entry k is x^(8 * 2^k) modulo P, reflected: the factor that moves a CRC over 2^k zero
// bytes. Each entry is the square of the one before; 64 entries cover any 64-bit length.
consteval std::array<uint32_t, 64> MakeZeroBytePowers() {
    std::array<uint32_t, 64> powers{};
    uint32_t power = 0x80000000u >> 8;  // x^8: one zero byte
    for (size_t k = 0; k < powers.size(); ++k) {
        powers[k] = power;
        power = MultiplyModP(power, power);
    }
    return powers;
}

}  // namespace core::crc32_tables
