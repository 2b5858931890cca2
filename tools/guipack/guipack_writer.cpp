/*
 * Turns named byte blocks into one pack image in memory and can save such an image to disk. Build
 * first checks and converts the names, then sorts the members, then makes one pass that fixes
 * where each field will lie, and only then allocates the bytes and fills them in. The positions it
 * works out are handed back with the bytes, so a caller can find or change single fields through
 * Get32 and Put32.
 */
#include "tools/guipack/guipack_writer.h"

#include <algorithm>
#include <fstream>
#include <optional>

#include "base/byte_order.h"

namespace guipack {

namespace {

// The Latin-1 bytes of UTF-8 text; nullopt when a character lies above U+00FF or the text
// is not well-formed UTF-8.
std::optional<std::string> ToLatin1(const std::string& utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<uint8_t>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size() &&
                   (static_cast<uint8_t>(utf8[i + 1]) & 0xC0) == 0x80) {
            // The lead byte gives the top two bits and the next byte the lower six: C3 A9 becomes
            // C0 | 29 = E9. The increment inside the expression steps over that second byte.
            out += static_cast<char>(((c & 0x03) << 6) | (static_cast<uint8_t>(utf8[++i]) & 0x3F));
        } else {
            return std::nullopt;
        }
    }
    return out;
}

} // namespace

void Put32(std::vector<uint8_t>& bytes, uint32_t offset, uint32_t value)
{
    byteorder::WriteLE32(bytes.data(), offset, value);
}

uint32_t Get32(const std::vector<uint8_t>& bytes, uint32_t offset)
{
    return byteorder::ReadLE32(bytes.data(), offset);
}

Pack Build(const std::vector<Member>& members)
{
    Pack pack;
    // Points at the caller's data instead of copying it, so the members must stay unchanged until
    // the bytes are written.
    struct Item {
        std::string name;
        const std::vector<uint8_t>* data;
    };
    std::vector<Item> items;
    for (const Member& m : members) {
        const auto name = ToLatin1(m.name);
        if (m.name.empty() || !name || name->find('\0') != std::string::npos) {
            pack.error = "member name '" + m.name + "' is empty or not Latin-1";
            return pack;
        }
        if (m.data.empty()) {
            pack.error = "member '" + m.name + "' is empty";
            return pack;
        }
        items.push_back({*name, &m.data});
    }
    // Byte order of the names, as the reader's binary search compares them.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return std::lexicographical_compare(
            a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
            [](char x, char y) { return static_cast<uint8_t>(x) < static_cast<uint8_t>(y); });
    });
    // Sorting has put equal names side by side, so comparing neighbours finds each repeat.
    for (size_t i = 1; i < items.size(); ++i) {
        if (items[i].name == items[i - 1].name) {
            pack.error = "member name given twice";
            return pack;
        }
    }

    uint32_t position = kHeaderSize;
    for (const Item& item : items) {
        Entry e;
        e.name = item.name;
        e.nameOffset = position;
        // The division always leaves room for a NUL: 2 name bytes take 4, 5 take 8, and 4 also
        // take 8.
        e.sizeOffset = position + 4 * (static_cast<uint32_t>(item.name.size()) / 4 + 1);
        e.offsetOffset = e.sizeOffset + 4;
        e.dataSize = static_cast<uint32_t>(item.data->size());
        position = e.offsetOffset + 4;
        pack.entries.push_back(e);
    }
    // Data offsets count from the start of the pack, so they can be given out only once the whole
    // directory has been measured.
    pack.directorySize = position;
    for (Entry& e : pack.entries) {
        e.dataOffset = position;
        position += e.dataSize;
    }

    // The zero fill supplies the NUL padding behind the names and the header's last four bytes,
    // which nothing writes later.
    pack.bytes.assign(position, 0);
    Put32(pack.bytes, 0, kVersion);
    Put32(pack.bytes, 4, pack.directorySize);
    Put32(pack.bytes, 8, static_cast<uint32_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
        const Entry& e = pack.entries[i];
        std::copy(e.name.begin(), e.name.end(), pack.bytes.begin() + e.nameOffset);
        Put32(pack.bytes, e.sizeOffset, e.dataSize);
        Put32(pack.bytes, e.offsetOffset, e.dataOffset);
        std::copy(items[i].data->begin(), items[i].data->end(), pack.bytes.begin() + e.dataOffset);
    }
    return pack;
}

bool WriteHostFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace guipack
