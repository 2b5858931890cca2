#pragma once
// What the GPS position object needs of the search results and of the core to offer the
// current position as a target: a coordinate result element and a target that takes it. The
// core installs the maker (ServiceSlot<IGpsTargetMaker>); without one no target is made.
#include <memory>
#include <string>

#include "base/component_context.h"
#include "base/ref_cnt_ptr.h"
#include "mapdata/object_retrieval.h"

// A result element of type 10 (a coordinate).
class IPositionResultItem {
public:
    virtual ~IPositionResultItem() = default;
    // The filter step: the element keeps what it needs of the context.
    virtual void Filter(const six::IntfPtr<IComponentContext>& context) = 0;
    virtual void SetMapObject(const MapObjectPtr& object) = 0;
    virtual void SetName(const std::wstring& name) = 0;
};

class IPositionTarget {
public:
    virtual ~IPositionTarget() = default;
    virtual void AddResultItem(const six::RefCntPtr<IPositionResultItem>& item) = 0;
    virtual void Finish() = 0;
};

class IGpsTargetMaker {
public:
    virtual ~IGpsTargetMaker() = default;
    // Each empty when it cannot be made.
    virtual six::RefCntPtr<IPositionResultItem> CreateCoordinateResultItem() = 0;
    virtual six::RefCntPtr<IPositionTarget> CreateTarget() = 0;
};
