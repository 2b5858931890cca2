/*
 * Works out from the shapes and names of map objects where a street meets others and where a house
 * number lies on it. MapDatasetGeometrySource reads shapes, names and house numbers from an open
 * data set, and StreetGeometrySearch combines them through the source interface. Shapes arrive in
 * integer micro-degrees and results leave in float degrees. ShapeSampler goes through local metres
 * in between to space positions evenly along a line; its points must be set before positions are
 * asked for.
 */
#include "addresssearch/street_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

#include "base/read_write_lock.h"
#include "mapdata/key_comparator.h"
#include "mapdata/map_dataset.h"
#include "mapdata/map_object_names.h"
#include "mapdata/name_file.h"
#include "mapdata/result_set.h"
#include "platform/debug.h"

namespace {

constexpr double kMetresPerDegree = 111132.86273636513;
constexpr double kRadiansPerDegree = 0.017453292;

// The crossing street's name: the text after the first '|', or the whole text.
std::wstring SecondNameOf(const std::wstring& text)
{
    const size_t bar = text.find(L'|');
    return bar == std::wstring::npos ? text : text.substr(bar + 1);
}

} // namespace

// Without a '|' the text is a second name alone: "Main|Oak" gives "Main" here and "Oak" from
// GetSecondName, while "Oak" gives an empty first name and "Oak" as the second.
std::wstring CrossingHit::GetFirstName() const
{
    const size_t bar = text_.find(L'|');
    return bar == std::wstring::npos ? std::wstring() : text_.substr(0, bar);
}

std::wstring CrossingHit::GetSecondName() const
{
    return SecondNameOf(text_);
}

// True means the object was found, not that it has points: a record without any still succeeds
// with an empty vector, so callers test for that themselves.
bool MapDatasetGeometrySource::GetShape(uint32_t id, std::vector<IntPoint>& points, uint16_t& type)
{
    points.clear();
    type = 0;
    if (!dataset_ || !dataset_->IsOpen())
        return false;
    ReadLockGuard guard(dataset_->GetLock());
    ShapeRecord record;
    if (!dataset_->GetObjectIndex().FindObject(static_cast<int32_t>(id), record))
        return false;
    // The points are copied while the read lock is held, so the caller's vector does not depend on
    // the record after the return.
    if (record.points && record.pointCount > 0)
        points.assign(record.points, record.points + record.pointCount);
    type = record.attributes ? record.attributes->typeCode : 0;
    return true;
}

// Takes no lock and does not test dataset_; the caller must have checked that the data set is open
// and must hold its read lock, as GetFullName does. A negative link counts as no name.
bool MapDatasetGeometrySource::NameLink(uint32_t id, int32_t& link)
{
    ObjectAttributes attributes;
    if (!dataset_->GetObjectIndex().GetAttributes(static_cast<int32_t>(id), attributes) || attributes.link < 0)
        return false;
    link = attributes.link;
    return true;
}

bool MapDatasetGeometrySource::GetFullName(uint32_t id, std::wstring& text)
{
    if (!dataset_ || !dataset_->IsOpen())
        return false;
    ReadLockGuard guard(dataset_->GetLock());
    int32_t link = -1;
    return NameLink(id, link) && dataset_->GetNameFile().GetAllNames(link, text);
}

bool MapDatasetGeometrySource::GetNames(uint32_t id, std::vector<std::wstring>& names)
{
    names.clear();
    std::wstring text;
    if (!GetFullName(id, text))
        return false;
    names = SplitNameParts(text, GetSeparators());
    return true;
}

// Asks the index for a rectangle shrunk to one point, then tests type range and bounding box
// again, all limits inclusive. A hit says only that the box holds the point, not that the object's
// line touches it; FindCrossings settles that with CommonEndPoint.
void MapDatasetGeometrySource::QueryAt(const IntPoint& point, uint16_t low, uint16_t high, std::vector<uint32_t>& ids)
{
    ids.clear();
    if (!dataset_ || !dataset_->IsOpen())
        return;
    ReadLockGuard guard(dataset_->GetLock());
    ResultSetPtr set = dataset_->GetObjectIndex().Query(point.x, point.y, point.x, point.y);
    if (!set || !set->IsValid())
        return;
    for (uint32_t i = 0; i < set->GetCount(); ++i) {
        const ShapeRecord* record = set->GetAt(i);
        if (!record || !record->attributes)
            continue;
        const uint16_t type = record->attributes->typeCode;
        const IntRect& r = record->rect;
        if (type >= low && type <= high && r.left <= point.x && point.x <= r.right && r.bottom <= point.y &&
            point.y <= r.top)
            ids.push_back(static_cast<uint32_t>(record->objectId));
    }
}

bool MapDatasetGeometrySource::FindHouseNumbers(uint32_t id, HouseNumberQuery& query, uint32_t argument)
{
    // The data set takes its read lock itself.
    return dataset_ && dataset_->FindHouseNumbers(static_cast<int32_t>(id), query, argument);
}

NameSeparators MapDatasetGeometrySource::GetSeparators()
{
    if (!dataset_ || !dataset_->IsOpen())
        return GetBaseMapNameSeparators();
    return dataset_->GetNameFile().GetSeparators();
}

// An empty line is infinitely far away, so it can't win the search for the nearest object in
// FindHouseNumberPlaces. A line of one point gives the distance to that point.
double DistanceToLine(const GeoPoint& p, const std::vector<GeoPoint>& line)
{
    if (line.empty())
        return std::numeric_limits<double>::infinity();
    double d = GeoDistance(p.x, p.y, line[0].x, line[0].y);
    for (size_t i = 1; i < line.size(); ++i) {
        GeoPoint c;
        ClosestPointOnSegment(p, c, line[i - 1], line[i]);
        d = std::min(d, GeoDistance(p.x, p.y, c.x, c.y));
    }
    return d;
}

void ShapeSampler::ToLocalMetres(const GeoPoint& r, const std::vector<GeoPoint>& points, std::vector<GeoPoint>& out)
{
    // Written as a negated range so that a NaN latitude is refused too. Toward the poles the
    // cosine runs to zero, and ToDegrees divides by it. On refusal out keeps its old content.
    if (!(r.y > -90.0f && r.y < 90.0f))
        return;
    // A degree of longitude shrinks with the cosine of the latitude: at 60 degrees it is about
    // 55566 m, half of a degree of latitude. One cosine, taken at the reference point, serves the
    // whole shape.
    const double c = std::cos(r.y * kRadiansPerDegree);
    out.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const float dx = points[i].x - r.x, dy = points[i].y - r.y;
        out[i].x = static_cast<float>(dx * c * kMetresPerDegree);
        out[i].y = static_cast<float>(dy * kMetresPerDegree);
    }
}

// Undoes ToLocalMetres and needs the same reference point. 6367444 times the radians per degree is
// about 111132.86, the metres per degree used there, and 8.9982386e-6 is the reciprocal of that.
void ShapeSampler::ToDegrees(const GeoPoint& r, const std::vector<GeoPoint>& points, std::vector<GeoPoint>& out)
{
    if (!(r.y > -90.0f && r.y < 90.0f))
        return;
    const double c = std::cos(r.y * kRadiansPerDegree) * 6367444.0;
    out.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        out[i].x = static_cast<float>((points[i].x / c + r.x * kRadiansPerDegree) * 57.29577951307855);
        out[i].y = points[i].y * 8.9982386e-6f + r.y;
    }
}

void ShapeSampler::SetPoints(const std::vector<GeoPoint>& points)
{
    points_.clear();
    samples_.clear();
    if (points.empty())
        return;
    // The middle point by index, so 4 and 5 points both take index 2. An origin on the shape
    // itself keeps the metre values small, which suits floats. It is kept because SamplePositions
    // needs it for the way back to degrees.
    reference_ = points[points.size() / 2];
    ToLocalMetres(reference_, points, points_);
    if (!plat::DebugOutputEnabled())
        return;
    plat::DebugOutputA("ShapePoints\n");
    for (size_t i = 0; i < points_.size(); ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "Shape %d  x = %.3f , y = %.3f \n ", static_cast<int>(i), points_[i].x,
                      points_[i].y);
        plat::DebugOutputA(line);
    }
}

double ShapeSampler::GetLength() const
{
    double length = 0;
    for (size_t i = 1; i < points_.size(); ++i) {
        const double dx = points_[i].x - points_[i - 1].x, dy = points_[i].y - points_[i - 1].y;
        length += std::sqrt(dx * dx + dy * dy);
    }
    return length;
}

// Divides the line into n equal parts and puts a sample in the middle of each, so none falls on an
// end of the line. A 100 m line with n = 4 has a step of 25 m and samples at 12.5, 37.5, 62.5 and
// 87.5 m.
void ShapeSampler::Resample(int32_t n, int32_t)
{
    samples_.clear();
    if (n < 1 || points_.size() < 2)
        return;
    const double step = GetLength() / n;
    // A line whose points all coincide has length 0 and gets no samples.
    if (!(step > 0))
        return;
    // w is the distance still to go to the next sample; just the first one is half a step away.
    double w = step / 2;
    GeoPoint q0 = points_[0];
    size_t next = 1;
    while (next < points_.size()) {
        const GeoPoint q1 = points_[next];
        const double dx = q1.x - q0.x, dy = q1.y - q0.y;
        const double t = std::sqrt(dx * dx + dy * dy);
        if (t > w) {
            // The sample becomes the new start while next stays, because one segment can hold
            // several samples.
            q0 = {static_cast<float>(q0.x + dx * w / t), static_cast<float>(q0.y + dy * w / t)};
            samples_.push_back(q0);
            if (static_cast<int32_t>(samples_.size()) == n)
                return;
            w = step;
        } else {
            // The rest of the distance carries over the corner. With points at 0, 30 and 100 m and
            // a step of 25, the sample at 12.5 leaves 17.5 m of the first segment, so w falls to
            // 7.5 and the next sample lies at 37.5.
            w -= t;
            q0 = q1;
            ++next;
        }
    }
}

// Gives the samples in degrees, in order along the line, so an index into out is a house position
// counted from the line's first point. out stays empty for fewer than two points, a zero length or
// n below 1.
void ShapeSampler::SamplePositions(int32_t n, std::vector<GeoPoint>& out, int32_t mode)
{
    out.clear();
    if (points_.size() < 2)
        return;
    Resample(n, mode);
    if (!samples_.empty())
        ToDegrees(reference_, samples_, out);
}

bool StreetGeometrySearch::CollectNames(const std::vector<std::wstring>& names, std::set<std::wstring>& out)
{
    out.clear();
    out.insert(names.begin(), names.end());
    return !out.empty();
}

// Gives point i of object a when object b starts or ends on exactly the same coordinates,
// otherwise 0/0, which FindCrossings takes as no crossing. A line that merely passes through the
// point, or ends a micro-degree away, does not count.
IntPoint StreetGeometrySearch::CommonEndPoint(uint32_t a, int32_t i, uint32_t b)
{
    std::vector<IntPoint> pa, pb;
    uint16_t type = 0;
    if (!source_->GetShape(a, pa, type) || i < 0 || static_cast<size_t>(i) >= pa.size() ||
        !source_->GetShape(b, pb, type) || pb.empty())
        return {};
    const IntPoint p = pa[static_cast<size_t>(i)];
    auto same = [&p](const IntPoint& q) { return q.x == p.x && q.y == p.y; };
    return same(pb.front()) || same(pb.back()) ? p : IntPoint{};
}

// Finds the part of the text whose base name is streetName and gives what stands before the
// base-name separator there. If that separator were '#' and the alternate-name one ';',
// "Ring#Main;Oak" with "Main" would give "Ring", and "#Main" would give "Main" itself. On false,
// out is left alone.
bool StreetGeometrySearch::DisplayNameOf(const std::wstring& text, const std::wstring& streetName,
                                         const NameSeparators& s, std::wstring& out)
{
    const std::wstring pattern = std::wstring(1, static_cast<wchar_t>(s.baseName)) + streetName;
    auto isSplit = [&s](wchar_t c) { return c == s.routeName || c == s.alternateName; };
    size_t at = text.find(pattern);
    while (at != std::wstring::npos) {
        const size_t end = at + pattern.size();
        // The name must end here as well, or "Main" would be found inside "Mainland"; the search
        // then goes on one character further.
        if (end == text.size() || isSplit(text[end]))
            break;
        at = text.find(pattern, at + 1);
    }
    if (at == std::wstring::npos)
        return false;
    if (at == 0 || isSplit(text[at - 1])) {
        out = streetName;
        return true;
    }
    size_t begin = at;
    while (begin > 0 && !isSplit(text[begin - 1]))
        --begin;
    out = text.substr(begin, at - begin);
    return true;
}

// Leaves out unchanged when there is no full name or no match. NameFor relies on this by starting
// from streetName; FindCrossings starts from an empty text, so the hit's first name is then empty.
void StreetGeometrySearch::GetDisplayName(uint32_t id, const std::wstring& streetName, std::wstring& out)
{
    std::wstring text;
    if (source_->GetFullName(id, text))
        DisplayNameOf(text, streetName, source_->GetSeparators(), out);
}

std::wstring StreetGeometrySearch::NameFor(uint32_t id, const std::wstring& streetName)
{
    std::wstring name = streetName;
    if (displayNames_)
        GetDisplayName(id, streetName, name);
    return name;
}

// Looks for other streets at both ends of each object of the street and reports a street once, at
// the first junction found. Junctions in the middle of an object's line are not looked for.
std::vector<CrossingHitPtr> StreetGeometrySearch::FindCrossings(const std::wstring& streetName,
                                                                const std::vector<uint32_t>& ids)
{
    std::vector<CrossingHitPtr> hits;
    // Holds every name of the streets already reported, so further objects of such a street are
    // passed over when their first name is among them.
    std::set<std::wstring> used;
    for (uint32_t a : ids) {
        std::vector<IntPoint> shape;
        uint16_t typeA = 0;
        if (!source_->GetShape(a, shape, typeA) || shape.size() < 2)
            continue;
        bool haveDisplay = false;
        std::wstring display;
        for (const int32_t i : {0, static_cast<int32_t>(shape.size() - 1)}) {
            std::vector<uint32_t> near;
            source_->QueryAt(shape[static_cast<size_t>(i)], 1000, 1090, near);
            for (uint32_t b : near) {
                // Other pieces of the same street meet at these ends too and are no crossing.
                if (b == a || std::find(ids.begin(), ids.end(), b) != ids.end())
                    continue;
                std::vector<std::wstring> names;
                std::set<std::wstring> nameSet;
                source_->GetNames(b, names);
                // Objects without names are dropped here, which also makes names.front() below
                // valid. One that carries the street's name among its own is taken as the same
                // street.
                if (!CollectNames(names, nameSet) || nameSet.count(streetName))
                    continue;
                const std::wstring& n = names.front();
                std::vector<IntPoint> shapeB;
                uint16_t typeB = 0;
                // The query lets types from 1000 through, this test from 1005, so 1000 to 1004 end
                // here.
                if (!source_->GetShape(b, shapeB, typeB) || typeB < 1005 || typeB > 1090 || used.count(n))
                    continue;
                const IntPoint x = CommonEndPoint(a, i, b);
                if (x.x == 0 && x.y == 0)
                    continue;
                // Names are marked after the shared end point is confirmed; marking them earlier
                // would let a mere bounding-box hit hide a real junction found later.
                used.insert(nameSet.begin(), nameSet.end());
                CrossingHitPtr hit(new CrossingHit(a, b, n, MicroDegreesToDegrees(x)));
                if (!hit)
                    continue;
                const bool known = std::any_of(hits.begin(), hits.end(),
                                               [b](const CrossingHitPtr& h) { return h->GetSecondObject() == b; });
                if (known)
                    continue;
                if (displayNames_) {
                    // Looked up at the first hit of object a and reused for its other hits, at
                    // both ends.
                    if (!haveDisplay) {
                        GetDisplayName(a, streetName, display);
                        haveDisplay = true;
                    }
                    hit->SetText(display + L"|" + n);
                }
                hits.push_back(hit);
            }
        }
    }
    // Compares the part after the '|', so display names put in front do not affect the order.
    // Equal names fall back to the object number, which makes the order independent of the search.
    std::stable_sort(hits.begin(), hits.end(), [](const CrossingHitPtr& x, const CrossingHitPtr& y) {
        const int c = CompareTextNoCase(x->GetSecondName().c_str(), y->GetSecondName().c_str());
        return c < 0 || (c == 0 && x->GetSecondObject() < y->GetSecondObject());
    });
    return hits;
}

// Takes the middle by index, not by length: of five points the third, of two points the second,
// which is the line's end.
bool StreetGeometrySearch::MiddlePoint(uint32_t id, GeoPoint& out)
{
    std::vector<IntPoint> points;
    uint16_t type = 0;
    // An object without points has no place.
    if (!source_->GetShape(id, points, type) || points.empty())
        return false;
    out = MicroDegreesToDegrees(points[points.size() / 2]);
    return true;
}

static std::vector<GeoPoint> DegreePoints(const std::vector<IntPoint>& points)
{
    std::vector<GeoPoint> out;
    out.reserve(points.size());
    for (const IntPoint& p : points)
        out.push_back(MicroDegreesToDegrees(p));
    return out;
}

// Collects a place on each object that has the number; if none results and fallback is set, gives
// a single place for the street as a whole. Number 0 matches nothing and goes straight to the
// fallback.
std::vector<MapPlaceResultPtr> StreetGeometrySearch::FindHouseNumberPlaces(const std::vector<uint32_t>& ids,
                                                                           const HouseNumber& number, bool fallback,
                                                                           const std::wstring& streetName,
                                                                           uint32_t argument)
{
    // Keyed by object, so an object listed twice gives one place, and the result comes out in
    // ascending object order.
    std::map<uint32_t, MapPlaceResultPtr> places;
    auto add = [&places](std::wstring name, const GeoPoint& point, uint32_t id, uint32_t kind) {
        if (!places.count(id))
            places[id] = MapPlaceResultPtr(new MapPlaceResult(std::move(name), point, id, kind));
    };
    if (number.number != 0) {
        for (uint32_t id : ids) {
            HouseNumberQuery query;
            HouseNumberMatch match;
            if (!source_->FindHouseNumbers(id, query, argument) || !query.Match(number, match))
                continue;
            std::vector<IntPoint> shape;
            uint16_t type = 0;
            if (!source_->GetShape(id, shape, type) || shape.empty())
                continue;
            const std::vector<GeoPoint> points = DegreePoints(shape);
            GeoPoint at = points[points.size() / 2];
            // In mode 1 the match tells which of count evenly spaced positions the house has:
            // position 1 of 4 on a 100 m line lies at 37.5 m. In other modes the object's middle
            // point stands for the house.
            if (query.positionMode == 1) {
                ShapeSampler sampler(points);
                std::vector<GeoPoint> positions;
                sampler.SamplePositions(static_cast<int32_t>(match.count), positions, 0);
                // A position the samples do not reach gives no place.
                if (match.position >= positions.size())
                    continue;
                at = positions[match.position];
            }
            add(NameFor(id, streetName), at, id, match.side);
        }
    }
    if (places.empty() && fallback && !ids.empty()) {
        uint32_t chosen = ids.front();
        if (ids.size() > 1) {
            std::vector<std::vector<GeoPoint>> lines;
            double sx = 0, sy = 0;
            size_t count = 0;
            for (uint32_t id : ids) {
                std::vector<IntPoint> shape;
                uint16_t type = 0;
                // The result is not tested because lines must stay parallel to ids: an object
                // without a shape adds an empty line, which DistanceToLine puts at infinity.
                source_->GetShape(id, shape, type);
                lines.push_back(DegreePoints(shape));
                for (const GeoPoint& p : lines.back()) {
                    sx += p.x;
                    sy += p.y;
                    ++count;
                }
            }
            if (count > 0) {
                // The mean of all shape points, so stretches with many points weigh more. It may
                // lie off the street, for instance inside a bend, which is why the object nearest
                // to it is chosen next.
                const GeoPoint centroid{static_cast<float>(sx / count), static_cast<float>(sy / count)};
                double best = std::numeric_limits<double>::infinity();
                for (size_t i = 0; i < ids.size(); ++i) {
                    const double d = DistanceToLine(centroid, lines[i]);
                    // On equal distances the earlier object wins; if no distance is finite, the
                    // first id stays chosen.
                    if (d < best) {
                        best = d;
                        chosen = ids[i];
                    }
                }
            }
        }
        GeoPoint at;
        // Kind 3 marks the fallback place, where a matched house number passes its side instead.
        if (MiddlePoint(chosen, at))
            add(NameFor(chosen, streetName), at, chosen, 3);
    }
    std::vector<MapPlaceResultPtr> out;
    for (auto& [id, place] : places)
        out.push_back(place);
    return out;
}

bool StreetGeometrySearch::CollectHouseNumbers(IStreetGeometrySource* source, const std::vector<uint32_t>& ids,
                                               std::vector<std::wstring>& numbers, uint32_t argument)
{
    numbers.clear();
    for (uint32_t id : ids) {
        HouseNumberQuery query;
        if (source->FindHouseNumbers(id, query, argument))
            query.ListNumbers(numbers);
    }
    // Sorted as text, so "10" comes before "2". Sorting also brings together a number found on
    // several objects, which is then listed once.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return !numbers.empty();
}

// Stops at the first object with the number. It needs no shape, so true here does not promise a
// place from FindHouseNumberPlaces, which skips matching objects without points.
bool StreetGeometrySearch::HasHouseNumber(IStreetGeometrySource* source, const std::vector<uint32_t>& ids,
                                          const HouseNumber& number, uint32_t argument)
{
    if (ids.empty() || number.number == 0)
        return false;
    for (uint32_t id : ids) {
        HouseNumberQuery query;
        HouseNumberMatch match;
        if (source->FindHouseNumbers(id, query, argument) && query.Match(number, match))
            return true;
    }
    return false;
}
