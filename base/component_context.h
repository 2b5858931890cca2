#pragma once
// The object through which a component reaches the parts of the navigation core. Only what
// the component base needs so far.
#include "base/ref_cnt_ptr.h"

class IComponentContext {
public:
    virtual ~IComponentContext() = default;
    // The core exists and holds an onboard server.
    virtual bool IsOpen() const = 0;
};

// Components call this first and return their failure value when it is false.
inline bool IsNaviLibOpen(const six::IntfPtr<IComponentContext>& context) {
    return context && context->IsOpen();
}
