#pragma once
// The store of saved routes: a folder of ".rte" files, or an SFS archive of them (read only).
// Lists the routes by file name, loads one into a new route manager, saves a route manager
// under a name, deletes and renames route files.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/basic_comp.h"
#include "navilib/route_manager.h"
#include "poi/result_list.h"

// The stored routes as the interface lists them, filtered by a typed text.
class RouteFileList {
public:
    RouteFileList(std::vector<std::wstring> entries, const wchar_t* filter, int32_t mode);
    RouteFileList(const RouteFileList&) = delete;
    RouteFileList& operator=(const RouteFileList&) = delete;

    bool Next();
    // The current file name up to its last "."; empty when not valid.
    std::wstring GetDisplayName() const;
    bool IsValid() const;
    // Over all entries, matching or not; -1 when not valid.
    int32_t GetIndex() const;
    FormatterEntryData GetMatchState() const;
    void Reset();
    // The file name the filter is matched against.
    std::wstring GetText(size_t entry) const;

private:
    bool SkipToMatch();

    mutable std::recursive_mutex lock_;
    std::vector<std::wstring> entries_; // the storage's entries when the list was made
    size_t current_ = 0;
    ResultTextMatcher matcher_;
    FormatterEntryData match_;
};

using RouteFileListPtr = std::shared_ptr<RouteFileList>;

class IRouteStorage {
public:
    virtual ~IRouteStorage() = default;
    virtual int32_t GetCount() = 0;
    // Empty when there are no routes.
    virtual void GetRouteList(RouteFileListPtr& out, const wchar_t* filter, int32_t mode) = 0;
    virtual void LoadRoute(std::shared_ptr<IRouteManager>& out, int32_t index, TargetPtr& failed) = 0;
    virtual bool SaveRoute(const std::shared_ptr<IRouteManager>& route, const wchar_t* name, bool overwrite) = 0;
    virtual bool DeleteRoute(int32_t index) = 0;
    virtual bool RenameRoute(int32_t index, const wchar_t* name, bool overwrite) = 0;
    // Null for an invalid index.
    virtual const wchar_t* GetRouteName(int32_t index) = 0;
};

class RouteStorage : public IRouteStorage, public BasicComp {
public:
    RouteStorage(const six::IntfPtr<IComponentContext>& context, const std::wstring& path);

    int32_t GetCount() override;
    void GetRouteList(RouteFileListPtr& out, const wchar_t* filter, int32_t mode) override;
    void LoadRoute(std::shared_ptr<IRouteManager>& out, int32_t index, TargetPtr& failed) override;
    bool SaveRoute(const std::shared_ptr<IRouteManager>& route, const wchar_t* name, bool overwrite) override;
    bool DeleteRoute(int32_t index) override;
    bool RenameRoute(int32_t index, const wchar_t* name, bool overwrite) override;
    const wchar_t* GetRouteName(int32_t index) override;

    const std::wstring& GetFolder() const { return folder_; }

private:
    void Scan();
    bool ValidIndex(int32_t index) const;

    std::recursive_mutex lock_;
    std::vector<std::wstring> entries_;
    bool archive_;
    bool scanned_ = false;
    std::wstring folder_;
    std::wstring nameBuffer_;
};

// A route name that stays inside the route folder: not empty, no "\" or "/", not "." or "..".
bool IsPlainRouteName(const std::wstring& name);
