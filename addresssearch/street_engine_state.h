#pragma once
// What the candidate list, the street elements, groups and name iterators ask of the street
// index engine and of the map data set it searches. The engine implements these; tests fake
// them.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "addresssearch/street_element.h"
#include "addresssearch/street_geometry.h"
#include "base/geo.h"

class CandidateList;
class LStreetFile;
class ObjectNameDigests;
class IStreetMapAccess;

// An object record as an object-layer query gives it.
struct StreetObjectRecord {
    uint32_t id = 0xFFFFFFFFu;
    uint16_t typeCode = 0;
    int32_t nameRef = -1;
    uint32_t flags = 0xFFFFFFFFu; // bit 14: the object that represents a street
    char typeLetter = 0;
    uint8_t group = 0; // the record's byte before its type letter
    IntRect rect;      // micro-degrees
};

struct ObjectName {
    std::wstring text;
    int32_t kind = 0;
};

// What the name matching of a street element compares between two objects.
struct MapObjectInfo {
    int32_t class1 = 0;
    int32_t class2 = 0;
    IntRect rect;
    uint32_t attributeWord = 0; // bit 26: the object is its street's representative
};

// A record of the postal code table (the first address table).
struct CodeRecord {
    uint16_t code = 0;
    uint16_t typeCode = 0;
    std::string name; // 8-bit
    uint32_t id = 0;
    uint16_t subCode = 0;
};

class ICodeTable {
public:
    virtual ~ICodeTable() = default;
    // The records with the code, in table order.
    virtual void FindCode(uint16_t code, std::vector<CodeRecord>& out) const = 0;
};

struct NeighbourArea {
    uint8_t index = 0;                 // 4 bits
    IStreetMapAccess* map = nullptr;   // not owned
    const ICodeTable* codes = nullptr; // none when the area has no code table
};

class IStreetMapAccess : public IStreetGeometrySource {
public:
    // The named objects' records whose bounding box meets the rectangle.
    virtual void QueryRect(const IntRect& rect, std::vector<StreetObjectRecord>& out) = 0;
    // QueryRect's records in its order, less some whose names cannot equal the text of the
    // digest; the caller still checks each one.
    virtual void QueryRectNamed(const IntRect& rect, uint64_t /*textDigest*/, ObjectNameDigests& /*digests*/,
                                std::vector<StreetObjectRecord>& out)
    {
        QueryRect(rect, out);
    }
    virtual bool GetObjectRecord(uint32_t id, StreetObjectRecord& out) = 0;
    virtual bool GetObjectInfo(uint32_t id, MapObjectInfo& out) = 0;
    // The plain name of a name reference; false when there is none.
    virtual bool GetNameOfRef(int32_t nameRef, std::wstring& out) = 0;
    virtual bool GetObjectNames(uint32_t id, std::vector<ObjectName>& out) = 0;
    // The object's area attribute; -1 when the data set is not open.
    virtual int32_t GetObjectAttribute(uint32_t id) = 0;
    virtual bool GetObjectLabel(uint32_t id, std::wstring& out) = 0;
    // The areas of the level that hold the area, ended by -1.
    virtual void GetAreasOfLevel(std::vector<int32_t>& out, int32_t area, int32_t level) = 0;
    virtual uint32_t GetOwningArea(const StreetObjectRecord& record) = 0;
    virtual std::wstring GetTypeName(uint16_t typeCode) = 0;
    virtual void CollectRelatedObjects(int32_t areaCode, std::vector<uint32_t>& out) = 0;
    virtual bool CollectObjectTexts(uint32_t id, const std::vector<std::wstring>& in, std::set<std::wstring>& out) = 0;
    virtual void GetNeighbourAreas(std::vector<NeighbourArea>& out) = 0;
    // A record of the first (table 0) or second (table 1) area table: its object number and
    // the area's rectangle; false when the record does not exist.
    virtual bool ReadAreaRecord(int32_t table, uint32_t record, uint32_t& object, GeoRect& rect) = 0;
    // The element that a neighbouring area's data set makes of one of its objects.
    virtual StreetElementPtr MakeAreaElement(const NeighbourArea& area, uint32_t id) = 0;
};

// Finds the objects that make up the street of one object.
class IRelatedStreetFinder {
public:
    virtual ~IRelatedStreetFinder() = default;
    // Appends the object numbers of id's street (mode 0 to 3); the finder's seen set, when it
    // has one, takes them too.
    virtual void FindRelated(uint32_t id, const std::wstring& name, int32_t mode, std::vector<uint32_t>& out) = 0;
};

// "ExStreet.stre": the block offset of each area code.
struct StreetFileIndex {
    std::map<int32_t, uint32_t> offsets;
    std::wstring path;
    bool version0 = true; // version 0 blocks carry a second header word
    bool archive = false; // read through the archive file system
};

class IStreetEngineState {
public:
    virtual ~IStreetEngineState() = default;
    virtual IStreetMapAccess* GetMap() = 0;
    virtual LStreetFile* GetLStreetFile() = 0; // may be null
    virtual int32_t GetRelatedStreetMode() = 0;
    virtual const StreetFileIndex& GetStreetFileIndex() = 0;
    virtual const ICodeTable* GetCodeTable() = 0; // may be null
    virtual CandidateList& GetCandidateList() = 0;
    // Frees the pool, empties the entries and makes the stored criteria match nothing.
    virtual void ClearCandidates(CandidateList& list) = 0;
    virtual std::unique_ptr<IRelatedStreetFinder> MakeRelatedStreetFinder(std::set<uint32_t>* seen,
                                                                          int32_t areaObject) = 0;
    // The name digests of the map's objects, kept across elements; none: names are read each time.
    virtual ObjectNameDigests* GetNameDigests() { return nullptr; }
};
