/*
 * Encodes a graph into two byte layouts of the same pages: working records with 8-byte links, and
 * shorter stored records. Build first encodes each node's variable tail to learn the record sizes,
 * then assigns all positions and last writes both layouts, since a link may point to a later node.
 * EncodeTail relies on EncodeExtension, which uses the two list encoders. Errors travel up as
 * false or an empty vector, with the reason set through Fail where it arose.
 */
#include "tools/kwa/kwa_writer.h"

#include <cstring>

#include "base/byte_order.h"
#include "mapdata/kwa_page.h"

namespace kwawriter {
namespace {

bool Fail(std::string* error, const std::string& reason)
{
    if (error)
        *error = reason;
    return false;
}

void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    byteorder::AppendLE(out, 2, v);
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    byteorder::AppendLE(out, 4, v);
}

// Each item takes whole 32-bit words: a 16-bit header that includes the first link, then a nibble
// per further link. The number of items stands in the low nibble of the first header and is 0 in
// the others. A single item of class 2 with links 3 and 4 has the header 0x3221 and 0x04 in byte
// 2. An empty list yields no bytes.
bool EncodeSequenceList(const std::vector<SequenceItem>& items, std::vector<uint8_t>& out, std::string* error)
{
    if (items.size() > 15)
        return Fail(error, "more than 15 items in a list");
    for (size_t n = 0; n < items.size(); ++n) {
        const SequenceItem& item = items[n];
        const size_t length = item.links.size();
        if (length < 1 || length > 15 || item.vehicleClass > 15)
            return Fail(error, "list item of bad length or class");
        for (uint8_t link : item.links)
            if (link > 15)
                return Fail(error, "link index above 15");
        // The first word has room for 5 links and each further word for 4: 6 to 9 links take two
        // words, 10 take three.
        const uint32_t words = length <= 5 ? 1 : 2 + (uint32_t(length) - 6) / 4;
        std::vector<uint8_t> bytes(4 * words, 0);
        const uint16_t header = uint16_t((n == 0 ? items.size() : 0) | (item.vehicleClass << 4) | (length << 8) |
                                         (uint32_t(item.links[0]) << 12));
        KwaWrite16(bytes.data(), header);
        for (uint32_t k = 1; k < length; ++k) {
            // Links 1 to 4 fill bytes 2 and 3. Later ones use the last two bytes of each following
            // word, whose first two stay 0: links 5 to 8 go to bytes 6 and 7, link 9 to byte 10.
            // Odd k takes the low nibble, even k the high one.
            const uint32_t byte = k <= 4 ? (k - 1) / 2 + 2 : ((k - 1) / 2) % 2 + 4 * ((k - 5) / 4) + 6;
            bytes[byte] |= (k % 2 == 0) ? uint8_t(item.links[k] << 4) : item.links[k];
        }
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return true;
}

bool EncodeAccessList(const std::vector<AccessItem>& items, std::vector<uint8_t>& out, std::string* error)
{
    std::vector<uint16_t> halves;
    for (const AccessItem& item : items) {
        if (item.link > 15 || item.access > 3 || item.firstClass > 15 || item.secondClass > 15)
            return Fail(error, "access item out of range");
        halves.push_back(uint16_t(item.link | (item.access << 4) | (item.firstClass << 6) | (item.secondClass << 10) |
                                  (item.conditional ? 0x4000 : 0)));
    }
    // The list's last halfword counts only as a conditional item.
    if (halves.size() % 2 == 1)
        halves.push_back(0);
    else if (!halves.empty() && !(halves.back() & 0x4000)) {
        // A full word of zeros keeps the list in whole words: two plain items take 8 bytes, two
        // with a conditional last one take 4.
        halves.push_back(0);
        halves.push_back(0);
    }
    for (uint16_t half : halves)
        Put16(out, half);
    return true;
}

struct Encoded {
    uint32_t header = 0;
    std::vector<uint8_t> tail; // turn bans, extension, upper word, link ids
};

// Appends the optional parts in fixed order and sets a flag for each one present. The link ids
// come last, one per link, and need no flag. Each part is a whole number of 32-bit words, so
// record sizes stay multiples of 4.
bool EncodeTail(const Node& node, std::vector<uint8_t>& tail, uint32_t& flags, std::string* error)
{
    flags = 0;
    if (!node.turnBans.empty()) {
        const size_t count = node.turnBans.size();
        if (count > 255)
            return Fail(error, "too many turn bans");
        // Byte 0 holds the count, and bytes 1 to 3 of each word hold bans. Four bans need 8 bytes
        // and sit at 1, 2, 3 and 5; byte 4 stays 0.
        std::vector<uint8_t> table(((count - 1) / 3) * 4 + 4, 0);
        table[0] = uint8_t(count);
        for (size_t i = 0; i < count; ++i) {
            const auto [entry, exit] = node.turnBans[i];
            if (entry > 15 || exit > 15)
                return Fail(error, "turn ban link above 15");
            table[4 * (i / 3) + i % 3 + 1] = uint8_t(entry | (exit << 4));
        }
        tail.insert(tail.end(), table.begin(), table.end());
        flags |= kKwaTurnBansBit;
    }
    if (node.extension) {
        const std::vector<uint8_t> block = EncodeExtension(*node.extension, error);
        // A good block has at least its header word, so an empty one means failure.
        if (block.empty())
            return false;
        tail.insert(tail.end(), block.begin(), block.end());
        flags |= kKwaExtensionBit;
    }
    if (node.upperNode) {
        Put32(tail, *node.upperNode);
        flags |= kKwaUpperNodeBit;
    }
    for (const Link& link : node.links)
        Put32(tail, link.id);
    return true;
}

} // namespace

// Values too large for their field are cut to its width, not refused. Access 3, reverse 1 and road
// class 2 with nothing else set give 3 + 8 + 256 = 0x10B.
uint16_t LinkAttributes(uint32_t access, uint32_t roadClass, uint32_t reverse, bool mayDependOnHistory, bool streetFlag,
                        uint32_t streetCode)
{
    return uint16_t((access & 0x3) | (mayDependOnHistory ? 0x4 : 0) | ((reverse & 0xF) << 3) |
                    ((roadClass & 0x1F) << 7) | (streetFlag ? 0x1000 : 0) | ((streetCode & 0x7) << 13));
}

std::vector<uint8_t> EncodeExtension(const Extension& extension, std::string* error)
{
    std::vector<uint8_t> exits, manoeuvres, start, vehicle;
    if (!EncodeSequenceList(extension.exits, exits, error) ||
        !EncodeSequenceList(extension.manoeuvres, manoeuvres, error) ||
        !EncodeAccessList(extension.startAccess, start, error) ||
        !EncodeAccessList(extension.vehicleAccess, vehicle, error))
        return {};
    const uint32_t exitWords = uint32_t(exits.size() / 4);
    const uint32_t manoeuvreWords = uint32_t(manoeuvres.size() / 4);
    const uint32_t startWords = uint32_t(start.size() / 4);
    const uint32_t vehicleWords = uint32_t(vehicle.size() / 4);
    const uint32_t words = exitWords + manoeuvreWords + startWords + vehicleWords + extension.spareWords;
    if (exitWords > 15 || manoeuvreWords > 63 || startWords > 15 || vehicleWords > 15 || words > 255) {
        Fail(error, "extension lists too long");
        return {};
    }
    std::vector<uint8_t> out;
    // The low byte counts the words behind this header, spare ones included. The manoeuvre count
    // is split over two fields: 18 words put 2 at bit 16 and 1 at bit 28.
    Put32(out, words | (vehicleWords << 8) | (exitWords << 12) | ((manoeuvreWords & 0xF) << 16) | (startWords << 20) |
                   ((manoeuvreWords >> 4) << 28));
    for (const std::vector<uint8_t>* list : {&exits, &manoeuvres, &start, &vehicle})
        out.insert(out.end(), list->begin(), list->end());
    out.resize(out.size() + 4 * extension.spareWords, 0);
    return out;
}

bool Build(const Graph& graph, Level& out, std::string* error)
{
    out = Level();
    const uint32_t pageSize = graph.pageSize;
    if (pageSize < 32 || pageSize > 32768)
        return Fail(error, "page size out of range");
    const size_t count = graph.nodes.size();
    std::vector<std::vector<uint8_t>> tails(count);
    std::vector<uint32_t> flags(count);
    std::vector<uint32_t> sizes(count);
    for (size_t i = 0; i < count; ++i) {
        const Node& node = graph.nodes[i];
        // A header without links closes a page, so a real node must have at least one.
        if (node.links.empty() || node.links.size() > 15)
            return Fail(error, "a node needs 1 to 15 links");
        for (const Link& link : node.links)
            if (link.target >= count)
                return Fail(error, "link to a node that does not exist");
        if (!EncodeTail(node, tails[i], flags[i], error))
            return false;
        sizes[i] = uint32_t(4 + 8 * node.links.size() + tails[i].size());
        if (sizes[i] > pageSize)
            return Fail(error, "record larger than a page");
    }

    // Places in the working layout; a record that does not fit starts the next page.
    out.positions.resize(count);
    uint32_t page = 0;
    uint32_t offset = 0;
    for (size_t i = 0; i < count; ++i) {
        // newPage does nothing for a record already at a page start, so no page is left empty.
        // Closing the previous page below relies on that.
        if (offset + sizes[i] > pageSize || (graph.nodes[i].newPage && offset > 0)) {
            ++page;
            offset = 0;
        }
        if (page > 0xFFFE)
            return Fail(error, "more than 65535 pages");
        out.positions[i] = KwaPackPosition(uint16_t(page), uint16_t(offset));
        offset += sizes[i];
    }
    out.endPosition = count ? KwaPackPosition(uint16_t(page), uint16_t(offset)) : 0;
    out.pageCount = count ? page + 1 : 0;
    out.working.assign(size_t(out.pageCount) * pageSize, 0);
    out.stored.assign(size_t(out.pageCount) * pageSize, 0);

    auto absolute = [&](uint32_t packed) {
        return int64_t(KwaPositionPage(packed)) * pageSize + KwaPositionOffset(packed);
    };
    uint32_t workEnd = 0; // end of the working records of the current page
    uint32_t storeAt = 0; // write position in the stored page
    for (size_t i = 0; i < count; ++i) {
        const Node& node = graph.nodes[i];
        const uint32_t position = out.positions[i];
        const uint32_t recordPage = KwaPositionPage(position);
        const uint32_t recordOffset = KwaPositionOffset(position);
        const bool firstOfPage = recordOffset == 0;
        if (firstOfPage && i > 0) {
            // Close the previous page: a header without links where one still fits.
            uint8_t* prev = out.working.data() + size_t(recordPage - 1) * pageSize;
            // The fourth byte stays 0 from the assign above, which leaves the link count at zero.
            if (pageSize - workEnd >= 4)
                std::memset(prev + workEnd, 0xCD, 3);
            storeAt = 0;
        }
        bool compact = node.compact;
        for (const Link& link : node.links) {
            // Distances are taken in the working layout, for stored records too. One link outside
            // the signed 16-bit range gives the whole record full links, as the flag covers the
            // record.
            const int64_t relative = absolute(out.positions[link.target]) - absolute(position);
            if (relative < -32768 || relative > 32767)
                compact = false;
        }
        const uint32_t header = ((graph.firstId + uint32_t(i)) & kKwaNodeIdMask) | (uint32_t(node.links.size()) << 24) |
                                flags[i] | (compact ? kKwaCompactBit : 0);

        uint8_t* work = out.working.data() + size_t(recordPage) * pageSize + recordOffset;
        KwaWrite32(work, header);
        // A stored record is never longer than its working one: header 4 or 1 bytes against 4,
        // links 6 or 8 against 8, and the same tail. So the stored records fit in the same page. A
        // compact record with 2 links and no tail, not first in its page, takes 13 bytes instead
        // of 20.
        uint8_t* stored = out.stored.data() + size_t(recordPage) * pageSize;
        if (firstOfPage) {
            KwaWrite32(stored + storeAt, header);
            storeAt += 4;
        } else {
            // Ids rise by one per record, so after a page's first record the top byte with the
            // link count is kept and the id dropped.
            stored[storeAt++] = uint8_t(header >> 24);
        }
        for (size_t l = 0; l < node.links.size(); ++l) {
            const Link& link = node.links[l];
            const uint32_t target = out.positions[link.target];
            uint8_t* entry = work + 4 + 8 * l;
            KwaWrite32(entry, target);
            KwaWrite16(entry + 4, uint16_t(link.length & 0x7FFF));
            KwaWrite16(entry + 6, link.attributes);
            if (compact) {
                KwaWrite16(stored + storeAt, uint16_t(int16_t(absolute(target) - absolute(position))));
                std::memcpy(stored + storeAt + 2, entry + 4, 4);
                storeAt += 6;
            } else {
                std::memcpy(stored + storeAt, entry, 8);
                storeAt += 8;
            }
        }
        std::memcpy(work + 4 + 8 * node.links.size(), tails[i].data(), tails[i].size());
        std::memcpy(stored + storeAt, tails[i].data(), tails[i].size());
        storeAt += uint32_t(tails[i].size());
        workEnd = recordOffset + sizes[i];
    }
    // The loop closes a page when the next one begins, so the last page is closed here.
    if (count && pageSize - workEnd >= 4)
        std::memset(out.working.data() + size_t(out.pageCount - 1) * pageSize + workEnd, 0xCD, 3);
    return true;
}

} // namespace kwawriter
