#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>

#include "mapdata/kwa_dataset.h"
#include "mapdata/table_key_value.h"

#include "base/byte_order.h"
namespace {

using byteorder::ReadLE32;
using byteorder::ReadLEFloat;

TableKeyValue IdKey(uint32_t id)
{
    const uint8_t raw[4] = {uint8_t(id), uint8_t(id >> 8), uint8_t(id >> 16), uint8_t(id >> 24)};
    TableKeyValue key;
    key.Set(raw, kFieldUInt32);
    return key;
}

// C2KWA words keep the page in the high half; the graph packs it in the low half.
uint32_t SwapHalves(uint32_t w)
{
    return (w >> 16) | (w << 16);
}

} // namespace

bool KwaDataset::ReadC2kwa(uint32_t mapLinkId, uint32_t words[2])
{
    uint8_t bytes[8];
    std::memset(bytes, 0xFF, sizeof bytes);
    {
        // One file position shared by every caller: seek and read as one step.
        std::lock_guard<std::mutex> guard(c2kwaLock_);
        if (c2kwaFile_ && c2kwaFile_->IsOpen() && mapLinkId <= 0x7FFFFFFFu / 8 &&
            c2kwaFile_->Seek(int32_t(mapLinkId * 8), kKwaSeekBegin)) {
            if (!c2kwaFile_->Read(bytes, 8))
                std::memset(bytes, 0xFF, sizeof bytes);
            c2kwaFile_->Seek(0, kKwaSeekBegin);
        }
    }
    words[0] = ReadLE32(bytes);
    words[1] = ReadLE32(bytes + 4);
    return true;
}

bool KwaDataset::LocateLink(LinkCandidate& c)
{
    const GeoPoint query{c.queryX, c.queryY};
    if (c.level != 0 || !c2kwaFile_) {
        KwaLevel* level = GetLevel(c.level);
        if (!level) {
            RaiseRoutingDataError(kRoutingErrorLevel);
            return false;
        }
        int64_t radius = int64_t(std::min(c.radius, 500.0f));
        int64_t step = 1000;
        while (radius <= int64_t(c.radius)) {
            GeoPoint at = query;
            const uint32_t found = level->FindNearestNode(at, int32_t(radius), c.linkId);
            if (found != kKwaNoPosition) {
                c.foundX = at.x;
                c.foundY = at.y;
                c.packedPosition = found;
                c.foundLinkId = c.linkId;
                c.foundLevel = c.level;
                return true;
            }
            radius += step;
            step *= 4;
        }
        RaiseRoutingDataError(kRoutingErrorNoNode);
        return false;
    }
    uint32_t words[2];
    ReadC2kwa(c.linkId, words);
    const bool has0 = (words[0] >> 16) != 0xFFFF;
    const bool has1 = (words[1] >> 16) != 0xFFFF;
    uint32_t chosen = 0;
    if (has0 && has1) {
        auto distance = [&](uint32_t w) {
            KwaNodeRef ref;
            const uint32_t packed = SwapHalves(w);
            ref.page = uint16_t(packed);
            ref.offset = uint16_t(packed >> 16);
            ref.level = 0;
            float x = kKwaNoCoordinate, y = kKwaNoCoordinate;
            auto node = GetNode(ref);
            if (!node || !node->GetPosition(x, y))
                return 1e300;
            return FlatDistance(query, x, y);
        };
        chosen = distance(words[0]) < distance(words[1]) ? words[0] : words[1];
    } else if (has0 || has1) {
        chosen = has0 ? words[0] : words[1];
    } else {
        RaiseRoutingDataError(kRoutingErrorNoNode);
        return false;
    }
    c.foundX = c.queryX;
    c.foundY = c.queryY;
    c.packedPosition = SwapHalves(chosen);
    c.foundLinkId = c.linkId;
    c.foundLevel = 0;
    return true;
}

int32_t KwaDataset::GetLevelOfLink(uint32_t linkId) const
{
    int32_t best = -1;
    uint32_t bestStart = 0;
    for (uint16_t l = 0; l < levelCount_; ++l) {
        const uint32_t start = levels_[l] ? levels_[l]->GetOptimizationStart() : 0xFFFFFFFFu;
        if (start == 0xFFFFFFFFu || start > linkId)
            continue;
        if (best < 0 || start > bestStart) {
            best = l;
            bestStart = start;
        }
    }
    return best;
}

bool KwaDataset::IsOptimized(uint32_t linkId) const
{
    return linkId != 0xFFFFFFFFu && GetLevelOfLink(linkId) >= 0;
}

std::vector<KwaChainEntry> KwaDataset::GetChain(uint32_t linkId)
{
    std::vector<KwaChainEntry> records;
    if (!o2sTable_.IsOpen() || o2sKind_ > 2)
        return records;
    for (KeyedTableIterator it = o2sTable_.FindFirst(IdKey(linkId & ~1u), false); it.IsValid(); it.Next()) {
        const uint8_t* r = it.GetRecord();
        KwaChainEntry e;
        e.linkId = linkId;
        e.mapLinkId = ReadLE32(r + 4);
        if (o2sKind_ != 1) {
            e.x = ReadLEFloat(r + 8);
            e.y = ReadLEFloat(r + 12);
        }
        if (o2sKind_ == 0) {
            e.linkValue = ReadLE32(r + 16);
            e.pointValue = ReadLE32(r + 20);
        }
        records.push_back(e);
    }
    std::vector<KwaChainEntry> chain;
    if ((linkId & 1) == 0) {
        for (const KwaChainEntry& e : records) {
            if (e.mapLinkId == 0)
                break;
            chain.push_back(e);
        }
        return chain;
    }
    for (size_t k = records.size(); k-- > 1;) {
        KwaChainEntry e = records[k - 1];
        e.x = records[k].x;
        e.y = records[k].y;
        e.pointValue = records[k].pointValue;
        chain.push_back(e);
    }
    return chain;
}

uint32_t KwaDataset::FirstMapLink(uint32_t linkId)
{
    if (!IsOptimized(linkId))
        return linkId;
    const std::vector<KwaChainEntry> chain = GetChain(linkId);
    return chain.empty() ? 0xFFFFFFFFu : chain.front().mapLinkId;
}

bool KwaDataset::IsMapLinkOf(uint32_t mapLinkId, uint32_t linkId)
{
    if (!IsOptimized(linkId))
        return mapLinkId == linkId;
    const std::vector<KwaChainEntry> chain = GetChain(linkId);
    return std::any_of(chain.begin(), chain.end(), [&](const KwaChainEntry& e) { return e.mapLinkId == mapLinkId; });
}

std::vector<uint32_t> KwaDataset::GetOptimizedLinks(uint32_t mapLinkId)
{
    std::vector<uint32_t> out;
    if (!s2oTable_.IsOpen())
        return out;
    for (KeyedTableIterator it = s2oTable_.FindFirst(IdKey(mapLinkId), false); it.IsValid(); it.Next()) {
        const uint32_t even = ReadLE32(it.GetRecord() + 4);
        out.push_back(even);
        out.push_back(even + 1);
    }
    return out;
}

bool KwaDataset::FindLink(const KwaNodeAccessor& node, uint32_t linkId, KwaLinkIterator& out)
{
    if (!node.IsValid())
        return false;
    for (out.ResetSimple(node, 0, 0); out.IsValid(); out.Next())
        if (out.GetLinkId() == linkId)
            return true;
    return false;
}

bool KwaDataset::LocateNode(uint32_t linkId, const GeoPoint& position, uint16_t level,
                            six::RefCntPtr<KwaNodeAccessor>& node)
{
    LinkCandidate c;
    c.queryX = position.x;
    c.queryY = position.y;
    c.linkId = linkId;
    c.level = level;
    c.radius = 100;
    if (!LocateLink(c))
        return false;
    KwaNodeRef ref;
    ref.page = uint16_t(c.packedPosition);
    ref.offset = uint16_t(c.packedPosition >> 16);
    ref.level = level;
    if (node && node->MoveTo(ref))
        return node->IsValid();
    node = GetNode(ref);
    return node && node->IsValid();
}

bool KwaDataset::GetLinkNode(uint32_t mapLinkId, uint16_t level, int32_t& out)
{
    auto firstPoint = [&](uint32_t id, bool last, GeoPoint& p) {
        std::vector<GeoPoint> points;
        if (engine_ && engine_->GetLinkGeometry(id, points) && !points.empty()) {
            p = last ? points.back() : points.front();
            return true;
        }
        p = GeoPoint{-1, -1};
        return false;
    };
    six::RefCntPtr<KwaNodeAccessor> node;
    if (level == 0) {
        GeoPoint p;
        firstPoint(mapLinkId, false, p);
        if (!LocateNode(mapLinkId, p, 0, node))
            return false;
        out = int32_t(SwapHalves(node->GetRef().Packed()));
        return true;
    }
    for (uint32_t u : GetOptimizedLinks(mapLinkId)) {
        if (GetLevelOfLink(u) != level)
            continue;
        const uint32_t w = FirstMapLink(u);
        LinkCandidate c;
        c.linkId = u;
        c.level = level;
        c.radius = 1000;
        GeoPoint p;
        bool found = false;
        for (bool last : {false, true}) {
            firstPoint(w, last, p);
            c.queryX = p.x;
            c.queryY = p.y;
            if (LocateLink(c)) {
                found = true;
                break;
            }
        }
        if (!found || !LocateNode(u, GeoPoint{c.foundX, c.foundY}, level, node))
            return false;
        out = int32_t(SwapHalves(node->GetRef().Packed()));
        return true;
    }
    out = kTrafficNotOnLevel;
    return true;
}

namespace {

// Route flag bit from class flag bit, for junction links (both) and link information.
struct FlagMap {
    uint32_t routeBit, classBit;
    bool junction;
};
constexpr FlagMap kFlagMap[] = {{0, 3, true}, {1, 4, true}, {2, 5, false}, {3, 6, false},  {4, 7, true},
                                {6, 8, true}, {7, 9, true}, {8, 10, true}, {28, 11, true}, {29, 12, true}};

uint32_t RouteFlagsFromClass(uint32_t classFlags, bool junction)
{
    uint32_t flags = 0;
    for (const FlagMap& m : kFlagMap)
        if (!junction || m.junction)
            flags |= ((classFlags >> m.classBit) & 1u) << m.routeBit;
    return flags;
}

} // namespace

six::RefCntPtr<KwaNodeAccessor> KwaDataset::JunctionNode(uint16_t level, uint32_t packedPosition, const GeoPoint& point,
                                                         uint32_t linkId)
{
    KwaLevel* l = GetLevel(level);
    if (!l)
        return {};
    uint32_t position = packedPosition;
    if (uint16_t(position) == 0xFFFF) {
        position = kKwaNoPosition;
        if (level != 0 || !c2kwaFile_) {
            for (int32_t radius : {10, 10000}) {
                GeoPoint at = point;
                position = l->FindNearestNode(at, radius, linkId);
                if (position != kKwaNoPosition)
                    break;
            }
        } else {
            uint32_t words[2];
            ReadC2kwa(linkId, words);
            if ((words[0] >> 16) != 0xFFFF)
                position = SwapHalves(words[0]);
            else if ((words[1] >> 16) != 0xFFFF)
                position = SwapHalves(words[1]);
        }
        if (position == kKwaNoPosition)
            return {};
    }
    KwaNodeRef ref;
    ref.page = uint16_t(position);
    ref.offset = uint16_t(position >> 16);
    ref.level = level;
    auto node = GetNode(ref);
    return node && node->IsValid() ? node : six::RefCntPtr<KwaNodeAccessor>();
}

bool KwaDataset::GetJunctionLinks(JunctionQuery& query, uint32_t vehicleMode)
{
    auto node = JunctionNode(query.level, query.packedPosition, GeoPoint{query.x, query.y}, query.entryLinkId);
    KwaLinkIterator entry;
    if (!node || !FindLink(*node, query.entryLinkId, entry))
        return false;
    std::vector<uint32_t> exits;
    KwaLinkIterator link;
    for (link.ResetFiltered(*node, KwaDirection::Leaving, uint32_t(entry.GetIndex()), vehicleMode, nullptr);
         link.IsValid(); link.Next())
        if (link.GetLinkId() != query.entryLinkId && link.GetLinkId() != query.otherLinkId)
            exits.push_back(link.GetLinkId());
    float x = 0, y = 0;
    node->GetPosition(x, y);
    for (link.ResetSimple(*node, 0, 0); link.IsValid(); link.Next()) {
        const uint32_t id = link.GetLinkId();
        if (id == query.otherLinkId) {
            query.otherTarget = link.GetTargetRef();
            continue;
        }
        if (id == query.entryLinkId)
            continue;
        const JunctionLink out{x, y, id, 0, 0, RouteFlagsFromClass(link.GetClassFlags(), true)};
        (std::find(exits.begin(), exits.end(), id) != exits.end() ? query.allowed : query.others).push_back(out);
    }
    return true;
}

bool KwaDataset::GetLinkInfo(uint32_t mapLinkId, const GeoPoint& position, JunctionLink& out)
{
    auto node = JunctionNode(0, kKwaNoPosition, position, mapLinkId);
    KwaLinkIterator link;
    if (!node || !FindLink(*node, mapLinkId, link))
        return false;
    float x = 0, y = 0;
    node->GetPosition(x, y);
    KwaLinkIterator car, other;
    car.ResetSimple(*node, uint32_t(link.GetIndex()), 1);
    other.ResetSimple(*node, uint32_t(link.GetIndex()), 2);
    out = JunctionLink{x, y, mapLinkId, 0, 0, RouteFlagsFromClass(link.GetClassFlags(), false)};
    if (car.GetAccess() != other.GetAccess())
        out.routeFlags |= 1u << 30;
    return true;
}
