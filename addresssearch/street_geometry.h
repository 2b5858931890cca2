#pragma once
// Questions about a street (one or more map objects) that need the map itself: which streets
// cross it and where, and where a house number lies on it. ShapeSampler places positions
// evenly along a line, working in local metres around the line's middle point.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/geo.h"
#include "base/ref_cnt_ptr.h"
#include "mapdata/house_number.h"
#include "mapdata/name_separators.h"

class MapDataset;

// Text: the first name, '|', the second name (or only the second name).
class CrossingHit {
public:
    CrossingHit(uint32_t first, uint32_t second, std::wstring text, const GeoPoint& point)
        : first_(first), second_(second), text_(std::move(text)), point_(point)
    {}
    virtual ~CrossingHit() = default;
    virtual std::wstring GetFirstName() const;
    virtual std::wstring GetSecondName() const;
    virtual GeoPoint GetPoint() const { return point_; }
    virtual uint32_t GetFirstObject() const { return first_; }
    virtual uint32_t GetSecondObject() const { return second_; }
    const std::wstring& GetText() const { return text_; }
    void SetText(std::wstring text) { text_ = std::move(text); }

private:
    uint32_t first_;
    uint32_t second_;
    std::wstring text_;
    GeoPoint point_;
};
using CrossingHitPtr = six::RefCntPtr<CrossingHit>;

// Kind: 0 first house-number side, 1 second side, 3 estimated position of the street.
class MapPlaceResult {
public:
    MapPlaceResult(std::wstring name, const GeoPoint& point, uint32_t object, uint32_t kind)
        : name_(std::move(name)), point_(point), object_(object), kind_(kind)
    {}
    virtual ~MapPlaceResult() = default;
    virtual std::wstring GetName() const { return name_; }
    virtual GeoPoint GetPoint() const { return point_; }
    virtual uint32_t GetObjectNumber() const { return object_; }
    virtual uint32_t GetKind() const { return kind_; }

private:
    std::wstring name_;
    GeoPoint point_;
    uint32_t object_;
    uint32_t kind_;
};
using MapPlaceResultPtr = six::RefCntPtr<MapPlaceResult>;

// What the search asks of the map.
class IStreetGeometrySource {
public:
    virtual ~IStreetGeometrySource() = default;
    // The object's points (micro-degrees) and type; false when unknown.
    virtual bool GetShape(uint32_t id, std::vector<IntPoint>& points, uint16_t& type) = 0;
    // The object's names, first name first.
    virtual bool GetNames(uint32_t id, std::vector<std::wstring>& names) = 0;
    // The object's whole name text, separators included.
    virtual bool GetFullName(uint32_t id, std::wstring& text) = 0;
    // Objects whose rectangle holds the point and whose type lies in [low, high].
    virtual void QueryAt(const IntPoint& point, uint16_t low, uint16_t high, std::vector<uint32_t>& ids) = 0;
    virtual bool FindHouseNumbers(uint32_t id, HouseNumberQuery& query, uint32_t argument) = 0;
    virtual NameSeparators GetSeparators() = 0;
};

// The answers of an open map data set, each under its read lock.
class MapDatasetGeometrySource : public IStreetGeometrySource {
public:
    explicit MapDatasetGeometrySource(MapDataset* dataset) : dataset_(dataset) {}
    bool GetShape(uint32_t id, std::vector<IntPoint>& points, uint16_t& type) override;
    bool GetNames(uint32_t id, std::vector<std::wstring>& names) override;
    bool GetFullName(uint32_t id, std::wstring& text) override;
    void QueryAt(const IntPoint& point, uint16_t low, uint16_t high, std::vector<uint32_t>& ids) override;
    bool FindHouseNumbers(uint32_t id, HouseNumberQuery& query, uint32_t argument) override;
    NameSeparators GetSeparators() override;

private:
    bool NameLink(uint32_t id, int32_t& link);
    MapDataset* dataset_; // not owned
};

// Metres from p to the nearest point of the line.
double DistanceToLine(const GeoPoint& p, const std::vector<GeoPoint>& line);

class ShapeSampler {
public:
    explicit ShapeSampler(const std::vector<GeoPoint>& points) { SetPoints(points); }
    virtual ~ShapeSampler() = default;
    // n positions (degrees) at the centres of n equal parts of the line; none for a line of
    // fewer than two points.
    virtual void SamplePositions(int32_t n, std::vector<GeoPoint>& out, int32_t mode = 0);
    virtual double GetLength() const;
    virtual void SetPoints(const std::vector<GeoPoint>& points);
    virtual void Resample(int32_t n, int32_t mode = 0);

    // Only for -90 < reference latitude < 90; out is left as it was otherwise.
    static void ToLocalMetres(const GeoPoint& reference, const std::vector<GeoPoint>& points,
                              std::vector<GeoPoint>& out);
    static void ToDegrees(const GeoPoint& reference, const std::vector<GeoPoint>& points, std::vector<GeoPoint>& out);

private:
    std::vector<GeoPoint> points_;
    std::vector<GeoPoint> samples_;
    GeoPoint reference_{0.0f, 90.0f};
};

class StreetGeometrySearch {
public:
    explicit StreetGeometrySearch(IStreetGeometrySource* source) : source_(source) {}
    void SetDisplayNames(bool on) { displayNames_ = on; }

    std::vector<CrossingHitPtr> FindCrossings(const std::wstring& streetName, const std::vector<uint32_t>& ids);
    std::vector<MapPlaceResultPtr> FindHouseNumberPlaces(const std::vector<uint32_t>& ids, const HouseNumber& number,
                                                         bool fallback, const std::wstring& streetName,
                                                         uint32_t argument);
    static bool CollectHouseNumbers(IStreetGeometrySource* source, const std::vector<uint32_t>& ids,
                                    std::vector<std::wstring>& numbers, uint32_t argument);
    static bool HasHouseNumber(IStreetGeometrySource* source, const std::vector<uint32_t>& ids,
                               const HouseNumber& number, uint32_t argument);
    // The output is left as it was when the street name is not a base name of the text
    // (false).
    void GetDisplayName(uint32_t id, const std::wstring& streetName, std::wstring& out);
    static bool DisplayNameOf(const std::wstring& text, const std::wstring& streetName, const NameSeparators& s,
                              std::wstring& out);
    // Point i of A when it is B's first or last point; (0, 0) otherwise.
    IntPoint CommonEndPoint(uint32_t a, int32_t i, uint32_t b);
    static bool CollectNames(const std::vector<std::wstring>& names, std::set<std::wstring>& out);

private:
    // The place of an object's middle point; false for an object without points.
    bool MiddlePoint(uint32_t id, GeoPoint& out);
    std::wstring NameFor(uint32_t id, const std::wstring& streetName);

    IStreetGeometrySource* source_; // not owned
    bool displayNames_ = false;
};
