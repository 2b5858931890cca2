#pragma once
// A destination or route point: what the user picked (a result chain, or the current
// position), its name, what the library learned about it and the last route calculated to it.
// Stored as one text line: "[name|description|extra][kind]" and the chain's text form.
#include <cstdint>
#include <memory>
#include <string>

#include "base/basic_comp.h"
#include "base/geo.h"
#include "base/ref_cnt_ptr.h"
#include "base/service_slot.h"
#include "poi/result_item.h"
#include "routing/route_planner.h"
#include "routing/route_result.h"

constexpr int32_t kTargetByChain = 0;
constexpr int32_t kTargetByChainKeepName = 1;
constexpr int32_t kTargetCurrentPosition = 2;

enum TargetCheckState : int32_t {
    kTargetNoChain = 0,
    kTargetUnchecked = 1,
    kTargetFound = 2,
    kTargetNotFound = 3,
    kTargetCompleted = 4,
    kTargetNotCompleted = 5,
};

// 0 left, 1 right, 2 neither, 3 unknown.
constexpr int32_t kDestinationSideUnknown = 3;

// The current GPS fix as the targets and the route manager need it; the GPS manager's owner
// installs it (ServiceSlot<ICurrentFixSource>), tests install a fake.
class ICurrentFixSource {
public:
    virtual ~ICurrentFixSource() = default;
    // A valid fix (fix class 2) and its position.
    virtual bool GetCurrentFix(GeoPoint& out) = 0;
};

class ITarget;
using TargetPtr = six::IntfPtr<ITarget>;

class ITarget {
public:
    virtual ~ITarget() = default;
    // A null text stores the empty text; the getters give null for an empty one.
    virtual void SetName(const wchar_t* text) = 0;
    virtual const wchar_t* GetName() const = 0;
    virtual void SetDescription(const wchar_t* text) = 0;
    virtual const wchar_t* GetDescription() const = 0;
    virtual void SetExtraText(const wchar_t* text) = 0;
    virtual const wchar_t* GetExtraText() const = 0;
    // False for a kind outside 0..2; kind 2 drops the chain and keeps the fallback (null: none).
    virtual bool SetKind(int32_t kind, const GeoPoint* fallback) = 0;
    virtual int32_t GetKind() const = 0;
    virtual void SetResultChain(const ResultItemPtr& chain) = 0;
    // check: completes the chain for routing once (state 4 or 5).
    virtual ResultItemPtr GetResultChain(bool check) = 0;
    virtual const wchar_t* GetElementName(int32_t type) const = 0;
    virtual const wchar_t* GetElementText(int32_t type) const = 0;
    virtual bool GetElementPosition(int32_t type, GeoPoint& out) const = 0;
    virtual bool HasElementOfType(int32_t type) const = 0;
    virtual bool GetPosition(GeoPoint& out) const = 0;
    virtual bool IsValid() = 0;
    virtual int32_t GetRouteLength() const = 0;
    virtual int32_t GetRouteTime() const = 0;
    virtual int32_t GetDestinationSide() = 0;
    virtual bool IsReached() const = 0;
    virtual void ForgetRoute() = 0;
    virtual std::wstring ToText() const = 0;
    virtual bool FromText(const std::wstring& text) = 0;
    virtual TargetPtr Clone() const = 0;
    virtual bool Equals(const ITarget* other) const = 0;
    virtual void SetReached(bool reached) = 0;
    // snapshot: keep a copy of the route's parts rather than the live route.
    virtual void SetRouteResult(const RouteResult& result, bool snapshot) = 0;
    virtual RouteResult GetRouteResult() const = 0;
    virtual int32_t GetCheckState() const = 0;
    virtual int32_t GetTopType() const = 0;
};

class Target : public ITarget, public BasicComp {
public:
    explicit Target(const six::IntfPtr<IComponentContext>& context);
    ~Target() override = default;

    void SetName(const wchar_t* text) override { name_ = text ? text : L""; }
    const wchar_t* GetName() const override { return name_.empty() ? nullptr : name_.c_str(); }
    void SetDescription(const wchar_t* text) override { description_ = text ? text : L""; }
    const wchar_t* GetDescription() const override { return description_.empty() ? nullptr : description_.c_str(); }
    void SetExtraText(const wchar_t* text) override { extra_ = text ? text : L""; }
    const wchar_t* GetExtraText() const override { return extra_.empty() ? nullptr : extra_.c_str(); }
    bool SetKind(int32_t kind, const GeoPoint* fallback) override;
    int32_t GetKind() const override { return kind_; }
    void SetResultChain(const ResultItemPtr& chain) override;
    ResultItemPtr GetResultChain(bool check) override;
    const wchar_t* GetElementName(int32_t type) const override;
    const wchar_t* GetElementText(int32_t type) const override;
    bool GetElementPosition(int32_t type, GeoPoint& out) const override;
    bool HasElementOfType(int32_t type) const override;
    bool GetPosition(GeoPoint& out) const override;
    bool IsValid() override;
    int32_t GetRouteLength() const override;
    int32_t GetRouteTime() const override;
    int32_t GetDestinationSide() override;
    bool IsReached() const override { return reached_; }
    void ForgetRoute() override;
    std::wstring ToText() const override;
    bool FromText(const std::wstring& text) override;
    TargetPtr Clone() const override;
    bool Equals(const ITarget* other) const override;
    void SetReached(bool reached) override { reached_ = reached; }
    void SetRouteResult(const RouteResult& result, bool snapshot) override;
    RouteResult GetRouteResult() const override { return route_; }
    int32_t GetCheckState() const override { return check_; }
    int32_t GetTopType() const override;

    const six::IntfPtr<IComponentContext>& Context() const { return GetContext(); }

    // The route planner's points for this target, kept until the chain or the kind changes
    // (a current-position target asks anew each time); empty without a planner or when
    // nothing on the map answers.
    RoutePointListPtr GetRoutePoint(RoutePlanner* planner);
    // The road of the route point is a pedestrian zone (types 1005 and 1007).
    bool IsInPedestrianZone(RoutePlanner* planner);

private:
    ResultItemPtr Element(int32_t type) const;

    int32_t kind_ = kTargetByChain;
    GeoPoint fallback_;
    std::wstring name_;
    std::wstring description_;
    std::wstring extra_;
    ResultItemPtr chain_;
    RoutePointListPtr routePoint_;
    RouteResult route_;
    bool reached_ = false;
    int32_t check_ = kTargetNoChain;
    int32_t side_ = kDestinationSideUnknown;
};

// A new target with the context (its count starts at 1).
TargetPtr CreateTarget(const six::IntfPtr<IComponentContext>& context);
// The target object behind a pointer when it is one of ours.
Target* AsTarget(const TargetPtr& target);
