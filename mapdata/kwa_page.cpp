#include "mapdata/kwa_page.h"

#include <cstring>
#include <vector>

#include "base/component_error.h"
#include "mapdata/routing_types.h"

namespace {

// Bytes behind the link entries: turn-ban table, extension block, upper-node word and link
// ids. 0 when they pass the available bytes (the link ids make every real tail non-empty,
// and a tail of a record without links is at most what its flags add).
bool TailSize(uint8_t flags, const uint8_t* tail, uint32_t available, uint32_t& size)
{
    const uint32_t links = flags & 0x0F;
    uint64_t off = 0;
    if (flags & (kKwaTurnBansBit >> 24)) {
        if (available < 1)
            return false;
        const uint32_t count = tail[0];
        off += count == 0 ? 4 : (count - 1) / 3 * 4 + 4;
    }
    if (flags & (kKwaExtensionBit >> 24)) {
        if (off + 4 > available)
            return false;
        off += 4 + 4ull * tail[off];
    }
    if (flags & (kKwaUpperNodeBit >> 24))
        off += 4;
    off += 4ull * links;
    if (off > available)
        return false;
    size = static_cast<uint32_t>(off);
    return true;
}

void RaiseDamaged()
{
    RaiseComponentError(kComponentRouteCalculator, kKwaErrorDamagedData, kSeverityError, L"");
}

} // namespace

uint32_t KwaNodeRecordSize(const uint8_t* record, uint32_t available, bool compact)
{
    if (!record || available < 4)
        return 0;
    const uint8_t flags = record[3];
    const uint32_t entries = 4 + (flags & 0x0F) * (compact ? 6u : 8u);
    uint32_t tail = 0;
    if (entries > available || !TailSize(flags, record + entries, available - entries, tail))
        return 0;
    return entries + tail;
}

bool ExpandKwaPage(uint8_t* page, uint32_t fileOffset, uint32_t pageSize, uint32_t* lastIdMinusOne)
{
    if (!page || pageSize < 4) {
        RaiseDamaged();
        return false;
    }
    std::vector<uint8_t> out(pageSize, 0);
    uint32_t in = 4;
    uint32_t outPos = 0;
    uint32_t id = KwaRead32(page) & kKwaNodeIdMask;
    uint8_t flags = page[3];
    uint32_t lastId = id;
    for (;;) {
        const uint32_t links = flags & 0x0F;
        const uint32_t entrySize = (flags & (kKwaCompactBit >> 24)) ? 6 : 8;
        const uint32_t tailStart = in + links * entrySize;
        uint32_t tail = 0;
        if (tailStart > pageSize || !TailSize(flags, page + tailStart, pageSize - tailStart, tail)) {
            RaiseDamaged();
            return false;
        }
        const uint32_t outSize = 4 + links * 8 + tail;
        if (outSize > pageSize - outPos) {
            RaiseDamaged();
            return false;
        }
        uint8_t* rec = out.data() + outPos;
        KwaWrite32(rec, id | (uint32_t(flags) << 24));
        for (uint32_t i = 0; i < links; ++i) {
            const uint8_t* src = page + in + i * entrySize;
            uint8_t* dst = rec + 4 + i * 8;
            if (entrySize == 6) {
                // Relative targets count from the record's place in the expanded page.
                const int64_t target = int64_t(fileOffset) + outPos + int16_t(KwaRead16(src));
                if (target < 0 || target / pageSize > 0xFFFF) {
                    RaiseDamaged();
                    return false;
                }
                KwaWrite16(dst, uint16_t(target / pageSize));
                KwaWrite16(dst + 2, uint16_t(target % pageSize));
                std::memcpy(dst + 4, src + 2, 4);
            } else {
                std::memcpy(dst, src, 8);
            }
        }
        std::memcpy(rec + 4 + links * 8, page + tailStart, tail);
        lastId = id;
        in = tailStart + tail;
        outPos += outSize;
        if (in >= pageSize)
            break;
        const uint8_t next = page[in];
        if ((next & 0x0F) == 0) {
            // A header without links ends the page's records for the readers.
            if (pageSize - outPos >= 4) {
                std::memset(out.data() + outPos, 0xCD, 3);
                out[outPos + 3] = next;
            }
            break;
        }
        in += 1;
        id = (id + 1) & kKwaNodeIdMask;
        flags = next;
    }
    std::memcpy(page, out.data(), pageSize);
    if (lastIdMinusOne)
        *lastIdMinusOne = lastId - 1;
    return true;
}

uint32_t KwaNextRecordPosition(const uint8_t* record, uint32_t available, uint32_t position)
{
    const uint32_t size = KwaNodeRecordSize(record, available, false);
    if (size == 0)
        return kKwaNoPosition;
    const uint32_t page = KwaPositionPage(position);
    const uint32_t offset = KwaPositionOffset(position);
    const uint32_t pageSize = offset + available;
    const uint32_t next = offset + size;
    if (next + 4 < pageSize && (record[size + 3] & 0x0F) != 0)
        return KwaPackPosition(uint16_t(page), uint16_t(next));
    if (page >= 0xFFFF)
        return kKwaNoPosition;
    return KwaPackPosition(uint16_t(page + 1), 0);
}
