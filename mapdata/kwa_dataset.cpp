/*
 * Opens a routing data set from a description file or a single map archive and shares out cache
 * memory among its levels. Open finds the description and mounts archives, reads the general
 * settings, opens the lookup tables, builds the levels from the highest down and last sizes the
 * traffic tables. Destruction closes the open files before it unmounts the archives.
 * OpenKwaDataset is the entry point that filters by extension and drops a dataset whose Open
 * failed.
 */
#include "mapdata/kwa_dataset.h"
#include "mapdata/table_field_list.h"

#include <algorithm>
#include <atomic>

#include "base/file_finder.h"
#include "base/file_manifest.h"
#include "base/ini_file.h"
#include "base/path_functions.h"
#include "mapdata/kwa_level_in_memory.h"
#include "platform/memory.h"

namespace {

std::atomic<uint32_t> g_cacheSizeKb{KwaDataset::kCacheMinKb};

// The folder must already end in a separator. A value with a backslash anywhere is taken as a path
// of its own: with folder m\, a.tab becomes m\a.tab, while x\a.tab stays as it is.
std::wstring FolderPrefixed(const std::wstring& value, const std::wstring& folder)
{
    return value.find(L'\\') == std::wstring::npos ? folder + value : value;
}

std::wstring ReadText(const std::wstring& section, const std::wstring& key, const std::wstring& path, bool archive)
{
    std::wstring out;
    IniGetStringEx(out, section, key, path, L"", archive);
    return out;
}

} // namespace

KwaRetrievalAdapter::KwaRetrievalAdapter(KwaDataset& dataset, std::shared_ptr<KwaMapLinks> engine)
    : dataset_(&dataset), engine_(std::move(engine))
{}

uint32_t KwaRetrievalAdapter::FirstMapLink(uint32_t linkId)
{
    return dataset_ ? dataset_->FirstMapLink(linkId) : linkId;
}

bool KwaRetrievalAdapter::GetLinkGeometry(uint32_t mapLinkId, std::vector<GeoPoint>& points)
{
    return engine_ && engine_->GetLinkGeometry(mapLinkId, points);
}

KwaDataset::KwaDataset()
{
    currentRoute_.items.reserve(1024);
}

KwaDataset::~KwaDataset()
{
    CloseLevels();
    // The adapter is reference counted and holds a bare pointer to this dataset, so it is detached
    // in case another owner keeps it longer.
    if (engineAdapter_)
        engineAdapter_->Detach();
    // an archive with a member still open refuses to unmount: close every member first
    if (c2kwaFile_)
        c2kwaFile_->Close();
    o2sTable_.Close();
    s2oTable_.Close();
    archives_.UnmountAll();
}

void KwaDataset::CloseLevels()
{
    for (auto& level : levels_)
        level.reset();
}

uint32_t KwaDataset::GetCacheSizeKb()
{
    return g_cacheSizeKb.load();
}

uint32_t KwaDataset::ComputeCacheSizeKb(uint32_t percent)
{
    // 64-bit: kilobytes times percent passes 32 bits on machines with a few dozen GB free
    const uint64_t kb = plat::AvailableMemoryBytes() / 1024 * percent / 100;
    return uint32_t(std::clamp<uint64_t>(kb, kCacheMinKb, kCacheMaxKb));
}

bool KwaDataset::OpenTable(TableFile& table, const std::wstring& value, const std::wstring& folder, bool archives)
{
    const std::wstring path = FolderPrefixed(value, folder);
    return archives ? table.Open(path) : table.OpenDirect(path);
}

// Returns true only when the tables the description names and all its levels are open. After a
// failure the parts opened so far stay as they are until the destructor closes them.
bool KwaDataset::Open(const std::wstring& path, std::shared_ptr<KwaMapLinks> engine)
{
    CloseLevels();
    // The program's own path mixes separators ("\Maps\Town/kwa\Town.rd"): the folder ends
    // at the last of either kind.
    const size_t slash = path.find_last_of(L"\\/");
    std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
    std::wstring description = path;
    int32_t archiveMode = 0;

    if (IsMapFile(path, false)) {
        if (CheckArchiveManifest(path) == ManifestCheck::kDamaged) {
            RaiseRoutingDataError(kRoutingErrorDamaged);
            return false;
        }
        if (!archives_.Mount(path)) {
            RaiseRoutingDataError(kRoutingErrorArchive);
            return false;
        }
        std::vector<std::wstring> names;
        if (!ListArchiveFolder(&archives_, path, names)) {
            RaiseRoutingDataError(kRoutingErrorArchive);
            return false;
        }
        // Finds the first listed name that contains the part, case-sensitively. The pointer leads
        // into names, so it is good only while that list is unchanged.
        auto entry = [&](const wchar_t* part) -> const std::wstring* {
            for (const std::wstring& name : names)
                if (name.find(part) != std::wstring::npos)
                    return &name;
            return nullptr;
        };
        const std::wstring* info = entry(L"MapInfo.txt");
        if (!info) {
            RaiseRoutingDataError(kRoutingErrorDescription);
            return false;
        }
        // Only the last part of the listed name is kept and put under the archive's own folder:
        // data\MapInfo.txt listed in m\Town.map is read as m\MapInfo.txt.
        const size_t infoSlash = info->rfind(L'\\');
        const std::wstring infoPath =
            folder + L"\\" + (infoSlash == std::wstring::npos ? *info : info->substr(infoSlash + 1));
        const std::wstring version = ReadText(L"KWAImport", L"Version", infoPath, true);
        if (version.empty()) {
            RaiseRoutingDataError(kRoutingErrorDescription);
            return false;
        }
        const size_t dot = version.find(L'.');
        // The major number is compared as text, so 6.10 passes, while 06.1 and a bare 6 without a
        // dot are refused.
        if (dot == std::wstring::npos || (version.substr(0, dot) != L"6" && version.substr(0, dot) != L"5")) {
            RaiseRoutingDataError(kRoutingErrorVersion);
            return false;
        }
        if (!ReadText(L"KWAImport", L"Project", infoPath, true).empty()) {
            RaiseRoutingDataError(kRoutingErrorProject);
            return false;
        }
        const std::wstring* rd = entry(L".rd");
        if (!rd) {
            RaiseRoutingDataError(kRoutingErrorDescription);
            return false;
        }
        description = folder + L"\\" + *rd;
        archiveMode = 1;
    } else {
        if (CheckDataSetManifest(folder) == ManifestCheck::kDamaged) {
            RaiseRoutingDataError(kRoutingErrorDamaged);
            return false;
        }
        // Any value but 0 mounts the archives of the folder, but only 1 makes the tables and
        // levels open through them.
        archiveMode = IniGetIntEx(L"General", L"Sfs", description, 0, false);
        if (archiveMode != 0) {
            archives_.UnmountAll();
            for (CFileFinder finder(folder, L"*.sfs", false); finder.HasMatch(); finder.Next())
                if (!finder.IsDirectory())
                    archives_.Mount(folder + L"\\" + finder.GetName());
        }
    }
    // An Sfs value of 1 also sets archiveMode to 1, yet there the description is a plain file;
    // only a map archive has it inside.
    const bool viaArchive = archiveMode == 1 && IsMapFile(path, false);
    auto getInt = [&](const wchar_t* section, const wchar_t* key, int32_t def) {
        return IniGetIntEx(section, key, description, def, viaArchive);
    };

    streetAttributes_ = getInt(L"General", L"Additional street attributes", 0) != 0;
    const int32_t maps = getInt(L"General", L"Maps", 0);
    const int32_t format = getInt(L"General", L"Format", -1);
    const bool reduced = getInt(L"General", L"Reduced KWA tree", 0) == 1;
    const int32_t percent = getInt(L"Preferences", L"CacheMaxPercent", 40);
    uint32_t cacheKb = ComputeCacheSizeKb(uint32_t(std::clamp(percent, 0, 100)));
    g_cacheSizeKb.store(cacheKb);
    // From here on folder ends in a separator, which FolderPrefixed and the joins below count on;
    // the code above added its own.
    folder += L"\\";

    engine_ = engine;
    if (engine)
        engineAdapter_ = six::RefCntPtr<KwaRetrievalAdapter>(new KwaRetrievalAdapter(*this, engine));

    const std::wstring o2s = ReadText(L"General", L"O2SFsr", description, viaArchive);
    if (!o2s.empty()) {
        // 3 stays only if the table fails to open or matches none of the three field lists; two
        // fields give 1, four give 2 and seven give 0. A description without this entry is
        // accepted.
        o2sKind_ = 3;
        if (OpenTable(o2sTable_, o2s, folder, archiveMode == 1)) {
            if (o2sTable_.CheckFields({kFieldUInt32, kFieldUInt32, kFieldFloat, kFieldFloat}))
                o2sKind_ = 2;
            else if (o2sTable_.CheckFields({kFieldUInt32, kFieldUInt32, kFieldFloat, kFieldFloat, kFieldUInt32,
                                            kFieldFloat, kFieldUInt32}))
                o2sKind_ = 0;
            else if (o2sTable_.CheckFields({kFieldUInt32, kFieldUInt32}))
                o2sKind_ = 1;
        }
        if (o2sKind_ == 3) {
            RaiseRoutingDataError(kRoutingErrorO2sTable);
            return false;
        }
    }
    const std::wstring s2o = ReadText(L"General", L"S2OFsr", description, viaArchive);
    if (!s2o.empty()) {
        if (!OpenTable(s2oTable_, s2o, folder, archiveMode == 1) ||
            !s2oTable_.CheckFields({kFieldUInt32, kFieldUInt32})) {
            RaiseRoutingDataError(kRoutingErrorS2oTable);
            return false;
        }
    }
    const bool deFrag = getInt(L"General", L"DeFrag", 0) != 0;
    // A missing Format reads as -1 and a missing Maps as 0, so both are refused. The upper limit
    // on Maps keeps the level arrays within bounds.
    if (format != 0) {
        RaiseRoutingDataError(kRoutingErrorFormat);
        return false;
    }
    if (maps <= 0 || maps > int32_t(kMaxLevels)) {
        RaiseRoutingDataError(kRoutingErrorLevelCount);
        return false;
    }
    levelCount_ = uint16_t(maps);

    const std::wstring c2kwa = ReadText(L"General", L"C2KWA", description, viaArchive);
    // Opened ahead of the levels, since level 0 leaves out its index when this file is there.
    if (!c2kwa.empty()) {
        if (reduced)
            return false;
        c2kwaFile_ = OpenKwaFile(folder + c2kwa, 0, archiveMode != 0);
    }

    std::array<uint32_t, kMaxLevels> pageCounts = {};
    // From the top down, because with four maps level 3 takes its memory out of cacheKb before the
    // lower levels get their shares.
    for (int32_t i = maps - 1; i >= 0; --i) {
        const std::wstring section = L"Map " + std::to_wstring(i);
        KwaLevelParams params;
        params.graphPath = FolderPrefixed(ReadText(section, L"Name", description, viaArchive), folder);
        params.indexPath = FolderPrefixed(ReadText(section, L"Index", description, viaArchive), folder);
        params.pageSize = uint32_t(getInt(section.c_str(), L"Page Size", 0));
        params.crossings = uint32_t(getInt(section.c_str(), L"Crossings", 0));
        const bool separated = getInt(section.c_str(), L"Separated", 0) != 0;
        const uint32_t lastPage = uint32_t(getInt(section.c_str(), L"Last page", 0));
        const uint32_t lastOffset = uint32_t(getInt(section.c_str(), L"Last offset", 0));
        const double x1 = IniGetDoubleEx(section, L"x1", description, 0, viaArchive);
        const double y1 = IniGetDoubleEx(section, L"y1", description, 0, viaArchive);
        const double x2 = IniGetDoubleEx(section, L"x2", description, 0, viaArchive);
        const double y2 = IniGetDoubleEx(section, L"y2", description, 0, viaArchive);
        const uint32_t optimizationStart = uint32_t(getInt(section.c_str(), L"Optimization start", -1));
        params.rect = GeoRect{float(x1), float(y1), float(x2), float(y2)};
        // Both x edges of level 0 must fall in one band: -125 to -66 sets the flag, -10 to 30 does
        // not.
        if (i == 0)
            americasOrAustralia_ = (x1 > -142 && x2 < -50) || (x1 > 112 && x2 < 155);

        // Kilobytes needed to hold the level whole: last page 999 with pages of 32,768 bytes makes
        // 32,000.
        const uint64_t full = (uint64_t(lastPage) + 1) * params.pageSize / 1024;
        uint64_t budget = 0;
        if (maps == 4) {
            if (i == 3) {
                budget = separated ? full * 2 : full;
                // Signed, so that a top level larger than the cache ends at kCacheMinKb and does
                // not wrap. With 100,000 KB and a separated level of 32,000 KB, 64,000 go and
                // 36,000 stay, unless the minimum is higher; the lower levels split that 40, 30
                // and 30 percent.
                cacheKb = uint32_t(std::max<int64_t>(int64_t(cacheKb) - int64_t(budget), kCacheMinKb));
                g_cacheSizeKb.store(cacheKb);
            } else {
                budget = uint64_t((i == 2 ? 0.4 : 0.3) * cacheKb);
            }
        } else {
            budget = uint64_t((i == 2 ? 0.75 : i == 1 ? 0.1 : 0.15) * cacheKb);
        }
        six::RefCntPtr<KwaLinkGeometrySource> adapter(engineAdapter_);
        // A level whose share covers its full size gets the in-memory class. Level 3 of four maps
        // always does, as its budget is never below full.
        if (budget >= full)
            levels_[i] = std::make_unique<KwaLevelInMemory>(adapter);
        else
            levels_[i] = std::make_unique<KwaLevel>(adapter);

        // Packed with the page in the low and the offset in the high 16 bits: page 5, offset 2
        // gives 0x00020005.
        params.endPosition = (lastPage & 0xFFFF) | (lastOffset << 16);
        params.separated = separated;
        params.throughArchives = archiveMode == 1;
        params.streetAttributes = streetAttributes_;
        params.expandPages = deFrag;
        params.skipIndex = i == 0 && c2kwaFile_ != nullptr;
        params.reducedSmallPages = reduced && params.pageSize < 32768;
        if (!levels_[i]->Open(params)) {
            RaiseRoutingDataError(kRoutingErrorLevel);
            return false;
        }
        crossings_[i] = params.crossings;
        // The top level of four maps stays outside the shared cache: it gets no cache size, and
        // its page count stays 0, so it gets no traffic entries either.
        if (!(maps == 4 && i == 3)) {
            levels_[i]->SetCacheSize(uint32_t(std::min<uint64_t>(budget, 0xFFFFFFFFu)));
            pageCounts[i] = lastPage + 1;
        }
        levels_[i]->SetOptimizationStart(optimizationStart);
    }

    std::lock_guard<std::mutex> guard(trafficLock_);
    for (uint32_t l = 0; l < traffic_.size(); ++l) {
        // Cleared before the resize, which alone would keep the entries of an earlier Open.
        traffic_[l].pages.clear();
        traffic_[l].pages.resize(pageCounts[l]);
        traffic_[l].count = 0;
    }
    return true;
}

KwaGraphLevel* KwaDataset::GetGraphLevel(uint16_t level)
{
    return GetLevel(level);
}

six::RefCntPtr<KwaNodeAccessor> KwaDataset::GetNode(const KwaNodeRef& ref)
{
    return KwaGetNode(*this, ref);
}

six::RefCntPtr<KwaNodeAccessor> KwaDataset::GetUpperNode(six::RefCntPtr<KwaNodeAccessor> node)
{
    return KwaGetUpperNode(*this, std::move(node));
}

uint32_t KwaDataset::AdjustCaches(uint32_t topLevel, bool flag)
{
    const uint32_t size = ComputeCacheSizeKb(40);
    g_cacheSizeKb.store(size);
    static constexpr double kShares[5][3] = {
        {0.4, 0.3, 0.3}, {0.8, 0.1, 0.1}, {0.4, 0.5, 0.1}, {0.15, 0.1, 0.75}, {0.4, 0.3, 0.3}};
    // Row 0 serves the flag; otherwise it is row 1 plus topLevel, capped at row 4. Top level 2
    // picks row 3: 15 percent for level 0, 10 for level 1 and 75 for level 2. A fourth level is
    // left alone.
    const double* shares = flag ? kShares[0] : kShares[1 + std::min<uint32_t>(topLevel, 3)];
    for (uint16_t l = 0; l < 3 && l < levelCount_; ++l)
        if (levels_[l])
            levels_[l]->SetCacheSize(uint32_t(shares[l] * size));
    return levelCount_;
}

GeoRect KwaDataset::GetLevelRect(uint16_t level) const
{
    const KwaLevel* l = GetLevel(level);
    return l ? l->GetRect() : GeoRect{};
}

uint32_t KwaDataset::GetLevelCrossings(uint16_t level) const
{
    return level < levelCount_ ? crossings_[level] : 0;
}

six::RefCntPtr<KwaDataset> OpenKwaDataset(const std::wstring& path, std::shared_ptr<KwaMapLinks> engine)
{
    const size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos)
        return {};
    const std::wstring ext = path.substr(dot + 1);
    std::wstring lower = ext;
    for (wchar_t& c : lower)
        c = (c >= L'A' && c <= L'Z') ? wchar_t(c - L'A' + L'a') : c;
    // The extension rd is accepted in all-lower or all-upper case only, map in any mix: Town.Rd is
    // refused, Town.Map goes on to Open. A refusal here raises no routing error.
    if (ext != L"rd" && ext != L"RD" && lower != L"map")
        return {};
    six::RefCntPtr<KwaDataset> dataset(new KwaDataset());
    if (!dataset || !dataset->Open(path, std::move(engine)))
        return {};
    return dataset;
}
