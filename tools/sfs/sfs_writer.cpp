#include "tools/sfs/sfs_writer.h"

#include <algorithm>
#include <fstream>
#include <zlib.h>

#include "base/byte_order.h"
#include "base/sfs_decode.h"
#include "base/sfs_format.h"
#include "platform/text.h"

namespace sfswriter {
namespace {

constexpr size_t kBlock = 32768;
constexpr uint8_t kDeflateMethodByte = 2; // any value but 1 selects the deflate frame
constexpr size_t kLzssWindow = 4096;
constexpr size_t kLzssStart = 4078;
constexpr size_t kLzssMaxMatch = 18;

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    byteorder::WriteLE16(b.data(), at, static_cast<uint16_t>(v));
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    byteorder::WriteLE32(b.data(), at, v);
}
void Put64(std::vector<uint8_t>& b, size_t at, uint64_t v)
{
    byteorder::WriteLE64(b.data(), at, v);
}
uint32_t Get32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

size_t EntrySize(uint32_t version)
{
    return version == 300 ? 32 : 40;
}

// The span of one block in the kind asked for; empty when it cannot be encoded shorter
// than a stored block.
std::vector<uint8_t> EncodeBlock(const uint8_t* data, size_t size, BlockKind kind, BlockKind& written)
{
    std::vector<uint8_t> span;
    if (kind == BlockKind::Stored && size == kBlock) {
        written = BlockKind::Stored;
        return std::vector<uint8_t>(data, data + size);
    }
    if (kind == BlockKind::Lzss) {
        span.push_back(1);
        const std::vector<uint8_t> payload = EncodeLzss(data, size);
        span.insert(span.end(), payload.begin(), payload.end());
    } else if (kind == BlockKind::Deflate) {
        span = {kDeflateMethodByte, 8, 0};
        const std::vector<uint8_t> payload = EncodeDeflate(data, size);
        span.insert(span.end(), payload.begin(), payload.end());
    } else {
        span = {kDeflateMethodByte, 0, 0};
        span.insert(span.end(), data, data + size);
        kind = BlockKind::DeflateCopy;
    }
    written = kind;
    if (span.size() < kBlock)
        return span;
    // Did not shrink below a stored block: a full block is stored instead.
    if (size == kBlock) {
        written = BlockKind::Stored;
        return std::vector<uint8_t>(data, data + size);
    }
    return {};
}

int64_t FindBlock(const Archive& archive, BlockKind kind)
{
    const auto& kinds = archive.layout.blockKinds;
    for (size_t b = 0; b < kinds.size(); ++b) {
        if (kinds[b] == kind)
            return static_cast<int64_t>(b);
    }
    return -1;
}

size_t HeaderField(uint32_t version, int field)
{
    // fields: 0 directory offset, 1 block index offset, 2 stream size, 3 entry count
    static const size_t v400[] = {0, 4, 12, 38};
    static const size_t v300[] = {4, 8, 16, 0};
    return version == 300 ? v300[field] : v400[field];
}

} // namespace

void HashMemberName(const std::wstring& name, uint32_t& hash1, uint32_t& hash2)
{
    const std::string bytes = plat::WideToCodePage(plat::ToUpperWide(name));
    SFS_HashName(bytes.c_str(), hash1, hash2);
}

std::vector<uint8_t> EncodeLzss(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> out;
    constexpr size_t kHashSize = 1 << 14;
    std::vector<int32_t> head(kHashSize, -1);
    std::vector<int32_t> prev(size, -1);
    auto hashAt = [&](size_t i) { return ((data[i] << 6) ^ (data[i + 1] << 3) ^ data[i + 2]) & (kHashSize - 1); };
    auto insert = [&](size_t i) {
        if (i + 3 <= size) {
            const size_t h = hashAt(i);
            prev[i] = head[h];
            head[h] = static_cast<int32_t>(i);
        }
    };
    size_t flagsAt = 0;
    int bit = 8;
    size_t i = 0;
    while (i < size) {
        if (bit == 8) {
            flagsAt = out.size();
            out.push_back(0);
            bit = 0;
        }
        size_t best = 0;
        size_t bestFrom = 0;
        if (i + 3 <= size) {
            int chain = 0;
            for (int32_t j = head[hashAt(i)]; j >= 0 && chain < 128; j = prev[j], ++chain) {
                // The source must still be in the 4096-byte ring when it is copied.
                if (i - static_cast<size_t>(j) >= kLzssWindow)
                    break;
                const size_t limit = std::min(kLzssMaxMatch, size - i);
                size_t length = 0;
                while (length < limit && data[j + length] == data[i + length])
                    ++length;
                if (length > best) {
                    best = length;
                    bestFrom = static_cast<size_t>(j);
                    if (length == limit)
                        break;
                }
            }
        }
        if (best >= 3) {
            const size_t p = (kLzssStart + bestFrom) % kLzssWindow;
            out.push_back(static_cast<uint8_t>(p & 0xFF));
            out.push_back(static_cast<uint8_t>(((p >> 4) & 0xF0) | (best - 3)));
            for (size_t k = 0; k < best; ++k)
                insert(i + k);
            i += best;
        } else {
            out[flagsAt] |= static_cast<uint8_t>(1u << bit);
            out.push_back(data[i]);
            insert(i);
            ++i;
        }
        ++bit;
    }
    return out;
}

std::vector<uint8_t> EncodeDeflate(const uint8_t* data, size_t size)
{
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(size)));
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return status == Z_STREAM_END ? out : std::vector<uint8_t>{};
}

Archive Build(const std::vector<Member>& members, const Options& options)
{
    Archive archive;
    Layout& layout = archive.layout;
    const uint32_t version = options.version == 300 ? 300 : 400;
    layout.version = version;

    struct Sorted {
        uint32_t h1, h2;
        size_t member;
    };
    std::vector<Sorted> sorted;
    uint16_t longest = 0;
    for (size_t i = 0; i < members.size(); ++i) {
        Sorted s{0, 0, i};
        HashMemberName(members[i].name, s.h1, s.h2);
        sorted.push_back(s);
        longest = static_cast<uint16_t>(std::max<size_t>(longest, members[i].name.size()));
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const Sorted& a, const Sorted& b) { return a.h1 != b.h1 ? a.h1 < b.h1 : a.h2 < b.h2; });
    for (size_t i = 1; i < sorted.size(); ++i) {
        if (sorted[i].h1 == sorted[i - 1].h1 && sorted[i].h2 == sorted[i - 1].h2)
            return {};
    }

    // Data stream: name record i at i * 512, then the gap, then the members one after another.
    std::vector<uint8_t> stream(members.size() * kSfsNameRecordSize, 0);
    for (size_t i = 0; i < members.size(); ++i) {
        const std::string name = plat::WideToCodePage(members[i].name);
        const size_t n = std::min<size_t>(name.size(), kSfsNameRecordSize - kSfsNameOffsetInRecord - 1);
        std::copy_n(name.begin(), n, stream.begin() + i * kSfsNameRecordSize + kSfsNameOffsetInRecord);
    }
    stream.resize(stream.size() + options.gap, 0);
    uint64_t holeStart = 0;
    if (options.holeBlocks) {
        stream.resize((stream.size() + kBlock - 1) / kBlock * kBlock, 0);
        holeStart = stream.size() / kBlock;
    }
    const uint64_t hole = options.holeBlocks * kBlock;
    layout.memberOffset.resize(members.size());
    layout.entryIndex.resize(members.size());
    for (size_t i = 0; i < members.size(); ++i) {
        layout.memberOffset[i] = stream.size() + hole;
        stream.insert(stream.end(), members[i].data.begin(), members[i].data.end());
    }

    // Blocks. A short last block that cannot be encoded shorter than 32768 bytes is
    // padded to a full stored block.
    std::vector<std::vector<uint8_t>> spans;
    for (size_t start = 0; start < stream.size(); start += kBlock) {
        if (options.holeBlocks && start / kBlock == holeStart) {
            for (uint64_t h = 0; h < options.holeBlocks; ++h) {
                spans.emplace_back();
                layout.blockKinds.push_back(BlockKind::Hole);
            }
        }
        const size_t b = spans.size();
        const BlockKind kind = b < options.blockKinds.size() ? options.blockKinds[b] : options.kind;
        const size_t size = std::min(kBlock, stream.size() - start);
        BlockKind written = kind;
        std::vector<uint8_t> span = EncodeBlock(stream.data() + start, size, kind, written);
        if (span.empty()) {
            stream.resize(start + kBlock, 0);
            span = EncodeBlock(stream.data() + start, kBlock, BlockKind::Stored, written);
        }
        spans.push_back(std::move(span));
        layout.blockKinds.push_back(written);
    }
    layout.streamSize = stream.size() + hole;
    if (version == 300 && layout.streamSize > 0xFFFFFFFFu)
        return {};

    const size_t entrySize = EntrySize(version);
    layout.entryCount = static_cast<uint32_t>(members.size());
    layout.directoryOffset = kSfsHeaderSize;
    layout.blockIndexOffset = layout.directoryOffset + entrySize * members.size();
    const uint64_t blocksStart = layout.blockIndexOffset + 4 * (spans.size() + 1);
    std::vector<uint8_t>& bytes = archive.bytes;
    bytes.assign(blocksStart, 0);
    uint64_t at = blocksStart;
    for (const auto& span : spans) {
        layout.blockOffsets.push_back(static_cast<uint32_t>(at));
        bytes.insert(bytes.end(), span.begin(), span.end());
        at += span.size();
    }
    layout.blockOffsets.push_back(static_cast<uint32_t>(at));
    for (size_t i = 0; i < layout.blockOffsets.size(); ++i)
        Put32(bytes, layout.blockIndexOffset + 4 * i, layout.blockOffsets[i]);

    for (size_t e = 0; e < sorted.size(); ++e) {
        const size_t m = sorted[e].member;
        const Member& member = members[m];
        layout.entryIndex[m] = static_cast<uint32_t>(e);
        const size_t p = layout.directoryOffset + e * entrySize;
        Put32(bytes, p + 0, sorted[e].h1);
        Put32(bytes, p + 4, sorted[e].h2);
        Put32(bytes, p + 8, static_cast<uint32_t>(m));
        const uint32_t size = static_cast<uint32_t>(member.data.size());
        if (version == 400) {
            Put32(bytes, p + 12, size);
            Put16(bytes, p + 16, member.readOnly ? 1 : 0);
            Put32(bytes, p + 20, member.attributes);
            Put64(bytes, p + 24, layout.memberOffset[m]);
        } else {
            Put32(bytes, p + 12, static_cast<uint32_t>(layout.memberOffset[m]));
            Put32(bytes, p + 16, size);
            Put32(bytes, p + 20, member.readOnly ? 1 : 0);
            Put32(bytes, p + 24, member.attributes);
        }
    }

    Put32(bytes, HeaderField(version, 0), static_cast<uint32_t>(layout.directoryOffset));
    Put32(bytes, HeaderField(version, 1), static_cast<uint32_t>(layout.blockIndexOffset));
    if (version == 400)
        Put64(bytes, HeaderField(version, 2), layout.streamSize);
    else
        Put32(bytes, HeaderField(version, 2), static_cast<uint32_t>(layout.streamSize));
    Put32(bytes, HeaderField(version, 3), layout.entryCount);
    Put16(bytes, 20, longest);
    std::copy(kSfsKindTag.begin(), kSfsKindTag.end(), bytes.begin() + kSfsKindTagOffset);
    Put32(bytes, kSfsVersionOffset, version);
    FixChecksum(archive);
    return archive;
}

void FixChecksum(Archive& archive)
{
    std::vector<uint8_t>& bytes = archive.bytes;
    const bool v300 = archive.layout.version == 300;
    const size_t fieldEnd = v300 ? 34 : 38;
    uint64_t sum = 0;
    for (size_t i = 0; i < kSfsHeaderSize; ++i)
        sum += (i >= 30 && i < fieldEnd) ? 0 : bytes[i];
    if (v300)
        Put32(bytes, 30, static_cast<uint32_t>(sum));
    else
        Put64(bytes, 30, sum);
}

bool Apply(Archive& archive, Damage damage)
{
    std::vector<uint8_t>& bytes = archive.bytes;
    Layout& layout = archive.layout;
    const uint32_t version = layout.version;
    const size_t entrySize = EntrySize(version);
    const size_t blocks = layout.blockOffsets.empty() ? 0 : layout.blockOffsets.size() - 1;
    auto indexAt = [&](size_t i) { return layout.blockIndexOffset + 4 * i; };
    switch (damage) {
    case Damage::BadKindTag:
        bytes[kSfsKindTagOffset] ^= 0xFF;
        FixChecksum(archive);
        return true;
    case Damage::BadVersion:
        Put32(bytes, kSfsVersionOffset, 500);
        return true;
    case Damage::BadChecksum:
        bytes[60] ^= 0x01;
        return true;
    case Damage::ChecksumHighWord:
        if (version != 400)
            return false;
        bytes[34] ^= 0x01;
        return true;
    case Damage::EntryCountHuge:
        Put32(bytes, HeaderField(version, 3), 0x10000000u);
        FixChecksum(archive);
        return true;
    case Damage::DirectoryOffsetOut:
        Put32(bytes, HeaderField(version, 0), static_cast<uint32_t>(bytes.size() + 100));
        FixChecksum(archive);
        return layout.entryCount > 0;
    case Damage::BlockIndexOffsetOut:
        Put32(bytes, HeaderField(version, 1), static_cast<uint32_t>(bytes.size() - 2));
        FixChecksum(archive);
        return true;
    case Damage::StreamSizeHuge:
        if (version == 400)
            Put64(bytes, HeaderField(version, 2), 1ull << 40);
        else
            Put32(bytes, HeaderField(version, 2), 0xFFFFFFF0u);
        FixChecksum(archive);
        return true;
    case Damage::BlockOffsetOut:
        if (blocks == 0)
            return false;
        Put32(bytes, indexAt(blocks), static_cast<uint32_t>(bytes.size() + 1000));
        return true;
    case Damage::SpansBackwards: {
        if (blocks < 1)
            return false;
        const uint32_t a = Get32(bytes, indexAt(0));
        Put32(bytes, indexAt(0), Get32(bytes, indexAt(1)));
        Put32(bytes, indexAt(1), a);
        return true;
    }
    case Damage::StoredSpanTooLong: {
        const int64_t b = FindBlock(archive, BlockKind::Stored);
        if (b < 0)
            return false;
        const uint32_t next = Get32(bytes, indexAt(b + 1)) + 1;
        if (next > bytes.size())
            bytes.resize(next, 0);
        Put32(bytes, indexAt(b + 1), next);
        return true;
    }
    case Damage::ZeroSpan:
        if (blocks < 1)
            return false;
        Put32(bytes, indexAt(1), Get32(bytes, indexAt(0)));
        return true;
    case Damage::MemberOutOfStream:
    case Damage::NameIndexOut: {
        if (layout.entryCount == 0)
            return false;
        const size_t p = layout.directoryOffset + layout.entryIndex[0] * entrySize;
        if (damage == Damage::NameIndexOut)
            Put32(bytes, p + 8, 0x00FFFFFFu);
        else
            Put32(bytes, p + (version == 400 ? 12 : 16), static_cast<uint32_t>(layout.streamSize));
        return true;
    }
    case Damage::LongestNameHuge:
        Put16(bytes, 20, 250);
        FixChecksum(archive);
        return true;
    case Damage::Truncated: {
        if (blocks == 0)
            return false;
        const uint32_t start = layout.blockOffsets[blocks - 1];
        const uint32_t end = layout.blockOffsets[blocks];
        bytes.resize(start + (end - start) / 2);
        return true;
    }
    case Damage::CorruptBlock:
    case Damage::BadMethodWord: {
        const int64_t b = FindBlock(archive, BlockKind::Deflate);
        if (b < 0)
            return false;
        const uint32_t start = layout.blockOffsets[b];
        const uint32_t end = layout.blockOffsets[b + 1];
        if (damage == Damage::BadMethodWord) {
            Put16(bytes, start + 1, 9);
        } else {
            // BFINAL 1 with block type 3, which no stream may use.
            std::fill(bytes.begin() + start + 3, bytes.begin() + end, 0xFF);
        }
        return true;
    }
    case Damage::LzssOverflow: {
        const int64_t b = FindBlock(archive, BlockKind::Lzss);
        if (b < 0)
            return false;
        const uint32_t start = layout.blockOffsets[b] + 1;
        const uint32_t end = layout.blockOffsets[b + 1];
        // Each group of a flag byte and eight 18-byte references yields 144 bytes.
        constexpr size_t kGroup = 17;
        if ((end - start) / kGroup * 144 <= kBlock)
            return false;
        for (uint32_t i = start; i < end; ++i) {
            const size_t g = (i - start) % kGroup;
            bytes[i] = (g == 0 || g % 2 == 1) ? 0x00 : 0x0F;
        }
        return true;
    }
    }
    return false;
}

bool WriteHostFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace sfswriter
