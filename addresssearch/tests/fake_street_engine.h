/*
 * Answers the map and engine interfaces from plain containers that a test fills directly. FakeMap
 * keeps its objects by id and looks up names, shapes, areas and house numbers there; FakeEngine
 * owns the map, the code table and the candidate list and hands out pointers or references to
 * them. Finders made by the engine borrow its street lists and its call log, so they must not
 * outlive it. Counters and logs record what the tested code asked for, which lets a test prove
 * that a repeated query was avoided.
 */
#pragma once
// A small map of named objects and a street index engine around it, for the candidate list,
// street elements, groups and iterators.
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "addresssearch/candidate_list.h"
#include "addresssearch/lstreet_file.h"
#include "addresssearch/street_engine_state.h"

// Tests change the fields through the reference that Add returns. The rectangles and the points
// are separate copies: moving an object for queries means changing record.rect, while GetShape
// returns points and GetObjectInfo returns info.
struct FakeObject {
    StreetObjectRecord record;
    MapObjectInfo info;
    // An object without names makes the name lookups return false, just like an unknown id.
    std::vector<ObjectName> names; // first name first; the plain name is the full text
    std::wstring fullName;         // with separators; empty: the first name
    std::wstring label;
    int32_t areaAttribute = 0;
    uint32_t owner = 0;
    std::vector<IntPoint> points;
    // While this is false, FindHouseNumbers fails and numbers is not looked at.
    bool hasNumbers = false;
    HouseNumberQuery numbers;
};

class FakeMap : public IStreetMapAccess {
public:
    // A street object at (lon, lat) degrees, 10 m long, named by the text.
    FakeObject& Add(uint32_t id, const std::wstring& name, double lon = 0, double lat = 0, uint16_t type = 1010)
    {
        // Adding an id twice reuses the object: the record is written again, but the new name goes
        // behind the old ones and fields such as label or owner stay. References from earlier
        // calls remain valid, as std::map does not move its elements.
        FakeObject& o = objects[id];
        o.record.id = id;
        o.record.typeCode = type;
        // The name reference is the id itself, which is what lets GetNameOfRef and GetFullName
        // search by object.
        o.record.nameRef = static_cast<int32_t>(id);
        o.record.flags = 0x4000;
        o.record.typeLetter = 't';
        // Degrees become millionths, cut toward zero: 0.5 gives 500000.
        const int32_t x = static_cast<int32_t>(lon * 1e6);
        const int32_t y = static_cast<int32_t>(lat * 1e6);
        // The street runs along x, so its rectangle has no height.
        o.record.rect = {x, y, x + 100, y};
        o.info.rect = o.record.rect;
        o.info.attributeWord = 0x4000000;
        o.points = {{x, y}, {x + 100, y}};
        // An empty text makes a nameless object and not one with an empty name.
        if (!name.empty())
            o.names.push_back({name, 0});
        return o;
    }

    void QueryRect(const IntRect& r, std::vector<StreetObjectRecord>& out) override
    {
        // Counted before the search, so a query that finds nothing counts too.
        ++queries;
        // The map is walked by ascending id, which gives tests a fixed order. Results are
        // appended; out is not cleared first.
        for (auto& [id, o] : objects) {
            const IntRect& b = o.record.rect;
            // Touching edges count as overlap: a street from 0 to 100 is found by a rectangle that
            // starts at 100.
            if (b.left <= r.right && r.left <= b.right && b.bottom <= r.top && r.bottom <= b.top)
                out.push_back(o.record);
        }
    }
    bool GetObjectRecord(uint32_t id, StreetObjectRecord& out) override
    {
        auto it = objects.find(id);
        if (it == objects.end())
            return false;
        out = it->second.record;
        return true;
    }
    bool GetObjectInfo(uint32_t id, MapObjectInfo& out) override
    {
        auto it = objects.find(id);
        if (it == objects.end())
            return false;
        out = it->second.info;
        return true;
    }
    bool GetNameOfRef(int32_t nameRef, std::wstring& out) override
    {
        auto it = objects.find(static_cast<uint32_t>(nameRef));
        if (it == objects.end() || it->second.names.empty())
            return false;
        // Without a full name the first name serves, so simple tests need not set both.
        out = it->second.fullName.empty() ? it->second.names[0].text : it->second.fullName;
        return true;
    }
    bool GetObjectNames(uint32_t id, std::vector<ObjectName>& out) override
    {
        // Counts failed lookups as well. GetNames and GetNameOfRef do not touch this counter.
        ++nameLookups;
        auto it = objects.find(id);
        if (it == objects.end() || it->second.names.empty())
            return false;
        out = it->second.names;
        return true;
    }
    int32_t GetObjectAttribute(uint32_t id) override
    {
        auto it = objects.find(id);
        // -1 means an unknown object; a known one has 0 until a test sets it.
        return it == objects.end() ? -1 : it->second.areaAttribute;
    }
    bool GetObjectLabel(uint32_t id, std::wstring& out) override
    {
        auto it = objects.find(id);
        if (it == objects.end() || it->second.label.empty())
            return false;
        out = it->second.label;
        return true;
    }
    void GetAreasOfLevel(std::vector<int32_t>& out, int32_t area, int32_t level) override
    {
        // An invented but predictable code: area 7 at level 2 gives 702. The -1 behind it is part
        // of every answer.
        out = {area * 100 + level, -1};
    }
    uint32_t GetOwningArea(const StreetObjectRecord& record) override { return objects[record.id].owner; }
    std::wstring GetTypeName(uint16_t type) override { return L"type " + std::to_wstring(type); }
    void CollectRelatedObjects(int32_t areaCode, std::vector<uint32_t>& out) override
    {
        // Appends to out; an area that no test has filled adds nothing.
        auto it = related.find(areaCode);
        if (it != related.end())
            out.insert(out.end(), it->second.begin(), it->second.end());
    }
    bool CollectObjectTexts(uint32_t id, const std::vector<std::wstring>& in, std::set<std::wstring>& out) override
    {
        if (!objects.count(id))
            return false;
        // The texts go out as they came in, sorted and without duplicates because of the set.
        out.insert(in.begin(), in.end());
        return true;
    }
    void GetNeighbourAreas(std::vector<NeighbourArea>& out) override { out = neighbours; }
    StreetElementPtr MakeAreaElement(const NeighbourArea& area, uint32_t id) override
    {
        // Only logs the request and returns an empty pointer, so tests check the log and not an
        // element.
        madeAreaElements.push_back({area.index, id});
        return {};
    }

    bool ReadAreaRecord(int32_t table, uint32_t record, uint32_t& object, GeoRect& rect) override
    {
        auto it = areaRecords.find({table, record});
        if (it == areaRecords.end())
            return false;
        // Both outputs are written only when the pair of table and record exists.
        object = it->second.first;
        rect = it->second.second;
        return true;
    }

    bool GetShape(uint32_t id, std::vector<IntPoint>& points, uint16_t& type) override
    {
        auto it = objects.find(id);
        if (it == objects.end())
            return false;
        points = it->second.points;
        type = it->second.record.typeCode;
        return true;
    }
    bool GetNames(uint32_t id, std::vector<std::wstring>& names) override
    {
        auto it = objects.find(id);
        if (it == objects.end())
            return false;
        // Names are appended, so false tells "no names" only if the caller passed an empty vector.
        for (const ObjectName& n : it->second.names)
            names.push_back(n.text);
        return !names.empty();
    }
    bool GetFullName(uint32_t id, std::wstring& text) override { return GetNameOfRef(static_cast<int32_t>(id), text); }
    void QueryAt(const IntPoint& p, uint16_t low, uint16_t high, std::vector<uint32_t>& ids) override
    {
        for (auto& [id, o] : objects) {
            const IntRect& b = o.record.rect;
            // Both ends of the type range and all edges are included. With strict comparisons a
            // street of no height could never be hit, since p.y must equal both bottom and top.
            if (o.record.typeCode >= low && o.record.typeCode <= high && b.left <= p.x && p.x <= b.right &&
                b.bottom <= p.y && p.y <= b.top)
                ids.push_back(id);
        }
    }
    bool FindHouseNumbers(uint32_t id, HouseNumberQuery& query, uint32_t) override
    {
        auto it = objects.find(id);
        if (it == objects.end() || !it->second.hasNumbers)
            return false;
        // The stored answer replaces the whole query, including what the caller had put into it;
        // the last argument is ignored.
        query = it->second.numbers;
        return true;
    }
    NameSeparators GetSeparators() override { return separators; }

    std::map<uint32_t, FakeObject> objects;
    std::map<int32_t, std::vector<uint32_t>> related;
    std::vector<NeighbourArea> neighbours;
    std::vector<std::pair<uint8_t, uint32_t>> madeAreaElements;
    // Table and record number lead to the object id and its rectangle.
    std::map<std::pair<int32_t, uint32_t>, std::pair<uint32_t, GeoRect>> areaRecords;
    NameSeparators separators;
    int32_t queries = 0;
    int32_t nameLookups = 0;
};

// Streets as lists of object numbers; every object of a street finds the whole list.
class FakeFinder : public IRelatedStreetFinder {
public:
    // All three pointers are borrowed. Only seen may be null; streets and calls are used
    // unchecked.
    FakeFinder(const std::vector<std::vector<uint32_t>>* streets, std::set<uint32_t>* seen,
               std::vector<std::pair<uint32_t, std::wstring>>* calls)
        : streets_(streets), seen_(seen), calls_(calls)
    {}
    void FindRelated(uint32_t id, const std::wstring& name, int32_t, std::vector<uint32_t>& out) override
    {
        // Logged before the search, so ids that belong to no street show up too.
        calls_->push_back({id, name});
        for (const std::vector<uint32_t>& street : *streets_) {
            if (std::find(street.begin(), street.end(), id) != street.end()) {
                // The object asked for is part of the result. An id in several streets gets all
                // their lists: with {1, 2} and {2, 3}, asking for 2 appends 1, 2, 2, 3, while seen
                // holds each number once.
                out.insert(out.end(), street.begin(), street.end());
                if (seen_)
                    seen_->insert(street.begin(), street.end());
            }
        }
    }

private:
    const std::vector<std::vector<uint32_t>>* streets_;
    std::set<uint32_t>* seen_;
    std::vector<std::pair<uint32_t, std::wstring>>* calls_;
};

class FakeCodeTable : public ICodeTable {
public:
    void FindCode(uint16_t code, std::vector<CodeRecord>& out) const override
    {
        // Several records may share a code; all are appended in stored order.
        for (const CodeRecord& r : records) {
            if (r.code == code)
                out.push_back(r);
        }
    }
    std::vector<CodeRecord> records;
};

class FakeEngine : public IStreetEngineState {
public:
    IStreetMapAccess* GetMap() override { return &map; }
    LStreetFile* GetLStreetFile() override { return lstreet; }
    int32_t GetRelatedStreetMode() override { return mode; }
    const StreetFileIndex& GetStreetFileIndex() override { return index; }
    // With no records the engine reports that it has no code table; adding one record switches it
    // on.
    const ICodeTable* GetCodeTable() override { return codes.records.empty() ? nullptr : &codes; }
    CandidateList& GetCandidateList() override { return list; }
    void ClearCandidates(CandidateList& l) override
    {
        // CandidateList::Refresh clears through the engine, so this count shows whether a list was
        // dropped or kept.
        ++clears;
        l.Clear();
    }
    std::unique_ptr<IRelatedStreetFinder> MakeRelatedStreetFinder(std::set<uint32_t>* seen, int32_t) override
    {
        // Each call makes a new finder, but all write to the same log, which therefore spans the
        // whole test. The second argument is ignored.
        return std::make_unique<FakeFinder>(&streets, seen, &finderCalls);
    }

    FakeMap map;
    // Not owned: a test that sets it keeps the file alive itself.
    LStreetFile* lstreet = nullptr;
    int32_t mode = 0;
    StreetFileIndex index;
    FakeCodeTable codes;
    CandidateList list;
    int32_t clears = 0;
    std::vector<std::vector<uint32_t>> streets;
    std::vector<std::pair<uint32_t, std::wstring>> finderCalls;
};
