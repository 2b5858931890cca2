/*
 * Selects node records in two stages: Start turns the query into a list of tiles, and Seek then
 * walks the records tile by tile until one passes the filter. Next steps once with Advance and
 * hands over to Seek; EnterTile sets the bounds and the per-tile state that Seek tests. An invalid
 * record_ is the common signal: inside Seek it means the current tile is done, to the caller that
 * the walk has ended.
 */
#include "mapdata/kwa_area_cursor.h"

#include <algorithm>
#include <utility>

#include "mapdata/kwa_level.h"
#include "mapdata/kwa_page.h"

namespace {

// Degrees beyond these cannot be micro-degrees of 32 bits; the no-position value (the
// largest floats) must still land outside every rectangle rather than overflow.
constexpr float kMicroLimit = 2147.0f;

float ClampDegrees(float v)
{
    // NaN is caught first, as clamp would hand it back unchanged. At the limit, 2147 degrees give
    // 2,147,000,000 micro-degrees, just below the 32-bit maximum of 2,147,483,647.
    return v != v ? kMicroLimit : std::clamp(v, -kMicroLimit, kMicroLimit);
}

IntRect ToMicro(const GeoRect& rect)
{
    return DegreesToMicroDegrees(
        {ClampDegrees(rect.x1), ClampDegrees(rect.y1), ClampDegrees(rect.x2), ClampDegrees(rect.y2)});
}

// Touching edges do not meet.
bool RangesMeet(int32_t a1, int32_t a2, int32_t b1, int32_t b2)
{
    // Equal lower bounds meet even when a range has no width. So a point query at 10 misses the
    // cell 0 to 10, since 10 < 10 fails, but meets the cell 10 to 20: on a shared edge it belongs
    // to one side only.
    if (a1 == b1)
        return true;
    return a1 < b1 ? b1 < a2 : a1 < b2;
}

bool RectIntersects(const IntRect& a, const IntRect& b)
{
    return RangesMeet(a.left, a.right, b.left, b.right) && RangesMeet(a.bottom, a.top, b.bottom, b.top);
}

// Bounds inclusive.
bool Contains(const IntRect& r, const IntPoint& p)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.bottom && p.y <= r.top;
}

bool ContainsFloat(const GeoRect& r, float x, float y)
{
    return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
}

} // namespace

KwaAreaCursor::KwaAreaCursor(KwaLevel& level, uint16_t levelNumber) : level_(&level), levelNumber_(levelNumber) {}

KwaGraphLevel* KwaAreaCursor::GetLevel() const
{
    return level_;
}

KwaNodeRef KwaAreaCursor::GetRef() const
{
    KwaNodeRef ref;
    ref.page = KwaPositionPage(position_);
    ref.offset = KwaPositionOffset(position_);
    ref.level = levelNumber_;
    return ref;
}

void KwaAreaCursor::Load(uint32_t position)
{
    position_ = position;
    record_ = level_->LoadRecord(position);
}

void KwaAreaCursor::BuildTiles()
{
    tiles_.clear();
    const KwaLevelIndex* index = level_->GetIndex();
    if (!index || index->IsEmpty()) {
        // Without an index the whole level is one tile, walked from position 0 to the level's end.
        tiles_.push_back({0, level_->GetRect()});
        return;
    }
    // The tree's depth comes from the file: its cells are walked with a stack of our own.
    // Upper halves go first and every leaf goes to the head of the list, so the list runs
    // from lower-left to upper-right: tiles_ is built back to front.
    struct Pending {
        uint32_t word;
        GeoRect cell;
        bool splitX;
    };
    std::vector<Pending> stack;
    auto pushChildren = [&](const KwaLevelIndex::Node& node, const GeoRect& k, bool splitX) {
        GeoRect upper = k;
        GeoRect lower = k;
        if (splitX) {
            const float m = (k.x1 + k.x2) * 0.5f;
            upper.x1 = m;
            lower.x2 = m;
        } else {
            const float m = (k.y1 + k.y2) * 0.5f;
            upper.y1 = m;
            lower.y2 = m;
        }
        // Popped in the order upper, lower.
        stack.push_back({node.child[0], lower, splitX});
        stack.push_back({node.child[1], upper, splitX});
    };
    pushChildren(index->Root(), level_->GetRect(), true);
    while (!stack.empty()) {
        const Pending item = stack.back();
        stack.pop_back();
        if (!RectIntersects(queryMicro_, ToMicro(item.cell)))
            continue;
        if (KwaLevelIndex::IsLeaf(item.word)) {
            const uint32_t start = KwaPackPosition(uint16_t(KwaLevelIndex::WordValue(item.word) & 0xFFFF), 0);
            // Neighbouring leaves can share a start page; a second tile for it would leave one of
            // the two an empty range, as a tile ends where the next one starts.
            if (tiles_.empty() || tiles_.back().start != start)
                tiles_.push_back({start, item.cell});
            continue;
        }
        const KwaLevelIndex::Node* inner = index->NodeAt(KwaLevelIndex::WordValue(item.word));
        if (inner)
            pushChildren(*inner, item.cell, !item.splitX);
    }
    std::reverse(tiles_.begin(), tiles_.end());
}

bool KwaAreaCursor::Start(const GeoRect& query, uint32_t startPosition, uint32_t linkFilter, bool reduced)
{
    filter_ = linkFilter;
    reduced_ = reduced;
    query_ = query;
    queryMicro_ = ToMicro(query);
    seenInside_ = false;
    tiles_.clear();
    tile_ = 0;
    Load(startPosition);
    if (level_->GetEndPosition() == 0) {
        record_.Reset();
        return false;
    }
    visited_ = 0;
    BuildTiles();
    if (tiles_.empty() || !EnterTile(0)) {
        record_.Reset();
        return false;
    }
    float x = 0, y = 0;
    level_->NodePosition(record_.GetData(), position_, x, y);
    if (ContainsFloat(query_, x, y))
        return true;
    Next();
    return IsValid();
}

bool KwaAreaCursor::EnterTile(size_t tile)
{
    tile_ = tile;
    visited_ = 0;
    if (tile >= tiles_.size()) {
        record_.Reset();
        return false;
    }
    Load(tiles_[tile].start);
    // A tile's records run up to the next tile's start, so this needs tiles_ in ascending order of
    // start; the last tile runs to the level's end.
    cellEnd_ = tile + 1 < tiles_.size() ? tiles_[tile + 1].start : level_->GetEndPosition();
    cell_ = tiles_[tile].cell;
    cellMicro_ = ToMicro(cell_);
    seenInside_ = false;
    return record_.IsValid();
}

void KwaAreaCursor::Advance()
{
    const KwaRecordSpan next = level_->NextRecord(position_);
    record_.Reset();
    // The move may have passed the level's last record, so the bytes are parsed only while
    // position_ is still before the end; otherwise the record stays invalid and Seek closes the
    // tile.
    if (next && KwaPositionBefore(position_, level_->GetEndPosition()))
        record_.Parse(next);
}

void KwaAreaCursor::Next()
{
    if (!record_.IsValid())
        return;
    Advance();
    Seek();
}

void KwaAreaCursor::Seek()
{
    for (;;) {
        if (!record_.IsValid() || !KwaPositionBefore(position_, cellEnd_)) {
            if (tile_ + 1 >= tiles_.size()) {
                tile_ = tiles_.size();
                record_.Reset();
                return;
            }
            // The result can be ignored: a tile whose first record fails to load is skipped by the
            // next turn of the loop.
            EnterTile(tile_ + 1);
            continue;
        }
        ++visited_;
        const uint32_t page = KwaPositionPage(position_);
        const uint32_t cellPage = KwaPositionPage(tiles_[tile_].start);
        if (filter_ == kKwaSelectByRect) {
            float x = 0, y = 0;
            level_->NodePosition(record_.GetData(), position_, x, y);
            const IntRect at = ToMicro({x, y, x, y});
            const IntPoint p{at.left, at.bottom};
            const bool inCell = Contains(cellMicro_, p);
            // Until a record inside the cell turns up, only the tile's start page is searched. For
            // a tile starting on page 7, reaching page 8 with none seen ends the tile.
            if (!seenInside_) {
                seenInside_ = inCell;
                if (page > cellPage) {
                    record_.Reset(); // leaves the cell: on to the next tile
                    continue;
                }
            }
            if (Contains(queryMicro_, p))
                return;
            // Once the cell has been seen, a record outside both cell and query marks the end of
            // the cell's records; before that, outside records are just stepped over.
            if (!seenInside_ || inCell) {
                Advance();
                continue;
            }
            record_.Reset();
            continue;
        }
        // Only rectangle mode sets seenInside_, so here the page limit holds throughout: a tile
        // starting on page 7 is read through page 8 at most, or page 9 when reduced.
        if (!seenInside_ && page > cellPage + (reduced_ ? 2u : 1u)) {
            record_.Reset();
            continue;
        }
        if (filter_ == kKwaSelectAll)
            return;
        for (uint32_t i = 0; i < record_.GetLinkCount(); ++i)
            if (record_.GetLinkId(i) == filter_)
                return;
        Advance();
    }
}
