#pragma once
// One POI category entry: the POI types it stands for (a set and/or a range), how it is shown
// and which catalogue entry it is. A plain value.
#include <cstdint>
#include <set>
#include <string>

// Identity of a catalogue entry.
struct CategoryKey {
    int32_t sortKey = -1;
    int32_t id = 0;
    int32_t mapKey = 0;
    bool operator==(const CategoryKey&) const = default;
};

class MapObjectKey {
public:
    // Set or range given.
    bool IsValid() const { return !types.empty() || HasRange(); }
    // In the set, else in [rangeLow, rangeHigh) when both bounds are given.
    bool Contains(int32_t poiType) const
    {
        if (types.count(poiType) != 0)
            return true;
        return HasRange() && rangeLow <= poiType && poiType < rangeHigh;
    }
    void SetName(const std::wstring& text) { name_ = text; }
    const std::wstring& GetName() const { return name_; }
    void SetBitmap(const std::wstring& text) { bitmap_ = text; }
    const std::wstring& GetBitmap() const { return bitmap_; }
    void SetIds(int32_t sortKey, int32_t id, int32_t mapKey) { key_ = {sortKey, id, mapKey}; }
    CategoryKey GetIds() const { return key_; }

    // Filled directly by the catalogue.
    std::set<int32_t> types;
    int32_t rangeLow = -1;
    int32_t rangeHigh = -1;
    int32_t level = 0; // 0 category, 1 subcategory, 2 base subcategory

private:
    bool HasRange() const { return rangeLow != -1 && rangeHigh != -1; }

    std::wstring name_;
    std::wstring bitmap_;
    CategoryKey key_;
};
