#pragma once
// Which map database the onboard server opens and where its parts lie: the core ini file
// (named by the registry), the language, the database path (a database folder or one ".map"
// file) with the routing, map and TMC paths derived from it, and the advisor archive with its
// pedestrian and "_FSE" variants. Also the list of databases that can be chosen; a selection
// is offered to the database-change listeners (the server) before it is remembered.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/datasets.h"
#include "base/listener_list.h"

class NavigationServerConfig;

class DatabaseEntry {
public:
    DatabaseEntry(std::wstring path, NavigationServerConfig* config) : path_(std::move(path)), config_(config) {}
    virtual ~DatabaseEntry() = default;
    virtual const std::wstring& GetPath() const { return path_; }
    virtual bool IsCurrent() const;
    virtual bool Select();

private:
    std::wstring path_;
    NavigationServerConfig* config_;
};

using DatabaseList = std::vector<std::shared_ptr<DatabaseEntry>>;

class NavigationServerConfig : public ListenerTarget {
public:
    // The registry key and value that name the core ini file, and the path without them.
    static constexpr const wchar_t* kRegistryKey = L"Software\\Apps\\NavigationServer";
    static constexpr const wchar_t* kRegistryValue = L"Configuration file";
    static constexpr const wchar_t* kDefaultCoreIni = L"\\Windows\\Drelk.ini";
    // Looks for the default folder (a card may still be mounting) before a scan gives up, and
    // the wait after each look that did not find it.
    static constexpr int kScanAttempts = 4;
    static constexpr uint32_t kScanWaitMs = 1000;

    // datasets may be null.
    explicit NavigationServerConfig(IDatasets* datasets);
    ~NavigationServerConfig();

    const std::wstring& GetCoreIniPath();
    int32_t GetLanguage() const { return language_; }
    bool HasDatabasePath() const { return !databasePath_.empty(); }
    const std::wstring& GetDatabasePath() const { return databasePath_; }
    bool IsMapFileDatabase() const { return mapFile_; }
    bool IsCurrent(const std::wstring& path) const { return path == databasePath_; }

    void SetDatabasePath(const std::wstring& path);
    // False for the current database, an unknown path or a change the listeners refused.
    bool SelectDatabase(const std::wstring& path);

    std::wstring GetKwaPath() const;
    std::wstring GetMapPath() const;
    std::wstring GetTmcFolder() const;
    static std::wstring GetProgramTmcFolder();
    // With its trailing backslash.
    static std::wstring GetProgramFolder();

    const std::wstring& GetAdvisorArchive(bool fse, bool pedestrian);
    std::shared_ptr<DatabaseList> GetDatabaseList(bool refresh);

    // Notified with a bool* acceptance flag that starts false.
    ListenerSlot& DatabaseChangeList() { return databaseChange_; }

private:
    void ResolveDatabasePath();
    void Remember(const std::wstring& path, bool onlyWhenSaving);
    void Scan();
    std::wstring FindDataFile(const wchar_t* subfolder, const wchar_t* extension) const;

    ListenerSlot databaseChange_;
    IDatasets* datasets_;
    std::wstring databasePath_;
    std::wstring defaultFolder_;
    std::wstring coreIniPath_;
    std::wstring advisorArchive_;
    std::wstring advisorArchiveFse_;
    std::wstring advisorArchiveFoot_;
    int32_t language_ = 2;
    bool mapFile_ = false;
    std::shared_ptr<DatabaseList> databases_;
};
