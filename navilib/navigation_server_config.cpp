/*
 * Settles which database is in use and derives the paths of its parts. Construction finds the core
 * ini file first, because the last used path and the fallback folder are read from it, and then
 * keeps a path only if it has map folders or is an existing map file. A later selection must be in
 * the scanned list and be accepted by a listener before it is written back. The map-file flag is
 * kept in step with the path, since the derived paths depend on it. Archive paths and the database
 * list are made on first request and kept.
 */
#include "navilib/navigation_server_config.h"

#include "base/file_finder.h"
#include "base/ini_file.h"
#include "base/path_functions.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/registry.h"

namespace {

const wchar_t* kProperties = L"Properties";
const wchar_t* kLastUsed = L"Last used database directory";

std::wstring WithoutTrailingSeparator(std::wstring path)
{
    if (!path.empty() && (path.back() == L'/' || path.back() == L'\\'))
        path.pop_back();
    return path;
}

// "_FOOT" or "_FSE" before the last four characters (the extension of "Advisor.SFS").
std::wstring ArchiveVariant(const std::wstring& path, const wchar_t* insert)
{
    // With "Advisor.SFS" (11 characters) the split is at 7, giving "Advisor_FOOT.SFS"; a path
    // shorter than four characters gets the insert in front.
    size_t at = path.size() >= 4 ? path.size() - 4 : 0;
    return path.substr(0, at) + insert + path.substr(at);
}

} // namespace

bool DatabaseEntry::IsCurrent() const
{
    return config_ && config_->IsCurrent(path_);
}

bool DatabaseEntry::Select()
{
    return config_ && config_->SelectDatabase(path_);
}

NavigationServerConfig::NavigationServerConfig(IDatasets* datasets) : datasets_(datasets)
{
    ListenerList::Create(databaseChange_);
    // This has to come before the database path is resolved: with a path already set,
    // GetCoreIniPath does not consult the registry.
    if (datasets_ && datasets_->GetIniPath() && *datasets_->GetIniPath()) {
        coreIniPath_ = datasets_->GetIniPath();
        language_ = IniGetInt(kProperties, L"Language", coreIniPath_, 2);
    }
    mapFile_ = false;
    ResolveDatabasePath();
}

NavigationServerConfig::~NavigationServerConfig()
{
    DisconnectAll();
    ListenerList::Delete(databaseChange_);
}

// Reads the registry only while no path is known, and loads the language along with the path. A
// missing or empty registry value leads to the default ini.
const std::wstring& NavigationServerConfig::GetCoreIniPath()
{
    if (coreIniPath_.empty()) {
        if (!plat::RegReadString(kRegistryKey, kRegistryValue, coreIniPath_) || coreIniPath_.empty())
            coreIniPath_ = kDefaultCoreIni;
        language_ = IniGetInt(kProperties, L"Language", coreIniPath_, 0);
    }
    return coreIniPath_;
}

void NavigationServerConfig::ResolveDatabasePath()
{
    if (!databasePath_.empty())
        return;
    std::wstring lastUsed;
    IniGetString(lastUsed, kProperties, kLastUsed, GetCoreIniPath(), nullptr);
    // The default folder is filled in even when a last used path exists, because Scan searches it
    // for map files.
    defaultFolder_.clear();
    if (datasets_ && datasets_->GetDataPath())
        defaultFolder_ = datasets_->GetDataPath();
    if (defaultFolder_.empty())
        IniGetString(defaultFolder_, L"Drelk", L"DB", GetCoreIniPath(), nullptr);
    databasePath_ = lastUsed.empty() ? defaultFolder_ : lastUsed;
    if (databasePath_.empty())
        return;
    // A folder is written to the ini in any case, a single map file only when the data sets' save
    // flag is set.
    if (HasMapFolders(databasePath_)) {
        Remember(databasePath_, false);
        return;
    }
    if (IsMapFile(databasePath_, false) && plat::FileExists(databasePath_)) {
        Remember(databasePath_, true);
        mapFile_ = true;
        return;
    }
    // Neither kind of database was found, so HasDatabasePath reports false.
    databasePath_.clear();
}

// Writes the path as the last used database and hands it to the data sets.
void NavigationServerConfig::Remember(const std::wstring& path, bool onlyWhenSaving)
{
    if (!onlyWhenSaving || (datasets_ && datasets_->GetSaveFlag()))
        IniSetString(kProperties, kLastUsed, path, GetCoreIniPath());
    if (datasets_)
        datasets_->SetDataPath(path.c_str());
}

// Takes the path as given: unlike SelectDatabase, it neither looks it up in the list nor asks the
// listeners.
void NavigationServerConfig::SetDatabasePath(const std::wstring& path)
{
    databasePath_ = path;
    Remember(path, true);
    mapFile_ = IsMapFile(path, false);
}

bool NavigationServerConfig::SelectDatabase(const std::wstring& path)
{
    if (path == databasePath_)
        return false;
    // Uses the list as last scanned; only the first call for it causes a scan here.
    std::shared_ptr<DatabaseList> list = GetDatabaseList(false);
    bool known = false;
    for (const auto& entry : *list)
        known = known || entry->GetPath() == path;
    if (!known)
        return false;
    std::wstring oldPath = databasePath_;
    bool oldMapFile = mapFile_;
    // The new path is in place before the listeners run, so those that query this object see the
    // database on offer. The old values are kept for a refusal.
    databasePath_ = path;
    mapFile_ = IsMapFile(path, false);
    // A listener has to set the flag: with none connected, the selection is refused.
    bool accepted = false;
    bool* flag = &accepted;
    NotifyListeners(databaseChange_, flag);
    if (!accepted) {
        databasePath_ = oldPath;
        mapFile_ = oldMapFile;
        return false;
    }
    // Reached only after acceptance, so a refused path gets neither into the ini nor to the data
    // sets.
    Remember(path, true);
    return true;
}

std::wstring NavigationServerConfig::FindDataFile(const wchar_t* subfolder, const wchar_t* extension) const
{
    // A map file serves as its own routing and map data, so no folder is searched.
    if (mapFile_)
        return databasePath_;
    std::wstring folder = WithoutTrailingSeparator(databasePath_) + subfolder;
    // The first match that is not a directory is taken; without one the result is empty.
    for (CFileFinder finder(folder, std::wstring(L"*.") + extension, false); finder.HasMatch(); finder.Next())
        if (!finder.IsDirectory())
            return folder + L"\\" + finder.GetName();
    return {};
}

std::wstring NavigationServerConfig::GetKwaPath() const
{
    return FindDataFile(L"/kwa", L"rd");
}

std::wstring NavigationServerConfig::GetMapPath() const
{
    return FindDataFile(L"/maps", L"lvl");
}

std::wstring NavigationServerConfig::GetTmcFolder() const
{
    return mapFile_ ? databasePath_ : WithoutTrailingSeparator(databasePath_) + L"/tmc";
}

std::wstring NavigationServerConfig::GetProgramFolder()
{
    // Worked out once per process. A module "\App\navi.exe" gives "\App\", and a name without a
    // backslash gives "\".
    static const std::wstring folder = [] {
        std::wstring file = plat::GetModuleFileName();
        size_t slash = file.find_last_of(L'\\');
        return slash == std::wstring::npos ? std::wstring(L"\\") : file.substr(0, slash + 1);
    }();
    return folder;
}

std::wstring NavigationServerConfig::GetProgramTmcFolder()
{
    return WithoutTrailingSeparator(GetProgramFolder()) + L"/tmc";
}

// Pedestrian takes precedence when both flags are set. The base path is resolved first because
// both variants are built from it, and each result is kept, so later ini changes have no effect on
// this object.
const std::wstring& NavigationServerConfig::GetAdvisorArchive(bool fse, bool pedestrian)
{
    if (advisorArchive_.empty()) {
        std::wstring fallback = GetProgramFolder() + L"ConfigFiles\\Advisor.SFS";
        IniGetString(advisorArchive_, kProperties, L"ConfigFilesDir", GetCoreIniPath(), fallback.c_str());
        if (advisorArchive_.empty())
            advisorArchive_ = fallback;
    }
    if (pedestrian) {
        if (advisorArchiveFoot_.empty())
            advisorArchiveFoot_ = ArchiveVariant(advisorArchive_, L"_FOOT");
        return advisorArchiveFoot_;
    }
    if (fse) {
        if (advisorArchiveFse_.empty())
            advisorArchiveFse_ = ArchiveVariant(advisorArchive_, L"_FSE");
        return advisorArchiveFse_;
    }
    return advisorArchive_;
}

// A refresh refills the same list object, so callers still holding an earlier result see its
// contents change.
std::shared_ptr<DatabaseList> NavigationServerConfig::GetDatabaseList(bool refresh)
{
    if (!databases_) {
        databases_ = std::make_shared<DatabaseList>();
        refresh = true;
    }
    if (refresh)
        Scan();
    return databases_;
}

void NavigationServerConfig::Scan()
{
    databases_->clear();
    std::vector<std::wstring> found;
    // The wait is for a card still mounting: a folder (or file) that is there is read at once,
    // map files or not, so the map page does not hang for seconds on a folder without any.
    if (!defaultFolder_.empty())
        for (int attempt = 0; attempt < kScanAttempts; ++attempt) {
            if (plat::GetFileAttributes(defaultFolder_) != plat::kAttrInvalid) {
                for (CFileFinder finder(defaultFolder_, L"*.map", true); finder.HasMatch(); finder.Next())
                    if (!finder.IsDirectory())
                        found.push_back(finder.CurrentFolder() + L"\\" + finder.GetName());
                break;
            }
            plat::Sleep(kScanWaitMs);
        }
    bool current = false;
    for (const std::wstring& path : found) {
        // Entries hold a plain pointer to this object, so they must not be used after it is
        // destroyed, even though the list itself is shared.
        databases_->push_back(std::make_shared<DatabaseEntry>(path, this));
        current = current || path == databasePath_;
    }
    // A database in use that the search did not find, such as a folder, is still listed.
    if (!databasePath_.empty() && !current)
        databases_->push_back(std::make_shared<DatabaseEntry>(databasePath_, this));
}
