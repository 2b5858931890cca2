#pragma once
// Writes the junction picture bank "JctPngs.bbf" and the map's ".jct" archive that holds it,
// and makes the plain PNG pictures the tests and the map generator put in it.
//
// Bank layout, little-endian:
//   "JCTB", version (u32, 1), picture count n (u32);
//   n index entries of 12 bytes: picture id (i32, strictly ascending), offset from the start
//   of the file (u32), length (u32, not 0);
//   the pictures' bytes (PNG files).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace jctwriter {

constexpr char kBankName[] = "JctPngs.bbf";

// Pictures by id.
std::vector<uint8_t> BuildBank(const std::map<int32_t, std::vector<uint8_t>>& pictures);

// An 8-bit RGBA PNG; colour(x, y) answers 0xAARRGGBB. Empty on failure.
std::vector<uint8_t> MakePng(int32_t width, int32_t height, const std::function<uint32_t(int32_t, int32_t)>& colour);

// The ".jct" archive: the bank and the optional view folder files (e.g. L"jvInfo.txt") as
// members. Empty on failure.
std::vector<uint8_t> BuildJunctionArchive(const std::vector<uint8_t>& bank,
                                          const std::map<std::wstring, std::vector<uint8_t>>& files = {});

} // namespace jctwriter
