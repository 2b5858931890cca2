/*
 * Decides which elements a route search may use, from two zone files. Opening reads both into new
 * tables and keeps them only if they agree on the number of zones. A search for a start and a
 * destination lists the zones around each point, picks the pair with the smallest relation value,
 * and merges the bit rows of the zones that the switch matrix names for that pair into one allowed
 * row. Later element checks read that row, so they answer for the latest search; while no
 * restriction is set, every element passes.
 */
#include "routing/zone_switcher.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>

#include "base/byte_order.h"
#include "mapdata/data_file.h"
#include "platform/debug.h"

namespace {

// Text beyond 511 characters is cut off, which can happen to messages that quote an item from the
// file.
std::string Format(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Widens character by character, without decoding.
void Debug(const std::string& text)
{
    if (plat::DebugOutputEnabled())
        plat::DebugOutputW(std::wstring(text.begin(), text.end()));
}

// The file's lines: each ends at a line feed, a carriage return before it dropped; a last
// line without its line feed still counts.
class LineReader {
public:
    // Keeps pointers into the caller's text, which must outlive the reader.
    LineReader(const char* text, size_t size) : at_(text), end_(text + size) {}
    // An empty line counts as a line: "a\r\n\nb" gives "a", "" and "b". False means the end of the
    // text, and line then keeps its old content.
    bool Next(std::string& line)
    {
        if (at_ >= end_)
            return false;
        const char* stop = at_;
        while (stop < end_ && *stop != '\n')
            ++stop;
        line.assign(at_, stop);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        at_ = stop < end_ ? stop + 1 : end_;
        return true;
    }

private:
    const char* at_;
    const char* end_;
};

// A whole number with the base given (0: a leading 0 makes it octal, 0x hexadecimal, as the
// "%i" conversion reads it); false when the text holds none or it does not fit 32 bits.
bool ReadInt(const char*& text, int base, int32_t& out)
{
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    const long long value = std::strtoll(text, &end, base);
    if (end == text || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return false;
    out = int32_t(value);
    // Moves past the number, so that a second call reads the next one on the same line. On failure
    // the position stays where it was.
    text = end;
    return true;
}

// Text after the number is ignored.
bool ReadFloatLine(const std::string& line, float& out)
{
    return std::sscanf(line.c_str(), "%f", &out) == 1;
}

// Minimum edges are inside and maximum edges outside, so zones that share a border do not both
// hold a point on it. Needs x1 and y1 to be the smaller values.
bool Holds(const GeoRect& r, float x, float y)
{
    return r.x1 <= x && x < r.x2 && r.y1 <= y && y < r.y2;
}

} // namespace

// Empties the definition, so that after a failed read there are no zones instead of half of them.
// Returns false for the callers to pass on.
bool CZoneDefinition::Fail(const std::string& reason)
{
    error_ = reason;
    Debug(reason);
    count_ = 0;
    inner_.clear();
    outer_.clear();
    matrix_.clear();
    return false;
}

// Expects the zone count, then nine lines per zone (its number, four inner and four outer values),
// the word "S:", the number of switch lines and those lines. Each step depends on the one before
// having used up exactly its own lines.
bool CZoneDefinition::Read(const std::wstring& path)
{
    error_.clear();
    MemoryDataFile file;
    if (!OpenDataFile(file, path))
        return Fail("File open failed\n");
    LineReader lines(file.GetText(), size_t(file.GetSize()));
    std::string line;
    int32_t n = 0;
    const char* at = nullptr;
    // The pointer is set anew for each line, because Next rewrites the string and may move its
    // text.
    if (!lines.Next(line) || !ReadInt(at = line.c_str(), 10, n))
        return Fail("Zone count missing\n");
    // Must come before the allocations: the matrix grows with the cube of the count.
    if (n < 0 || n > kMaxZones)
        return Fail(Format("Zone count %i outside 0 to %i\n", n, kMaxZones));
    count_ = n;
    inner_.assign(size_t(n), GeoRect{});
    outer_.assign(size_t(n), GeoRect{});
    matrix_.assign(size_t(n) * size_t(n) * size_t(n), 0);
    for (int32_t i = 0; i < n; ++i) {
        // The line must hold a number, but its value does not matter: a zone's number is its
        // position in the file.
        int32_t number = 0;
        if (!lines.Next(line) || !ReadInt(at = line.c_str(), 0, number))
            return Fail(Format("Zone %i: number missing\n", i));
        float v[8];
        for (float& value : v)
            if (!lines.Next(line) || !ReadFloatLine(line, value))
                return Fail(Format("Zone %i: rectangle incomplete\n", i));
        GeoRect inner{v[0], v[1], v[2], v[3]};
        GeoRect outer{v[4], v[5], v[6], v[7]};
        // Corners may be given in either order; Holds needs the minimum first.
        NormalizeRect(inner);
        NormalizeRect(outer);
        inner_[size_t(i)] = inner;
        outer_[size_t(i)] = outer;
        Debug(Format("Inner Rect %i is %f, %f, %f, %f \n", i, inner.x1, inner.y1, inner.x2, inner.y2));
        Debug(Format("Outer Rect %i is %f, %f, %f, %f \n", i, outer.x1, outer.y1, outer.x2, outer.y2));
    }
    char word[256] = {};
    // The width 255 leaves room in the buffer for the terminating zero.
    if (!lines.Next(line) || std::sscanf(line.c_str(), "%255s", word) != 1 || std::string_view(word) != "S:")
        return Fail("Switch Matrix Header not found\n");
    int32_t m = 0;
    if (!lines.Next(line) || !ReadInt(at = line.c_str(), 10, m) || m < 0)
        return Fail("Switch line count missing\n");
    for (int32_t s = 0; s < m; ++s) {
        int32_t f = 0;
        int32_t t = 0;
        // The first call leaves the position behind the from zone, where the second goes on to the
        // to zone.
        if (!lines.Next(line) || !ReadInt(at = line.c_str(), 0, f) || !ReadInt(at, 0, t))
            return Fail(Format("Switch line %i incomplete\n", s));
        if (f < 0 || f >= n || t < 0 || t >= n)
            return Fail(Format("Switch line %i %i names a zone outside 0 to %i\n", f, t, n - 1));
        while (*at == ' ' || *at == '\t')
            ++at;
        // the list: numbers separated by commas, up to the first blank
        while (*at != '\0' && *at != ' ' && *at != '\t') {
            const char* itemStart = at;
            while (*at != '\0' && *at != ',' && *at != ' ' && *at != '\t')
                ++at;
            const std::string text(itemStart, at);
            // Steps over the comma before the item is looked at, so skipping a bad item cannot
            // stall the loop.
            if (*at == ',')
                ++at;
            // Two commas in a row give an empty item, which is passed over without a message.
            if (text.empty())
                continue;
            const char* p = text.c_str();
            int32_t k = 0;
            if (!ReadInt(p, 10, k)) {
                Debug(Format("Bad item %s on switchline %i %i \n", text.c_str(), f, t));
                continue;
            }
            if (k < 0 || k >= n) {
                Debug(Format("to large item %i on switchline %i %i \n", k, f, t));
                continue;
            }
            // Sets both directions, so a line for 0 and 3 also serves 3 and 0. With 5 zones and k
            // = 1 the entries are (0 * 5 + 3) * 5 + 1 = 16 and (3 * 5 + 0) * 5 + 1 = 76. Repeated
            // lines or items only add entries.
            matrix_[(size_t(f) * size_t(n) + size_t(t)) * size_t(n) + size_t(k)] = 1;
            matrix_[(size_t(t) * size_t(n) + size_t(f)) * size_t(n) + size_t(k)] = 1;
            Debug(Format("From %i to %i uses rect %i \n", f, t, k));
        }
    }
    return true;
}

uint8_t CZoneDefinition::UsesRect(int32_t from, int32_t to, int32_t zone) const
{
    if (from < 0 || from >= count_ || to < 0 || to >= count_ || zone < 0 || zone >= count_)
        return 0;
    return matrix_[(size_t(from) * size_t(count_) + size_t(to)) * size_t(count_) + size_t(zone)];
}

// The file holds the row length and the zone count, then the relation values by from zone and to
// zone, then one row per zone; the numbers are 32-bit, low byte first.
bool CZoneRelationTable::Read(const std::wstring& path)
{
    rowBytes_ = 0;
    count_ = 0;
    blockSize_ = 0;
    relations_.clear();
    rows_.clear();
    allowed_.clear();
    error_.clear();
    const auto fail = [&](const std::string& reason) {
        error_ = reason;
        Debug(reason);
        rowBytes_ = 0;
        count_ = 0;
        blockSize_ = 0;
        relations_.clear();
        rows_.clear();
        allowed_.clear();
        return false;
    };
    MemoryDataFile file;
    if (!OpenDataFile(file, path))
        return fail("Zone relation file open failed\n");
    const uint8_t* data = file.GetData();
    const uint64_t size = file.GetSize();
    if (size < 8)
        return fail("Zone relation file too short\n");
    const uint32_t r = byteorder::ReadLE32(data);
    const uint32_t n = byteorder::ReadLE32(data + 4);
    if (n > uint32_t(CZoneDefinition::kMaxZones))
        return fail(Format("Zone relation file: zone count %u above %i\n", n, CZoneDefinition::kMaxZones));
    // Worked out in 64 bits, since a large row length times the zone count can pass 32 bits. Two
    // zones with two-byte rows need 8 + 16 + 4 = 28 bytes; a longer file is accepted.
    const uint64_t need = 8 + 4 * uint64_t(n) * n + uint64_t(r) * n;
    if (size < need)
        return fail(Format("Zone relation file: %llu bytes, %llu needed\n", (unsigned long long)size,
                           (unsigned long long)need));
    rowBytes_ = r;
    count_ = n;
    blockSize_ = r * n;
    relations_.resize(size_t(n) * n);
    for (size_t i = 0; i < relations_.size(); ++i)
        relations_[i] = byteorder::ReadLE32(data + 8 + 4 * i);
    const uint8_t* rows = data + 8 + 4 * size_t(n) * n;
    rows_.assign(rows, rows + blockSize_);
    // One row of zeros: no element is allowed until a zone's row is added.
    allowed_.assign(r, 0);
    return true;
}

// The value for unknown zones is the largest there is, so FindZones, which looks for a smaller
// one, never picks such a pair.
uint32_t CZoneRelationTable::GetRelation(uint32_t from, uint32_t to) const
{
    if (from >= count_ || to >= count_)
        return 0xFFFFFFFFu;
    return relations_[size_t(from) * count_ + to];
}

void CZoneRelationTable::ClearAllowedRow()
{
    std::fill(allowed_.begin(), allowed_.end(), 0);
}

// Merges with OR, so an element is allowed if it is in at least one of the zones added since the
// last clear.
void CZoneRelationTable::AddAllowedRow(uint32_t zone)
{
    if (zone >= count_)
        return;
    const uint8_t* row = rows_.data() + size_t(zone) * rowBytes_;
    for (uint32_t i = 0; i < rowBytes_; ++i)
        allowed_[i] |= row[i];
}

// The length is tested first because Bit reads the byte without a check. Element 13 is in byte 1,
// at bit 7 - 5 = 2.
bool CZoneRelationTable::IsAllowed(uint32_t element) const
{
    return element / 8 < rowBytes_ && Bit(allowed_.data(), element);
}

// Looks at the zone's own row, whatever the allowed row holds.
bool CZoneRelationTable::TestRowBit(uint32_t element, uint32_t zone) const
{
    if (zone >= count_ || element / 8 >= rowBytes_)
        return false;
    return Bit(rows_.data() + size_t(zone) * rowBytes_, element);
}

bool CZoneSwitcher::Open(const std::wstring& path)
{
    error_.clear();
    // "\Maps\kwa\Town.rd" gives the folder "\Maps\kwa\"; either kind of slash ends it.
    const size_t cut = path.find_last_of(L"\\/");
    // without a folder the files are looked for by name (and in the data search folders)
    const std::wstring folder = cut == std::wstring::npos ? std::wstring() : path.substr(0, cut) + L"\\";
    std::unique_ptr<CZoneDefinition> definition(new (std::nothrow) CZoneDefinition);
    if (!definition)
        return false;
    if (!definition->Read(folder + L"zonedef.zdf")) {
        error_ = definition->GetError();
        return false;
    }
    std::unique_ptr<CZoneRelationTable> relations(new (std::nothrow) CZoneRelationTable);
    if (!relations)
        return false;
    if (!relations->Read(folder + L"2.ars")) {
        error_ = relations->GetError();
        return false;
    }
    // FindZones uses the same zone numbers in both tables, so their counts must match.
    if (relations->GetZoneCount() != uint32_t(definition->GetZoneCount())) {
        error_ = Format("Zone relation file has %u zones, zonedef.zdf %i\n", relations->GetZoneCount(),
                        definition->GetZoneCount());
        Debug(error_);
        return false;
    }
    // Reached only when both files are good; a failure before this leaves the members as they
    // were.
    definition_ = std::move(definition);
    relations_ = std::move(relations);
    open_ = true;
    return true;
}

// Turns the restriction off first, so each early return leaves every element allowed.
void CZoneSwitcher::FindZones(float startX, float startY, float destX, float destY)
{
    startZones_.clear();
    destZones_.clear();
    restricted_ = false;
    if (!open_)
        return;
    const int32_t n = definition_->GetZoneCount();
    // Goes by zone number and stops at kMaxListed, so where many zones overlap the lowest numbers
    // are kept.
    const auto list = [&](float x, float y, std::vector<int32_t>& zones) {
        for (int32_t i = 0; i < n && zones.size() < kMaxListed; ++i)
            if (Holds(definition_->GetInnerRect(i), x, y))
                zones.push_back(i);
    };
    list(startX, startY, startZones_);
    list(destX, destY, destZones_);
    if (startZones_.empty() || destZones_.empty())
        return;
    uint32_t best = 0xFFFFFFFFu;
    int32_t from = -1;
    int32_t to = -1;
    for (int32_t s : startZones_)
        for (int32_t d : destZones_) {
            const uint32_t value = relations_->GetRelation(uint32_t(s), uint32_t(d));
            // Strictly smaller: among equal pairs the first one stays, and a pair with the value
            // 0xFFFFFFFF is never taken.
            if (value < best) {
                best = value;
                from = s;
                to = d;
            }
        }
    // Drops the rows of the previous search before new ones are merged in.
    relations_->ClearAllowedRow();
    if (from < 0)
        return; // every pair unrelated: no restriction
    for (int32_t k = 0; k < n; ++k)
        if (definition_->UsesRect(from, to, k) == 1) {
            // Set only when a zone is named. A pair without any would otherwise leave an empty row
            // that refuses everything.
            restricted_ = true;
            relations_->AddAllowedRow(uint32_t(k));
        }
}

// The relation table exists whenever the restriction is on, since FindZones sets it only after a
// successful Open.
bool CZoneSwitcher::IsSwitchAllowed(uint16_t element) const
{
    return !restricted_ || relations_->IsAllowed(element);
}
