/*
 * Opens the address tables beside a road map and turns street, group and postal-code requests into
 * queries over them. The street and group searches take the shared lock, build a StreetQuery with
 * MakeQuery, fill in a rectangle or code, and let Run create an iterator on the calling thread's
 * SearchContext. Open, Close and ResetCache take the exclusive lock and raise generation counters;
 * each context compares these in Sync and drops what is out of date. The Filter methods narrow the
 * crossings or house numbers of one street to those matching the typed text, and the Collect
 * methods also hand back the next characters as a set.
 */
#include "addresssearch/street_index_engine.h"

#include <algorithm>
#include <limits>
#include <new>

#include "addresssearch/address_error.h"
#include "addresssearch/lstreet_file.h"
#include "addresssearch/map_dataset_street_access.h"
#include "addresssearch/map_street_element.h"
#include "addresssearch/name_matcher_set.h"
#include "addresssearch/object_name_digests.h"
#include "addresssearch/related_street_finder.h"
#include "addresssearch/table_code_table.h"
#include "addresssearch/table_next_characters.h"
#include "base/component_error.h"
#include "base/csfs_file.h"
#include "base/ini_file.h"
#include "base/sfs.h"
#include "base/win32_file.h"
#include "mapdata/map_dataset.h"
#include "mapdata/map_file_cache.h"
#include "mapdata/table_file.h"
#include "mapdata/table_iterator.h"

namespace {

void Raise(int32_t code, int32_t severity)
{
    RaiseComponentError(kComponentStreetIndex, code, severity, {}, {}, -1);
}

MapFileCachePtr CacheOf(MapDataset* dataset)
{
    MapFileCachePtr cache;
    if (dataset)
        dataset->GetFileCache(cache);
    return cache;
}

// Reads four bytes as a little-endian number on any host: 01 02 00 00 gives 0x201, or 513. A short
// read at the end of the file returns false and leaves out unchanged, which is what ends the loops
// in ReadStreetFile.
bool ReadWord(IFile& file, uint32_t& out)
{
    uint8_t b[4];
    if (file.Read(b, 4) != 4)
        return false;
    out = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
    return true;
}

// Cap on the house numbers cached for one street in FilterNumbersOf; numbers beyond it are dropped
// before matching and cannot be found by typing.
constexpr size_t kMaxHouseNumbers = 5000;

// The low byte of each character, at most 255 of them.
std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (size_t i = 0; i < text.size() && i < 255; ++i)
        out.push_back(static_cast<char>(static_cast<uint8_t>(text[i])));
    return out;
}

// Adds to the set without clearing it; the callers do that first. Control codes below 32 are left
// out, and the 16-bit counter lets the loop reach 256 and stop, where an 8-bit one would wrap to
// 0.
void CopyChars(const CharSet256& from, std::set<uint16_t>& to)
{
    for (uint16_t c = 32; c < 256; ++c)
        if (from.Test(c))
            to.insert(c);
}
} // namespace

// What one thread's searches change while they run; lives as long as the engine.
class StreetIndexEngine::SearchContext : public IStreetEngineState {
public:
    SearchContext(StreetIndexEngine* engine) : engine_(engine), map_(engine->dataset_), codes_(nullptr) {}

    IStreetMapAccess* GetMap() override { return engine_->dataset_ ? &map_ : nullptr; }
    LStreetFile* GetLStreetFile() override { return lstreet_.IsOpen() ? &lstreet_ : nullptr; }
    int32_t GetRelatedStreetMode() override { return relatedMode; }
    const StreetFileIndex& GetStreetFileIndex() override { return engine_->index_; }
    const ICodeTable* GetCodeTable() override { return codesOpen_ ? &codes_ : nullptr; }
    CandidateList& GetCandidateList() override { return list; }
    void ClearCandidates(CandidateList& l) override { l.Clear(); }
    std::unique_ptr<IRelatedStreetFinder> MakeRelatedStreetFinder(std::set<uint32_t>* seen, int32_t areaObject) override
    {
        if (!engine_->dataset_)
            return nullptr;
        return std::make_unique<RelatedStreetFinder>(&map_, seen, areaObject);
    }
    ObjectNameDigests* GetNameDigests() override { return &digests_; }

    // Catches up with Open, Close and ResetCache; runs on the context's own thread under the
    // engine's shared lock.
    void Sync()
    {
        // Open and Close raise this counter under the exclusive lock, so a difference means that
        // the folder, the tables or the usable flag may have changed. Everything derived from them
        // is rebuilt or dropped here, and the street file is closed before a new folder is used.
        const uint32_t open = engine_->openGeneration_.load();
        if (open != openSeen_) {
            openSeen_ = open;
            lstreet_.Close();
            if (engine_->opened_ && engine_->lstreetUsable_) {
                lstreet_.Open(engine_->folder_ + L"LStreet.stre");
                lstreet_.SetGeoStreets(engine_->tables_.HasGeographicStreets());
            }
            codes_ = TableCodeTable(&engine_->tables_.GetGlobalPois());
            codesOpen_ = engine_->capabilities_.bytes[0] != 0;
            ForgetFilter();
            list.Clear();
            digests_.Forget();
        }
        // A reset drops only the candidate list and the digests; open files and the cached
        // crossings and house numbers stay.
        const uint32_t reset = engine_->resetGeneration_.load();
        if (reset != resetSeen_) {
            resetSeen_ = reset;
            list.Clear();
            digests_.Forget();
        }
        // The data set may be reopened under the engine: its object numbers then name other objects.
        const uint32_t dataset = engine_->dataset_ ? engine_->dataset_->GetGeneration() : 0;
        if (dataset != datasetSeen_) {
            datasetSeen_ = dataset;
            digests_.Forget();
        }
    }
    // Empties the crossing and house-number caches and the key they belong to. Setting filterKey
    // to -1 also marks the cache as not held for a street element; a group is recognised by
    // filterKeys instead.
    void ForgetFilter()
    {
        filterKey = -1;
        filterKeys.clear();
        items.clear();
        names.clear();
        itemsCached = false;
        namesCached = false;
    }
    LStreetFile& Groups() { return lstreet_; }

    CandidateList list;
    // Related-street mode of this thread's last search; GetStreetOfElement and GetStreetOfObject
    // hand it to the elements they make.
    int32_t relatedMode = 0;
    int64_t filterKey = -1;
    std::vector<uint32_t> filterKeys;
    // Separate flags let an empty result count as cached, and let crossings and numbers of one
    // street be fetched independently.
    bool namesCached = false;
    bool itemsCached = false;
    std::vector<CrossingHitPtr> items;
    std::vector<std::wstring> names;

private:
    StreetIndexEngine* engine_;
    MapDatasetStreetAccess map_;
    LStreetFile lstreet_;
    TableCodeTable codes_;
    bool codesOpen_ = false;
    uint32_t openSeen_ = 0;
    uint32_t resetSeen_ = 0;
    uint32_t datasetSeen_ = 0;
    ObjectNameDigests digests_; // this thread's alone, like the rest of the context
};

six::RefCntPtr<StreetIndexEngine> StreetIndexEngine::CreateStreetIndex(MapDataset* dataset)
{
    return six::RefCntPtr<StreetIndexEngine>(new (std::nothrow) StreetIndexEngine(dataset));
}

StreetIndexEngine::StreetIndexEngine(MapDataset* dataset) : dataset_(dataset), tables_(CacheOf(dataset))
{
    Raise(kAddressErrorNone, kSeverityInformation);
}

// Close does nothing unless the index is open, so the tables left loaded by a failed Open need the
// second call.
StreetIndexEngine::~StreetIndexEngine()
{
    Close();
    tables_.Close();
}

// Gives the calling thread its own context, made on first use and brought up to date on every
// call. The context sits on the heap, so the returned reference stays valid after the mutex is
// released, even when another thread adds an entry.
StreetIndexEngine::SearchContext& StreetIndexEngine::Context()
{
    std::lock_guard<std::mutex> guard(contextsLock_);
    std::unique_ptr<SearchContext>& context = contexts_[std::this_thread::get_id()];
    if (!context)
        context = std::make_unique<SearchContext>(this);
    context->Sync();
    return *context;
}

size_t StreetIndexEngine::GetCandidateCount()
{
    ReadLockGuard guard(lock_);
    return Context().list.Entries().size();
}

// Looks for the file through CSfsFile first and as a plain file second. A file that opens but
// fails to close raises an error and still counts as present.
bool StreetIndexEngine::FileExists(const std::wstring& name)
{
    CSfsFile file;
    if (!file.Open(folder_ + name, 0, 1, 2, 2)) {
        Win32File plain;
        if (!plain.Open(folder_ + name, 0, 1, 2, 2))
            return false;
        if (!plain.Close())
            Raise(kAddressErrorFile, kSeverityError);
        return true;
    }
    if (!file.Close())
        Raise(kAddressErrorFile, kSeverityError);
    return true;
}

// Needs an open road map; these checks come first, so a refused call leaves the previous index as
// it was. After them the old index is closed, the file flags and tables are rebuilt, and the
// counter is raised last so that contexts pick up finished state.
bool StreetIndexEngine::Open(const std::wstring& path)
{
    WriteLockGuard guard(lock_);
    if (!dataset_) {
        Raise(kAddressErrorNoStreetIndex, kSeverityError);
        return false;
    }
    if (!dataset_->IsOpen()) {
        Raise(kAddressErrorEngineNotOpen, kSeverityError);
        return false;
    }
    if (!dataset_->IsRoadMap()) {
        Raise(kAddressErrorNoStreetIndex, kSeverityError);
        return false;
    }
    // Also after a failed Open, whose tables and street file index are still loaded.
    CloseLocked();
    const size_t slash = path.find_last_of(L"\\/");
    folder_ = (slash == std::wstring::npos ? std::wstring() : path.substr(0, slash)) + L"\\";
    opened_ = true;
    // FileExists stands to the left of && so that it runs for every suffix even after one is
    // absent.
    for (const wchar_t* suffix : {L".stb", L".stc_0"})
        opened_ = FileExists(std::wstring(L"Cities") + suffix) && opened_;
    bool streets = true;
    for (const wchar_t* suffix : {L".stb", L".stc_0", L".itbl"})
        streets = FileExists(std::wstring(L"CStreets") + suffix) && streets;
    const bool areaRecs = FileExists(L"AreaRecsFull.bin");
    const bool areas = FileExists(L"CStreetAreas.lst");
    const bool cross = FileExists(L"CStreetCross.lst");
    const bool numbers = FileExists(L"CStreetHN.bin");
    const bool areaReps = FileExists(L"CStreetAreaReps.bin");
    const bool crossReps = FileExists(L"CStreetCrossReps.bin");
    // Byte 4 needs the city, street and area files together; byte 5 also needs the crossing and
    // house-number files. With everything but CStreetHN.bin present, byte 4 is 1 and byte 5 is 0.
    capabilities_.bytes[4] = capabilities_.bytes[5] = 0;
    if (opened_ && streets && areaRecs && areas && areaReps) {
        capabilities_.bytes[4] = 1;
        capabilities_.bytes[5] = cross && crossReps && numbers ? 1 : 0;
    }
    bool flags[4] = {};
    const bool tablesOpen = OpenAddressDatasets(tables_, path, flags);
    for (int i = 0; i < 4; ++i)
        capabilities_.bytes[i] = flags[i] ? 1 : 0;
    if (!tablesOpen) {
        opened_ = false;
        ++openGeneration_;
        return false;
    }
    const six::RefCntPtr<SfsArchiveSet> archives = SfsArchiveSet::GetDefault();
    archive_ = !archives.IsEmpty() && archives->Exists(L"");
    const std::wstring mapInfo = folder_ + L"MapInfo.txt";
    streetFileVersion_ = archive_ ? IniGetIntEx(L"FileVersions", L"ExStreetsVersion", mapInfo, 0, true)
                                  : IniGetInt(L"FileVersions", L"ExStreetsVersion", mapInfo, 0);
    // A version above 1 costs only the street file index: a warning is raised and Open goes on.
    // Versions below 1 and version 1 are both read, in different layouts.
    if (streetFileVersion_ > 1)
        Raise(kAddressErrorExStreetVersion, kSeverityWarning);
    else
        ReadStreetFile(archive_);
    lstreetUsable_ = LStreetFile::CheckVersion(mapInfo, archive_);
    ++openGeneration_;
    return opened_;
}

// Fills index_.offsets with a file position for each code. A plain file wins over one in the
// archive, index_.archive records which was used, and the archive is tried only when the caller
// says there is one. With neither, a warning is raised and the offsets stay as CloseLocked left
// them, empty.
void StreetIndexEngine::ReadStreetFile(bool archive)
{
    index_.path = folder_ + L"ExStreet.stre";
    index_.version0 = streetFileVersion_ < 1;
    index_.archive = false;
    std::unique_ptr<IFile> file = std::make_unique<Win32File>();
    if (!file->Open(index_.path, 0, 1, 2, 2)) {
        file = std::make_unique<CSfsFile>();
        if (!archive || !file->Open(index_.path, 0, 1, 2, 2)) {
            Raise(kAddressErrorNoExStreet, kSeverityWarning);
            return;
        }
        index_.archive = true;
    }
    const uint32_t size = file->GetSize();
    // In this layout the blocks form a chain: code, one unused word, position of the next block. A
    // block at 0 with code 49 and next 120 stores offset 4 for 49, just behind the code; the block
    // at 120 then stores 124.
    if (index_.version0) {
        uint32_t position = 0;
        uint32_t code = 0;
        uint32_t unused = 0;
        uint32_t next = 0;
        while (ReadWord(*file, code)) {
            index_.offsets.emplace(static_cast<int32_t>(code), position + 4);
            if (!ReadWord(*file, unused) || !ReadWord(*file, next))
                break;
            // A chain that does not move forward would never end.
            if (next <= position || next >= size)
                break;
            position = next;
            if (file->Seek(static_cast<int32_t>(position), 0) != position)
                break;
        }
    } else {
        // Version 1 begins with the position of a table of code and offset pairs, which runs to
        // the end of the file; the offsets are stored as read.
        uint32_t start = 0;
        if (!ReadWord(*file, start) || file->Seek(static_cast<int32_t>(start), 0) != start)
            return;
        uint32_t code = 0;
        uint32_t offset = 0;
        while (ReadWord(*file, code) && ReadWord(*file, offset))
            index_.offsets.emplace(static_cast<int32_t>(code), offset);
    }
}

bool StreetIndexEngine::IsOpen()
{
    ReadLockGuard guard(lock_);
    return dataset_ && dataset_->IsRoadMap() && opened_;
}

bool StreetIndexEngine::HasGeoStreets()
{
    ReadLockGuard guard(lock_);
    return dataset_ && dataset_->IsRoadMap() && opened_ && tables_.HasGeographicStreets();
}

// The caller must hold the exclusive lock. Thread contexts are not touched here; the two raised
// counters make each one drop its lists and close its street file at its next Sync.
void StreetIndexEngine::CloseLocked()
{
    tables_.Close();
    capabilities_ = {};
    opened_ = false;
    lstreetUsable_ = false;
    index_.offsets.clear();
    ++resetGeneration_;
    ++openGeneration_;
}

// A second Close, or one after a failed Open, changes nothing: CloseLocked runs only while opened_
// is true.
void StreetIndexEngine::Close()
{
    WriteLockGuard guard(lock_);
    if (opened_ && dataset_ && dataset_->IsRoadMap())
        CloseLocked();
}

void StreetIndexEngine::ResetCache()
{
    WriteLockGuard guard(lock_);
    ++resetGeneration_;
    // The calling thread's list goes now; other threads' lists when they next search, since
    // their iterators may still be walking them.
    Context();
}

void StreetIndexEngine::GetCapabilities(AddressCapabilities& out) const
{
    out = capabilities_;
}

// Area 0 stands for the whole map. Without a data set the rectangle is returned as constructed.
GeoRect StreetIndexEngine::GetRegionRect(uint16_t area)
{
    GeoRect rect;
    if (!dataset_)
        return rect;
    if (area == 0)
        dataset_->GetBoundingRect(rect);
    else
        dataset_->GetAreaRect(rect, area);
    return rect;
}

GeoRect StreetIndexEngine::GetAreaRect(uint16_t code, const std::wstring& name, int32_t key)
{
    return tables_.GetPostalCodeRect(name, code, key);
}

std::vector<CountryEntryPtr> StreetIndexEngine::GetCountries(int32_t language)
{
    ReadLockGuard guard(lock_);
    return dataset_ ? ::GetCountries(*dataset_, this, language) : std::vector<CountryEntryPtr>();
}

std::vector<FederalStateEntryPtr> StreetIndexEngine::GetStates(uint16_t country, int32_t language)
{
    ReadLockGuard guard(lock_);
    return dataset_ ? GetFederalStates(*dataset_, country, language) : std::vector<FederalStateEntryPtr>();
}

CountryEntryPtr StreetIndexEngine::GetCountry(uint16_t number, int32_t language)
{
    ReadLockGuard guard(lock_);
    return dataset_ ? ::GetCountry(*dataset_, this, number, language) : CountryEntryPtr();
}

FederalStateEntryPtr StreetIndexEngine::GetState(uint16_t number, int32_t language)
{
    ReadLockGuard guard(lock_);
    return dataset_ ? GetFederalState(*dataset_, number, language) : FederalStateEntryPtr();
}

// Without a set the tables answer directly. With one, the set is cleared and handed to the
// next-character lookup, and relatedMode goes back to 0 so that a mode from an earlier street
// search does not reach elements made later.
PostalCodeIteratorPtr StreetIndexEngine::FindPostalCodes(const std::wstring& text, uint16_t country, CharSet256* set)
{
    ReadLockGuard guard(lock_);
    if (!set)
        return tables_.FindPostalCodes(text, country);
    set->Clear();
    Context().relatedMode = 0;
    return dataset_ ? NextCharactersFromTable(*dataset_, tables_, country, text, *set) : PostalCodeIteratorPtr();
}

FullPostalCodeIteratorPtr StreetIndexEngine::FindFullPostalCodes(const std::wstring& text, int16_t country,
                                                                 CharSet256* set)
{
    ReadLockGuard guard(lock_);
    if (!set)
        return tables_.FindFullPostalCodes(text, country);
    set->Clear();
    Context().relatedMode = 0;
    return dataset_ ? NextFullCharactersFromTable(*dataset_, tables_, country, text, *set)
                    : FullPostalCodeIteratorPtr();
}

AreaEntryPtr StreetIndexEngine::LookupArea(int32_t areaReference)
{
    ReadLockGuard guard(lock_);
    return dataset_ ? GetAreaByKey(*dataset_, areaReference) : AreaEntryPtr();
}

// An allocation failure is raised as an error and also shows as an empty pointer.
six::RefCntPtr<AddressDataReader> StreetIndexEngine::CreateAddressDataReader()
{
    six::RefCntPtr<AddressDataReader> reader(new (std::nothrow) AddressDataReader(folder_, dataset_));
    if (reader.IsEmpty())
        Raise(kAddressErrorAllocation, kSeverityError);
    return reader;
}

six::RefCntPtr<AddressDetailReader> StreetIndexEngine::CreateAddressDetailReader()
{
    six::RefCntPtr<AddressDetailReader> reader(new (std::nothrow) AddressDetailReader(folder_, &Context()));
    if (reader.IsEmpty())
        Raise(kAddressErrorAllocation, kSeverityError);
    return reader;
}

// Decodes one fixed-layout record into a CodeTableRecord; another record type, a closed table, a
// number past the end or records shorter than kRecordSize give false with the record unchanged.
bool StreetIndexEngine::ReadTableRecord(const TableFile& table, TableRecord& record, uint32_t recordNumber)
{
    auto* out = dynamic_cast<CodeTableRecord*>(&record);
    if (!out || !table.IsOpen() || recordNumber >= table.GetRecordCount() ||
        table.GetRecordSize() < TableCodeTable::kRecordSize)
        return false;
    const TableIterator it = table.IteratorAt(recordNumber);
    if (!it.IsValid())
        return false;
    const uint8_t* r = it.GetRecord();
    CodeRecord& f = out->fields;
    // Numbers are little-endian: code at byte 0, type code at 2, name at 4, id at 68, sub-code at
    // 72.
    f.code = static_cast<uint16_t>(r[0] | r[1] << 8);
    f.typeCode = static_cast<uint16_t>(r[2] | r[3] << 8);
    size_t length = 0;
    // A name that fills all 64 bytes has no terminator, so the length is limited as well as the
    // zero looked for.
    while (length < 64 && r[4 + length] != 0)
        ++length;
    f.name.assign(reinterpret_cast<const char*>(r + 4), length);
    f.id = r[68] | r[69] << 8 | r[70] << 16 | static_cast<uint32_t>(r[71]) << 24;
    f.subCode = static_cast<uint16_t>(r[72] | r[73] << 8);
    return true;
}

// The exclusive lock waits for calls that hold the shared one, so options do not change in the
// middle of a filter call. lock_ is taken before settings_, the same order as when MakeQuery reads
// the options under the shared lock.
void StreetIndexEngine::SetQueryOptions(const StreetQueryOptions& options)
{
    WriteLockGuard guard(lock_);
    std::lock_guard<std::mutex> settings(settings_);
    options_ = options;
}

// Takes only settings_, because MakeQuery and the filters call it while the shared lock is already
// held.
StreetQueryOptions StreetIndexEngine::GetQueryOptions()
{
    std::lock_guard<std::mutex> settings(settings_);
    return options_;
}

// Stores where CollectStreetCharacters and its siblings are to search, since those calls bring
// only the text. The name is cut to 15 characters.
void StreetIndexEngine::SetNextCharacterContext(const NextCharacterContext& context)
{
    std::lock_guard<std::mutex> settings(settings_);
    context_ = context;
    if (context_.name.size() > 15)
        context_.name.resize(15);
}

NextCharacterContext StreetIndexEngine::GetNextCharacterContext()
{
    std::lock_guard<std::mutex> settings(settings_);
    return context_;
}

bool StreetIndexEngine::CandidateFormat() const
{
    // The data sets here carry no format number of their own: they are all taken as new
    // enough for the candidate-list iterators.
    return true;
}

// Copies the current options into the query, so a later SetQueryOptions does not alter a search
// already built. Group searches pass detail as true, which sets basePartsOnly.
StreetQuery StreetIndexEngine::MakeQuery(int32_t kind, bool detail, const std::wstring& text)
{
    StreetQuery query;
    query.kind = kind;
    query.basePartsOnly = detail ? 1 : 0;
    query.filter = GetQueryOptions();
    query.text = text;
    return query;
}

// Prepares the context for one search and creates the iterator over it. A loadKey of 0 or more
// loads that area into the street file, -1 resets the file, and kKeepGroups leaves it alone. This
// matters to StreetGroup, which reads the file only while the loaded key equals its area code. An
// empty pointer means the allocation failed.
template <class Iterator, class Result>
six::RefCntPtr<StreetResultIterator<Result>> StreetIndexEngine::Run(StreetQuery& query, int32_t mode, int32_t loadKey,
                                                                    CharSet256* set)
{
    SearchContext& context = Context();
    context.relatedMode = mode;
    if (loadKey >= 0)
        context.Groups().LoadKey(static_cast<uint32_t>(loadKey));
    else if (loadKey == -1)
        context.Groups().Reset();
    return six::RefCntPtr<StreetResultIterator<Result>>(new (std::nothrow) Iterator(&context, query, set));
}

namespace {
// Group searches ask Run not to touch the groups file with this.
constexpr int32_t kKeepGroups = -2;

class RectIterator : public RectStreetNameIterator {
public:
    RectIterator(IStreetEngineState* engine, const StreetQuery& query, CharSet256*)
        : RectStreetNameIterator(engine, query)
    {}
};
} // namespace

StreetIteratorPtr StreetIndexEngine::FindStreetsInRect(const GeoRect& rect, const std::wstring& text, CharSet256* set)
{
    ReadLockGuard guard(lock_);
    StreetQuery q = MakeQuery(1, false, text);
    q.rect = DegreesToMicroDegrees(rect);
    if (!CandidateFormat())
        return Run<RectIterator, StreetElement>(q, 0, -1, set);
    return Run<StreetNameIterator, StreetElement>(q, 0, -1, set);
}

// A radius of zero or less gives an empty pointer. The query carries both a rectangle around the
// centre and the exact centre and radius.
StreetIteratorPtr StreetIndexEngine::FindStreetsAround(const GeoPoint& centre, int32_t radius, const std::wstring& text,
                                                       CharSet256* set)
{
    ReadLockGuard guard(lock_);
    if (radius <= 0)
        return {};
    StreetQuery q = MakeQuery(2, false, text);
    GeoRect rect;
    GeoRectAroundPoint(rect, centre, radius);
    q.rect = DegreesToMicroDegrees(rect);
    q.centre = centre;
    q.radius = radius;
    return Run<StreetNameIterator, StreetElement>(q, 0, -1, set);
}

StreetIteratorPtr StreetIndexEngine::FindStreetsAlongRoute(const std::vector<std::vector<GeoPoint>>* route,
                                                           int32_t corridor, const std::wstring& text, CharSet256* set)
{
    ReadLockGuard guard(lock_);
    if (!route || corridor <= 0)
        return {};
    StreetQuery q = MakeQuery(3, false, text);
    for (size_t part = 0; part < route->size(); ++part) {
        const std::vector<GeoPoint>& points = (*route)[part];
        // Each later part drops its first point, so parts A-B and B-C join to A-B-C without a
        // repeated B; an empty part must skip this, or begin() + 1 would pass the end.
        q.route.insert(q.route.end(), points.begin() + (part > 0 && !points.empty() ? 1 : 0), points.end());
    }
    if (q.route.empty())
        return {};
    // The bounding box of every route point, widened by the corridor: a route may run in any
    // direction and bend.
    float x1 = std::numeric_limits<float>::max(), y1 = x1;
    // Starting from the largest and lowest floats makes the first point set all four sides.
    float x2 = -x1, y2 = -x1;
    for (const GeoPoint& p : q.route) {
        float lon = 0, lat = 0;
        OffsetPositionByMetres(p.x, p.y, -corridor, -corridor, lon, lat);
        x1 = std::min(x1, lon);
        y1 = std::min(y1, lat);
        OffsetPositionByMetres(p.x, p.y, corridor, corridor, lon, lat);
        x2 = std::max(x2, lon);
        y2 = std::max(y2, lat);
    }
    q.rect = DegreesToMicroDegrees(GeoRect{x1, y1, x2, y2});
    q.corridor = corridor;
    return Run<StreetNameIterator, StreetElement>(q, 0, -1, set);
}

// A rectangle of four zeros counts as no area: the result is false, out is unchanged, and the area
// searches return an empty pointer.
bool StreetIndexEngine::RectOfArea(int32_t areaCode, IntRect& out)
{
    GeoRect rect;
    if (dataset_)
        dataset_->GetAreaRect(rect, areaCode);
    if (rect.x1 == 0 && rect.y1 == 0 && rect.x2 == 0 && rect.y2 == 0)
        return false;
    out = DegreesToMicroDegrees(rect);
    return true;
}

StreetIteratorPtr StreetIndexEngine::FindStreetsOfArea(int32_t areaCode, const std::wstring& text, CharSet256* set)
{
    ReadLockGuard guard(lock_);
    StreetQuery q = MakeQuery(4, false, text);
    if (!RectOfArea(areaCode, q.rect))
        return {};
    q.areaCode = areaCode;
    const int32_t mode = q.filter.noRelatedStreets ? 0 : 1;
    // A negative area code is sent to Run as -1, because passing -2 through would be read as
    // kKeepGroups.
    return Run<StreetNameIterator, StreetElement>(q, mode, areaCode >= 0 ? areaCode : -1, set);
}

// Always returns true: a point, a line or an inverted rectangle is inflated by 0.001 degrees so
// that the search has some extent to cover, and the callers ignore the result.
bool StreetIndexEngine::RectOfNamedArea(uint16_t code, const std::wstring& area, int32_t key, IntRect& out)
{
    GeoRect rect = GetAreaRect(code, area, key);
    if (rect.x2 <= rect.x1 || rect.y2 <= rect.y1)
        InflateRect(rect, GeoPoint{0.001f, 0.001f});
    out = DegreesToMicroDegrees(rect);
    return true;
}

StreetIteratorPtr StreetIndexEngine::FindStreetsOfNamedArea(uint16_t code, const std::wstring& area, int32_t key,
                                                            const std::wstring& text, CharSet256* set)
{
    ReadLockGuard guard(lock_);
    // Key -1 or -2 gives kind 5 and mode 2, any other key kind 6 and mode 3; the noRelatedStreets
    // option forces mode 0 for both.
    const int32_t kind = key == -1 || key == -2 ? 5 : 6;
    StreetQuery q = MakeQuery(kind, false, text);
    RectOfNamedArea(code, area, key, q.rect);
    q.attributeText = area;
    q.areaCode = key;
    const int32_t mode = q.filter.noRelatedStreets ? 0 : kind == 5 ? 2 : 3;
    return Run<StreetNameIterator, StreetElement>(q, mode, -1, set);
}

// Returns an empty pointer, not an iterator without results, when the code table is closed or
// holds no record of the code. The street file keeps its loaded key during this search.
StreetIteratorPtr StreetIndexEngine::FindStreetsOfCode(const std::wstring& text, uint16_t code, CharSet256* set)
{
    ReadLockGuard guard(lock_);
    SearchContext& context = Context();
    if (const ICodeTable* table = context.GetCodeTable()) {
        std::vector<CodeRecord> records;
        table->FindCode(code, records);
        if (records.empty())
            return {};
    } else {
        return {};
    }
    StreetQuery q = MakeQuery(7, false, text);
    q.code = code;
    q.subCode = q.filter.subCode;
    return Run<StreetNameIterator, StreetElement>(q, 0, kKeepGroups, set);
}

// Adds the type codes of records with this code, or of all records when code is 0. The set removes
// repeats, and out is not cleared first.
void StreetIndexEngine::GetCodeValues(std::set<uint16_t>& out, uint16_t code)
{
    ReadLockGuard guard(lock_);
    const TableFile& table = tables_.GetGlobalPois();
    if (!table.IsOpen())
        return;
    for (uint32_t n = 0; n < table.GetRecordCount(); ++n) {
        CodeTableRecord record;
        if (ReadTableRecord(table, record, n) && (code == 0 || record.fields.code == code))
            out.insert(record.fields.typeCode);
    }
}

// Refuses 0 and 0xFFFFFFFF as keys. The element takes the related-street mode of the thread's last
// search, so it has to be asked for before another search changes that mode.
StreetElementPtr StreetIndexEngine::GetStreetOfElement(uint32_t key, int32_t nameKind, int32_t groupKey)
{
    ReadLockGuard guard(lock_);
    if (key == 0 || key == 0xFFFFFFFFu)
        return {};
    SearchContext& context = Context();
    return StreetElementPtr(new (std::nothrow)
                                MapStreetElement(&context, key, nameKind, groupKey, context.relatedMode));
}

StreetElementPtr StreetIndexEngine::GetStreetOfObject(uint32_t id, const std::wstring& name, int32_t nameKind,
                                                      int32_t groupKey)
{
    ReadLockGuard guard(lock_);
    if (id == 0 || id == 0xFFFFFFFFu)
        return {};
    SearchContext& context = Context();
    return StreetElementPtr(new (std::nothrow)
                                MapStreetElement(&context, id, name, nameKind, groupKey, context.relatedMode));
}

// The group searches match the street searches in kind and rectangle but set basePartsOnly and
// yield StreetGroup objects.
GroupIteratorPtr StreetIndexEngine::FindGroupsInRect(const GeoRect& rect, const std::wstring& text, CharSet256* set)
{
    ReadLockGuard guard(lock_);
    if (!CandidateFormat())
        return {};
    StreetQuery q = MakeQuery(1, true, text);
    q.rect = DegreesToMicroDegrees(rect);
    return Run<StreetGroupIterator, StreetGroup>(q, 0, -1, set);
}

GroupIteratorPtr StreetIndexEngine::FindGroupsAround(const GeoPoint& centre, int32_t radius, const std::wstring& text,
                                                     CharSet256* set)
{
    ReadLockGuard guard(lock_);
    if (radius <= 0 || !CandidateFormat())
        return {};
    StreetQuery q = MakeQuery(2, true, text);
    GeoRect rect;
    GeoRectAroundPoint(rect, centre, radius);
    q.rect = DegreesToMicroDegrees(rect);
    q.centre = centre;
    q.radius = radius;
    return Run<StreetGroupIterator, StreetGroup>(q, 0, -1, set);
}

// Loading the area's key here is what lets the returned groups read their objects from the street
// file later; a search with another key in between sends them to the finder.
GroupIteratorPtr StreetIndexEngine::FindGroupsOfArea(int32_t areaCode, const std::wstring& text, CharSet256* set)
{
    ReadLockGuard guard(lock_);
    StreetQuery q = MakeQuery(4, true, text);
    if (!CandidateFormat() || !RectOfArea(areaCode, q.rect))
        return {};
    q.areaCode = areaCode;
    const int32_t mode = q.filter.noRelatedStreets ? 0 : 1;
    return Run<StreetGroupIterator, StreetGroup>(q, mode, areaCode >= 0 ? areaCode : -1, set);
}

GroupIteratorPtr StreetIndexEngine::FindGroupsOfNamedArea(uint16_t code, const std::wstring& area,
                                                          const std::wstring& text, int32_t key, CharSet256* set)
{
    ReadLockGuard guard(lock_);
    if (!CandidateFormat())
        return {};
    const int32_t kind = key == -1 || key == -2 ? 5 : 6;
    StreetQuery q = MakeQuery(kind, true, text);
    RectOfNamedArea(code, area, key, q.rect);
    q.attributeText = area;
    q.areaCode = key;
    const int32_t mode = q.filter.noRelatedStreets ? 0 : kind == 5 ? 2 : 3;
    // With key 4711 this is kind 6 and the street file loads 4711; with -1 it is kind 5 and the
    // file is reset.
    return Run<StreetGroupIterator, StreetGroup>(q, mode, kind == 6 && key >= 0 ? key : -1, set);
}

StreetGroupPtr StreetIndexEngine::MakeGroupWithLabel(const std::vector<uint32_t>& ids, const std::wstring& name,
                                                     const std::wstring& label, int32_t areaCode)
{
    ReadLockGuard guard(lock_);
    if (ids.empty())
        return {};
    // Bit 0 stands for an area code and bit 1 for a label, which gives the same values 1 to 3 as
    // the searches: area 4711 with a label is 3, a label alone 2.
    const int32_t mode = (areaCode != -1 ? 1 : 0) | (!label.empty() ? 2 : 0);
    return StreetGroupPtr(new (std::nothrow) StreetGroup(&Context(), name, ids, label, areaCode, mode));
}

StreetGroupPtr StreetIndexEngine::MakeGroup(const std::vector<uint32_t>& ids, const std::wstring& name,
                                            int32_t areaCode)
{
    ReadLockGuard guard(lock_);
    if (ids.empty())
        return {};
    // Mode 0, used without an area code, keeps StreetGroup from looking in the street file.
    return StreetGroupPtr(new (std::nothrow) StreetGroup(&Context(), name, ids, areaCode, areaCode != -1 ? 1 : 0));
}

// Fetches a street's crossings once, then filters the cached list for each new text. The street is
// identified by its key for a StreetElement and by its id list for a StreetGroup; a different
// street discards the cached crossings and house numbers together. Hits are appended to out and
// characters collected in next.
template <class Street>
void StreetIndexEngine::FilterCrossingsOf(std::vector<CrossingHitPtr>& out, const std::wstring& text, Street& street,
                                          CharSet256& next)
{
    SearchContext& c = Context();
    if constexpr (std::is_same_v<Street, StreetElement>) {
        const int64_t key = street.GetKey();
        if (key != c.filterKey) {
            c.ForgetFilter();
            c.filterKey = key;
        }
    } else {
        // GetIds may shorten a pending list of several ids, so the comparison uses the settled
        // list and the next call finds the same one.
        const std::vector<uint32_t>& ids = street.GetIds();
        // The second test catches a cache last filled for a StreetElement, whose filterKeys are
        // empty.
        if (ids != c.filterKeys || c.filterKey != -1) {
            c.ForgetFilter();
            c.filterKeys = ids;
        }
    }
    if (!c.itemsCached) {
        if constexpr (std::is_same_v<Street, StreetElement>)
            street.FindCrossings(c.items);
        else
            c.items = street.FindCrossings();
        c.itemsCached = true;
    }
    const StreetQueryOptions options = GetQueryOptions();
    NameMatcherSet matchers(text, options.mask, options.noUmlautForms == 0);
    matchers.Prepare();
    // One pass per match class puts all hits of class 0 before those of class 1 and so on, while
    // each class keeps the order of the cached list.
    for (int32_t k = 0; k < matchers.ClassCount(); ++k) {
        matchers.SelectClasses(k, k + 1);
        for (const CrossingHitPtr& item : c.items) {
            CharSet256 highlight;
            if (matchers.Match(Narrow(item->GetSecondName()).c_str(), highlight, &next) == k)
                out.push_back(item);
        }
    }
}

// Works as FilterCrossingsOf does, over house numbers, and shares its cache key, so switching
// between crossings and numbers of one street fetches neither again.
template <class Street>
void StreetIndexEngine::FilterNumbersOf(std::vector<std::wstring>& out, const std::wstring& text, Street& street,
                                        CharSet256& next)
{
    SearchContext& c = Context();
    if constexpr (std::is_same_v<Street, StreetElement>) {
        const int64_t key = street.GetKey();
        if (key != c.filterKey) {
            c.ForgetFilter();
            c.filterKey = key;
        }
    } else {
        const std::vector<uint32_t>& ids = street.GetIds();
        if (ids != c.filterKeys || c.filterKey != -1) {
            c.ForgetFilter();
            c.filterKeys = ids;
        }
    }
    if (!c.namesCached) {
        street.CollectHouseNumbers(c.names, kAnySpan);
        // Cut before the cache is marked as filled, so later texts search the same first 5000: of
        // 6200 numbers, the last 1200 never reach the matchers.
        if (c.names.size() > kMaxHouseNumbers)
            c.names.resize(kMaxHouseNumbers);
        c.namesCached = true;
    }
    const StreetQueryOptions options = GetQueryOptions();
    NameMatcherSet matchers(text, options.mask, options.noUmlautForms == 0);
    matchers.Prepare();
    for (int32_t k = 0; k < matchers.ClassCount(); ++k) {
        matchers.SelectClasses(k, k + 1);
        for (const std::wstring& number : c.names) {
            CharSet256 highlight;
            if (matchers.Match(Narrow(number).c_str(), highlight, &next) == k)
                out.push_back(number);
        }
    }
}

// Holds the shared lock for the template, which does not take it itself. The caller's set is
// optional and is overwritten, not merged; out is appended to.
void StreetIndexEngine::FilterCrossings(std::vector<CrossingHitPtr>& out, const std::wstring& text,
                                        StreetElement& street, CharSet256* set)
{
    ReadLockGuard guard(lock_);
    CharSet256 next;
    FilterCrossingsOf(out, text, street, next);
    if (set)
        *set = next;
}

void StreetIndexEngine::FilterHouseNumbers(std::vector<std::wstring>& out, const std::wstring& text,
                                           StreetElement& street, CharSet256* set)
{
    ReadLockGuard guard(lock_);
    CharSet256 next;
    FilterNumbersOf(out, text, street, next);
    if (set)
        *set = next;
}

// The cache recognises a group by its ids, so another group object with equal ids reuses the
// crossings already fetched.
void StreetIndexEngine::FilterGroupCrossings(std::vector<CrossingHitPtr>& out, const std::wstring& text,
                                             StreetGroup& group, CharSet256* set)
{
    ReadLockGuard guard(lock_);
    CharSet256 next;
    FilterCrossingsOf(out, text, group, next);
    if (set)
        *set = next;
}

void StreetIndexEngine::FilterGroupHouseNumbers(std::vector<std::wstring>& out, const std::wstring& text,
                                                StreetGroup& group, CharSet256* set)
{
    ReadLockGuard guard(lock_);
    CharSet256 next;
    FilterNumbersOf(out, text, group, next);
    if (set)
        *set = next;
}

// Returns the next characters as a sorted set of codes from 32 to 255, replacing the old content
// of chars; hits are still appended to out.
void StreetIndexEngine::CollectCrossingCharacters(std::vector<CrossingHitPtr>& out, const std::wstring& text,
                                                  StreetElement& street, std::set<uint16_t>& chars)
{
    ReadLockGuard guard(lock_);
    chars.clear();
    CharSet256 next;
    FilterCrossingsOf(out, text, street, next);
    CopyChars(next, chars);
}

void StreetIndexEngine::CollectGroupCrossingCharacters(std::vector<CrossingHitPtr>& out, const std::wstring& text,
                                                       StreetGroup& group, std::set<uint16_t>& chars)
{
    ReadLockGuard guard(lock_);
    chars.clear();
    CharSet256 next;
    FilterCrossingsOf(out, text, group, next);
    CopyChars(next, chars);
}

void StreetIndexEngine::CollectHouseNumberCharacters(std::vector<std::wstring>& out, const std::wstring& text,
                                                     StreetElement& street, std::set<uint16_t>& chars)
{
    ReadLockGuard guard(lock_);
    chars.clear();
    CharSet256 next;
    FilterNumbersOf(out, text, street, next);
    CopyChars(next, chars);
}

void StreetIndexEngine::CollectGroupHouseNumberCharacters(std::vector<std::wstring>& out, const std::wstring& text,
                                                          StreetGroup& group, std::set<uint16_t>& chars)
{
    ReadLockGuard guard(lock_);
    chars.clear();
    CharSet256 next;
    FilterNumbersOf(out, text, group, next);
    CopyChars(next, chars);
}

// Runs the search chosen by SetNextCharacterContext and reports its next characters. The shared
// lock is not taken here, because the Find method takes it itself.
StreetIteratorPtr StreetIndexEngine::CollectStreetCharacters(const std::wstring& text, std::set<uint16_t>& chars)
{
    chars.clear();
    CharSet256 next;
    const NextCharacterContext c = GetNextCharacterContext();
    StreetIteratorPtr it;
    // A mode other than 1 to 4 runs no search: the iterator is empty and chars stays cleared.
    switch (c.mode) {
    case 1:
        it = FindStreetsOfArea(c.key, text, &next);
        break;
    case 2:
        it = FindStreetsOfNamedArea(static_cast<uint16_t>(c.code), c.name, c.key, text, &next);
        break;
    case 3:
        it = FindStreetsInRect(c.rect, text, &next);
        break;
    case 4:
        it = FindStreetsAround(c.centre, c.radius, text, &next);
        break;
    default:
        break;
    }
    CopyChars(next, chars);
    return it;
}

// The group counterpart of CollectStreetCharacters, with the same modes; FindGroupsOfNamedArea
// takes the text before the key, unlike its street form.
GroupIteratorPtr StreetIndexEngine::CollectGroupCharacters(const std::wstring& text, std::set<uint16_t>& chars)
{
    chars.clear();
    CharSet256 next;
    const NextCharacterContext c = GetNextCharacterContext();
    GroupIteratorPtr it;
    switch (c.mode) {
    case 1:
        it = FindGroupsOfArea(c.key, text, &next);
        break;
    case 2:
        it = FindGroupsOfNamedArea(static_cast<uint16_t>(c.code), c.name, text, c.key, &next);
        break;
    case 3:
        it = FindGroupsInRect(c.rect, text, &next);
        break;
    case 4:
        it = FindGroupsAround(c.centre, c.radius, text, &next);
        break;
    default:
        break;
    }
    CopyChars(next, chars);
    return it;
}

// Uses only the code of the stored context; its mode plays no part.
StreetIteratorPtr StreetIndexEngine::CollectCodeCharacters(const std::wstring& text, std::set<uint16_t>& chars)
{
    chars.clear();
    CharSet256 next;
    StreetIteratorPtr it = FindStreetsOfCode(text, static_cast<uint16_t>(GetNextCharacterContext().code), &next);
    CopyChars(next, chars);
    return it;
}

// The stored code serves as the country number here, cut to 16 bits.
PostalCodeIteratorPtr StreetIndexEngine::CollectPostalCodeCharacters(const std::wstring& text,
                                                                     std::set<uint16_t>& chars)
{
    chars.clear();
    CharSet256 next;
    PostalCodeIteratorPtr it = FindPostalCodes(text, static_cast<uint16_t>(GetNextCharacterContext().code), &next);
    CopyChars(next, chars);
    return it;
}

// Here the stored code is cast to a signed 16-bit country, so 65535 would arrive as -1.
FullPostalCodeIteratorPtr StreetIndexEngine::CollectFullPostalCodeCharacters(const std::wstring& text,
                                                                             std::set<uint16_t>& chars)
{
    chars.clear();
    CharSet256 next;
    FullPostalCodeIteratorPtr it =
        FindFullPostalCodes(text, static_cast<int16_t>(GetNextCharacterContext().code), &next);
    CopyChars(next, chars);
    return it;
}
