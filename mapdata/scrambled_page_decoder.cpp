#include "mapdata/scrambled_page_decoder.h"

#include <algorithm>

#include "base/byte_order.h"

void Descramble(ScrambledBlock block, uint32_t seed)
{
    if (!block.data)
        return;
    uint32_t x = seed;
    uint8_t* p = block.data;
    for (size_t words = block.length / 4; words > 0; --words, p += 4) {
        x = x * kScrambleMultiplier + kScrambleIncrement;
        byteorder::WriteLE32(p, 0, byteorder::ReadLE32(p) ^ x);
    }
}

void ScrambledPageDecoder::Decode(uint8_t* page, MapFile*, uint32_t pageIndex)
{
    if (pageIndex == 0 || pageIndex > dataPages_)
        return;
    Descramble({page, pageLength_}, pageIndex - 1);
}

void ScrambledPageDecoder::OnLoad(uint8_t* buffer, MapFile* file, uint32_t blockIndex)
{
    if (!buffer || !file || file->GetPageSize() == 0)
        return;
    const uint32_t pageSize = file->GetPageSize();
    const uint32_t pagesPerBlock = std::max<uint32_t>(1, file->GetBlockSize() / pageSize);
    const uint64_t first = static_cast<uint64_t>(blockIndex) * pagesPerBlock;
    const uint32_t pageCount = file->GetPageCount();
    if (first >= pageCount)
        return;
    // A block never holds pages past the file's page count, so this stays inside it.
    const uint32_t pages = static_cast<uint32_t>(std::min<uint64_t>(pagesPerBlock, pageCount - first));
    const uint32_t length = std::min(pageLength_, pageSize);
    for (uint32_t i = 0; i < pages; ++i) {
        const uint32_t page = static_cast<uint32_t>(first + i);
        if (page == 0 || page > dataPages_)
            continue;
        Descramble({buffer + static_cast<size_t>(i) * pageSize, length}, page - 1);
    }
}
