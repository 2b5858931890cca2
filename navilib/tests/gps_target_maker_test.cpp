/*
 * Checks that CoreGpsTargetMaker builds a position target around the core target its callback
 * supplies. The item is filtered and named, added to the target, and closed with Finish; the
 * result is then read from the core target itself.
 */
#include <gtest/gtest.h>

#include "base/tests/fake_component_context.h"
#include "navilib/gps_target_maker.h"

namespace {

six::IntfPtr<IComponentContext> OpenContext()
{
    return six::IntfPtr<IComponentContext>(six::RefCntPtr<FakeComponentContext>(new FakeComponentContext(true)));
}

// The shared pointer's deleter does not delete the object. It gives up its own TargetPtr copy, so
// the target lives as long as either kind of pointer holds it.
std::shared_ptr<ITarget> Shared(const TargetPtr& target)
{
    return std::shared_ptr<ITarget>(target.Get(), [keep = target](ITarget*) mutable { keep.Reset(); });
}

} // namespace

TEST(GpsTargetMaker, PositionTargetHoldsTheNamedCoordinateElement)
{
    auto context = OpenContext();
    TargetPtr made = CreateTarget(context);
    ASSERT_TRUE(made);
    CoreGpsTargetMaker maker([&] { return Shared(made); });

    six::RefCntPtr<IPositionResultItem> item = maker.CreateCoordinateResultItem();
    ASSERT_TRUE(item);
    item->Filter(context);
    item->SetName(L"Main Road");
    six::RefCntPtr<IPositionTarget> target = maker.CreateTarget();
    ASSERT_TRUE(target);
    target->AddResultItem(item);
    target->Finish();

    ResultItemPtr chain = made->GetResultChain(false);
    ASSERT_TRUE(chain);
    EXPECT_EQ(chain->GetType(), kResultPosition);
    EXPECT_EQ(std::wstring(chain->GetName()), L"Main Road");
    EXPECT_EQ(AsResultItemImpl(chain)->Context().Get(), context.Get());
}

TEST(GpsTargetMaker, NoCoreTargetMakesNoPositionTarget)
{
    CoreGpsTargetMaker maker([] { return std::shared_ptr<ITarget>(); });
    EXPECT_TRUE(maker.CreateCoordinateResultItem());
    EXPECT_FALSE(maker.CreateTarget());
}
