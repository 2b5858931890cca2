/*
 * Checks when BasicComp reports an error record and that it shares ownership of its context. The
 * fake context, built open or closed, stands for the core's state.
 */
#include "base/basic_comp.h"

#include <gtest/gtest.h>

#include "base/component_error.h"
#include "base/tests/fake_component_context.h"

namespace {

using FakeContext = FakeComponentContext;

TEST(BasicCompTest, CheckErrorOnlyWhileCoreIsOpen)
{
    const ComponentError warning(8, 3, kSeverityWarning, L"", L"", -1);
    const ComponentError error(8, 6, kSeverityError, L"", L"", -1);
    const ComponentError success(8, 0, kSeverityInformation, L"", L"", -1);
    struct Case {
        int context; // 0 none, 1 closed core, 2 open core
        const ComponentError* record;
        bool result;
    };
    const Case cases[] = {
        {0, &error, false},   {1, &error, false},   {1, &warning, false}, {2, &error, true},
        {2, &warning, false}, {2, &success, false}, {2, nullptr, false},
    };
    // An error record alone is not enough: the same record gives false with no context or a closed
    // one and true with an open one. With the core open, a warning, a success record and null
    // still give false.
    for (const Case& c : cases) {
        six::IntfPtr<IComponentContext> context;
        if (c.context)
            context = six::IntfPtr<IComponentContext>(six::RefCntPtr<FakeContext>(new FakeContext(c.context == 2)));
        BasicComp comp(context);
        EXPECT_EQ(comp.CheckError(c.record), c.result) << c.context;
    }
}

TEST(BasicCompTest, KeepsItsOwnCopyOfTheContext)
{
    six::RefCntPtr<FakeContext> object(new FakeContext(true));
    auto context = std::make_unique<six::IntfPtr<IComponentContext>>(object);
    BasicComp comp(*context);
    context.reset();
    // The two owners left are object and the copy inside comp. Had comp kept a reference to the
    // caller's pointer, the reset above would leave it dangling.
    EXPECT_EQ(object.UseCount(), 2);
    const ComponentError error(8, 6, kSeverityError, L"", L"", -1);
    EXPECT_TRUE(comp.CheckError(&error));
}

} // namespace
