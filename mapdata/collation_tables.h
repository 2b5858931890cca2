#pragma once
// The seven collation weight tables of the map's text fields, indexed by the 8-bit
// (Windows-1252) character code. Variants: 0 code order, 1 case-insensitive, 2 German
// umlauts case-sensitive, 3 German umlauts case-insensitive, 4 accents after their base
// letter, 5 case-insensitive with accents after their base letter and punctuation equal to
// the blank, 6 folding (case, accents and punctuation folded away). Built at compile time,
// so they are ready before any static initialiser runs.
#include <array>
#include <cstdint>

constexpr uint32_t kCollationVariantCount = 7;
// Blank weight of variant 5: every punctuation character weighs as much.
constexpr int32_t kBlankWeightW5 = 1024;

using CollationTable = std::array<int32_t, 256>;

// variant 0 to 6; any other value gives variant 0.
const CollationTable& GetCollationTable(uint32_t variant);
// Variant 6 as bytes: the folding of the contains matcher.
const std::array<uint8_t, 256>& GetFoldingTable();
