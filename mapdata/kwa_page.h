#pragma once
// Node records in the pages of a routing level: their size rule, the expansion of stored
// compact pages into the working layout, and the step from one record to the next.
// Words are little-endian. A packed position holds the page in its low 16 bits and the
// offset inside the page in its high 16 bits.
#include <cstdint>

#include "base/byte_order.h"

// Header bits of a node record.
constexpr uint32_t kKwaNodeIdMask = 0x00FFFFFFu;
constexpr uint32_t kKwaCompactBit = 1u << 28;
constexpr uint32_t kKwaTurnBansBit = 1u << 29;
constexpr uint32_t kKwaUpperNodeBit = 1u << 30;
constexpr uint32_t kKwaExtensionBit = 1u << 31;

// Page 0xFFFF: no position.
constexpr uint32_t kKwaNoPosition = 0xFFFFFFFFu;

constexpr uint32_t KwaPackPosition(uint16_t page, uint16_t offset)
{
    return page | (uint32_t(offset) << 16);
}
constexpr uint16_t KwaPositionPage(uint32_t packed)
{
    return uint16_t(packed & 0xFFFF);
}
constexpr uint16_t KwaPositionOffset(uint32_t packed)
{
    return uint16_t(packed >> 16);
}
// A level's records end at its end position.
constexpr bool KwaPositionBefore(uint32_t packed, uint32_t end)
{
    return KwaPositionPage(packed) < KwaPositionPage(end) ||
           (KwaPositionPage(packed) == KwaPositionPage(end) && KwaPositionOffset(packed) < KwaPositionOffset(end));
}

inline uint16_t KwaRead16(const uint8_t* p)
{
    return byteorder::ReadLE16(p);
}
inline uint32_t KwaRead32(const uint8_t* p)
{
    return byteorder::ReadLE32(p);
}
inline void KwaWrite16(uint8_t* p, uint16_t v)
{
    byteorder::WriteLE16(p, 0, v);
}
inline void KwaWrite32(uint8_t* p, uint32_t v)
{
    byteorder::WriteLE32(p, 0, v);
}

// Byte size of the record (4-byte header) with 6-byte link entries when compact, else
// 8-byte ones; 0 when the record does not fit in the available bytes.
uint32_t KwaNodeRecordSize(const uint8_t* record, uint32_t available, bool compact);

// Rewrites a stored page in place into the working layout. fileOffset is the page's offset
// in its file (page number × page size). On success lastIdMinusOne gets the id of the last
// record minus 1. A page whose records do not fit it is left as it was and raises
// kKwaErrorDamagedData (mapdata/routing_types.h).
bool ExpandKwaPage(uint8_t* page, uint32_t fileOffset, uint32_t pageSize, uint32_t* lastIdMinusOne = nullptr);

// Position of the record that follows the working record at position (available = bytes
// from the record to its page end): the next record of the page, or the first of the next
// page when fewer than 5 bytes remain or the next header has no links. kKwaNoPosition when
// the record does not fit its page.
uint32_t KwaNextRecordPosition(const uint8_t* record, uint32_t available, uint32_t position);
