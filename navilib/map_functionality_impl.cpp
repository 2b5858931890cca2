/*
 * Switches the open map and serves what depends on it: the drawer, version, bounds, POI categories
 * and overmaps. SelectMap drives a switch: it finds the path in the server's list, unloads the old
 * map, opens the new one and reads its version, with the host told before and after. The server is
 * reached through host_, so once DetachHost has run no map counts as open. lock_ covers drawer_,
 * version_ and categories_; hostLock_ covers host_. Overmaps go their own way: GetOvermapTypes
 * finds them on disk, RegisterOvermapType adds them to the drawer and to the category catalogue.
 */
#include "navilib/map_functionality_impl.h"

#include <algorithm>
#include <cwchar>

#include "base/datasets_impl.h"
#include "base/ini_file.h"
#include "base/services/app_functionality.h"
#include "base/sha1.h"
#include "base/sfs.h"
#include "base/system.h"
#include "mapdata/map_dataset.h"
#include "mapdata/map_info.h"
#include "mapdata/retrieval_engine.h"
#include "mapstyle/map_drawer_factory.h"
#include "platform/file.h"
#include "platform/text.h"
#include "poi/place_result_items.h"
#include "poi/poi_category_table.h"

namespace {

// A map may be a folder or a single archive file, so either kind counts.
bool PathExists(const std::wstring& path)
{
    return plat::FolderExists(path) || plat::FileExists(path);
}

} // namespace

MapFunctionality::MapFunctionality(const six::IntfPtr<IComponentContext>& context, IMapFunctionalityHost* host,
                                   uint32_t budgetKB, const std::wstring& naviLibIniPath,
                                   const std::wstring& spgpsIniPath, CategoryMaker makeCategories)
    : BasicComp(context), host_(host), makeCategories_(std::move(makeCategories))
{
    ListenerList::Create(mapChanged_);
    ListenerList::Create(mapImported_);
    ListenerList::Create(archiveError_);
    // The callback gets this object as its context and notifies archiveError_, so that list is
    // created first and the destructor unhooks the callback before deleting it.
    SFS_SetReadErrorCallback(&MapFunctionality::OnReadError, this);
    datasets_ = CreateDatasets(naviLibIniPath, spgpsIniPath);
    cache_ = MapFileCache::Create(budgetKB);
    if (datasets_)
        datasets_->SetUserValue(0);
}

// CloseMap comes first because unloading still notifies mapChanged_ and needs the drawer. If the
// host is already detached there is no server, so the unload does nothing and only the drawer is
// dropped.
MapFunctionality::~MapFunctionality()
{
    CloseMap();
    SFS_SetReadErrorCallback(nullptr, nullptr);
    {
        MutexGuard guard(lock_);
        version_.clear();
        categories_.Reset();
        drawer_.Reset();
    }
    datasets_.Reset();
    cache_.Reset();
    ListenerList::Delete(mapChanged_);
    ListenerList::Delete(mapImported_);
    ListenerList::Delete(archiveError_);
}

void MapFunctionality::OnReadError(void* self, int32_t code)
{
    auto* maps = static_cast<MapFunctionality*>(self);
    if (maps && maps->archiveError_.list) {
        // This lock is local to the call, so it keeps no other thread out. Listeners get the
        // address of the local code, which is valid only until this method returns.
        ILock inert;
        ListenerList::Notify(maps->archiveError_.list, &code, inert);
    }
}

// From here on Server() returns empty: SelectMap fails with 1, GetMapList gives -1 and UnloadMap
// returns at once.
void MapFunctionality::DetachHost()
{
    MutexGuard guard(hostLock_);
    host_ = nullptr;
}

// Returns a counted reference, so the caller can go on using the server after hostLock_ is
// released.
six::RefCntPtr<Onboard::IOnboardServer> MapFunctionality::Server()
{
    MutexGuard guard(hostLock_);
    return host_ ? host_->GetOnboardServer() : six::RefCntPtr<Onboard::IOnboardServer>();
}

// The new drawer is built before lock_ is taken, so readers wait only for the swap. It is also the
// way back after CloseMap, which leaves drawer_ empty.
void MapFunctionality::Refresh()
{
    six::RefCntPtr<MapDrawer::IMapDrawer> drawer = CreateMapDrawer(cache_);
    MutexGuard guard(lock_);
    drawer_ = drawer;
}

six::IntfPtr<MapDrawer::IMapDrawer> MapFunctionality::GetMapDrawer()
{
    MutexGuard guard(lock_);
    return drawer_ ? six::IntfPtr<MapDrawer::IMapDrawer>(drawer_) : six::IntfPtr<MapDrawer::IMapDrawer>();
}

// Returns -1 without a server. Otherwise the maps still present on disk are appended; out is not
// cleared and the result is its whole size: 2 entries before and 3 maps found give 5.
int32_t MapFunctionality::GetMapList(std::vector<std::wstring>& out)
{
    six::RefCntPtr<Onboard::IOnboardServer> server = Server();
    if (!server)
        return -1;
    std::shared_ptr<DatabaseList> list;
    server->GetDatabaseList(list, true);
    if (list) {
        for (const auto& entry : *list)
            if (entry && PathExists(entry->GetPath()))
                out.push_back(entry->GetPath());
    }
    return static_cast<int32_t>(out.size());
}

int32_t MapFunctionality::GetMapList(int32_t /*filter*/, std::vector<MapListEntry>& out)
{
    std::vector<std::wstring> maps;
    if (GetMapList(maps) < 0)
        return -1;
    for (std::wstring& path : maps)
        out.push_back(MapListEntry{0, std::move(path)});
    return static_cast<int32_t>(out.size());
}

bool MapFunctionality::RemoveMapListEntry(const MapListEntry& /*entry*/)
{
    return false;
}

// The open check comes first so that a data path datasets_ may still hold is not reported while no
// map is open.
std::wstring MapFunctionality::GetCurrentMapFolder()
{
    if (!IsMapOpen(nullptr) || !datasets_ || !datasets_->GetDataPath())
        return {};
    return datasets_->GetDataPath();
}

void MapFunctionality::GetMapRect(GeoRect& out)
{
    // Reset first, so without a server or an engine the caller gets the default rectangle and not
    // its old values.
    out = GeoRect{};
    six::RefCntPtr<Onboard::IOnboardServer> server = Server();
    if (!server)
        return;
    six::IntfPtr<IRetrievalEngine> engine;
    server->GetRetrievalEngine(engine);
    if (engine)
        engine->GetBoundingRect(out);
}

std::wstring MapFunctionality::GetMapVersion()
{
    MutexGuard guard(lock_);
    return version_;
}

// Compares the dotted parts as numbers, left to right, until they differ or one text ends. "6.10"
// is newer than "6.2.12", since 10 > 2 in the second part, though a text comparison would say
// otherwise. "6.2" against "6.2.12" ends equal after the second part and gives false. An empty a
// is never newer.
bool MapFunctionality::IsVersionNewer(const std::wstring& a, const std::wstring& b)
{
    if (a.empty())
        return false;
    size_t pa = 0;
    size_t pb = 0;
    long na = 0;
    long nb = 0;
    const auto take = [](const std::wstring& text, size_t& pos) {
        long value = 0;
        // The bound ends a part after at most nine significant digits, so the value stays below
        // 1000000000 and fits a 32-bit long. The rest of the part, digits or letters, is skipped
        // up to the next dot: "2b" counts as 2.
        while (pos < text.size() && text[pos] >= L'0' && text[pos] <= L'9' && value < 100000000)
            value = value * 10 + (text[pos++] - L'0');
        const size_t dot = text.find(L'.', pos);
        pos = dot == std::wstring::npos ? text.size() : dot + 1;
        return value;
    };
    do {
        na = take(a, pa);
        nb = take(b, pb);
    } while (na == nb && pa < a.size() && pb < b.size());
    return na > nb;
}

bool MapFunctionality::IsMapVersionNewerThan(const std::wstring& other)
{
    return IsVersionNewer(GetMapVersion(), other);
}

// The caller must hold lock_. A null path asks whether any map is open; otherwise the path must
// equal the current data path apart from case.
bool MapFunctionality::IsOpenLocked(const wchar_t* path)
{
    if (!drawer_ || !drawer_->IsOpen())
        return false;
    if (!path)
        return true;
    const wchar_t* current = datasets_ ? datasets_->GetDataPath() : nullptr;
    return current && plat::CompareNoCase(path, current) == 0;
}

bool MapFunctionality::IsMapOpen(const wchar_t* path)
{
    // Server() takes and releases hostLock_ before lock_ is taken below, so the two locks are not
    // held together here.
    if (!Server())
        return false;
    MutexGuard guard(lock_);
    return IsOpenLocked(path);
}

// Returns 0 when the map is open, also if it was open already, and 1 on failure. The path is
// looked up and checked on disk before anything is unloaded, so an unknown path leaves the current
// map as it is.
int32_t MapFunctionality::SelectMap(const std::wstring& path)
{
    if (IsMapOpen(path.c_str()))
        return 0;
    six::RefCntPtr<Onboard::IOnboardServer> server = Server();
    if (!server)
        return 1;
    std::shared_ptr<DatabaseList> list;
    server->GetDatabaseList(list, false);
    std::wstring found;
    if (list) {
        for (const auto& entry : *list) {
            if (entry && plat::CompareNoCase(entry->GetPath(), path) == 0) {
                // The server's own spelling is kept, since the match ignores case, and it is what
                // Open and ImportMap receive.
                found = entry->GetPath();
                break;
            }
        }
    }
    if (found.empty() || !PathExists(path))
        return 1;
    if (IsMapOpen(nullptr))
        UnloadMap();
    // A map that does not open leaves the previous one unloaded and the components suspended.
    if (!server->Open(found.c_str()))
        return 1;
    {
        // The lock is held during the call, so DetachHost cannot return while the host is still
        // being called.
        MutexGuard guard(hostLock_);
        if (host_)
            host_->OnAfterMapChange();
    }
    ImportMap(found);
    return 0;
}

// The order matters: the host and then the mapChanged_ listeners hear of the change while drawer
// and server still have their data, and only then are the two closed, the drawer first. drawer_
// itself stays set, closed, unlike after CloseMap.
void MapFunctionality::UnloadMap()
{
    six::RefCntPtr<Onboard::IOnboardServer> server = Server();
    if (!server)
        return;
    {
        MutexGuard guard(hostLock_);
        if (host_)
            host_->OnBeforeMapChange();
    }
    NotifyListeners(mapChanged_);
    six::RefCntPtr<MapDrawer::IMapDrawer> drawer;
    {
        MutexGuard guard(lock_);
        version_.clear();
        // Copied out so that Close runs without lock_; the counted reference keeps the drawer
        // alive even if Refresh swaps it meanwhile.
        drawer = drawer_;
    }
    if (drawer)
        drawer->Close();
    server->Close();
}

void MapFunctionality::CloseMap()
{
    UnloadMap();
    MutexGuard guard(lock_);
    drawer_.Reset();
}

void MapFunctionality::ImportMap(const std::wstring& folder)
{
    std::wstring base = folder;
    // Strips all trailing separators, so "maps\\eu\\" and "maps\\eu" both lead to
    // "maps\\eu\\MapInfo.txt".
    while (!base.empty() && (base.back() == L'\\' || base.back() == L'/'))
        base.pop_back();
    const std::wstring info = base + L"\\MapInfo.txt";
    SfsArchiveSet archives;
    // A map archive is read through its mount; a map folder's own file is read as it lies.
    if (archives.Mount(folder) || plat::FileExists(info)) {
        std::wstring version;
        // Must be read before UnmountAll, as the file of an archive is reachable only while it is
        // mounted. A missing key gives an empty version.
        IniGetStringEx(version, L"MapImport", L"Version", info, L"", true);
        archives.UnmountAll();
        MutexGuard guard(lock_);
        version_ = version;
    }
    const std::wstring version = GetMapVersion();
    DebugTrace(L"Map Version: %ls", version.c_str());
    // The comparison only picks the trace text; nothing else here depends on it.
    DebugTrace(IsMapVersionNewerThan(L"6.2.12") ? " (new map)\n" : " (old map)\n");
    // The payload is a pointer to the caller's string, so a listener that needs the path later has
    // to copy it.
    const std::wstring* imported = &folder;
    NotifyListeners(mapImported_, imported);
}

// Made at the first call and then shared. lock_ is held while it is made, so two threads cannot
// each make one. If the maker returns nothing, the next call tries again.
six::RefCntPtr<IPoiCategoryTable> MapFunctionality::GetPoiCategories()
{
    MutexGuard guard(lock_);
    if (!categories_ && makeCategories_)
        categories_ = makeCategories_(GetContext());
    return categories_;
}

// Finds the category item first, then looks up its map key in the table. A category or subcategory
// stands for itself; a POI leads to its category through GetNext. Other types, and a table that is
// not a POICategoryTable, give an empty result.
six::RefCntPtr<MapFileEntry> MapFunctionality::GetPoiCategory(const ResultItemPtr& item)
{
    six::RefCntPtr<IPoiCategoryTable> table = GetPoiCategories();
    auto* catalogue = dynamic_cast<POICategoryTable*>(table.Get());
    if (!catalogue || !item)
        return {};
    ResultItemPtr category;
    switch (item->GetType()) {
    case kResultPoiCategory:
    case kResultPoiSubcategory:
        category = item;
        break;
    case kResultPoi: {
        // Only a POI of an overmap (its type code carries bit 0x800) has a category entry of
        // its own data set; a base map POI has none.
        auto* poi = dynamic_cast<ResultItemKind15*>(AsResultItemImpl(item));
        // -1 needs its own test: all its bits are set, so it would pass the check for 0x800. A
        // type of 0x805 passes, 0x005 does not.
        if (!poi || poi->GetPoiType() == -1 || (poi->GetPoiType() & 0x800) == 0)
            return {};
        category = item->GetNext();
        break;
    }
    default:
        return {};
    }
    auto* kind13 = dynamic_cast<ResultItemKind13*>(AsResultItemImpl(category));
    if (!kind13)
        return {};
    return catalogue->GetMap(static_cast<uint32_t>(kind13->GetObjectKey().GetIds().mapKey));
}

// Swaps the extension: "fuel.ovm" becomes "fuel.cat". A path without a dot gives an empty string.
std::wstring PoiOvermapType::GetCategoryFile() const
{
    const size_t dot = path_.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : path_.substr(0, dot + 1) + L"cat";
}

// The id is made of the first four bytes of the SHA-1 over the start of the file, lowest byte
// first: 01 02 03 04 gives 0x04030201.
uint32_t ComputeFileId(IFile& file, uint32_t limit)
{
    Sha1 sha;
    uint8_t block[512];
    uint32_t total = 0;
    // The limit is tested before each read, so the hash may run past it: with 2048 and full blocks
    // of 512, a fifth block is read at total 2048 and 2560 bytes are hashed. Changing this changes
    // the ids.
    while (total <= limit) {
        const uint32_t n = file.Read(block, sizeof(block));
        if (n == 0 || n > sizeof(block))
            break;
        sha.Update(block, n);
        total += n;
    }
    uint8_t digest[20] = {};
    sha.Final(digest);
    uint32_t id =
        uint32_t(digest[0]) | uint32_t(digest[1]) << 8 | uint32_t(digest[2]) << 16 | uint32_t(digest[3]) << 24;
    // 0 is kept free because GetOvermapTypes and GetRegisteredOvermapTypes take it for "no id";
    // the highest value is moved down by one as well.
    if (id == 0)
        id = 1;
    else if (id == 0xFFFFFFFFu)
        id = 0xFFFFFFFEu;
    return id;
}

// Each subfolder X counts as a package if X\\X.ovm mounts and an id can be made from its first
// .dat file. Found types are appended to out without registering them, and the result is the size
// of out. Returns -1 without a context.
int32_t MapFunctionality::GetOvermapTypes(const wchar_t* folder, std::vector<PoiOvermapTypePtr>& out)
{
    if (!GetContext())
        return -1;
    std::wstring base;
    if (folder) {
        base = folder;
        if (!base.empty() && (base.back() == L'/' || base.back() == L'\\'))
            base.pop_back();
    } else {
        std::shared_ptr<IAppFunctionality> app = GetContext()->GetAppFunctionality();
        // No separator is added here, so the program folder has to end with one.
        base = (app ? app->GetProgramFolder() : std::wstring()) + L"poi";
    }
    for (const plat::FindEntry& entry : plat::FindFiles(base + L"\\*")) {
        if (!(entry.attributes & plat::kAttrDirectory) || entry.name == L"." || entry.name == L"..")
            continue;
        const std::wstring package = base + L"\\" + entry.name;
        const std::wstring archive = package + L"\\" + entry.name + L".ovm";
        SfsArchiveSet set;
        if (!set.Mount(archive))
            continue;
        // The mount makes the archive's files readable under the package folder, so type and
        // content id are both read before UnmountAll.
        const int32_t type = ReadPoiOvermapType(package + L"\\MapInfo.txt");
        uint32_t contentId = 0;
        std::vector<std::wstring> names;
        if (ListArchiveFolder(archive, names)) {
            for (const std::wstring& name : names) {
                if (name.size() <= 4 || plat::CompareNoCase(name.substr(name.size() - 4), L".dat") != 0)
                    continue;
                CSfsFile file;
                if (file.Open(package + L"\\" + name, 0, 1, 2, 2)) {
                    contentId = ComputeFileId(file, 2048);
                    file.Close();
                }
                // Only the first .dat file listed is tried. If it does not open, the id stays 0
                // and the package is left out.
                break;
            }
        }
        set.UnmountAll();
        if (contentId == 0)
            continue;
        if (PoiOvermapTypePtr made{new (std::nothrow) PoiOvermapType(archive, contentId, type)})
            out.push_back(made);
    }
    return static_cast<int32_t>(out.size());
}

namespace {

// An empty table gives null. The pointer refers to the table's own object, so callers keep their
// reference to the table for as long as they use it.
IOvermapCatalogue* CatalogueOf(const six::RefCntPtr<IPoiCategoryTable>& table)
{
    return dynamic_cast<IOvermapCatalogue*>(table.Get());
}

} // namespace

// The drawer comes first: a type enters the catalogue only once the drawer has given it an index.
// A content id already in the catalogue is refused before the drawer is touched.
bool MapFunctionality::RegisterOvermapType(const PoiOvermapTypePtr& type)
{
    six::RefCntPtr<IPoiCategoryTable> table = GetPoiCategories();
    IOvermapCatalogue* catalogue = CatalogueOf(table);
    six::RefCntPtr<MapDrawer::IMapDrawer> drawer;
    {
        MutexGuard guard(lock_);
        drawer = drawer_;
    }
    if (!drawer || !type || !catalogue || catalogue->HasContentId(type->GetContentId()))
        return false;
    // Opening the package's data set must not change what the open map's users read.
    const uint32_t databaseValue = GetMapDatabaseValue();
    const int32_t index = drawer->AddOvermap(type->GetPath());
    if (GetMapDatabaseValue() != databaseValue)
        MapDataset::RestoreDatasetStamp(databaseValue);
    // A negative index or one from kUnregistered upwards counts as failure, so a real index is
    // never mistaken for the marker.
    const uint16_t id = index < 0 || index >= PoiOvermapType::kUnregistered ? PoiOvermapType::kUnregistered
                                                                            : static_cast<uint16_t>(index);
    type->SetMapDrawerId(id);
    if (id == PoiOvermapType::kUnregistered)
        return false;
    catalogue->AddOvermapType(type);
    return true;
}

uint32_t MapFunctionality::GetMapDatabaseValue()
{
    return MapDataset::GetDatasetStamp();
}

// Refused types do not stop the loop; the result counts only those added by this call.
int32_t MapFunctionality::RegisterOvermapTypes(const std::vector<PoiOvermapTypePtr>& types)
{
    int32_t count = 0;
    for (const PoiOvermapTypePtr& type : types)
        count += RegisterOvermapType(type) ? 1 : 0;
    return count;
}

// Returns true whenever there is a drawer and a type, even if the type was not registered, so the
// count of UnregisterOvermapTypes is not proof of earlier registration.
bool MapFunctionality::UnregisterOvermapType(const PoiOvermapTypePtr& type)
{
    six::RefCntPtr<MapDrawer::IMapDrawer> drawer;
    {
        MutexGuard guard(lock_);
        drawer = drawer_;
    }
    if (!drawer || !type)
        return false;
    drawer->RemoveOvermapByPath(type->GetPath());
    six::RefCntPtr<IPoiCategoryTable> table = GetPoiCategories();
    if (IOvermapCatalogue* catalogue = CatalogueOf(table))
        catalogue->RemoveOvermapType(type);
    // Resetting the id keeps the type from pointing at a drawer index it no longer owns.
    type->SetMapDrawerId(PoiOvermapType::kUnregistered);
    return true;
}

int32_t MapFunctionality::UnregisterOvermapTypes(const std::vector<PoiOvermapTypePtr>& types)
{
    int32_t count = 0;
    for (const PoiOvermapTypePtr& type : types)
        count += UnregisterOvermapType(type) ? 1 : 0;
    return count;
}

// Unlike the other lists, out is cleared first. Entries without a content id are dropped, and the
// rest are sorted by it, so the order does not depend on the order of registration.
int32_t MapFunctionality::GetRegisteredOvermapTypes(std::vector<PoiOvermapTypePtr>& out)
{
    out.clear();
    six::RefCntPtr<IPoiCategoryTable> table = GetPoiCategories();
    IOvermapCatalogue* catalogue = CatalogueOf(table);
    if (!catalogue)
        return 0;
    std::vector<PoiOvermapTypePtr> all;
    catalogue->GetOvermapTypes(all);
    for (const PoiOvermapTypePtr& type : all)
        if (type && type->GetContentId() != 0)
            out.push_back(type);
    std::stable_sort(out.begin(), out.end(), [](const PoiOvermapTypePtr& a, const PoiOvermapTypePtr& b) {
        return a->GetContentId() < b->GetContentId();
    });
    return static_cast<int32_t>(out.size());
}
