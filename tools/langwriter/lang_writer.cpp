/*
 * Serialises strings into one byte block by writing the count, reserving a zeroed index, then
 * appending each text and patching its index entry in place.
 */
#include "tools/langwriter/lang_writer.h"

namespace langwriter {

void PutU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    if (bytes.size() < offset + 4)
        bytes.resize(offset + 4);
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

std::vector<uint8_t> Build(const std::vector<std::string>& utf8Strings)
{
    const auto count = static_cast<uint32_t>(utf8Strings.size());
    std::vector<uint8_t> bytes;
    PutU32(bytes, 0, count);
    size_t offset = 4 + 8 * static_cast<size_t>(count);
    bytes.resize(offset);
    // For "ab" and "c" the index ends at 4 + 8 * 2 = 20, so entry 1 at byte 4 becomes {20, 2} and
    // entry 2 at byte 12 becomes {22, 1}.
    for (uint32_t k = 1; k <= count; ++k) {
        const std::string& text = utf8Strings[k - 1];
        PutU32(bytes, EntryOffset(k), static_cast<uint32_t>(offset));
        PutU32(bytes, EntryOffset(k) + 4, static_cast<uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        offset += text.size();
    }
    return bytes;
}

std::string FileName(int32_t language)
{
    return "Lang_" + std::to_string(language) + ".dat";
}

} // namespace langwriter
