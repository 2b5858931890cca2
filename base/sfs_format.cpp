#include "base/sfs_format.h"

#include <cstring>
#include <new>

#include "platform/file.h"

uint64_t SfsHeaderChecksum(const uint8_t* header, uint32_t version)
{
    const size_t fieldEnd = version == kSfsVersion300 ? 34 : 38;
    uint64_t sum = 0;
    for (size_t i = 0; i < kSfsHeaderSize; ++i) {
        if (i >= 30 && i < fieldEnd)
            continue;
        sum += header[i];
    }
    return version == kSfsVersion300 ? (sum & 0xFFFFFFFFu) : sum;
}

bool SfsParseHeader(const uint8_t* h, uint32_t version, SfsHeader& out)
{
    if (version != kSfsVersion300 && version != kSfsVersion400)
        return false;
    SfsHeader header;
    if (version == kSfsVersion400) {
        header.directoryOffset = SfsGet32(h + 0);
        header.blockIndexOffset = SfsGet32(h + 4);
        header.streamSize = SfsGet64(h + 12);
        header.longestName = SfsGet16(h + 20);
        header.checksum = SfsGet64(h + 30);
        header.entryCount = SfsGet32(h + 38);
    } else {
        header.entryCount = SfsGet32(h + 0);
        header.directoryOffset = SfsGet32(h + 4);
        header.blockIndexOffset = SfsGet32(h + 8);
        header.streamSize = SfsGet32(h + 16);
        header.longestName = SfsGet16(h + 20);
        header.checksum = SfsGet32(h + 30);
    }
    if (SfsHeaderChecksum(h, version) != header.checksum)
        return false;
    if (std::memcmp(h + kSfsKindTagOffset, kSfsKindTag.data(), kSfsKindTag.size()) != 0)
        return false;
    out = header;
    return true;
}

SfsDirEntry SfsParseDirEntry(const uint8_t* e, uint32_t version)
{
    SfsDirEntry entry;
    entry.hash1 = SfsGet32(e + 0);
    entry.hash2 = SfsGet32(e + 4);
    entry.nameIndex = SfsGet32(e + 8);
    if (version == kSfsVersion400) {
        entry.size = SfsGet32(e + 12);
        entry.readOnly = SfsGet16(e + 16);
        entry.attributes = SfsGet32(e + 20);
        entry.streamOffset = SfsGet64(e + 24);
    } else {
        entry.streamOffset = SfsGet32(e + 12);
        entry.size = SfsGet32(e + 16);
        entry.readOnly = static_cast<uint16_t>(SfsGet32(e + 20) & 0xFFFFu);
        entry.attributes = SfsGet32(e + 24);
    }
    return entry;
}

namespace {

bool ReadAt(plat::File& file, uint64_t offset, void* buffer, size_t size)
{
    if (file.Seek(static_cast<int64_t>(offset), plat::SeekOrigin::Begin) < 0)
        return false;
    return file.Read(buffer, size) == static_cast<int64_t>(size);
}

} // namespace

SfsReadResult SFS_ReadHeader(plat::File& file, uint32_t& version, SfsHeader& header)
{
    uint8_t word[4];
    if (!ReadAt(file, kSfsVersionOffset, word, sizeof word))
        return SfsReadResult::UnknownVersion;
    version = SfsGet32(word);
    if (version != kSfsVersion300 && version != kSfsVersion400)
        return SfsReadResult::UnknownVersion;
    uint8_t bytes[kSfsHeaderSize];
    if (!ReadAt(file, 0, bytes, sizeof bytes))
        return SfsReadResult::BadHeader;
    return SfsParseHeader(bytes, version, header) ? SfsReadResult::Ok : SfsReadResult::BadHeader;
}

bool SFS_ReadDirectory(plat::File& file, uint64_t fileSize, uint32_t version, uint32_t offset, uint32_t count,
                       std::vector<SfsDirEntry>& out)
{
    const uint64_t entrySize = version == kSfsVersion300 ? kSfsEntrySize300 : kSfsEntrySize400;
    const uint64_t bytes = entrySize * count;
    // The count comes from the file: it must describe bytes the file really has.
    if (offset > fileSize || bytes > fileSize - offset)
        return false;
    std::vector<uint8_t> raw;
    std::vector<SfsDirEntry> entries;
    try {
        raw.resize(static_cast<size_t>(bytes));
        entries.reserve(count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (bytes && !ReadAt(file, offset, raw.data(), raw.size()))
        return false;
    for (uint32_t i = 0; i < count; ++i)
        entries.push_back(SfsParseDirEntry(raw.data() + i * entrySize, version));
    out = std::move(entries);
    return true;
}
