/*
 * Builds the two files of an object index in memory, and separately the bytes of a name file.
 * BuildObjectIndex encodes each object, chooses an order, fills the leaves while appending to the
 * data file, then stacks inner blocks until one root is left and fills in the header last, when
 * the root's number is known. WriteHostFiles puts the result on disk. NameFileWriter gathers
 * entries whose ids are their byte offsets. Both data and name entries are padded so that none
 * crosses a block or page.
 */
#include "tools/objects/object_writer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

#include "base/byte_order.h"
#include "mapdata/object_data.h"
#include "mapdata/object_index.h"
#include "mapdata/shape_record.h"
#include "platform/text.h"

namespace objectwriter {

namespace {

// An object's id keeps its slot in the low seven bits, so a leaf may not hold more than 128
// entries.
constexpr uint32_t kLeafCapacity = ObjectIndex::kLeafCapacity;
constexpr uint8_t kInnerKind = 'I';

void Put16(uint8_t* p, uint32_t v)
{
    byteorder::WriteLE16(p, 0, static_cast<uint16_t>(v));
}

void Put32(uint8_t* p, uint32_t v)
{
    byteorder::WriteLE32(p, 0, v);
}

// Negative values keep the low three bytes of their two's complement: -1 is stored as FF FF FF.
void Append24(Bytes& out, uint32_t v)
{
    byteorder::AppendLE(out, 3, v & 0xFFFFFF);
}

// Returns false so that a caller can report and leave in one statement; a null error drops the
// reason.
bool Fail(std::string* error, const std::string& reason)
{
    if (error)
        *error = reason;
    return false;
}

// Micro-degrees to the files' units of ten, rounded half away from zero.
int32_t ToUnits(int32_t microDegrees)
{
    // Widened first, so that neither the negation nor the added 5 can overflow. 14 gives 1, 15
    // gives 2 and -15 gives -2.
    const int64_t v = microDegrees;
    return static_cast<int32_t>(v >= 0 ? (v + 5) / 10 : -((-v + 5) / 10));
}

// A finished block with the bounds of all below it, which is what its parent's entry needs.
struct Node {
    uint32_t block;
    IntRect rect; // units
};

// Callers start from the first real rectangle, as a default one would be taken in as if it were
// part of the data.
IntRect Union(const IntRect& a, const IntRect& b)
{
    return {std::min(a.left, b.left), std::min(a.bottom, b.bottom), std::max(a.right, b.right), std::max(a.top, b.top)};
}

// The object's ".dat" bytes and its rectangle in units.
bool EncodeObject(const ObjectSpec& object, uint32_t region, Bytes& out, IntRect& rect, std::string* error)
{
    out.clear();
    const bool point = object.typeLetter == ObjectAttributes::kPointLetter;
    if (object.points.empty() || (point && object.points.size() != 1))
        return Fail(error, point ? "a point object holds one point" : "an object without points");
    if (object.points.size() > kMaxObjectPoints)
        return Fail(error, "more points than a header can count");
    // Points are rounded before the steps between them are taken, so rounding errors do not add up
    // along a line.
    std::vector<IntPoint> units;
    for (const IntPoint& p : object.points)
        units.push_back({ToUnits(p.x), ToUnits(p.y)});
    const int32_t x = units[0].x;
    const int32_t y = units[0].y;
    constexpr int32_t k23 = 1 << 23;
    constexpr int32_t k24 = 1 << 24;
    // Only the low 24 bits of the first point are stored, so the region decides what they mean. An
    // x of -10000000 in region 1 is stored as 6777216, the same bytes as a positive x of that size
    // in region 0.
    const bool xFits = region == 0 ? (x >= -k23 && x < k23) : region == 1 ? (x >= -k24 && x < 0) : (x >= 0 && x < k24);
    if (!xFits || y < -k23 || y >= k23)
        return Fail(error, "first point outside the coordinate range of the region");
    rect = {x, y, x, y};
    std::vector<uint32_t> deltas;
    uint32_t largest = 0;
    for (size_t i = 1; i < units.size(); ++i) {
        for (int64_t d : {int64_t(units[i].x) - units[i - 1].x, int64_t(units[i].y) - units[i - 1].y}) {
            // The sign goes into the lowest bit: a step of 5 becomes 10, and -5 becomes 11. The
            // longest step that fits three bytes is thus 8388607 either way.
            const uint64_t v = d >= 0 ? uint64_t(d) * 2 : uint64_t(-d) * 2 + 1;
            if (v > 0xFFFFFFu)
                return Fail(error, "a step between points beyond three delta bytes");
            deltas.push_back(uint32_t(v));
            largest = std::max(largest, uint32_t(v));
        }
        rect = Union(rect, {units[i].x, units[i].y, units[i].x, units[i].y});
    }
    // One width serves all steps of the object: a single value of 300 makes each of them two bytes
    // wide.
    const uint32_t width = largest <= 0xFF ? 1 : largest <= 0xFFFF ? 2 : 3;
    if (!point) {
        // The point count sits above the two low bits, which hold the width: three points with
        // one-byte steps give 13. A point object has no header, so its type letter must tell a
        // reader to expect the coordinates at once.
        const uint32_t header = uint32_t(units.size()) * 4 + width;
        byteorder::AppendLE(out, 2, header & 0xFFFF);
    }
    Append24(out, uint32_t(x) & 0xFFFFFFu);
    Append24(out, uint32_t(y) & 0xFFFFFFu);
    for (uint32_t v : deltas)
        byteorder::AppendLE(out, width, v);
    if (out.size() > kObjectDataBlockSize)
        return Fail(error, "an object larger than a data block");
    return true;
}

// Leaves of 127 objects that lie near each other: vertical slices by centre x, each slice
// sorted by centre y. Slices hold whole leaves, so only the last leaf is partly filled.
std::vector<size_t> PackOrder(const std::vector<IntRect>& rects)
{
    std::vector<size_t> order(rects.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Twice the centre, which sorts the same and needs no division.
    auto cx = [&](size_t i) { return int64_t(rects[i].left) + rects[i].right; };
    auto cy = [&](size_t i) { return int64_t(rects[i].bottom) + rects[i].top; };
    // A stable sort keeps equal centres in input order, so the same input gives the same files.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return cx(a) < cx(b); });
    const size_t leaves = (order.size() + kLeafCapacity - 1) / kLeafCapacity;
    if (leaves <= 1)
        return order;
    const size_t slices = static_cast<size_t>(std::ceil(std::sqrt(double(leaves))));
    // For 1000 objects there are 8 leaves and 3 slices, so a slice takes 3 leaves or 381 objects,
    // and the last one the remaining 238.
    const size_t perSlice = (leaves + slices - 1) / slices * kLeafCapacity;
    for (size_t start = 0; start < order.size(); start += perSlice) {
        const auto end = order.begin() + std::min(order.size(), start + perSlice);
        std::stable_sort(order.begin() + start, end, [&](size_t a, size_t b) { return cy(a) < cy(b); });
    }
    return order;
}

} // namespace

// Ids and rectangles come back in the order of the input, whatever order the leaves use. After a
// false return the output may be partly filled.
bool BuildObjectIndex(const std::vector<ObjectSpec>& objects, const IndexOptions& options, IndexFiles& out,
                      std::string* error)
{
    out = IndexFiles{};
    const uint32_t B = options.blockSize;
    if (B < ObjectIndex::kMinBlockSize)
        return Fail(error, "block size below a full leaf");
    // All objects are encoded before any is placed, because the packing order needs every
    // rectangle.
    std::vector<Bytes> encoded(objects.size());
    std::vector<IntRect> rects(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        std::string reason;
        if (!EncodeObject(objects[i], options.region, encoded[i], rects[i], &reason))
            return Fail(error, "object " + std::to_string(i) + ": " + reason);
    }
    std::vector<size_t> order;
    if (options.keepOrder) {
        for (size_t i = 0; i < objects.size(); ++i)
            order.push_back(i);
    } else {
        order = PackOrder(rects);
    }

    // Block 0 is the header and the leaves follow from 1. Without objects there is still one empty
    // leaf.
    const uint32_t leafCount = std::max<uint32_t>(1, uint32_t((objects.size() + kLeafCapacity - 1) / kLeafCapacity));
    std::vector<Bytes> blocks(1 + leafCount, Bytes(B, 0));
    std::vector<Node> level;
    out.ids.assign(objects.size(), -1);
    out.rects.assign(objects.size(), IntRect{});
    for (uint32_t leaf = 1; leaf <= leafCount; ++leaf) {
        Bytes& block = blocks[leaf];
        block[0] = ObjectIndex::kLeafKind;
        const size_t first = size_t(leaf - 1) * kLeafCapacity;
        const size_t count = std::min<size_t>(kLeafCapacity, order.size() - std::min(first, order.size()));
        Put16(&block[4], uint32_t(count));
        IntRect rect;
        for (size_t e = 0; e < count; ++e) {
            const size_t i = order[first + e];
            const ObjectSpec& object = objects[i];
            // An object never crosses a data block.
            const size_t used = out.dat.size() % kObjectDataBlockSize;
            // The gap is filled with zeros. This must come before the offset is taken below, or
            // the entry would point at the padding.
            if (used + encoded[i].size() > kObjectDataBlockSize)
                out.dat.resize(out.dat.size() + kObjectDataBlockSize - used, 0);
            // Offsets are stored in 32 bits; the check leaves room for one whole block beyond the
            // current end.
            if (out.dat.size() > std::numeric_limits<uint32_t>::max() - kObjectDataBlockSize)
                return Fail(error, "data file beyond 4 GB");
            ObjectAttributes attributes;
            attributes.flags = object.flags;
            attributes.offset = uint32_t(out.dat.size());
            attributes.typeCode = object.typeCode;
            attributes.attribute = object.attribute;
            attributes.typeLetter = object.typeLetter;
            attributes.link = object.link;
            attributes.Write(&block[ObjectIndex::kEntriesOffset + e * ObjectIndex::kLeafEntrySize]);
            out.dat.insert(out.dat.end(), encoded[i].begin(), encoded[i].end());
            // Leaf 2, slot 3 gives 2 * 128 + 3 = 259.
            out.ids[i] = static_cast<int32_t>(leaf << 7 | uint32_t(e));
            const IntRect& r = rects[i];
            // Back in micro-degrees, but from the rounded units: a coordinate given as 15 is
            // returned as 20, matching what the files hold.
            out.rects[i] = {r.left * 10, r.bottom * 10, r.right * 10, r.top * 10};
            rect = e == 0 ? r : Union(rect, r);
        }
        // An empty leaf is not linked from above, so an index without objects has an empty root.
        if (count > 0)
            level.push_back({leaf, rect});
    }

    // Inner levels above the leaves, the root last and highest.
    const uint32_t room = (B - ObjectIndex::kEntriesOffset) / ObjectIndex::kInnerEntrySize;
    // At least two children to a parent, since with one the levels would never shrink and the loop
    // below would not end.
    const uint32_t fanout = std::max<uint32_t>(2, options.innerFanout ? std::min(options.innerFanout, room) : room);
    // The body runs at least once, so the root is an inner block even above a single leaf.
    do {
        std::vector<Node> parents;
        for (size_t start = 0; start < level.size() || (start == 0 && level.empty()); start += fanout) {
            Bytes block(B, 0);
            block[0] = kInnerKind;
            const size_t count = std::min<size_t>(fanout, level.size() - start);
            Put16(&block[4], uint32_t(count));
            IntRect rect;
            for (size_t e = 0; e < count; ++e) {
                const Node& child = level[start + e];
                uint8_t* entry = &block[ObjectIndex::kEntriesOffset + e * ObjectIndex::kInnerEntrySize];
                Put32(entry, uint32_t(child.rect.left));
                Put32(entry + 4, uint32_t(child.rect.bottom));
                Put32(entry + 8, uint32_t(child.rect.right));
                Put32(entry + 12, uint32_t(child.rect.top));
                Put32(entry + 16, child.block);
                rect = e == 0 ? child.rect : Union(rect, child.rect);
            }
            // The block's number is the count before it is appended, so this line must stay ahead
            // of the push. With 300 objects the leaves are 1 to 3 and the root is 4.
            parents.push_back({uint32_t(blocks.size()), rect});
            blocks.push_back(std::move(block));
            if (level.empty())
                break;
        }
        level = std::move(parents);
    } while (level.size() > 1);

    out.root = uint32_t(blocks.size() - 1);
    out.lastLeaf = leafCount;
    // The reference is taken only now, as appending blocks could have moved them.
    Bytes& header = blocks[0];
    std::copy_n("RIDL", 4, header.begin());
    Put32(&header[4], ObjectIndex::kVersion);
    Put32(&header[8], B);
    // The root's number is split: the low half here, the high half at byte 512.
    Put16(&header[12], out.root & 0xFFFF);
    Put32(&header[16], options.region);
    Put32(&header[20], options.kind);
    Put32(&header[28], options.mapNumber);
    Put32(&header[32], options.storeLastLeaf ? leafCount : 0);
    Put16(&header[512], out.root >> 16);
    out.rid.reserve(blocks.size() * B);
    for (const Bytes& block : blocks)
        out.rid.insert(out.rid.end(), block.begin(), block.end());
    return true;
}

bool WriteHostFiles(const std::filesystem::path& hostBase, const IndexFiles& files)
{
    for (const auto& [extension, bytes] : {std::pair{".rid", &files.rid}, std::pair{".dat", &files.dat}}) {
        std::filesystem::path path = hostBase;
        // Appends to the whole name instead of replacing an extension: "a.b" becomes "a.b.rid".
        path += extension;
        std::ofstream stream(path, std::ios::binary | std::ios::trunc);
        stream.write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
        // A file that could not be opened is noticed here too. If the second file fails, the first
        // stays on disk.
        if (!stream)
            return false;
    }
    return true;
}

NameFileWriter::NameFileWriter(const NameSeparators& separators) : separators_(separators) {}

int32_t NameFileWriter::Add(const std::wstring& text, uint8_t code)
{
    return Add(std::vector<Part>{{text, code}});
}

// Each part is a length byte, the text and its code, and one end mark closes the entry: "AB" with
// code 5 is 02 41 42 05 and the mark. The entry is built aside, so a refused part adds nothing to
// the file.
int32_t NameFileWriter::Add(const std::vector<Part>& parts)
{
    const wchar_t end = wchar_t(separators_.end);
    const char endByte = plat::WideToCodePage(end, '\0');
    if (endByte == '\0')
        return -1;
    Bytes entry;
    for (const Part& part : parts) {
        const std::string text = plat::WideToCodePage(part.text);
        // The end mark may appear nowhere inside, not even as a length or a code. With '#' as the
        // mark, a text of 35 bytes is refused in an ASCII-based code page, because its length byte
        // is that character.
        if (text.size() > 255 || plat::CodePageToWide(uint8_t(text.size())) == end ||
            text.find(endByte) != std::string::npos || plat::CodePageToWide(part.code) == end)
            return -1;
        entry.push_back(uint8_t(text.size()));
        entry.insert(entry.end(), text.begin(), text.end());
        entry.push_back(part.code);
    }
    entry.push_back(uint8_t(endByte));
    return AddRaw(entry);
}

int32_t NameFileWriter::AddRaw(const Bytes& entry)
{
    constexpr size_t kPage = 8192;
    if (entry.empty() || entry.size() > kPage)
        return -1;
    // With 8190 bytes used, an entry of 5 is moved to the next page after two zeros, and its id is
    // 8192.
    const size_t used = bytes_.size() % kPage;
    if (used + entry.size() > kPage)
        bytes_.resize(bytes_.size() + kPage - used, 0);
    // Checked after the padding, so the id stays a non-negative int32_t and cannot be mistaken for
    // the -1 of a failure.
    if (bytes_.size() >= size_t(1) << 31)
        return -1;
    const auto id = static_cast<int32_t>(bytes_.size()); // page << 13 | offset
    bytes_.insert(bytes_.end(), entry.begin(), entry.end());
    return id;
}

} // namespace objectwriter
