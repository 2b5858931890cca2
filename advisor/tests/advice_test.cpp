/*
 * Pins down how an advice behaves as a value: what a new one holds, how its fixed-size texts are
 * cut and what a copy shares. Texts and numbers are copied, while the signpost reference and the
 * junction iterator are counted and live until the last holder lets go. The junction view is one
 * object that separately made advices point to, so a test that sets it has to put it back. The
 * other tests replace one part of an advice at a time and build pairs.
 */
#include <gtest/gtest.h>

#include <memory>

#include "advisor/advice.h"

namespace {

// A sequence that only has to exist: advices hold it by counted reference.
class StubSequence : public IRouteItemSequence {
public:
    bool Next() override { return false; }
    const RouteItem& Current() override { return item_; }
    bool IsValid() override { return false; }
    void GetJunctionLinks(std::vector<JunctionLink>&, std::vector<JunctionLink>&) override {}
    bool GetShape(const LinkPoint&, std::vector<GeoPoint>&) override { return false; }
    RouteItemSequencePtr CreateFromStart() override { return RouteItemSequencePtr(); }
    RouteItemSequencePtr Clone() override { return RouteItemSequencePtr(); }
    bool Prev() override { return false; }
    int32_t GetCount() override { return 0; }
    const RouteItem& PeekNext() override { return item_; }

private:
    // Current and PeekNext return it by reference, so it has to live as long as the sequence.
    RouteItem item_;
};

TEST(AdviceRecord, DefaultHoldsNoAdvice)
{
    const Advice advice;
    EXPECT_FALSE(advice.HasText());
    EXPECT_EQ(advice.base.GetManoeuvreCode(), -1);
    // A new advice has 0 here, not the -1 that the lane and signpost ids start with.
    EXPECT_EQ(advice.base.nextItemId, 0);
    EXPECT_EQ(advice.base.lanes.itemId, -1);
    EXPECT_EQ(advice.base.lanes.targetItemId, -1);
    EXPECT_EQ(advice.base.toStreetLanguage, -1);
    EXPECT_EQ(advice.base.rightHandTraffic, 1);
    // The signpost object exists from the start, so a test can write through the reference without
    // creating one first.
    ASSERT_TRUE(advice.base.signpostRef);
    EXPECT_EQ(advice.base.signpostRef->found, 0);
    EXPECT_EQ(advice.base.signpostRef->id, -1);
    EXPECT_TRUE(advice.base.signpostRef->text.IsEmpty());
    EXPECT_EQ(advice.signpost.id, -1);
    EXPECT_TRUE(advice.details.streetType.IsEmpty());
    EXPECT_EQ(advice.details.flags, 0);
}

TEST(AdviceRecord, TextFieldsAreAlwaysTerminated)
{
    Text64 name(std::wstring(100, L'x'));
    // The room for 64 characters includes the terminator, so 63 of the 100 remain.
    EXPECT_EQ(name.Get().size(), 63u);
    Text16 number(L"0123456789ABCDEF"); // exactly 16 characters: the last gives way to the terminator
    EXPECT_EQ(number.Get(), L"0123456789ABCDE");
    Text3 type(L"Act");
    EXPECT_EQ(type.Get(), L"Ac");
    Text16 shorter(L"B 3");
    EXPECT_EQ(shorter.Get(), L"B 3");
    shorter.Set(L"");
    EXPECT_TRUE(shorter.IsEmpty());
    // Wide characters beyond the code page stay as they are in memory.
    Text64 wide(L"\u0160koda \u65E5\u672C");
    EXPECT_EQ(wide.Get(), L"\u0160koda \u65E5\u672C");
}

TEST(AdviceRecord, CopiesShareSignpostAndIterator)
{
    // Held by pointer so that the original can be destroyed while its copy lives on.
    auto first = std::make_unique<Advice>();
    first->base.junctionIterator = RouteItemSequencePtr(new StubSequence);
    first->base.signpostRef->text.Set(L"Mannheim");
    const Advice copy = *first;
    EXPECT_EQ(copy.base.signpostRef.Get(), first->base.signpostRef.Get());
    EXPECT_EQ(copy.base.signpostRef.UseCount(), 2);
    EXPECT_EQ(copy.base.junctionIterator.UseCount(), 2);
    first.reset();
    EXPECT_EQ(copy.base.signpostRef.UseCount(), 1);
    EXPECT_EQ(copy.base.signpostRef->text.Get(), L"Mannheim");
    EXPECT_EQ(copy.base.junctionIterator.UseCount(), 1);
}

TEST(AdviceRecord, AssigningACopyKeepsTheCounts)
{
    Advice advice;
    advice.base.junctionIterator = RouteItemSequencePtr(new StubSequence);
    Advice copy = advice;
    EXPECT_EQ(advice.base.signpostRef.UseCount(), 2);
    // Both sides already hold the same objects, so the counts must stay at 2. A release without a
    // matching add would leave 1, the reverse 3.
    advice = copy;
    EXPECT_EQ(advice.base.signpostRef.UseCount(), 2);
    EXPECT_EQ(advice.base.junctionIterator.UseCount(), 2);
    Advice& self = advice;
    advice = self;
    EXPECT_EQ(advice.base.signpostRef.UseCount(), 2);

    // Assigning another advice releases the previous references.
    advice = Advice();
    // The assigned advice brought its own signpost, which leaves the copy as the only holder of
    // the old one.
    EXPECT_EQ(copy.base.signpostRef.UseCount(), 1);
    EXPECT_EQ(copy.base.junctionIterator.UseCount(), 1);
}

TEST(AdviceRecord, PartsAreReplacedSeparately)
{
    Advice advice;
    advice.text = L"TurnRight";
    advice.base.toStreet.Set(L"Hauptstra\u00DFe");
    AdviceDetails details;
    details.exitNumber = 3;
    details.decisionKey.Set(L"Roundabouts");
    advice.SetDetails(details);
    EXPECT_EQ(advice.base.toStreet.Get(), L"Hauptstra\u00DFe");
    EXPECT_EQ(advice.GetDetails().decisionKey.Get(), L"Roundabouts");

    AdviceBase base;
    base.manoeuvreCode = 12;
    // This signpost lies outside the base part and so survives SetBase below. The street name set
    // earlier does not, because the whole base is replaced.
    advice.SetSignpost(AdviceSignpost{1, 44, Text64(L"Ulm"), Text16(L"A 8"), Text16(L"61")}, 2);
    advice.SetBase(base);
    EXPECT_EQ(advice.base.GetManoeuvreCode(), 12);
    EXPECT_TRUE(advice.base.toStreet.IsEmpty());
    EXPECT_EQ(advice.GetDetails().exitNumber, 3);
    EXPECT_EQ(advice.text, L"TurnRight");
    EXPECT_EQ(advice.signpost.text.Get(), L"Ulm");
    EXPECT_EQ(advice.signpostLanguage, 2);
}

TEST(AdviceRecord, AllAdvicesShareOneJunctionView)
{
    const Advice first;
    const Advice second;
    ASSERT_EQ(first.base.junctionView, second.base.junctionView);
    JunctionViewInfo view;
    view.activeItem = 812;
    view.viewItem = 812;
    view.arrowPicture = 4;
    first.base.junctionView->Set(view);
    EXPECT_EQ(second.base.junctionView->Get().activeItem, 812);
    EXPECT_EQ(second.base.junctionView->Get().arrowPicture, 4);
    // Takes away the active item but keeps viewItem, so HasView can be false while viewItem is
    // still 812.
    second.base.junctionView->ClearActive();
    EXPECT_FALSE(first.base.junctionView->Get().HasView());
    EXPECT_EQ(first.base.junctionView->Get().viewItem, 812);
    // The view outlives this test; without the reset, later tests in the same process would find
    // 812 in it.
    first.base.junctionView->Set(JunctionViewInfo());
}

TEST(AdviceRecord, PairTellsWhetherCombined)
{
    Advice first;
    Advice second;
    second.text = L"Next";
    EXPECT_FALSE(AdvicePair(first, second).IsCombined());
    // The mark on the first advice is enough to make the pair a combined one.
    first.base.combined = 1;
    const AdvicePair pair(first, second);
    EXPECT_TRUE(pair.IsCombined());
    EXPECT_EQ(pair.second.text, L"Next");
}

} // namespace
