#pragma once
// Writes the language string table of a POI description data set, "Lang_<language>.dat":
// a 32-bit little-endian count N, N index entries {offset from the file's start, length in
// bytes} of 32 bits each, then the strings as UTF-8 without terminator.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace langwriter {

std::vector<uint8_t> Build(const std::vector<std::string>& utf8Strings);

// Where the index entry of string number (from 1) begins; its length field follows 4 bytes on.
constexpr size_t EntryOffset(uint32_t number)
{
    return 8u * number - 4u;
}

// Overwrites a 32-bit little-endian field, for damaged tables; grows the bytes when needed.
void PutU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);

// The file name of a language: "Lang_" + the decimal number + ".dat".
std::string FileName(int32_t language);

} // namespace langwriter
