/*
 * Turns an AddressDatabase into a set of binary files that refer to one another by byte offset.
 * NumberStreets first gives each street its record number; then the street's areas, house numbers
 * and crossings are packed into records, which RecordFile places so that none crosses a block
 * boundary. The offsets of these records are collected in three columns per street and written
 * last, as the index table. Offset 0 means "no record" throughout, and the packing functions store
 * widths in header bytes so that small numbers take few bytes.
 */
#include "tools/address/address_writer.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "base/byte_order.h"

namespace addresswriter {

namespace {

bool Fail(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}

void PutLe(Bytes& out, uint32_t value, uint32_t width)
{
    byteorder::AppendLE(out, width, value);
}

// At least 1 even for an empty list, because the headers store the width less one in two bits.
uint32_t MaxWidth(const std::vector<uint32_t>& deltas)
{
    uint32_t w = 1;
    for (uint32_t d : deltas)
        w = std::max(w, WidthOf(d));
    return w;
}

// Base, then the deltas of a centred list: lower deltas below the base, the base itself
// (odd counts), upper deltas above it; arithmetic modulo 2^32.
void CentredDeltas(const std::vector<uint32_t>& values, uint32_t& base, std::vector<uint32_t>& deltas)
{
    // Needs at least one value; both callers deal with the empty list before. For 10, 12, 20, 30
    // the base is 12 + 8 / 2 = 16 and the deltas are 6, 4, 4, 14. For 10, 12, 20 the base is the
    // middle value 12 and the deltas are 2 and 8, the middle one getting none.
    const size_t n = values.size();
    const size_t k = n / 2;
    base = n % 2 ? values[k] : values[k - 1] + (values[k] - values[k - 1]) / 2;
    for (size_t i = 0; i < k; ++i)
        deltas.push_back(base - values[i]);
    for (size_t j = 0; j < k; ++j)
        deltas.push_back(values[n - k + j] - base);
}

} // namespace

uint32_t WidthOf(uint32_t value)
{
    return value < 0x100u ? 1 : value < 0x10000u ? 2 : value < 0x1000000u ? 3 : 4;
}

// Writes a header byte, the count, the base and the deltas, all deltas in the width of the
// largest. The values are expected in ascending order: a step down wraps modulo 2^32 and makes
// every delta four bytes wide. With successive differences 100, 103, 110 becomes 90 03 64 03 07 in
// hexadecimal: header, count 3, base 100, then 3 and 7.
bool PackedList(const std::vector<uint32_t>& values, Coding coding, Bytes& out)
{
    out.clear();
    const uint32_t codingBits = coding == Coding::kCentred ? 1u : 2u;
    const size_t n = values.size();
    // Keeps the count within three bytes, since its width goes into two header bits as it is, not
    // less one.
    if (n >= 0x1000000u)
        return false;
    if (n == 0) {
        // Count width 0 marks the empty list, so neither count nor base follows.
        out.push_back(static_cast<uint8_t>(codingBits << 6));
        return true;
    }
    uint32_t base = values[0];
    std::vector<uint32_t> deltas;
    if (coding == Coding::kCentred) {
        CentredDeltas(values, base, deltas);
    } else {
        for (size_t i = 1; i < n; ++i)
            deltas.push_back(values[i] - values[i - 1]);
    }
    const uint32_t countWidth = WidthOf(static_cast<uint32_t>(n));
    const uint32_t baseWidth = WidthOf(base);
    const uint32_t deltaWidth = MaxWidth(deltas);
    out.push_back(static_cast<uint8_t>(codingBits << 6 | countWidth << 4 | (deltaWidth - 1) << 2 | (baseWidth - 1)));
    PutLe(out, static_cast<uint32_t>(n), countWidth);
    PutLe(out, base, baseWidth);
    for (uint32_t d : deltas)
        PutLe(out, d, deltaWidth);
    return true;
}

// Like PackedList but without a count: a reader has to know the number of values from elsewhere,
// in a keyed list from the keys. The values need not ascend, so the successive coding has an
// escape for steps down.
Bytes ValueList(const std::vector<uint32_t>& values, ValueCoding coding)
{
    Bytes out;
    if (values.empty()) {
        out.push_back(coding == ValueCoding::kCentred ? 0x40 : 0x80);
        out.push_back(0);
        return out;
    }
    uint32_t base = values[0];
    std::vector<uint32_t> deltas;
    if (coding == ValueCoding::kCentred) {
        CentredDeltas(values, base, deltas);
    } else {
        for (size_t i = 1; i < values.size(); ++i) {
            // Strictly greater, because a delta of 0 is the escape. 500, 520, 510 gives 20, 0, 10,
            // and an equal value gives 0, 0. The number of deltas can thus exceed the number of
            // values less one.
            if (values[i] > values[i - 1]) {
                deltas.push_back(values[i] - values[i - 1]);
            } else {
                deltas.push_back(0); // a step down: 0, then the amount
                deltas.push_back(values[i - 1] - values[i]);
            }
        }
    }
    const uint32_t baseWidth = WidthOf(base);
    const uint32_t deltaWidth = MaxWidth(deltas);
    const uint32_t nibble = coding == ValueCoding::kCentred ? 0x40u : 0x80u;
    out.push_back(static_cast<uint8_t>(nibble | (deltaWidth - 1) << 2 | (baseWidth - 1)));
    PutLe(out, base, baseWidth);
    for (uint32_t d : deltas)
        PutLe(out, d, deltaWidth);
    return out;
}

// Writes the sorted keys as a packed list and behind it the values in the same order, so that the
// n-th value belongs to the n-th key. Takes the entries by value because it sorts them.
bool KeyedList(std::vector<std::pair<uint32_t, uint32_t>> entries, Coding keyCoding, ValueCoding valueCoding,
               Bytes& out, std::string* error)
{
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<uint32_t> keys, values;
    for (const auto& [key, value] : entries) {
        // After the sort equal keys are neighbours, so comparing with the last one finds every
        // duplicate.
        if (!keys.empty() && keys.back() == key)
            return Fail(error, "keyed list: key " + std::to_string(key) + " twice");
        keys.push_back(key);
        values.push_back(value);
    }
    if (!PackedList(keys, keyCoding, out))
        return Fail(error, "keyed list: too many keys");
    // An empty list is the one header byte of PackedList alone, with no value part behind it.
    if (!keys.empty()) {
        const Bytes tail = ValueList(values, valueCoding);
        out.insert(out.end(), tail.begin(), tail.end());
    }
    return true;
}

// Appends a record and gives its offset, or 0 when it is larger than a block. For 0 to be
// unmistakable, bytes_ must not be empty when the first record is added.
uint32_t RecordFile::Add(const Bytes& record)
{
    if (record.size() > kBlockSize)
        return 0;
    const size_t used = bytes_.size() % kBlockSize;
    // A record that does not fit the rest of the block moves to the next: with 10 bytes left and a
    // record of 12, ten zeros are added first. Offsets handed out earlier stay valid, since
    // padding goes only at the end.
    if (used + record.size() > kBlockSize)
        bytes_.resize(bytes_.size() + (kBlockSize - used), 0);
    const uint32_t offset = static_cast<uint32_t>(bytes_.size());
    bytes_.insert(bytes_.end(), record.begin(), record.end());
    return offset;
}

Bytes RecordFile::Finish() const
{
    Bytes out = bytes_;
    // Pads a copy to whole blocks, so Add can still go on afterwards. A file of one byte or none
    // stays as it is.
    if (out.size() > 1 && out.size() % kBlockSize != 0)
        out.resize((out.size() / kBlockSize + 1) * kBlockSize, 0);
    return out;
}

// The low four bits hold the field's greatest length in bytes, the high four tell which of its
// first four bytes carry a stop bit.
uint8_t FieldDescriptor(uint32_t length, uint32_t stopBits)
{
    return static_cast<uint8_t>((length & 0x0Fu) | (stopBits & 0x0Fu) << 4);
}

// Gives the shortest field that holds maxValue. With stop bits, 300 needs 9 bits: one byte offers
// 8, two offer 15 as the first gives up one, so the result is length 2 with a stop bit on byte 0,
// or 0x12. A full 32-bit value takes five bytes, as four with three stop bits hold only 29 bits.
uint8_t ChooseFieldDescriptor(uint32_t maxValue, bool stopBits)
{
    if (!stopBits)
        return FieldDescriptor(WidthOf(maxValue), 0);
    uint32_t bits = 1;
    // The test for 32 comes first because shifting a 32-bit value by 32 is undefined.
    while (bits < 32 && (maxValue >> bits) != 0)
        ++bits;
    for (uint32_t n = 1;; ++n) {
        // Stop bits on bytes 0 .. n-2 (of the first four): each gives up one bit.
        const uint32_t stops = std::min(n - 1, 4u);
        if (8 * n - stops >= bits)
            return FieldDescriptor(n, (1u << stops) - 1);
    }
}

// Writes the value in the fewest bytes the descriptor allows, most significant byte first, and
// false if it does not fit even at full length. With descriptor 0x12 the value 5 ends after one
// byte, 0B, while 300 takes two, 02 2C. Without stop bits the field always has its full length,
// with leading zeros.
bool EncodeStopBitField(uint8_t descriptor, uint32_t value, Bytes& out)
{
    const uint32_t n = descriptor & 0x0Fu;
    const auto stop = [descriptor](uint32_t k) { return k < 4 && ((descriptor >> (4 + k)) & 1u); };
    for (uint32_t length = 1; length <= n; ++length) {
        // Ending early needs a stop bit on the last byte.
        if (length < n && !stop(length - 1))
            continue;
        uint32_t capacity = 0;
        for (uint32_t k = 0; k < length; ++k)
            capacity += stop(k) ? 7 : 8;
        // The shift is made only below 32 bits; a field of more holds any value.
        if (capacity < 32 && (value >> capacity) != 0)
            continue;
        Bytes field(length);
        uint32_t rest = value;
        for (uint32_t k = length; k-- > 0;) {
            if (stop(k)) {
                // Seven bits of value lie above the stop bit, which is 1 in the last byte written
                // and 0 in those before it, telling the reader to go on.
                field[k] = static_cast<uint8_t>((rest & 0x7Fu) << 1 | (k == length - 1 ? 1u : 0u));
                rest >>= 7;
            } else {
                field[k] = static_cast<uint8_t>(rest);
                rest >>= 8;
            }
        }
        out.insert(out.end(), field.begin(), field.end());
        return true;
    }
    return false;
}

// Writes a header and one fixed-size slot per record, so a record is found by arithmetic from its
// number. A descriptor given as 0 is chosen here from the column's largest value and handed back
// to the caller; any other is used as given. Values absent from a short record count as 0.
bool IndexTable(const std::vector<std::vector<uint32_t>>& records, uint8_t descriptors[3], Bytes& out,
                std::string* error)
{
    constexpr uint32_t kHeader = 20;
    for (int f = 0; f < 3; ++f) {
        if (descriptors[f] != 0)
            continue;
        uint32_t top = 0;
        for (const auto& r : records)
            top = std::max(top, r.size() > static_cast<size_t>(f) ? r[f] : 0u);
        descriptors[f] = ChooseFieldDescriptor(top, true);
    }
    // The slot has room for all three fields at full length. Shorter fields close up within it and
    // leave zeros at the end of the slot.
    const uint32_t size = (descriptors[0] & 0x0Fu) + (descriptors[1] & 0x0Fu) + (descriptors[2] & 0x0Fu);
    if ((descriptors[0] & 0x0F) == 0 || (descriptors[1] & 0x0F) == 0 || (descriptors[2] & 0x0F) == 0)
        return Fail(error, "index table: a field of no bytes");
    const uint32_t perFirst = (kBlockSize - kHeader) / size;
    const uint32_t perBlock = kBlockSize / size;
    const size_t count = records.size();
    // The first block loses room to the header, and the division rounds up. With 100 records in
    // the first block and 105 in each later one, 206 records need 1 + (106 + 104) / 105 = 3
    // blocks. No records still take one block.
    const size_t blocks = count <= perFirst ? 1 : 1 + (count - perFirst + perBlock - 1) / perBlock;
    out.assign(blocks * kBlockSize, 0);
    const uint32_t head[5] = {3, static_cast<uint32_t>(count), descriptors[0], descriptors[1], descriptors[2]};
    for (int i = 0; i < 5; ++i)
        byteorder::WriteLE32(out.data(), 4 * static_cast<size_t>(i), head[i]);
    for (size_t r = 0; r < count; ++r) {
        const size_t at = r < perFirst
                              ? kHeader + r * size
                              : (1 + (r - perFirst) / perBlock) * kBlockSize + (r - perFirst) % perBlock * size;
        Bytes slot;
        for (int f = 0; f < 3; ++f) {
            const uint32_t value = records[r].size() > static_cast<size_t>(f) ? records[r][f] : 0;
            if (!EncodeStopBitField(descriptors[f], value, slot))
                return Fail(error, "index table: record " + std::to_string(r) + " does not fit its fields");
        }
        std::copy(slot.begin(), slot.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return true;
}

bool AreaTableFile(std::vector<AreaRecord> areas, Bytes& out, std::string* error)
{
    out.clear();
    std::stable_sort(areas.begin(), areas.end(),
                     [](const AreaRecord& a, const AreaRecord& b) { return a.key < b.key; });
    for (size_t i = 0; i < areas.size(); ++i) {
        const AreaRecord& area = areas[i];
        // The key has 26 bits and the reference count the upper 6 of one word, hence the limits:
        // key 5 with two references gives 0x08000005. Duplicates are neighbours after the sort.
        if (area.key >= (1u << 26) || area.references.size() > 63 || (i > 0 && areas[i - 1].key == area.key))
            return Fail(error, "area table: area " + std::to_string(area.key) + " cannot be written");
        PutLe(out, area.key | static_cast<uint32_t>(area.references.size()) << 26, 4);
        for (uint32_t reference : area.references)
            PutLe(out, reference, 4);
    }
    return true;
}

// Packs each area's number ranges as halved numbers, the parity being kept once in the list
// header. The odd ranges 1-9 and 13-21 start at 0 and give length 4, gap 2, length 4, so the list
// is 50 02 00 04 02 04 in hexadecimal.
bool HouseNumberRecord(const std::vector<NumberEntry>& entries, Bytes& out, std::string* error)
{
    out.clear();
    if (entries.size() > 0xFFFF)
        return Fail(error, "house numbers: too many areas");
    PutLe(out, static_cast<uint32_t>(entries.size()), 2);
    for (const NumberEntry& entry : entries) {
        // The count of lists has only two bits beside the key width.
        if (entry.lists.size() > 3)
            return Fail(error, "house numbers: more than three lists in one area");
        const uint32_t keyWidth = WidthOf(entry.areaKey);
        out.push_back(static_cast<uint8_t>((keyWidth - 1) | entry.lists.size() << 2));
        PutLe(out, entry.areaKey, keyWidth);
        for (const NumberList& list : entry.lists) {
            const uint32_t p = list.parity & 1u;
            // Empty spans hold no number and are left out.
            std::vector<NumberSpan> spans;
            for (const NumberSpan& span : list.spans)
                if (span.first != span.end)
                    spans.push_back(span);
            std::vector<uint32_t> deltas;
            uint32_t start = 0;
            uint32_t previousEnd = 0;
            for (size_t i = 0; i < spans.size(); ++i) {
                const NumberSpan& span = spans[i];
                // Both ends must have the list's parity, as halving drops that bit. A range may
                // begin right where the last one ended, with gap 0, but not before it, or the
                // unsigned gap would wrap.
                if ((span.first & 1u) != p || (span.end & 1u) != p || span.end < span.first ||
                    (i > 0 && span.first >> 1 < previousEnd))
                    return Fail(error, "house numbers: ranges out of order or of another parity");
                if (i == 0)
                    start = span.first >> 1;
                else
                    deltas.push_back((span.first >> 1) - previousEnd); // gap
                deltas.push_back((span.end >> 1) - (span.first >> 1)); // length
                previousEnd = span.end >> 1;
            }
            const uint32_t r = static_cast<uint32_t>(spans.size());
            // A single range is marked by count width 0. An empty list therefore has width 1 and a
            // count byte of 0, and nothing follows it.
            const uint32_t countWidth = r == 1 ? 0 : WidthOf(r);
            const uint32_t baseWidth = WidthOf(start);
            const uint32_t deltaWidth = MaxWidth(deltas);
            out.push_back(static_cast<uint8_t>((baseWidth - 1) | (deltaWidth - 1) << 2 | countWidth << 4 |
                                               (list.parity & 3u) << 6));
            PutLe(out, r, countWidth);
            if (r == 0)
                continue;
            PutLe(out, start, baseWidth);
            for (uint32_t d : deltas)
                PutLe(out, d, deltaWidth);
        }
    }
    return true;
}

bool CrossingRecord(const std::vector<CrossingItem>& items, bool inlineAreas, Bytes& out, std::string* error)
{
    out.clear();
    // The reader takes a record of no items for damage: a crossing has objects that meet.
    if (items.empty())
        return Fail(error, "crossing: no objects that meet");
    // The count shares its 16 bits with the flag for inline areas in the top one.
    if (items.size() > 0x7FFF)
        return Fail(error, "crossing: too many items");
    PutLe(out, static_cast<uint32_t>(items.size()) | (inlineAreas ? 0x8000u : 0u), 2);
    for (const CrossingItem& item : items) {
        // The upper four bits of the first word hold the two order flags and the width of the
        // step.
        if (item.first >= (1u << 28) || item.second >= (1u << 28))
            return Fail(error, "crossing: object id beyond 28 bits");
        // A second id below the first wraps: from 100 to 90 the step is 0xFFFFFFF6 in four bytes,
        // and adding it modulo 2^32 gives 90 again.
        const uint32_t step = item.second - item.first;
        const uint32_t stepWidth = WidthOf(step);
        PutLe(out,
              item.first | (item.whenLess ? 1u << 28 : 0u) | (item.whenGreaterOrEqual ? 1u << 29 : 0u) |
                  (stepWidth - 1) << 30,
              4);
        PutLe(out, step, stepWidth);
        if (!inlineAreas)
            continue;
        if (item.areas.empty())
            PutLe(out, 0xFFFFFFFFu, 4);
        for (size_t i = 0; i < item.areas.size(); ++i) {
            // The top bit marks the last area. 0x7FFFFFFF with that bit would equal 0xFFFFFFFF,
            // the word for no areas, so it is refused too.
            if (item.areas[i] >= 0x7FFFFFFFu)
                return Fail(error, "crossing: area id beyond 31 bits");
            PutLe(out, item.areas[i] | (i + 1 == item.areas.size() ? 0x80000000u : 0u), 4);
        }
    }
    return true;
}

// Numbers the streets by region and then by name. The results in number and inGroup are indexed by
// the street's place in the input, not in the sorted order; streets with equal keys keep their
// input order.
StreetNumbering NumberStreets(const std::vector<StreetKey>& streets)
{
    StreetNumbering out;
    std::vector<size_t> order(streets.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&streets](size_t a, size_t b) {
        const StreetKey& x = streets[a];
        const StreetKey& y = streets[b];
        if (x.regionKey != y.regionKey)
            return x.regionKey < y.regionKey;
        return std::lexicographical_compare(
            x.name.begin(), x.name.end(), y.name.begin(), y.name.end(),
            [](char c, char d) { return static_cast<uint8_t>(c) < static_cast<uint8_t>(d); });
    });
    out.inGroup.assign(streets.size(), 0);
    out.number.assign(streets.size(), 0);
    uint32_t next = 0;
    for (size_t i : order) {
        if (out.groups.empty() || out.groups.back().key != streets[i].regionKey) {
            // Each region starts at the next multiple of the alignment. If that were 8, a first
            // group of five streets would take 0 to 4 and the second would start at 8. The numbers
            // skipped belong to no street but count in recordCount.
            const uint32_t first = (next + kStreetGroupAlignment - 1) / kStreetGroupAlignment * kStreetGroupAlignment;
            out.groups.push_back({streets[i].regionKey, first, first});
            next = first;
        }
        StreetNumbering::Group& group = out.groups.back();
        out.number[i] = next;
        out.inGroup[i] = next - group.first;
        group.end = ++next;
    }
    out.recordCount = next;
    return out;
}

namespace {

// Builds one file set. It keeps references to the database and options, which must outlive it, and
// its record files only grow, so an object serves for a single Run.
class FileSetWriter {
public:
    FileSetWriter(const AddressDatabase& db, const AddressOptions& options, std::string* error)
        : db_(db), options_(options), error_(error), reps_(options.singleObjectReps ? 0 : 1)
    {}

    // The numbering comes first because links_ is indexed by it, and the index table last because
    // it needs all offsets. On failure out is left untouched, though numbering is already filled.
    bool Run(std::vector<AddressFile>& out, StreetNumbering& numbering)
    {
        std::vector<StreetKey> keys;
        for (const AddressStreet& street : db_.streets)
            keys.push_back(street.key);
        numbering = NumberStreets(keys);
        // The columns are areas, crossings and house numbers. Records that no street uses, and
        // streets without such data, keep their zeros.
        links_.assign(numbering.recordCount, std::vector<uint32_t>(3, 0));
        // Streets in record order, so that their records follow one another in each file.
        std::vector<size_t> byNumber(db_.streets.size());
        std::iota(byNumber.begin(), byNumber.end(), 0);
        std::sort(byNumber.begin(), byNumber.end(),
                  [&numbering](size_t a, size_t b) { return numbering.number[a] < numbering.number[b]; });
        for (size_t s : byNumber)
            if (!Areas(s, numbering) || !Numbers(s, numbering))
                return false;
        if (!Crossings(numbering, byNumber))
            return false;
        Bytes areaTable, table;
        if (!AreaTableFile(db_.areas, areaTable, error_))
            return false;
        uint8_t descriptors[3] = {};
        // Without stop bits the plain widths are set here; otherwise the zeros make IndexTable
        // choose descriptors with stop bits.
        if (!options_.stopBits)
            for (int f = 0; f < 3; ++f) {
                uint32_t top = 0;
                for (const auto& r : links_)
                    top = std::max(top, r[f]);
                descriptors[f] = ChooseFieldDescriptor(top, false);
            }
        if (!IndexTable(links_, descriptors, table, error_))
            return false;
        out = {{L"CStreets.itbl", std::move(table)},   {L"AreaRecsFull.bin", std::move(areaTable)},
               {L"CStreetAreas.lst", areas_.Finish()}, {L"CStreetAreaReps.bin", reps_.Finish()},
               {L"CStreetCross.lst", cross_.Finish()}, {L"CStreetCrossReps.bin", crossReps_.Finish()},
               {L"CStreetHN.bin", numbers_.Finish()}};
        return true;
    }

private:
    bool Add(RecordFile& file, const Bytes& record, uint32_t& offset, const char* what)
    {
        offset = file.Add(record);
        return offset != 0 || Fail(error_, std::string(what) + ": a record larger than a block");
    }

    // Works in two levels: each area's objects become a packed list in reps_, then a keyed list in
    // areas_ leads from area key to the offset of that list. An area given twice for one street
    // fails in KeyedList.
    bool Areas(size_t s, const StreetNumbering& numbering)
    {
        const AddressStreet& street = db_.streets[s];
        if (street.areas.empty())
            return true;
        std::vector<std::pair<uint32_t, uint32_t>> entries;
        for (const StreetArea& area : street.areas) {
            std::vector<uint32_t> objects = area.objects;
            std::sort(objects.begin(), objects.end());
            // Doubles go before the check for a single object, so an area naming the same object
            // twice still passes it.
            objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
            if (options_.singleObjectReps && objects.size() != 1)
                return Fail(error_, "street areas: one object per area wanted, " + street.key.name + " has " +
                                        std::to_string(objects.size()));
            Bytes list;
            uint32_t offset = 0;
            if (!PackedList(objects, options_.objectCoding, list) || !Add(reps_, list, offset, "CStreetAreaReps.bin"))
                return false;
            entries.push_back({area.key, offset});
        }
        Bytes list;
        uint32_t offset = 0;
        if (!KeyedList(entries, options_.keyCoding, options_.valueCoding, list, error_) ||
            !Add(areas_, list, offset, "CStreetAreas.lst"))
            return false;
        links_[numbering.number[s]][0] = offset;
        return true;
    }

    bool Numbers(size_t s, const StreetNumbering& numbering)
    {
        const AddressStreet& street = db_.streets[s];
        if (street.houseNumbers.empty())
            return true;
        Bytes record;
        uint32_t offset = 0;
        if (!HouseNumberRecord(street.houseNumbers, record, error_) || !Add(numbers_, record, offset, "CStreetHN.bin"))
            return false;
        links_[numbering.number[s]][2] = offset;
        return true;
    }

    // Writes one record per crossing pair and then, for each street, a keyed list from the other
    // street's number within its group to that record. Streets in crossings are places in
    // db_.streets, not record numbers.
    bool Crossings(const StreetNumbering& numbering, const std::vector<size_t>& byNumber)
    {
        // One record per pair of streets, the pair in record order.
        struct Record {
            size_t low = 0, high = 0; // the streets, lower record number first
            std::vector<CrossingItem> items;
        };
        std::map<std::pair<uint32_t, uint32_t>, Record> records;
        for (const AddressCrossing& crossing : db_.crossings) {
            if (crossing.streetA >= db_.streets.size() || crossing.streetB >= db_.streets.size() ||
                crossing.streetA == crossing.streetB)
                return Fail(error_, "crossing: no such pair of streets");
            const uint32_t keyA = numbering.inGroup[crossing.streetA];
            const uint32_t keyB = numbering.inGroup[crossing.streetB];
            // The items of a record are told apart by which of the two keys is smaller, so equal
            // keys could not be served. Streets of different regions can have equal ones: the
            // first of each group has 0.
            if (keyA == keyB)
                return Fail(error_, "crossing: both streets have the same record number within their groups");
            const bool aFirst = numbering.number[crossing.streetA] < numbering.number[crossing.streetB];
            const size_t low = aFirst ? crossing.streetA : crossing.streetB;
            const size_t high = aFirst ? crossing.streetB : crossing.streetA;
            // Crossings of the same pair, given in either order, meet in one record, and their
            // items are gathered there.
            Record& record = records[{numbering.number[low], numbering.number[high]}];
            record.low = low;
            record.high = high;
            std::vector<CrossingItem>& items = record.items;
            for (const CrossingMeet& meet : crossing.meets) {
                // One item per order of the two street keys, its first object the first street's.
                CrossingItem ab{meet.objectA, meet.objectB, keyA < keyB, keyA >= keyB, meet.areas};
                CrossingItem ba{meet.objectB, meet.objectA, keyB < keyA, keyB >= keyA, meet.areas};
                items.push_back(ab);
                items.push_back(ba);
            }
        }
        std::map<size_t, std::vector<std::pair<uint32_t, uint32_t>>> lists;
        for (const auto& [numbers, record] : records) {
            Bytes bytes;
            uint32_t offset = 0;
            if (!CrossingRecord(record.items, options_.inlineCrossingAreas, bytes, error_) ||
                !Add(crossReps_, bytes, offset, "CStreetCrossReps.bin"))
                return false;
            // Both streets refer to the same record, each under the other's key. If a street
            // crosses two streets whose numbers within their groups are equal, KeyedList later
            // refuses the double key.
            lists[record.low].push_back({numbering.inGroup[record.high], offset});
            lists[record.high].push_back({numbering.inGroup[record.low], offset});
        }
        // Goes by record number, as lists is sorted by place in the database instead.
        for (size_t s : byNumber) {
            const auto found = lists.find(s);
            if (found == lists.end())
                continue;
            Bytes list;
            uint32_t offset = 0;
            if (!KeyedList(found->second, options_.keyCoding, options_.valueCoding, list, error_) ||
                !Add(cross_, list, offset, "CStreetCross.lst"))
                return false;
            links_[numbering.number[s]][1] = offset;
        }
        return true;
    }

    const AddressDatabase& db_;
    const AddressOptions& options_;
    std::string* error_;
    std::vector<std::vector<uint32_t>> links_;
    RecordFile areas_{0};
    RecordFile reps_;
    RecordFile cross_{0};
    RecordFile crossReps_{0};
    RecordFile numbers_{0};
};

} // namespace

bool BuildAddressFiles(const AddressDatabase& database, const AddressOptions& options, std::vector<AddressFile>& out,
                       StreetNumbering* numbering, std::string* error)
{
    StreetNumbering local;
    out.clear();
    // out was cleared before, so it stays empty on failure. The numbering is needed for the work
    // even when the caller does not want it.
    return FileSetWriter(database, options, error).Run(out, numbering ? *numbering : local);
}

} // namespace addresswriter
