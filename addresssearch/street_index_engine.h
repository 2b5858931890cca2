#pragma once
// The address database of one open map: opens its address files and tables, publishes what
// the map offers, and runs the street searches shared by every searching thread.
//
// Threads: the engine's own lock is taken exclusively by Open, Close, ResetCache and
// SetQueryOptions, shared by everything else. What a search changes as it runs (candidate
// list, groups file position, related-street mode, crossing and house-number caches, the
// map access with its neighbouring areas) belongs to the calling thread's search context,
// so searches on several threads never share it; iterators and elements keep using their
// thread's context after the search returned.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "addresssearch/address_data_reader.h"
#include "addresssearch/address_detail_reader.h"
#include "addresssearch/char_set256.h"
#include "addresssearch/street_engine_state.h"
#include "addresssearch/street_group.h"
#include "addresssearch/street_name_iterators.h"
#include "addresssearch/street_query.h"
#include "base/read_write_lock.h"
#include "base/ref_cnt_ptr.h"
#include "mapdata/retrieval_engine.h"
#include "base/services/speech_services.h"
#include "mapdata/address_entries.h"
#include "mapdata/address_tables.h"
#include "mapdata/server_street_index.h"
#include "mapdata/street_index_engine_interface.h"
#include "mapdata/table_record_reader.h"

class MapDataset;

// Bytes 0-3 from the address tables; 4 street and area files complete; 5 crossing and
// house-number files complete.
struct AddressCapabilities {
    uint8_t bytes[6] = {};
};

struct NextCharacterContext {
    uint32_t code = 0;
    uint16_t value = 0; // carried only
    std::wstring name;  // at most 15 characters
    int32_t key = -1;
    GeoRect rect;
    GeoPoint centre;
    int32_t radius = -1;
    int32_t mode = -1; // 1 map area, 2 named area, 3 rectangle, 4 circle
};

// A record of the code table ("GlobalPois.fsr").
class CodeTableRecord : public TableRecord {
public:
    CodeRecord fields;
};

using StreetIteratorPtr = six::RefCntPtr<StreetResultIterator<StreetElement>>;
using GroupIteratorPtr = six::RefCntPtr<StreetResultIterator<StreetGroup>>;

class StreetIndexEngine : public IStreetIndexEngine,
                          public IStreetIndex,
                          public ITableRecordReader,
                          public Onboard::IServerStreetIndex {
public:
    static constexpr wchar_t kVersion[] = L"7.1.3";
    // Data sets of this format and later take the candidate-list iterators.
    static constexpr uint16_t kFirstCandidateFormat = 15;
    // The house-number filters take every number of the street, however far apart.
    static constexpr uint32_t kAnySpan = 0xFFFFFFFFu;

    // Empty when out of memory. The data set stays the caller's and must outlive the engine.
    static six::RefCntPtr<StreetIndexEngine> CreateStreetIndex(MapDataset* dataset);
    explicit StreetIndexEngine(MapDataset* dataset);
    ~StreetIndexEngine() override;
    // Keeps the data set alive as long as the engine, for owners that may drop it first.
    void KeepDataset(six::IntfPtr<IRetrievalEngine> engine) { keep_ = std::move(engine); }
    StreetIndexEngine(const StreetIndexEngine&) = delete;
    StreetIndexEngine& operator=(const StreetIndexEngine&) = delete;

    bool Open(const std::wstring& path) override;
    bool IsOpen() override;
    bool IsAvailable() { return IsOpen(); }
    bool HasGeoStreets();
    void Close() override;
    void ResetCache();
    void ClearCache() override { ResetCache(); }
    void GetCapabilities(AddressCapabilities& out) const;
    const wchar_t* GetVersion() const { return kVersion; }
    const std::wstring& GetFolder() const { return folder_; }
    // Area 0: the whole data set's rectangle; otherwise the area's from the area index.
    GeoRect GetRegionRect(uint16_t area);
    GeoRect GetCountryRect(int32_t countryNumber) override
    {
        return GetRegionRect(static_cast<uint16_t>(countryNumber));
    }
    // The rectangle of a postal code area; key -1 or -2: the union of the matching ones.
    GeoRect GetAreaRect(uint16_t code, const std::wstring& name, int32_t key);
    TableFileSet& GetTables() { return tables_; }
    const StreetFileIndex& GetStreetFileIndex() const { return index_; }

    // The address tables' queries, under the shared lock; country entries take their
    // rectangles from this engine.
    std::vector<CountryEntryPtr> GetCountries(int32_t language);
    std::vector<FederalStateEntryPtr> GetStates(uint16_t country, int32_t language);
    CountryEntryPtr GetCountry(uint16_t number, int32_t language);
    FederalStateEntryPtr GetState(uint16_t number, int32_t language);
    // With a set: the set receives the characters that can follow the text (cleared first).
    PostalCodeIteratorPtr FindPostalCodes(const std::wstring& text, uint16_t country, CharSet256* set = nullptr);
    FullPostalCodeIteratorPtr FindFullPostalCodes(const std::wstring& text, int16_t country, CharSet256* set = nullptr);
    AreaEntryPtr LookupArea(int32_t areaReference);

    six::RefCntPtr<AddressDataReader> CreateAddressDataReader();
    six::RefCntPtr<AddressDetailReader> CreateAddressDetailReader();

    // Reads record recordNumber of the code table into a CodeTableRecord.
    bool ReadTableRecord(const TableFile& table, TableRecord& record, uint32_t recordNumber) override;

    // Street searches.
    void SetQueryOptions(const StreetQueryOptions& options);
    StreetQueryOptions GetQueryOptions();
    StreetElementPtr GetStreetOfElement(uint32_t key, int32_t nameKind, int32_t groupKey);
    StreetElementPtr GetStreetOfObject(uint32_t id, const std::wstring& name, int32_t nameKind, int32_t groupKey);
    StreetIteratorPtr FindStreetsAlongRoute(const std::vector<std::vector<GeoPoint>>* route, int32_t corridor,
                                            const std::wstring& text, CharSet256* set);
    StreetIteratorPtr FindStreetsOfNamedArea(uint16_t code, const std::wstring& area, int32_t key,
                                             const std::wstring& text, CharSet256* set);
    StreetIteratorPtr FindStreetsOfArea(int32_t areaCode, const std::wstring& text, CharSet256* set);
    StreetIteratorPtr FindStreetsAround(const GeoPoint& centre, int32_t radius, const std::wstring& text,
                                        CharSet256* set);
    StreetIteratorPtr FindStreetsInRect(const GeoRect& rect, const std::wstring& text, CharSet256* set);
    StreetIteratorPtr FindStreetsOfCode(const std::wstring& text, uint16_t code, CharSet256* set);
    void GetCodeValues(std::set<uint16_t>& out, uint16_t code);
    void FilterCrossings(std::vector<CrossingHitPtr>& out, const std::wstring& text, StreetElement& street,
                         CharSet256* set);
    void FilterHouseNumbers(std::vector<std::wstring>& out, const std::wstring& text, StreetElement& street,
                            CharSet256* set);

    GroupIteratorPtr FindGroupsOfNamedArea(uint16_t code, const std::wstring& area, const std::wstring& text,
                                           int32_t key, CharSet256* set);
    GroupIteratorPtr FindGroupsOfArea(int32_t areaCode, const std::wstring& text, CharSet256* set);
    GroupIteratorPtr FindGroupsAround(const GeoPoint& centre, int32_t radius, const std::wstring& text,
                                      CharSet256* set);
    GroupIteratorPtr FindGroupsInRect(const GeoRect& rect, const std::wstring& text, CharSet256* set);
    StreetGroupPtr MakeGroupWithLabel(const std::vector<uint32_t>& ids, const std::wstring& name,
                                      const std::wstring& label, int32_t areaCode);
    StreetGroupPtr MakeGroup(const std::vector<uint32_t>& ids, const std::wstring& name, int32_t areaCode);
    void FilterGroupCrossings(std::vector<CrossingHitPtr>& out, const std::wstring& text, StreetGroup& group,
                              CharSet256* set);
    void FilterGroupHouseNumbers(std::vector<std::wstring>& out, const std::wstring& text, StreetGroup& group,
                                 CharSet256* set);

    // Next characters: character values 32-255 go into the set.
    void SetNextCharacterContext(const NextCharacterContext& context);
    NextCharacterContext GetNextCharacterContext();
    StreetIteratorPtr CollectStreetCharacters(const std::wstring& text, std::set<uint16_t>& chars);
    GroupIteratorPtr CollectGroupCharacters(const std::wstring& text, std::set<uint16_t>& chars);
    StreetIteratorPtr CollectCodeCharacters(const std::wstring& text, std::set<uint16_t>& chars);
    // The country is the context's code.
    PostalCodeIteratorPtr CollectPostalCodeCharacters(const std::wstring& text, std::set<uint16_t>& chars);
    FullPostalCodeIteratorPtr CollectFullPostalCodeCharacters(const std::wstring& text, std::set<uint16_t>& chars);
    void CollectCrossingCharacters(std::vector<CrossingHitPtr>& out, const std::wstring& text, StreetElement& street,
                                   std::set<uint16_t>& chars);
    void CollectGroupCrossingCharacters(std::vector<CrossingHitPtr>& out, const std::wstring& text, StreetGroup& group,
                                        std::set<uint16_t>& chars);
    void CollectHouseNumberCharacters(std::vector<std::wstring>& out, const std::wstring& text, StreetElement& street,
                                      std::set<uint16_t>& chars);
    void CollectGroupHouseNumberCharacters(std::vector<std::wstring>& out, const std::wstring& text, StreetGroup& group,
                                           std::set<uint16_t>& chars);

    // The number of entries in the calling thread's candidate list.
    size_t GetCandidateCount();

    // The calling thread's search context (made on first use).
    class SearchContext;
    SearchContext& Context();

private:
    friend class SearchContext;
    bool FileExists(const std::wstring& name);
    void ReadStreetFile(bool archive);
    void CloseLocked();
    bool CandidateFormat() const;
    template <class Iterator, class Result>
    six::RefCntPtr<StreetResultIterator<Result>> Run(StreetQuery& query, int32_t mode, int32_t loadKey,
                                                     CharSet256* set);
    StreetQuery MakeQuery(int32_t kind, bool detail, const std::wstring& text);
    bool RectOfNamedArea(uint16_t code, const std::wstring& area, int32_t key, IntRect& out);
    bool RectOfArea(int32_t areaCode, IntRect& out);
    template <class Street>
    void FilterCrossingsOf(std::vector<CrossingHitPtr>& out, const std::wstring& text, Street& street,
                           CharSet256& next);
    template <class Street>
    void FilterNumbersOf(std::vector<std::wstring>& out, const std::wstring& text, Street& street, CharSet256& next);

    MapDataset* dataset_;                 // not owned
    six::IntfPtr<IRetrievalEngine> keep_; // empty unless KeepDataset
    ReadWriteLock lock_;
    TableFileSet tables_;
    AddressCapabilities capabilities_;
    std::wstring folder_;
    bool opened_ = false;
    bool archive_ = false;
    bool lstreetUsable_ = false;
    StreetFileIndex index_;
    int32_t streetFileVersion_ = 1;
    std::mutex settings_; // options and next-character context
    StreetQueryOptions options_;
    NextCharacterContext context_;
    // Bumped by Open/Close and by ResetCache: each context catches up on its own thread.
    std::atomic<uint32_t> openGeneration_{1};
    std::atomic<uint32_t> resetGeneration_{1};
    std::mutex contextsLock_;
    std::map<std::thread::id, std::unique_ptr<SearchContext>> contexts_;
};
using StreetIndexEnginePtr = six::RefCntPtr<StreetIndexEngine>;
