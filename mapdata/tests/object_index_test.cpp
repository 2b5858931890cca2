/*
 * Builds object indexes with the writer, puts them into the device folder and compares what the
 * reader returns with the writer's own lists of ids and rectangles. A query yields a result set
 * made of whole leaves, so the results are read and filtered by rectangle before they are matched
 * against a plain scan. An object id is its leaf block times 128 plus the entry within the leaf,
 * at most 126, and many expected numbers follow from that. Further tests damage good files in
 * small spots, use pools of very few blocks, or share one index between threads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "mapdata/object_data.h"
#include "mapdata/object_index.h"
#include "mapdata/result_set.h"
#include "mapdata/tests/object_fixture.h"

using objectwriter::IndexOptions;
using objectwriter::ObjectSpec;

namespace {

// Writes the low byte first, as the files store their numbers; at + 1 must lie inside bytes.
void Set16(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    bytes[at] = uint8_t(v);
    bytes[at + 1] = uint8_t(v >> 8);
}

void Set32(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(v >> (8 * i));
}

ObjectSpec Line(std::vector<IntPoint> points, uint16_t type = 1)
{
    ObjectSpec o;
    o.points = std::move(points);
    o.typeCode = type;
    return o;
}

// Object i of count lies at (i * 1000, 0) .. (i * 1000 + 500, 500) micro-degrees.
std::vector<ObjectSpec> Row(size_t count)
{
    std::vector<ObjectSpec> objects;
    for (size_t i = 0; i < count; ++i) {
        const int32_t x = int32_t(i) * 1000;
        // The type code equals i, so a record that was read back tells which object it is.
        objects.push_back(Line({{x, 0}, {x + 500, 500}}, uint16_t(i)));
    }
    return objects;
}

// Gives the expected answer of a query: ids and rects in files run parallel, and the comparisons
// are inclusive, so touching edges count. Sorting makes the list comparable whatever order the
// leaves hold the objects in.
std::vector<int32_t> BruteForce(const objectwriter::IndexFiles& files, const IntRect& q)
{
    std::vector<int32_t> ids;
    for (size_t i = 0; i < files.ids.size(); ++i) {
        const IntRect& r = files.rects[i];
        if (r.left <= q.right && r.right >= q.left && r.bottom <= q.top && r.top >= q.bottom)
            ids.push_back(files.ids[i]);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Reads the results one by one and keeps those whose rectangle meets q. The filter is needed
// because a result set counts whole leaves, with entries that may lie outside q. It must use the
// same inclusive comparisons as BruteForce, or objects on the border would differ.
std::vector<int32_t> Walk(ResultSet& set, const IntRect& q)
{
    std::vector<int32_t> ids;
    for (uint32_t i = 0; i < set.GetCount(); ++i) {
        const ShapeRecord* record = set.GetAt(i);
        EXPECT_NE(record, nullptr) << i;
        if (record && record->rect.left <= q.right && record->rect.right >= q.left && record->rect.bottom <= q.top &&
            record->rect.top >= q.bottom)
            ids.push_back(record->objectId);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

TEST(ObjectDataTest, DecodesPointsListsAndRegions)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool point;
        uint32_t region;
        bool ok;
        std::vector<IntPoint> points;
    };
    // A point is two 24 bit numbers, low byte first, in units of 10 micro-degrees: F0 FF FF is
    // -16, so x is -160. Region 1 subtracts 16777216 from the stored 16, which gives -167772000;
    // region 2 keeps FF FF FF as 16777215. y stays signed, so there it is -10. A list header is
    // count * 4 + width, and a delta keeps its sign in bit 0: 13 is 3 points of width 1, and
    // 0x0101 is -128 units.
    const Case cases[] = {
        {"signed point", {0xF0, 0xFF, 0xFF, 0x10, 0, 0}, true, 0, true, {{-160, 160}}},
        {"west: x 16", {0x10, 0, 0, 0, 0, 0}, true, 1, true, {{-167772000, 0}}},
        {"east: x all ones", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, true, 2, true, {{167772150, -10}}},
        // header 3 points, width 1; deltas 4/5 are +20/-20, 5/4 back, 0/1 no move
        {"list width 1", {13, 0, 1, 0, 0, 2, 0, 0, 4, 5, 5, 4}, false, 0, true, {{10, 20}, {30, 0}, {10, 20}}},
        {"list width 2",
         {2 * 4 + 2, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01, 0x01, 0x01},
         false,
         0,
         true,
         {{0, 0}, {1280, -1280}}},
        {"width 0", {8, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, 0, false, {}},
        {"count 0", {1, 0, 0, 0, 0, 0, 0, 0}, false, 0, false, {}},
        {"runs past the bytes", {13, 0, 1, 0, 0, 2, 0, 0, 4, 5}, false, 0, false, {}},
        {"point cut short", {1, 2, 3}, true, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IntPoint out[8];
        uint32_t decoded = 0;
        IntRect rect;
        ASSERT_EQ(DecodeObjectData(c.bytes.data(), uint32_t(c.bytes.size()), c.point, c.region, out, 8, decoded, rect),
                  c.ok);
        // The refused cases list no points, so this also requires a count of 0 from them.
        ASSERT_EQ(decoded, c.points.size());
        for (size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_EQ(out[i].x, c.points[i].x) << i;
            EXPECT_EQ(out[i].y, c.points[i].y) << i;
        }
    }
}

TEST_F(ObjectIndexTest, WrittenObjectsReadBackByIdAndHeaderFields)
{
    auto objects = RandomObjects(1000, 7);
    IndexOptions options;
    options.mapNumber = 4711;
    options.kind = 3;
    ASSERT_TRUE(Write(objects, options));
    ASSERT_TRUE(Open());
    EXPECT_EQ(index.GetMapNumber(), 4711u);
    EXPECT_EQ(index.GetIndexKind(), 3u);
    EXPECT_EQ(index.GetCoordinateRegion(), 0u);
    EXPECT_EQ(index.GetLastLeafBlock(), files.lastLeaf);
    EXPECT_EQ(index.GetRootBlock(), files.root);
    // The extent in the header should be the union of the writer's rectangles; the members run
    // left, bottom, right, top.
    IntRect all = files.rects[0];
    for (const IntRect& r : files.rects)
        all = {std::min(all.left, r.left), std::min(all.bottom, r.bottom), std::max(all.right, r.right),
               std::max(all.top, r.top)};
    const IntRect extent = index.GetExtent();
    EXPECT_EQ(extent.left, all.left);
    EXPECT_EQ(extent.bottom, all.bottom);
    EXPECT_EQ(extent.right, all.right);
    EXPECT_EQ(extent.top, all.top);

    for (size_t i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE(i);
        ShapeRecord record;
        ASSERT_TRUE(index.FindObject(files.ids[i], record));
        EXPECT_TRUE(record.ownsMemory);
        EXPECT_EQ(record.objectId, files.ids[i]);
        ASSERT_EQ(size_t(record.pointCount), objects[i].points.size());
        for (size_t p = 0; p < objects[i].points.size(); ++p) {
            EXPECT_EQ(record.points[p].x, objects[i].points[p].x);
            EXPECT_EQ(record.points[p].y, objects[i].points[p].y);
        }
        EXPECT_EQ(record.rect.left, files.rects[i].left);
        EXPECT_EQ(record.rect.top, files.rects[i].top);
        ASSERT_NE(record.attributes, nullptr);
        EXPECT_EQ(record.attributes->typeCode, objects[i].typeCode);
        EXPECT_EQ(record.attributes->flags, objects[i].flags);
        EXPECT_EQ(record.attributes->attribute, objects[i].attribute);
        EXPECT_EQ(record.attributes->typeLetter, objects[i].typeLetter);
        EXPECT_EQ(record.attributes->link, objects[i].link);
        ObjectAttributes attributes;
        ASSERT_TRUE(index.GetAttributes(files.ids[i], attributes));
        EXPECT_EQ(attributes, *record.attributes);
    }
}

TEST_F(ObjectIndexTest, RectangleQueriesMatchABruteForceScan)
{
    auto objects = RandomObjects(3000, 11);
    // Archive members read like plain files.
    for (bool archive : {false, true}) {
        SCOPED_TRACE(archive);
        IndexOptions options;
        options.innerFanout = archive ? 3 : 0; // a deeper tree the second time
        options.storeLastLeaf = !archive;      // and a last leaf found by scanning
        ASSERT_TRUE(Build(objects, options));
        if (archive) {
            // Packed becomes the folder in which the two members appear under their own names, so
            // Open gets a path of the same form.
            PutArchive(L"\\Maps\\Obj.sfs", L"\\Maps\\Packed", {{L"Obj.rid", files.rid}, {L"Obj.dat", files.dat}});
        } else {
            PutFiles();
        }
        // Small pools: blocks are replaced while walking.
        ASSERT_TRUE(Open(4, 2, archive ? L"\\Maps\\Packed\\Obj" : L"\\Maps\\Obj"));
        EXPECT_EQ(index.GetLastLeafBlock(), files.lastLeaf);
        std::mt19937 rng(5);
        std::uniform_int_distribution<int32_t> at(-52000000, 52000000);
        std::uniform_int_distribution<int32_t> size(0, 8000000);
        for (int q = 0; q < 60; ++q) {
            const int32_t x = at(rng);
            const int32_t y = at(rng) / 2;
            // Corners that are no multiples of 10, on both sides of zero.
            const IntRect rect{x - 7, y - 3, x + size(rng) + 3, y + size(rng) / 2 + 9};
            ResultSetPtr set = index.Query(rect);
            ASSERT_TRUE(set);
            ASSERT_TRUE(set->IsValid());
            EXPECT_EQ(Walk(*set, rect), BruteForce(files, rect)) << q;
        }
        // The index is closed before the archive that holds its files is unmounted.
        index.Close();
        if (archive) {
            EXPECT_TRUE(SFS_Unmount(L"\\Maps\\Packed"));
        }
    }
}

TEST_F(ObjectIndexTest, QueryEdges)
{
    // keepOrder leaves the objects in input order, so result i is object i and the block and entry
    // numbers below can be worked out by hand.
    ASSERT_TRUE(Write(Row(300), [] {
        IndexOptions o;
        o.keepOrder = true;
        return o;
    }()));
    ASSERT_TRUE(Open());
    // Nothing meets the root's entries.
    ResultSetPtr none = index.Query(-9000, -9000, -5000, -5000);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->GetCount(), 0u);
    ClearComponentError();
    EXPECT_EQ(none->GetAt(0), nullptr);
    EXPECT_EQ(LastErrorCode(), ObjectIndex::kErrorResultIndex);

    ResultSetPtr all = index.Query(-100, -100, 400000, 1000);
    ASSERT_TRUE(all);
    // 300 objects at 127 to a leaf fill blocks 1 and 2 and leave 46 for block 3; block 0 is the
    // header.
    ASSERT_EQ(all->GetLeaves(), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(all->GetCount(), 127u + 127u + 46u); // the last leaf adds its stored count
    // Result 127 is entry 0 of the second leaf.
    EXPECT_EQ(all->GetIdAt(127), 2 << 7);
    const ShapeRecord* record = all->GetAt(127);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->objectId, 2 << 7);
    EXPECT_EQ(record->attributes->typeCode, 127);
    EXPECT_EQ(record->rect.left, 127000);
    // Result 299 is entry 299 - 254 = 45 of leaf 3, the last one there; 300 is past the end and
    // gives id -1.
    const ObjectAttributes* attributes = all->GetAttributesAt(299);
    ASSERT_NE(attributes, nullptr);
    EXPECT_EQ(attributes->typeCode, 299);
    EXPECT_EQ(all->GetIdAt(300), -1);

    // Touching the query rectangle's corner counts.
    ResultSetPtr corner = index.Query(500, 500, 600, 600);
    ASSERT_TRUE(corner);
    EXPECT_EQ(Walk(*corner, {500, 500, 600, 600}), (std::vector<int32_t>{1 << 7}));

    // The entry part 127 names no object; nor do the header block and leaves past the last.
    ShapeRecord shape;
    for (int32_t id : {1 << 7 | 127, 0, 4 << 7, -1, 3 << 7 | 46}) {
        SCOPED_TRACE(id);
        ClearComponentError();
        EXPECT_FALSE(index.FindObject(id, shape));
        EXPECT_EQ(shape.pointCount, 0);
        EXPECT_EQ(shape.attributes, nullptr);
        EXPECT_EQ(LastErrorCode(), ObjectIndex::kErrorUnknownId);
        ObjectAttributes a;
        EXPECT_FALSE(index.GetAttributes(id, a));
    }
}

TEST_F(ObjectIndexTest, LongPointListsAreCutToFiveHundredPoints)
{
    std::vector<IntPoint> points;
    // x grows by 10 per point, so the last kept one, number 499, has x 4990. The rectangle ends
    // there too and not at 5990, the end of the full line.
    for (int32_t i = 0; i < 600; ++i)
        points.push_back({i * 10, (i % 2) * 10});
    ASSERT_TRUE(Write({Line(points)}));
    ASSERT_TRUE(Open());
    ShapeRecord record;
    ASSERT_TRUE(index.FindObject(files.ids[0], record));
    ASSERT_EQ(record.pointCount, 500);
    EXPECT_EQ(record.points[499].x, 4990);
    EXPECT_EQ(record.rect.right, 4990);
    ResultSetPtr set = index.Query(0, 0, 100, 100);
    ASSERT_TRUE(set);
    const ShapeRecord* current = set->GetAt(0);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->pointCount, 500);
    EXPECT_EQ(current->points[499].x, 4990);
}

TEST_F(ObjectIndexTest, WestAndEastRegionsStoreUnsignedLongitudes)
{
    struct Case {
        uint32_t region;
        int32_t x;
        uint32_t stored;
    };
    // Stored numbers are x / 10 in 24 bits: -160 is -16, which is 0xFFFFF0, and -167772000 is
    // -16777200, whose low 24 bits are 16.
    const Case cases[] = {
        {1, (16 - 16777216) * 10, 16}, // every x west: upper bits forced on
        {2, 16777215 * 10, 0xFFFFFF},  // every x east: 167.77215 degrees
        {0, -160, 0xFFFFF0},           // signed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region);
        ObjectSpec point;
        point.typeLetter = 't';
        point.points = {{c.x, 100}};
        IndexOptions options;
        options.region = c.region;
        ASSERT_TRUE(Write({point}, options));
        // The only object starts at byte 0 of the data file, and its x comes first, low byte
        // first.
        EXPECT_EQ(files.dat[0] | files.dat[1] << 8 | files.dat[2] << 16, int(c.stored));
        ASSERT_TRUE(Open());
        ShapeRecord record;
        ASSERT_TRUE(index.FindObject(files.ids[0], record));
        ASSERT_EQ(record.pointCount, 1);
        EXPECT_EQ(record.points[0].x, c.x);
        // A query rectangle of zero size still finds the point, because equal edges count as
        // meeting.
        ResultSetPtr set = index.Query(c.x, 100, c.x, 100);
        ASSERT_TRUE(set);
        EXPECT_EQ(Walk(*set, {c.x, 100, c.x, 100}), std::vector<int32_t>{files.ids[0]});
        index.Close();
    }
}

TEST_F(ObjectIndexTest, DamagedFilesGiveErrorsNotCrashes)
{
    // 300 objects in leaves 1-3; inner blocks 4 (leaves 1, 2), 5 (leaf 3), root 6 (4, 5).
    IndexOptions options;
    options.keepOrder = true;
    options.innerFanout = 2;
    auto objects = Row(300);
    ASSERT_TRUE(Build(objects, options));
    ASSERT_EQ(files.root, 6u);
    // Untouched copy that each case starts from, so damage does not add up.
    const objectwriter::IndexFiles good = files;
    const size_t B = options.blockSize;
    // Byte position of entry e in a block: leaf entries are 16 bytes, inner entries 20. In an
    // inner entry the child block number is at + 16, in a leaf entry the data file position at +
    // 4.
    auto entry = [&](uint32_t block, uint32_t e, bool leaf) {
        return block * B + ObjectIndex::kEntriesOffset + e * (leaf ? 16 : 20);
    };
    using Bytes = std::vector<uint8_t>;
    struct Case {
        const char* name;
        std::function<void(Bytes& rid, Bytes& dat)> damage;
        int32_t openError;  // 0: opens
        int32_t queryError; // after a query of everything and reading each result (0: none)
        uint32_t readable;  // results that read
    };
    // The readable counts follow from the leaves that can still be reached. Without block 4 only
    // leaf 3 is left, 46 results. In the cycle, block 4 links to the root in place of leaf 2,
    // which leaves 127 + 46 = 173. With block 5 broken, leaves 1 and 2 give 254. A leaf 1 cut to
    // 100 entries loses 27, so 273 read. One bad data position costs one object: 299.
    const Case cases[] = {
        {"block size 0", [](Bytes& r, Bytes&) { Set32(r, 8, 0); }, ObjectIndex::kErrorIndexBlock, 0, 0},
        {"block size below a full leaf", [](Bytes& r, Bytes&) { Set32(r, 8, 2039); }, ObjectIndex::kErrorIndexBlock, 0,
         0},
        {"block size beyond the file", [](Bytes& r, Bytes&) { Set32(r, 8, 0x7FFFFFF0); }, ObjectIndex::kErrorIndexBlock,
         0, 0},
        {"magic", [](Bytes& r, Bytes&) { r[3] = 'X'; }, ObjectIndex::kErrorMagic, 0, 0},
        {"version", [](Bytes& r, Bytes&) { Set32(r, 4, 2); }, ObjectIndex::kErrorVersion, 0, 0},
        {"header cut short", [](Bytes& r, Bytes&) { r.resize(20); }, ObjectIndex::kErrorIndexBlock, 0, 0},
        {"root past the file", [](Bytes& r, Bytes&) { Set16(r, 512, 1); }, ObjectIndex::kErrorIndexBlock, 0, 0},
        {"root 0", [](Bytes& r, Bytes&) { Set16(r, 12, 0); }, ObjectIndex::kErrorIndexBlock, 0, 0},
        {"last leaf not below the root", [](Bytes& r, Bytes&) { Set32(r, 32, 6); }, ObjectIndex::kErrorIndexBlock, 0,
         0},
        {"no leaf below the root",
         [&](Bytes& r, Bytes&) {
             // With 0 stored as the last leaf, the reader has to search for one below the root;
             // blocks 1 to 3 lose their first byte, so the search finds none.
             Set32(r, 32, 0);
             for (size_t b = 1; b <= 3; ++b)
                 r[b * B] = 'X';
         },
         ObjectIndex::kErrorIndexBlock, 0, 0},
        {"root count beyond its block", [&](Bytes& r, Bytes&) { Set16(r, 6 * B + 4, 103); },
         ObjectIndex::kErrorIndexBlock, 0, 0},
        {"inner count beyond its block", [&](Bytes& r, Bytes&) { Set16(r, 4 * B + 4, 0xFFFF); }, 0,
         ObjectIndex::kErrorIndexBlock, 46},
        {"last leaf count beyond 127", [&](Bytes& r, Bytes&) { Set16(r, 3 * B + 4, 128); }, 0,
         ObjectIndex::kErrorIndexBlock, 254},
        {"full leaf holds fewer", [&](Bytes& r, Bytes&) { Set16(r, 1 * B + 4, 100); }, 0, ObjectIndex::kErrorEntry,
         273},
        {"inner blocks in a cycle", [&](Bytes& r, Bytes&) { Set32(r, entry(4, 1, false) + 16, 6); }, 0,
         ObjectIndex::kErrorIndexBlock, 173},
        {"inner block linking itself", [&](Bytes& r, Bytes&) { Set32(r, entry(5, 0, false) + 16, 5); }, 0,
         ObjectIndex::kErrorIndexBlock, 254},
        {"child block past the file", [&](Bytes& r, Bytes&) { Set32(r, entry(5, 0, false) + 16, 99); }, 0,
         ObjectIndex::kErrorIndexBlock, 254},
        {"child block 0", [&](Bytes& r, Bytes&) { Set32(r, entry(5, 0, false) + 16, 0); }, 0,
         ObjectIndex::kErrorIndexBlock, 254},
        {"object crossing its data block",
         [&](Bytes& r, Bytes& d) {
             // The file is lengthened so that the 206 bytes, 2 of header, 6 of start point and 99
             // deltas of 2, lie inside it. Only the data block boundary is then in the way.
             d.resize(40000, 0);
             Set16(d, 32760, 100 * 4 + 1); // 100 points of width 1: 206 bytes from 32760
             Set32(r, entry(1, 5, true) + 4, 32760);
         },
         0, ObjectIndex::kErrorDataBlock, 299},
        {"object past the data file", [&](Bytes& r, Bytes&) { Set32(r, entry(2, 0, true) + 4, 0x7FFFFFF0); }, 0,
         ObjectIndex::kErrorDataBlock, 299},
        {"object in the data file's unwritten tail",
         [&](Bytes& r, Bytes& d) { Set32(r, entry(2, 0, true) + 4, uint32_t(d.size()) + 10); }, 0,
         ObjectIndex::kErrorDataBlock, 299},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files = good;
        c.damage(files.rid, files.dat);
        PutFiles();
        ClearComponentError();
        const bool opened = Open(2, 2);
        ASSERT_EQ(opened, c.openError == 0) << LastErrorCode();
        if (!opened) {
            EXPECT_EQ(LastErrorCode(), c.openError);
            EXPECT_FALSE(index.IsOpen());
            // On an index that is not open, Query gives a null set instead of an empty one.
            EXPECT_FALSE(index.Query(0, 0, 1, 1));
            continue;
        }
        ResultSetPtr set = index.Query(-1000, -1000, 1000000, 1000000);
        ASSERT_TRUE(set);
        int32_t lastError = 0;
        uint32_t readable = 0;
        // Query can hand out a set and still have recorded an error, for inner blocks it could not
        // follow. It is noted here, before the loop clears it.
        if (GetLastComponentError())
            lastError = LastErrorCode();
        for (uint32_t i = 0; i < set->GetCount(); ++i) {
            ClearComponentError();
            if (set->GetAt(i))
                ++readable;
            else
                lastError = LastErrorCode();
        }
        EXPECT_EQ(lastError, c.queryError);
        EXPECT_EQ(readable, c.readable);
        // Every object by id too: no crash, the readable ones read.
        uint32_t found = 0;
        ShapeRecord record;
        for (int32_t id : good.ids)
            found += index.FindObject(id, record) ? 1 : 0;
        // How many ids are found depends on the damage; here it only matters that each lookup
        // returns, so the limit is the number of objects.
        EXPECT_LE(found, 300u);
        index.Close();
    }
    EXPECT_TRUE(Write(objects, options)); // the writer's file itself is sound
    EXPECT_TRUE(Open());
}

TEST_F(ObjectIndexTest, MissingFilesNameTheirPath)
{
    ClearComponentError();
    EXPECT_FALSE(Open());
    EXPECT_EQ(LastErrorCode(), ObjectIndex::kErrorIndexFile);
    EXPECT_EQ(GetLastComponentError()->GetText(), L"\\Maps\\Obj.rid");
    // With the index file in place, Open gets as far as the data file, so the second error names
    // the other path.
    ASSERT_TRUE(Build(Row(3)));
    Put(L"\\Maps\\Obj.rid", files.rid);
    EXPECT_FALSE(Open());
    EXPECT_EQ(LastErrorCode(), ObjectIndex::kErrorDataFile);
    EXPECT_EQ(GetLastComponentError()->GetText(), L"\\Maps\\Obj.dat");
    EXPECT_EQ(GetLastComponentError()->GetComponent(), kComponentMapDatabase);
}

TEST_F(ObjectIndexTest, KeptAttributesDecodeWithoutReadingTheLeafAgain)
{
    // More leaves than the index pool holds: a second walk through GetAt reloads each one.
    ASSERT_TRUE(Write(RandomObjects(1000, 5)));
    ASSERT_TRUE(Open(1, 2));
    ResultSetPtr set = index.Query(-10000000, -10000000, 10000000, 10000000);
    ASSERT_TRUE(set && set->GetCount() > 2 * ObjectIndex::kLeafCapacity);
    struct Seen {
        ObjectAttributes attributes;
        int32_t id;
        IntRect rect;
        int16_t points;
    };
    std::vector<Seen> kept;
    for (uint32_t i = 0; i < set->GetCount(); ++i) {
        const ShapeRecord* record = set->GetAt(i);
        ASSERT_NE(record, nullptr) << i;
        // Attributes, id and rectangle are copied by value, to compare them after later reads have
        // moved on.
        kept.push_back({*record->attributes, record->objectId, record->rect, record->pointCount});
    }

    const auto before = index.GetIndexCacheStats();
    for (uint32_t i = 0; i < set->GetCount(); ++i) {
        // With attributes passed in, GetAt takes them instead of reading the leaf. The record then
        // points at the caller's object, so kept must not grow or go away while the record is in
        // use.
        const ShapeRecord* record = set->GetAt(i, kept[i].attributes);
        ASSERT_NE(record, nullptr) << i;
        EXPECT_EQ(record->attributes, &kept[i].attributes);
        EXPECT_EQ(record->objectId, kept[i].id) << i;
        EXPECT_EQ(record->pointCount, kept[i].points) << i;
        EXPECT_TRUE(record->rect.left == kept[i].rect.left && record->rect.top == kept[i].rect.top) << i;
    }
    EXPECT_EQ(index.GetIndexCacheStats().lookups, before.lookups);

    ClearComponentError();
    EXPECT_EQ(set->GetAt(set->GetCount(), kept[0].attributes), nullptr);
    EXPECT_EQ(LastErrorCode(), ObjectIndex::kErrorResultIndex);
}

TEST_F(ObjectIndexTest, EmptyIndexAnswersNothing)
{
    // An index without objects can be written and opened; its query gives a set with count 0.
    ASSERT_TRUE(Write({}));
    ASSERT_TRUE(Open());
    ResultSetPtr set = index.Query(-100000, -100000, 100000, 100000);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->GetCount(), 0u);
}

TEST_F(ObjectIndexTest, CachedBlocksAreReusedAndThreadsShareThePools)
{
    ASSERT_TRUE(Write(RandomObjects(2000, 3)));
    ASSERT_TRUE(Open(3, 1));
    ShapeRecord record;
    ASSERT_TRUE(index.FindObject(files.ids[10], record));
    const auto before = index.GetIndexCacheStats();
    ASSERT_TRUE(index.FindObject(files.ids[10], record)); // its leaf is still in the pool
    const auto after = index.GetIndexCacheStats();
    // The second lookup adds one to both counters: the leaf was asked for once and was in the
    // pool.
    EXPECT_EQ(after.lookups, before.lookups + 1);
    EXPECT_EQ(after.hits, before.hits + 1);

    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            ShapeRecord r;
            // Thread t takes entries t, t + 4, t + 8 and so on, so the four together look up each
            // id once, 500 per thread.
            for (size_t i = t; i < files.ids.size(); i += 4) {
                if (!index.FindObject(files.ids[i], r) || r.rect.left != files.rects[i].left)
                    ++wrong;
            }
            const IntRect q{-10000000, -10000000, 10000000, 10000000};
            // Each thread walks a result set of its own; what they share is the index with its 3
            // index blocks and 1 data block.
            ResultSetPtr set = index.Query(q);
            if (!set || Walk(*set, q) != BruteForce(files, q))
                ++wrong;
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(ObjectWriterTest, RefusesWhatTheFormatCannotHold)
{
    struct Case {
        const char* name;
        ObjectSpec object;
        IndexOptions options;
    };
    ObjectSpec twoPoints;
    twoPoints.typeLetter = 't';
    twoPoints.points = {{0, 0}, {10, 10}};
    // Signed 24 bits reach 8388607 units of 10 micro-degrees, and 900000000 is 90000000 units. The
    // step between the points is small, so the range alone causes the refusal.
    ObjectSpec farEast = Line({{900000000, 0}, {900000010, 0}});
    ObjectSpec bigStep = Line({{0, 0}, {170000000, 0}});
    ObjectSpec tooLong;
    // Steps of 1000000 units need 3 bytes per axis with the sign bit, so the object takes 8 + 5999
    // * 6 = 36002 bytes.
    for (int i = 0; i < 6000; ++i)
        tooLong.points.push_back({(i % 2) * 10000000, 0}); // width 3: beyond one data block
    IndexOptions smallBlocks;
    // 127 leaf entries of 16 bytes take 2032 bytes, more than this block.
    smallBlocks.blockSize = 1024;
    IndexOptions west;
    west.region = 1;
    const Case cases[] = {
        {"no points", Line({}), {}},
        {"point object with two points", twoPoints, {}},
        {"x beyond 24 bits", farEast, {}},
        {"east x in the west region", Line({{10, 0}, {20, 0}}), west},
        {"step beyond 3 bytes", bigStep, {}},
        {"longer than a data block", tooLong, {}},
        {"block too small", Line({{0, 0}, {10, 0}}), smallBlocks},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        objectwriter::IndexFiles files;
        std::string error;
        EXPECT_FALSE(objectwriter::BuildObjectIndex({c.object}, c.options, files, &error));
        EXPECT_FALSE(error.empty());
    }
}
