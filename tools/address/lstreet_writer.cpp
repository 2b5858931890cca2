/*
 * Lays out street object groups by area key in one buffer: a word with the key table's offset, one
 * section per key, then the table itself. Offsets that depend on later data are first written as
 * zero and filled in once that data is in place. WholeGroup and SplitGroup make entries with their
 * closing zero word, which BuildLStreetFile writes as they are.
 */
#include "tools/address/lstreet_writer.h"

#include "base/byte_order.h"

namespace addresswriter {

namespace {

void PutU32(Bytes& out, uint32_t v)
{
    byteorder::AppendLE(out, 4, v);
}

void SetU32(Bytes& out, size_t at, uint32_t v)
{
    byteorder::WriteLE32(out.data(), at, v);
}

} // namespace

bool BuildLStreetFile(const std::map<uint32_t, std::vector<LStreetEntry>>& sections, Bytes& out, std::string* error)
{
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    out.assign(4, 0);
    std::vector<std::pair<uint32_t, uint32_t>> table;
    for (const auto& [key, entries] : sections) {
        const size_t offset = out.size();
        table.push_back({key, static_cast<uint32_t>(offset)});
        PutU32(out, 0);
        for (const LStreetEntry& entry : entries) {
            if (entry.text.empty() || entry.text.find_first_of("|@") != std::string::npos)
                return fail("entry text \"" + entry.text + "\" cannot be written");
            if (entry.words.empty())
                return fail("entry \"" + entry.text + "\" has no words");
            const std::string line = "|" + entry.text + "@" + std::to_string(entry.words.size());
            out.insert(out.end(), line.begin(), line.end());
        }
        // The section's first word tells where its groups begin. If the first section has the
        // single entry "7" with two words, it starts at 4, "|7@2" fills bytes 8 to 11 and this
        // word becomes 12.
        SetU32(out, offset, static_cast<uint32_t>(out.size()));
        for (const LStreetEntry& entry : entries)
            for (uint32_t w : entry.words)
                PutU32(out, w);
    }
    SetU32(out, 0, static_cast<uint32_t>(out.size()));
    // The map gave the keys in ascending order, so the table is already sorted.
    for (const auto& [key, offset] : table) {
        PutU32(out, key);
        PutU32(out, offset);
    }
    return true;
}

LStreetEntry WholeGroup(uint32_t elementKey, const std::vector<uint32_t>& objects)
{
    LStreetEntry entry{std::to_string(elementKey), objects};
    entry.words.push_back(0);
    return entry;
}

LStreetEntry SplitGroup(const std::string& name, uint32_t k, const std::vector<uint32_t>& objects)
{
    LStreetEntry entry{name, {k}};
    entry.words.insert(entry.words.end(), objects.begin(), objects.end());
    entry.words.push_back(0);
    return entry;
}

} // namespace addresswriter
