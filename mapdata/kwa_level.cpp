/*
 * Serves the node records of one road level from a paged graph file and works out where its nodes
 * lie. Open stores the parameters, attaches the graph store, then the companion store of a
 * separated level, and loads the index last. NextRecord and LoadRecord build on NodeAt, whose span
 * carries a pin, so a record can be read after lock_ is released. NodePosition uses companion data
 * where it exists and otherwise compares the end points of link geometries; FindNearestNode
 * measures against those positions. Open calls Close while holding lock_, so the lock must admit
 * the same thread again.
 */
#include "mapdata/kwa_level.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>

#include "base/component_error.h"
#include "mapdata/kwa_area_cursor.h"
#include "mapdata/kwa_page.h"
#include "mapdata/routing_types.h"

namespace {

void RaiseDamaged()
{
    RaiseComponentError(kComponentRouteCalculator, kKwaErrorDamagedData, kSeverityError, L"");
}

float FloatAt(const uint8_t* p)
{
    // Reinterprets the 32 bits instead of converting the number: the word 0x3F800000 becomes 1.0f.
    return std::bit_cast<float>(KwaRead32(p));
}

bool SamePoint(const GeoPoint& a, const GeoPoint& b)
{
    // Exact comparison, without tolerance: two lines meet here only when their end coordinates are
    // equal.
    return a.x == b.x && a.y == b.y;
}

// Both lines run between the same two points.
bool JoinSamePoints(const std::vector<GeoPoint>& a, const std::vector<GeoPoint>& b)
{
    // Lines may be stored in opposite directions, so both pairings of the ends are tried. Neither
    // vector may be empty, because front() and back() are read unchecked.
    return (SamePoint(a.front(), b.front()) && SamePoint(a.back(), b.back())) ||
           (SamePoint(a.front(), b.back()) && SamePoint(a.back(), b.front()));
}

} // namespace

KwaLevel::KwaLevel(six::RefCntPtr<KwaLinkGeometrySource> adapter)
{
    Reset(std::move(adapter));
}

KwaLevel::~KwaLevel()
{
    // In a destructor this reaches KwaLevel::Close even for a derived level, so a derived class
    // has to release its own data in its own destructor.
    Close();
}

void KwaLevel::Reset(six::RefCntPtr<KwaLinkGeometrySource> adapter)
{
    std::lock_guard lock(lock_);
    pages_.reset();
    companion_.reset();
    separated_ = false;
    positionsFromEngine_ = false;
    opened_ = false;
    optimizationStart_ = 0xFFFFFFFFu;
    streetAttributes_ = false;
    adapter_ = std::move(adapter);
}

void KwaLevel::Close()
{
    // The index is not touched here; TakeParams drops it on the next open.
    std::lock_guard lock(lock_);
    for (std::unique_ptr<CPagedFile>* store : {&pages_, &companion_}) {
        if (*store) {
            (*store)->Clear();
            (*store)->Detach();
            store->reset();
        }
    }
    graphPath_.clear();
    opened_ = false;
}

bool KwaLevel::TakeParams(const KwaLevelParams& params)
{
    endPosition_ = params.endPosition;
    crossings_ = params.crossings;
    graphPath_ = params.graphPath;
    indexPath_ = params.indexPath;
    pageSize_ = params.pageSize;
    rect_ = params.rect;
    separated_ = params.separated;
    reducedSmallPages_ = params.reducedSmallPages;
    // Cleared on every open, since a reopened level may now have its companion file;
    // CompanionMissing sets it again if not.
    positionsFromEngine_ = false;
    index_.reset();
    // Later code divides by the page size and keeps offsets in 16 bits, so a bad size has to stop
    // the open here.
    if (!KwaValidPageSize(pageSize_)) {
        RaiseDamaged();
        return false;
    }
    return true;
}

std::wstring KwaLevel::CompanionPath(const std::wstring& graphPath)
{
    const size_t dot = graphPath.find_last_of(L'.');
    const size_t slash = graphPath.find_last_of(L"\\/");
    // A dot of a folder name is not the file's extension.
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        return graphPath + L".sep";
    // "a/b.kwa" gives "a/b.sep", while "maps.v2/road" has its last dot before the slash and gives
    // "maps.v2/road.sep".
    return graphPath.substr(0, dot) + L".sep";
}

bool KwaLevel::CompanionMissing()
{
    if (!adapter_ || !adapter_->IsEngineOpen())
        return false;
    // From here on NodeCoordRecord refuses, and NodePosition goes to the link geometry because
    // there is no companion.
    positionsFromEngine_ = true;
    return true;
}

void KwaLevel::LoadIndex(const KwaLevelParams& params)
{
    if (params.skipIndex || params.reserved)
        return;
    KwaMemoryFile file;
    if (!file.Open(params.indexPath, 0))
        return;
    std::unique_ptr<KwaLevelIndex> index(new (std::nothrow) KwaLevelIndex);
    // A damaged index leaves the level without one (the error is raised): its cursors then
    // walk the whole level, which is slower but finds the same nodes.
    if (index && index->Load(file))
        index_ = std::move(index);
    file.Close();
}

bool KwaLevel::Open(const KwaLevelParams& params)
{
    std::lock_guard lock(lock_);
    streetAttributes_ = params.streetAttributes;
    opened_ = false;
    // Has to come before TakeParams: Close empties graphPath_, which TakeParams then fills.
    Close();
    if (!TakeParams(params))
        return false;

    std::unique_ptr<KwaFile> file = OpenKwaFile(params.graphPath, params.mode, params.throughArchives);
    if (!file || !file->IsOpen())
        return false;
    pages_.reset(new (std::nothrow) CPagedFile(pageSize_, params.expandPages));
    if (!pages_ || !pages_->Attach(std::move(file))) {
        Close();
        return false;
    }
    if (separated_) {
        std::unique_ptr<KwaFile> sep =
            OpenKwaFile(CompanionPath(params.graphPath), params.mode, params.throughArchives);
        // A companion file that opens but cannot be attached fails the open; the engine stands in
        // only for one that does not open.
        if (sep && sep->IsOpen()) {
            companion_.reset(new (std::nothrow) CPagedFile(pageSize_, false));
            if (!companion_ || !companion_->Attach(std::move(sep))) {
                Close();
                return false;
            }
        } else if (!CompanionMissing()) {
            Close();
            return false;
        }
    }
    // Returns nothing to check, because a level without an index still counts as open.
    LoadIndex(params);
    opened_ = true;
    return true;
}

void KwaLevel::SetCacheSize(uint32_t kilobytes)
{
    std::lock_guard lock(lock_);
    if (!pages_ || pageSize_ == 0)
        return;
    // With a companion, 300 KB split into 200 and 100; at a page size of 4096 that is 50 graph
    // pages and 25 companion pages. The 64-bit product keeps large budgets from wrapping.
    const uint64_t forPages = companion_ ? uint64_t(kilobytes) * 2 / 3 : kilobytes;
    auto limit = [&](uint64_t kb) {
        // The lower bound of 1 leaves a store one page even when the budget is smaller than a
        // page, or zero.
        return uint32_t(std::clamp<uint64_t>(kb * 1024 / pageSize_, 1, std::numeric_limits<uint32_t>::max()));
    };
    if (companion_)
        companion_->SetMaxPages(limit(kilobytes - forPages));
    pages_->SetMaxPages(limit(forPages));
}

KwaRecordSpan KwaLevel::NodeAt(uint32_t packedPosition)
{
    const uint16_t page = KwaPositionPage(packedPosition);
    const uint32_t offset = KwaPositionOffset(packedPosition);
    std::lock_guard lock(lock_);
    // Page 0xFFFF is refused before the store is asked, as is an offset outside the page.
    if (!pages_ || page == 0xFFFF || offset >= pageSize_)
        return {};
    PagedFilePage* data = pages_->GetPage(page);
    if (!data)
        return {};
    // The pin is taken while the lock is still held, so the page cannot be recycled between lookup
    // and use. The size runs to the page's end: offset 4000 of a 4096-byte page leaves 96 bytes
    // for the parser to check against.
    return {data->GetData(uint16_t(offset)), pageSize_ - offset, data->Pin()};
}

KwaRecordSpan KwaLevel::NextRecord(uint32_t& position)
{
    const KwaRecordSpan span = NodeAt(position);
    // The step needs the current record's bytes, so an unreadable record ends the walk with
    // kKwaNoPosition. At the level's end the position has already moved although the span is
    // empty.
    position = span ? KwaNextRecordPosition(span.data, span.size, position) : kKwaNoPosition;
    // Behind the last record lie no pages to read (a page past the file's end would be asked
    // for, and asked again once the store took it as part of the file).
    if (position == kKwaNoPosition || !KwaPositionBefore(position, endPosition_))
        return {};
    return NodeAt(position);
}

KwaNodeRecord KwaLevel::LoadRecord(uint32_t position)
{
    // Stays unparsed when the position is at or behind the end or cannot be read; callers test
    // IsValid before using it.
    KwaNodeRecord record;
    if (KwaPositionBefore(position, endPosition_)) {
        const KwaRecordSpan span = NodeAt(position);
        if (span)
            record.Parse(span);
    }
    return record;
}

bool KwaLevel::ReadCompanion(uint32_t page, uint32_t offset, uint32_t count, uint8_t* out)
{
    std::lock_guard lock(lock_);
    // The page is checked before it is narrowed to 16 bits below, where a larger number would wrap
    // to a wrong page. The read may not cross a page's end either, since one page is fetched.
    if (!companion_ || page > 0xFFFF || uint64_t(offset) + count > pageSize_)
        return false;
    // Nothing is asked past the file's end: the store would hand out an empty page for it.
    if (uint64_t(page) * pageSize_ + offset + count > companion_->GetFileSize())
        return false;
    PagedFilePage* data = companion_->GetPage(uint16_t(page));
    if (!data)
        return false;
    std::memcpy(out, data->GetData(uint16_t(offset)), count);
    return true;
}

bool KwaLevel::StoredPosition(uint32_t packedPosition, float& x, float& y)
{
    uint8_t bytes[8];
    if (!ReadCompanion(KwaPositionPage(packedPosition), KwaPositionOffset(packedPosition), 8, bytes))
        return false;
    x = FloatAt(bytes);
    y = FloatAt(bytes + 4);
    return true;
}

bool KwaLevel::StoredCoordRecord(uint32_t id, KwaCoordRecord& out)
{
    // Records do not straddle pages. A 4096-byte page holds 341 and leaves 4 bytes unused, so id
    // 1000 lies on page 2 as record 318, at offset 3816.
    const uint32_t perPage = pageSize_ / 12;
    if (perPage == 0)
        return false;
    return ReadCompanion(id / perPage, (id % perPage) * 12, 12, out.bytes);
}

bool KwaLevel::NodeCoordRecord(const uint8_t* record, KwaCoordRecord& out)
{
    if (!record || !separated_ || positionsFromEngine_ || !HasCompanion())
        return false;
    // The id sits in the record's first word together with other bits, hence the mask.
    return StoredCoordRecord(KwaRead32(record) & kKwaNodeIdMask, out);
}

uint32_t KwaLevel::NodeCoordWord(const uint8_t* record)
{
    KwaCoordRecord coord;
    return NodeCoordRecord(record, coord) ? coord.Word(2) : 0xFFFFFFFFu;
}

void KwaLevel::NodePosition(const uint8_t*, uint32_t packedPosition, float& x, float& y)
{
    // A separated level with companion data does not fall back to geometry: a failed read gives
    // kKwaNoCoordinate.
    if (separated_ && HasCompanion() && KwaPositionPage(packedPosition) != 0xFFFF) {
        if (!StoredPosition(packedPosition, x, y))
            x = y = kKwaNoCoordinate;
        return;
    }
    PositionFromGeometry(packedPosition, x, y);
}

bool KwaLevel::LinkGeometry(uint32_t linkId, std::vector<GeoPoint>& points)
{
    points.clear();
    // Uses adapter_ unchecked; PositionFromGeometry tests it before calling.
    const uint32_t mapLink = adapter_->FirstMapLink(linkId);
    return mapLink != 0xFFFFFFFFu && adapter_->GetLinkGeometry(mapLink, points);
}

void KwaLevel::PositionFromGeometry(uint32_t packedPosition, float& x, float& y)
{
    // Set first, so that the early returns below report no position.
    x = y = kKwaNoCoordinate;
    if (!adapter_ || !adapter_->IsEngineOpen())
        return;
    // The record is read again through its position: the caller's address carries no
    // length to check it against.
    const KwaNodeRecord node = LoadRecord(packedPosition);
    if (!node.IsValid() || node.GetLinkCount() == 0)
        return;
    std::vector<GeoPoint> a;
    if (!LinkGeometry(node.GetLinkId(0), a))
        return;

    // The links whose geometry may meet link 0's: this node's links to another target than
    // link 0's, then the neighbour's (at link 0's target) other than its way back.
    struct Candidate {
        uint32_t linkId;
        bool own;
    };
    std::vector<Candidate> candidates;
    const uint32_t target0 = node.GetTargetPosition(0);
    // Links to the same target as link 0 meet it at both ends and cannot tell which end is this
    // node.
    for (uint32_t i = 1; i < node.GetLinkCount(); ++i)
        if (node.GetTargetPosition(i) != target0)
            candidates.push_back({node.GetLinkId(i), true});
    const size_t ownCount = candidates.size();
    // The neighbour is opened only when it can matter: for the first candidate, or when that
    // candidate's line joins the same two points as link 0's.
    bool neighbourRead = false;
    auto readNeighbour = [&] {
        if (neighbourRead)
            return;
        neighbourRead = true;
        const KwaNodeRecord neighbour = LoadRecord(target0);
        // Bits 3 to 6 of link 0's attributes give the index of the way back among the neighbour's
        // links: 0x28 gives 5. It is checked against the link count before use.
        const uint32_t back = (node.GetAttributes(0) >> 3) & 0xF;
        if (!neighbour.IsValid() || back >= neighbour.GetLinkCount())
            return;
        const uint32_t backTarget = neighbour.GetTargetPosition(back);
        for (uint32_t j = 0; j < neighbour.GetLinkCount(); ++j)
            if (j != back && neighbour.GetTargetPosition(j) != backTarget)
                candidates.push_back({neighbour.GetLinkId(j), false});
    };
    if (ownCount == 0)
        readNeighbour();

    std::vector<GeoPoint> b;
    if (candidates.empty() || !LinkGeometry(candidates[0].linkId, b)) {
        // With nothing to compare, a node with a single link takes the first point of that link's
        // line; other nodes keep kKwaNoCoordinate.
        if (node.GetLinkCount() == 1 && !a.empty()) {
            x = a.front().x;
            y = a.front().y;
        }
        return;
    }
    bool own = candidates[0].own;
    if (a.size() < 2 || b.size() < 2) {
        x = y = kKwaUndeterminedCoordinate;
        return;
    }
    // When both lines join the same two points, either end fits, so a candidate that differs is
    // looked for. A closed line skips this, as its two ends are one point.
    if (!SamePoint(a.front(), a.back()) && JoinSamePoints(a, b)) {
        std::vector<GeoPoint> other;
        for (size_t k = 1;; ++k) {
            if (k >= candidates.size()) {
                // The node's own links are tried first; the neighbour's are appended once they run
                // out, and k carries on into them. If none helps, b stays the first candidate's
                // line.
                if (neighbourRead)
                    break;
                readNeighbour();
                if (k >= candidates.size())
                    break;
            }
            if (!LinkGeometry(candidates[k].linkId, other) || other.empty() || JoinSamePoints(a, other))
                continue;
            b.swap(other);
            own = candidates[k].own;
            break;
        }
    }
    // Suppose link 0 runs from A to B. An own link touching B gives false against true, so the
    // node is B; a neighbour's link touching A gives true against false, again B.
    const bool firstShared = SamePoint(a.front(), b.front()) || SamePoint(a.front(), b.back());
    // Shared with a link of this node: the node is that end; with a link of the neighbour:
    // the shared end is the neighbour, so the node is the other end.
    const GeoPoint& at = (firstShared == own) ? a.front() : a.back();
    x = at.x;
    y = at.y;
}

uint32_t KwaLevel::FindNearestNode(GeoPoint& point, int32_t radius, uint32_t linkFilter)
{
    GeoRect square;
    GeoRectAroundPoint(square, point, radius);
    const bool byLink = linkFilter != kKwaSelectByRect && linkFilter != kKwaSelectAll;
    // Metres; a candidate counts when nearer than the best so far.
    double best = linkFilter == kKwaSelectAll ? double(std::numeric_limits<int32_t>::max()) : double(radius);
    uint32_t found = kKwaNoPosition;
    GeoPoint at;
    KwaAreaCursor cursor(*this, 0);
    for (cursor.Start(square, 0, linkFilter, reducedSmallPages_); cursor.IsValid(); cursor.Next()) {
        const KwaNodeRecord& node = cursor.GetRecord();
        if (byLink) {
            bool has = false;
            for (uint32_t i = 0; i < node.GetLinkCount() && !has; ++i)
                has = node.GetLinkId(i) == linkFilter;
            if (!has)
                continue;
        }
        float x = 0, y = 0;
        NodePosition(node.GetData(), cursor.GetPosition(), x, y);
        // Nothing can be nearer than the point itself, so the search ends. This also accepts an
        // exact hit at radius 0, which the strict comparison would reject.
        if (byLink && x == point.x && y == point.y) {
            found = cursor.GetPosition();
            at = {x, y};
            break;
        }
        // Whole metres: truncating first and comparing with a whole best is the same test.
        const double distance = FlatDistance(point, x, y);
        if (distance < best) {
            // After a hit at 12.7 m the best is 12, so a later node at 12.3 m does not replace it:
            // within the same metre the earlier one stays.
            best = double(int64_t(distance));
            found = cursor.GetPosition();
            at = {x, y};
        }
    }
    // The caller's point is moved only after the loop, because the distances are measured from it.
    if (found != kKwaNoPosition)
        point = at;
    return found;
}
