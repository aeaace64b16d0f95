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

}  // namespace core::crc32_tables
