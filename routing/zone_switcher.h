#pragma once
// Zone switching: narrows a route search on road level 2 to the elements of the zones that a
// route between the start's zone and the destination's zone is expected to cross. The zones
// come from "zonedef.zdf" (rectangles and switch lines) and "2.ars" (relation values and one
// bit row of level-2 element numbers per zone) in the routing data's folder; without them, or
// when either is damaged, every element is allowed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/geo.h"

class CZoneDefinition {
public:
    // Bounds the N x N x N switch matrix (16 MB).
    static constexpr int32_t kMaxZones = 256;

    // False, with the reason in GetError and on the debug output, when the file is missing or
    // damaged; list numbers outside the zones are only reported and skipped.
    bool Read(const std::wstring& path);
    int32_t GetZoneCount() const { return count_; }
    // An empty rectangle for a zone outside 0 to N - 1.
    GeoRect GetInnerRect(int32_t zone) const { return zone >= 0 && zone < count_ ? inner_[size_t(zone)] : GeoRect{}; }
    GeoRect GetOuterRect(int32_t zone) const { return zone >= 0 && zone < count_ ? outer_[size_t(zone)] : GeoRect{}; }
    // The switch-matrix byte; 0 for zones outside 0 to N - 1.
    uint8_t UsesRect(int32_t from, int32_t to, int32_t zone) const;
    const std::string& GetError() const { return error_; }

private:
    bool Fail(const std::string& reason);

    int32_t count_ = 0;
    std::vector<GeoRect> inner_;
    std::vector<GeoRect> outer_;
    std::vector<uint8_t> matrix_; // (f * N + t) * N + k
    std::string error_;
};

class CZoneRelationTable {
public:
    // False, with the reason in GetError, when the file is missing, shorter than its header
    // says, or names more zones than a definition may hold.
    bool Read(const std::wstring& path);
    uint32_t GetRowBytes() const { return rowBytes_; }
    uint32_t GetZoneCount() const { return count_; }
    // 4294967295 for zones outside the table.
    uint32_t GetRelation(uint32_t from, uint32_t to) const;
    void ClearAllowedRow();
    void AddAllowedRow(uint32_t zone);
    // False for an element beyond the rows.
    bool IsAllowed(uint32_t element) const;
    bool TestRowBit(uint32_t element, uint32_t zone) const;
    const std::string& GetError() const { return error_; }

private:
    static bool Bit(const uint8_t* row, uint32_t element) { return (row[element / 8] >> (7 - element % 8)) & 1; }

    uint32_t rowBytes_ = 0;
    uint32_t count_ = 0;
    uint32_t blockSize_ = 0;
    std::vector<uint32_t> relations_;
    std::vector<uint8_t> rows_;
    std::vector<uint8_t> allowed_;
    std::string error_;
};

class CZoneSwitcher {
public:
    static constexpr uint32_t kMaxListed = 5;

    // path: the routing data set's path; the zone files are read from its folder.
    bool Open(const std::wstring& path);
    bool IsOpen() const { return open_; }
    void FindZones(float startX, float startY, float destX, float destY);
    bool IsSwitchAllowed(uint16_t element) const;

    bool IsRestrictionActive() const { return restricted_; }
    const std::vector<int32_t>& GetStartZones() const { return startZones_; }
    const std::vector<int32_t>& GetDestinationZones() const { return destZones_; }
    // Why the last Open failed; empty after a successful one.
    const std::string& GetError() const { return error_; }

private:
    std::unique_ptr<CZoneDefinition> definition_;
    std::unique_ptr<CZoneRelationTable> relations_;
    std::vector<int32_t> startZones_;
    std::vector<int32_t> destZones_;
    bool restricted_ = false;
    bool open_ = false;
    std::string error_;
};
