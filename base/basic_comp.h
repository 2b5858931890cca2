#pragma once
// Base of the navigation library's components: keeps its own copy of the component context.
#include "base/component_context.h"
#include "base/ref_cnt_ptr.h"

class ComponentError;

class BasicComp {
public:
    explicit BasicComp(const six::IntfPtr<IComponentContext>& context) : context_(context) {}
    virtual ~BasicComp() = default;
    BasicComp(const BasicComp&) = delete;
    BasicComp& operator=(const BasicComp&) = delete;

    // Reports the error; true when it is an error (severity 2). Always false while the
    // navigation library core is not open.
    bool CheckError(const ComponentError* error) const;

protected:
    const six::IntfPtr<IComponentContext>& GetContext() const { return context_; }

private:
    six::IntfPtr<IComponentContext> context_;
};
