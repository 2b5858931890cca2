/*
 * Draws a coarse background map from a paged file: a grid of cells, each pointing at a tree of
 * coloured polygons. Opening reads the header into the bounds, cell offsets, vertex buffer and two
 * colour tables, then lets an ini file replace colours. Drawing fills the screen rectangle with
 * colour 0, projects it back to map coordinates and walks the trees of the cells it covers,
 * reading records as it goes. The vertex buffer and poll counter are shared by the whole walk, so
 * a map serves one drawing pass at a time. A list of such maps picks one by resolution.
 */
#include "mapstyle/overview_map.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/ifile.h"
#include "base/ini_file.h"
#include "mapdata/page_cursor.h"
#include "mapstyle/map_renderer.h"
#include "mapstyle/map_view_transform.h"

namespace {

constexpr uint32_t kShareReadIndex = 1;

// Assembles the value lowest byte first, so neither the host's byte order nor the alignment of p
// matters.
int32_t Int32At(const uint8_t* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

int16_t Int16At(const uint8_t* p)
{
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}

// Grid column (or row) of a map coordinate, clamped to 0 ... last.
int32_t CellIndex(int32_t value, int32_t origin, int32_t cell, int32_t last)
{
    // Both values become float before the subtraction, so distant coordinates cannot overflow
    // int32. With origin 100 and cell 50, value 230 gives 2.6 and so index 2.
    const float f = (static_cast<float>(value) - static_cast<float>(origin)) / static_cast<float>(cell);
    // The range tests come before the cast, because converting a float beyond the int32 range is
    // undefined.
    if (!(f >= 1.0f))
        return 0;
    if (f >= static_cast<float>(last))
        return last;
    return static_cast<int32_t>(f);
}

} // namespace

OverviewMap::OverviewMap(MapFileCachePtr cache) : cache_(std::move(cache)) {}

OverviewMap::~OverviewMap()
{
    Close();
}

// Halves each of the three low bytes, rounding down: 255 loses 128 and becomes 127, 5 loses 3 and
// becomes 2. The top byte comes out 0.
uint32_t OverviewMap::Darken(uint32_t colour)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t c = (colour >> shift) & 0xFF;
        const auto half = static_cast<uint32_t>(std::floor(static_cast<float>(c) * 0.5f + 0.5f));
        out |= (c - half) << shift;
    }
    return out;
}

// A map already open is closed first, even if the new one then fails. file_ must be set before
// ReadHeader, which reads through it, and the ini step comes last because it replaces entries in
// tables the header has sized.
bool OverviewMap::Open(const std::wstring& path, bool fromArchive)
{
    Close();
    if (!cache_)
        return false;
    MapFilePtr file = fromArchive
                          ? cache_->OpenArchived(path, kFileOpenExisting, kFileAccessRead, kShareReadIndex, kPageSize)
                          : cache_->OpenMapped(path, kFileOpenExisting, kFileAccessRead, kShareReadIndex, kPageSize);
    if (!file || !file->IsOpen())
        return false;
    file_ = file;
    // Record positions are computed with kPageSize, so a file paged differently would be misread.
    // A header that fails halfway leaves partly filled tables, which Close empties.
    if (file_->GetPageSize() != kPageSize || !ReadHeader(path)) {
        Close();
        return false;
    }
    ApplyColorsIni(path, fromArchive);
    return true;
}

void OverviewMap::Close()
{
    // The cache gets the file back while file_ still refers to it; after the reset a repeated
    // Close skips this step.
    if (file_ && cache_)
        cache_->CloseFile(file_);
    file_.Reset();
    recordCount_ = 0;
    dayColors_.clear();
    nightColors_.clear();
    vertices_.clear();
    cellOffsets_.clear();
}

// Copies the record out, so the caller keeps no pointer into a page after the cursor is gone. The
// count test stops a damaged offset or node tree from reading past the end.
bool OverviewMap::ReadRecord(uint32_t record, uint8_t (&out)[kRecordSize]) const
{
    if (!file_ || record >= recordCount_)
        return false;
    const uint64_t offset = static_cast<uint64_t>(record) * kRecordSize;
    PageCursor cursor(file_, static_cast<uint32_t>(offset / kPageSize));
    const uint8_t* page = cursor.GetPagePointer();
    if (!page)
        return false;
    std::copy_n(page + offset % kPageSize, kRecordSize, out);
    return true;
}

bool OverviewMap::ReadHeader(const std::wstring&)
{
    // Set before the first read, as ReadRecord refuses records at or beyond this count.
    recordCount_ = static_cast<uint32_t>(
        std::min<uint64_t>(static_cast<uint64_t>(file_->GetPageCount()) * (kPageSize / kRecordSize), UINT32_MAX));
    const uint64_t wordCount = static_cast<uint64_t>(recordCount_) * 2;
    uint32_t word = 0; // next header word
    uint8_t record[kRecordSize];
    // Hands out the header as a run of 32-bit words, two per record: word 5 is the second half of
    // record 2.
    auto next = [&](int32_t& value) {
        if (word >= wordCount || !ReadRecord(word / 2, record))
            return false;
        value = Int32At(record + (word % 2) * 4);
        ++word;
        return true;
    };
    int32_t magic = 0, xMin = 0, yMin = 0, xMax = 0, yMax = 0, maxVertices = 0, cellCount = 0, colorCount = 0;
    if (!next(magic) || static_cast<uint32_t>(magic) != kMagic)
        return false;
    if (!next(xMin) || !next(yMin) || !next(xMax) || !next(yMax) || !next(cellWidth_) || !next(cellHeight_) ||
        !next(maxVertices) || !next(cellCount))
        return false;
    bounds_ = {std::min(xMin, xMax), std::min(yMin, yMax), std::max(xMin, xMax), std::max(yMin, yMax)};
    // A damaged header must not size buffers or the grid beyond what the file can hold.
    if (cellWidth_ <= 0 || cellHeight_ <= 0 || maxVertices < 0 || static_cast<uint32_t>(maxVertices) > recordCount_)
        return false;
    // These are the last column and row indices, one less than the counts. A map 1000 wide with
    // cells of 300 gives 3, so columns 0 to 3.
    const int64_t columns = (static_cast<int64_t>(bounds_.right) - bounds_.left) / cellWidth_;
    const int64_t rows = (static_cast<int64_t>(bounds_.top) - bounds_.bottom) / cellHeight_;
    if (cellCount < 0 || (columns + 1) * (rows + 1) != cellCount || static_cast<uint64_t>(cellCount) > wordCount)
        return false;
    columns_ = static_cast<int32_t>(columns);
    rows_ = static_cast<int32_t>(rows);
    vertices_.assign(static_cast<size_t>(maxVertices), IntPoint{});
    cellOffsets_.reserve(static_cast<size_t>(cellCount));
    for (int32_t i = 0; i < cellCount; ++i) {
        int32_t offset = 0;
        if (!next(offset))
            return false;
        cellOffsets_.push_back(static_cast<uint32_t>(offset));
    }
    // Without colour 0 there is no background to fill.
    if (!next(colorCount) || colorCount <= 0 || static_cast<uint64_t>(colorCount) > wordCount)
        return false;
    for (int32_t i = 0; i < colorCount; ++i) {
        int32_t colour = 0;
        if (!next(colour))
            return false;
        dayColors_.push_back(static_cast<uint32_t>(colour));
        nightColors_.push_back(Darken(static_cast<uint32_t>(colour)));
    }
    return true;
}

// Day colour 0 decides whether the ini file is used at all. Night colours it does not give stay
// darkened from the header's colours, not from the ini file's day colours.
void OverviewMap::ApplyColorsIni(const std::wstring& path, bool)
{
    const size_t slash = path.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? path : path.substr(0, slash + 1);
    const std::wstring ini = folder + L"Colors.ini";
    if (IniGetIntEx(L"Day", L"0", ini, -1, true) == -1)
        return;
    auto replace = [&](const wchar_t* section, std::vector<uint32_t>& table) {
        for (size_t i = 0; i < table.size(); ++i) {
            const int32_t value = IniGetIntEx(section, std::to_wstring(i), ini, -1, true);
            // The first missing index ends the section: with 0, 1 and 3 present, colour 3 is not
            // taken.
            if (value == -1)
                break;
            table[i] = static_cast<uint32_t>(value);
        }
    };
    replace(L"Day", dayColors_);
    replace(L"Night", nightColors_);
}

void OverviewMap::Draw(CMapRenderer& renderer, IntRect rect, MapViewTransform* view, bool night,
                       const std::function<bool()>& cancelled)
{
    if (renderer.IsPerspective() && rect.top < renderer.GetHorizonY())
        rect.top = renderer.GetHorizonY();
    if (!file_ || !view)
        return;
    const std::vector<uint32_t>& colours = night && !nightColors_.empty() ? nightColors_ : dayColors_;
    renderer.SetFillColour(colours[0]);
    const IntPoint corners[4] = {{rect.left * 100, rect.top * 100},
                                 {rect.right * 100, rect.top * 100},
                                 {rect.right * 100, rect.bottom * 100},
                                 {rect.left * 100, rect.bottom * 100}};
    renderer.FillPolygon(corners, 4, 3);

    // The map rectangle that covers the screen rectangle.
    IntPoint first = view->ScreenToWorld({rect.left * 100, rect.top * 100});
    IntRect map{first.x, first.y, first.x, first.y};
    if (rect.right >= rect.left) {
        // Under rotation or tilt the map extremes need not lie at fixed corners, so a lattice is
        // sampled: 200 by 100 pixels is probed every 100 and 50, 3 by 3 points. The minimum step
        // of 1 keeps the loops advancing on tiny rectangles.
        const int32_t stepX = std::max(1, (rect.right - rect.left) / 2);
        const int32_t stepY = std::max(1, (rect.bottom - rect.top) / 2);
        for (int64_t y = rect.top; y <= rect.bottom; y += stepY)
            for (int64_t x = rect.left; x <= rect.right; x += stepX) {
                const IntPoint p = view->ScreenToWorld({static_cast<int32_t>(x * 100), static_cast<int32_t>(y * 100)});
                map.left = std::min(map.left, p.x);
                map.right = std::max(map.right, p.x);
                map.bottom = std::min(map.bottom, p.y);
                map.top = std::max(map.top, p.y);
            }
    }
    if (map.right < bounds_.left || map.left > bounds_.right || map.top < bounds_.bottom || map.bottom > bounds_.top)
        return;

    const int32_t c0 = CellIndex(map.left, bounds_.left, cellWidth_, columns_);
    const int32_t c1 = CellIndex(map.right, bounds_.left, cellWidth_, columns_);
    const int32_t r0 = CellIndex(map.bottom, bounds_.bottom, cellHeight_, rows_);
    const int32_t r1 = CellIndex(map.top, bounds_.bottom, cellHeight_, rows_);
    for (int32_t r = std::max(r0, r1); r >= std::min(r0, r1); --r) // top (north) row first
        for (int32_t c = std::min(c0, c1); c <= std::max(c0, c1); ++c) {
            // Cells are stored row by row from the south, columns_ + 1 to a row: with columns_ 3,
            // column 1 of row 2 is cell 9.
            const size_t cell = static_cast<size_t>(c) + static_cast<size_t>(r) * static_cast<size_t>(columns_ + 1);
            if (cell >= cellOffsets_.size())
                continue;
            // The table holds byte offsets. DrawNode returns false for damage and cancellation
            // alike, so the callback is asked again below and must keep answering true once
            // cancelled.
            uint32_t record = cellOffsets_[cell] / kRecordSize;
            // A damaged cell stops alone; a cancelled pass stops here.
            if (!DrawNode(record, renderer, colours, 0, cancelled) && cancelled && cancelled())
                return;
        }
}

// A node is one header record, its vertex records, then its children in the same form. record is
// advanced past all of it, which is how the next sibling is found: a node at 10 with 4 vertices
// has its first child at 15. Parents are filled before their children, so children paint over them
// and may reuse vertices_.
bool OverviewMap::DrawNode(uint32_t& record, CMapRenderer& renderer, const std::vector<uint32_t>& colours,
                           int32_t depth, const std::function<bool()>& cancelled)
{
    uint8_t node[kRecordSize];
    if (depth > kMaxNodeDepth || !ReadRecord(record, node))
        return false;
    const int16_t vertexCount = Int16At(node);
    const int16_t colorIndex = Int16At(node + 2);
    const int16_t childCount = Int16At(node + 6);
    if (static_cast<uint16_t>(vertexCount) > vertices_.size())
        return false;
    ++record;
    if (vertexCount > 1) {
        uint8_t point[kRecordSize];
        for (int32_t i = 0; i < vertexCount; ++i, ++record) {
            if (!ReadRecord(record, point))
                return false;
            vertices_[static_cast<size_t>(i)] = {Int32At(point), Int32At(point + 4)};
        }
        // Counts polygons across nodes and cells, so the callback runs once per ten polygons.
        if (++pollCount_ >= 10) {
            pollCount_ = 0;
            if (cancelled && cancelled())
                return false;
        }
        // An unknown colour index skips just the fill; the children are still drawn.
        if (colorIndex >= 0 && static_cast<size_t>(colorIndex) < colours.size()) {
            renderer.SetFillColour(colours[static_cast<size_t>(colorIndex)]);
            renderer.FillMapPolygon(vertices_.data(), vertexCount, 0);
        }
    } else if (vertexCount == 1) {
        // A lone vertex draws nothing, but its record must be stepped over to reach the children.
        ++record;
    }
    for (int32_t i = 0; i < childCount; ++i)
        if (!DrawNode(record, renderer, colours, depth + 1, cancelled))
            return false;
    return true;
}

// Draw searches from the back, so maps are to be added in ascending resolution.
bool OverviewMapList::Add(const std::wstring& path, int32_t resolution, bool fromArchive)
{
    OverviewMapPtr map(new (std::nothrow) OverviewMap(cache_));
    if (!map || !map->Open(path, fromArchive))
        return false;
    entries_.push_back({static_cast<float>(resolution), map});
    return true;
}

void OverviewMapList::Clear()
{
    entries_.clear();
}

// Picks the last map whose resolution is strictly below the one asked for and returns its position
// counted from 1, or 0 when none is. With maps at 100, 500 and 2000, asking for 800 draws the
// second and returns 2; asking for 100 draws nothing.
size_t OverviewMapList::Draw(CMapRenderer& renderer, const IntRect& rect, float resolution, MapViewTransform* view,
                             bool night, const std::function<bool()>& cancelled)
{
    size_t i = entries_.size();
    while (i > 0 && resolution <= entries_[i - 1].resolution)
        --i;
    if (i == 0)
        return 0;
    entries_[i - 1].map->Draw(renderer, rect, view, night, cancelled);
    return i;
}
