#pragma once
// The route point list: the start, then the destinations in driving order. Keeps which
// destinations were reached, the route of each leg (in the leg's end point), a name and a
// modified flag; saves itself to and loads itself from a route file (".rte").
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "base/basic_comp.h"
#include "base/geo.h"
#include "base/service_slot.h"
#include "navilib/target.h"

// Whether guidance runs now; the routing component installs it (ServiceSlot<IGuidanceActivity>).
class IGuidanceActivity {
public:
    virtual ~IGuidanceActivity() = default;
    virtual bool IsGuidanceActive() = 0;
};

class IRouteManager {
public:
    virtual ~IRouteManager() = default;
    virtual int32_t GetCount() = 0;
    virtual void GetAt(TargetPtr& out, int32_t index) = 0;
    virtual bool Insert(const TargetPtr& target, int32_t index) = 0;
    virtual bool RemoveAt(int32_t index, bool reset) = 0;
    virtual void Clear() = 0;
    virtual bool Move(int32_t index, int32_t offset) = 0;
    virtual bool IsModified() = 0;
    virtual bool GetCurrentDestination(TargetPtr& out) = 0;
    virtual int32_t GetCurrentIndex() = 0;
    virtual bool SetReachedCount(int32_t count) = 0;
    virtual bool GetNextDestination(TargetPtr& out) = 0;
    virtual void SetCurrentReached() = 0;
    virtual void ResetReached() = 0;
    virtual void ForgetRoutes() = 0;
    // Degrees; all zero when nothing can be said.
    virtual GeoRect GetBoundingRect(GeoRect& out, bool fromCurrent) = 0;
    virtual int32_t GetTotalLength() = 0;
    virtual int32_t GetTotalTime() = 0;
    virtual int32_t GetRemainingLength() = 0;
    virtual int32_t GetRemainingTime() = 0;
    virtual int32_t GetRemainingCount() = 0;
    virtual bool Save(const wchar_t* folder, const wchar_t* name) = 0;
    // The number of targets read; a failed load leaves the list empty and names the first
    // unusable target in failed.
    virtual int32_t Load(const wchar_t* folder, const wchar_t* name, TargetPtr& failed) = 0;
    virtual const std::wstring& GetName() = 0;
    virtual std::vector<RouteResult> GetRemainingRouteResults() = 0;
    // The route options text the plan keeps for its calculation: empty unless set, and then
    // the options come from the user settings. A plan that keeps none answers empty.
    virtual std::wstring GetOptionsText() { return {}; }
    virtual void SetOptionsText(const std::wstring& /*text*/) {}
};

class RouteManagerImpl : public IRouteManager, public BasicComp {
public:
    explicit RouteManagerImpl(const six::IntfPtr<IComponentContext>& context);
    ~RouteManagerImpl() override;

    int32_t GetCount() override;
    void GetAt(TargetPtr& out, int32_t index) override;
    bool Insert(const TargetPtr& target, int32_t index) override;
    bool RemoveAt(int32_t index, bool reset) override;
    void Clear() override;
    bool Move(int32_t index, int32_t offset) override;
    bool IsModified() override;
    bool GetCurrentDestination(TargetPtr& out) override;
    int32_t GetCurrentIndex() override;
    bool SetReachedCount(int32_t count) override;
    bool GetNextDestination(TargetPtr& out) override;
    void SetCurrentReached() override;
    void ResetReached() override;
    void ForgetRoutes() override;
    GeoRect GetBoundingRect(GeoRect& out, bool fromCurrent) override;
    int32_t GetTotalLength() override;
    int32_t GetTotalTime() override;
    int32_t GetRemainingLength() override;
    int32_t GetRemainingTime() override;
    int32_t GetRemainingCount() override;
    bool Save(const wchar_t* folder, const wchar_t* name) override;
    int32_t Load(const wchar_t* folder, const wchar_t* name, TargetPtr& failed) override;
    const std::wstring& GetName() override;
    std::vector<RouteResult> GetRemainingRouteResults() override;
    // Cleared with the plan, like its name.
    std::wstring GetOptionsText() override;
    void SetOptionsText(const std::wstring& text) override;

private:
    int32_t CurrentIndex() const;
    void ResetReachedLocked();
    void ForgetRoutesLocked();
    int32_t Total(bool time);
    int32_t Remaining(bool time);

    std::recursive_mutex lock_;
    std::wstring name_;
    std::wstring optionsText_;
    std::vector<TargetPtr> targets_;
    bool modified_ = false;
};

// The route file of a name in a folder: ".rte" appended unless the name ends with it.
std::wstring RouteFilePath(const std::wstring& folder, const std::wstring& name);
