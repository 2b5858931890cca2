/*
 * Checks a target by itself, without a storage around it. Targets are read from lines and written
 * back, switched between kinds, given chains, fixes and route results, and then asked what they
 * kept, where they are and whether they are valid. The line format and the dropping of texts when
 * a chain is set are what the stored lists build on. The source of the current fix sits in a slot
 * shared by the process, so a test that installs one has to clear it.
 */
#include <gtest/gtest.h>

#include "base/tests/fake_component_context.h"
#include "navilib/navilib_factories.h"
#include "poi/place_result_items.h"
#include "routing/route_result.h"

namespace {

six::IntfPtr<IComponentContext> OpenContext()
{
    return six::IntfPtr<IComponentContext>(six::RefCntPtr<FakeComponentContext>(new FakeComponentContext(true)));
}

ResultItemPtr Poi(const wchar_t* name, float lon, float lat)
{
    six::RefCntPtr<ResultItemKind15> poi(new ResultItemKind15(1));
    poi->SetName(name);
    poi->SetPoiType(0x3805);
    poi->SetPosition(lon, lat);
    return MakeResultItemPtr(poi);
}

// The chain part of a target line: what follows "][kind]".
const std::wstring kChain = L"[10]|8.50000,49.25000||8.50000|49.25000";

class FixedFix : public ICurrentFixSource {
public:
    // The point is written even when the answer is false, so a caller must go by the return value
    // and not by the point.
    bool GetCurrentFix(GeoPoint& out) override
    {
        out = at;
        return valid;
    }
    bool valid = false;
    GeoPoint at;
};

} // namespace

TEST(Target, TextLinesReadAsTheFieldsSay)
{
    auto context = OpenContext();
    struct Case {
        std::wstring line;
        bool ok;
        int32_t kind;
        const wchar_t* name;
        const wchar_t* description;
        const wchar_t* extra;
        bool chain;
    };
    // In the first row the first two bars separate the texts and what follows belongs to the extra
    // text, bar included, hence "|x". Office has no bars, so its other two texts stay null and are
    // not empty. In "[1x]" the digit counts and the letter is passed over, giving kind 1.
    const Case cases[] = {
        {L"[Home|Main Street||x][1]" + kChain, true, 1, L"Home", L"Main Street", L"|x", true},
        {L"[Office][0]" + kChain, true, 0, L"Office", nullptr, nullptr, true},
        // The texts of a current-position line are not kept.
        {L"[A|B|C][2]", true, 2, nullptr, nullptr, nullptr, false},
        {L"[A|B|C][5]" + kChain, false, 5, nullptr, nullptr, nullptr, false},
        {L"[A|B|C][1x]" + kChain, true, 1, L"A", L"B", L"C", true},
        {L"[A|B|C]" + kChain, true, 10, nullptr, nullptr, nullptr, false}, // the chain's type as kind
        {L"[A|B|C", false, 0, nullptr, nullptr, nullptr, false},
        {L"[A|B|C][0]", false, 0, nullptr, nullptr, nullptr, false}, // no chain
        {L"[A|B|C][0][99]|x", false, 0, nullptr, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        TargetPtr target = CreateTarget(context);
        // Reading succeeds for kinds 0 to 2. The row without a kind field has ok set but kind 10,
        // so false is expected there, while the target still reports the 10.
        EXPECT_EQ(target->FromText(c.line), c.ok && c.kind <= 2) << std::string(c.line.begin(), c.line.end());
        EXPECT_EQ(target->GetKind(), c.kind);
        auto text = [](const wchar_t* t) { return std::wstring(t ? t : L"<null>"); };
        EXPECT_EQ(text(target->GetName()), text(c.name));
        EXPECT_EQ(text(target->GetDescription()), text(c.description));
        EXPECT_EQ(text(target->GetExtraText()), text(c.extra));
        EXPECT_EQ(static_cast<bool>(target->GetResultChain(false)), c.chain);
    }
    TargetPtr here = CreateTarget(context);
    here->SetName(L"A");
    here->SetDescription(L"B");
    here->SetExtraText(L"C");
    ASSERT_TRUE(here->SetKind(kTargetCurrentPosition, nullptr));
    // Written from memory the line carries the three texts, although reading the same line back
    // would drop them, as the third row above shows.
    EXPECT_EQ(here->ToText(), L"[A|B|C][2]");
    EXPECT_FALSE(here->SetKind(3, nullptr));
}

// Mended: "|", "[" and "]" in the texts used to be written as they are, so a name with "|"
// came back cut and one with "]" lost the whole entry. They are now escaped as the result
// chains are.
TEST(Target, TextsWithEverySpecialCharacterSurvive)
{
    auto context = OpenContext();
    const std::wstring names[] = {L"A|B",      L"Bar]", L"[x]", L"50%",          L"%7C",
                                  L"a%|b]c[d", L"|",    L"]",   L"two\r\nlines", L"Caf\u00e9 \u6771"};
    for (const std::wstring& name : names) {
        TargetPtr target = CreateTarget(context);
        target->SetResultChain(Poi((L"poi " + name).c_str(), 8.5f, 49.25f));
        target->SetName(name.c_str());
        target->SetDescription((L"d|" + name).c_str());
        // The bracket in this text makes the line take the escaped form for plain names such as
        // 50% too, and %7C must come back as typed instead of turning into a bar.
        target->SetExtraText(L"7]");
        const std::wstring line = target->ToText();
        TargetPtr back = CreateTarget(context);
        ASSERT_TRUE(back->FromText(line)) << std::string(line.begin(), line.end());
        EXPECT_EQ(std::wstring(back->GetName()), name);
        EXPECT_EQ(std::wstring(back->GetDescription()), L"d|" + name);
        EXPECT_EQ(std::wstring(back->GetExtraText()), L"7]");
        EXPECT_EQ(std::wstring(back->GetResultChain(false)->GetName()), L"poi " + name);
        EXPECT_TRUE(back->Equals(target.Get()));
        EXPECT_EQ(back->ToText(), line);
    }
    // Texts without "|", "[" or "]" keep the old form, and old lines never decode escapes.
    TargetPtr plain = CreateTarget(context);
    plain->SetResultChain(Poi(L"Fuel", 8.5f, 49.25f));
    plain->SetName(L"100%");
    // The 14 characters are "[100%||]", "[0]" and "[15", the start of the chain: 8 + 3 + 3. The
    // percent sign alone does not bring in escaping.
    EXPECT_EQ(plain->ToText().substr(0, 14), L"[100%||][0][15");
    TargetPtr old = CreateTarget(context);
    ASSERT_TRUE(old->FromText(L"[50%7C|d%5D][0]" + kChain));
    EXPECT_EQ(std::wstring(old->GetName()), L"50%7C");
    EXPECT_EQ(std::wstring(old->GetDescription()), L"d%5D");
}

TEST(Target, ChainKindsAndPositions)
{
    auto context = OpenContext();
    TargetPtr target = CreateTarget(context);
    const GeoPoint fallback{7.5f, 0.0f};
    target->SetName(L"kept?");
    ASSERT_TRUE(target->SetKind(kTargetCurrentPosition, &fallback));
    GeoPoint at;
    // Mended: a fallback on the equator is a position; only exactly (0, 0) is none.
    EXPECT_TRUE(target->GetPosition(at));
    EXPECT_EQ(at.x, 7.5f);
    ASSERT_TRUE(target->SetKind(kTargetCurrentPosition, nullptr));
    EXPECT_FALSE(target->GetPosition(at));
    auto fix = std::make_shared<FixedFix>();
    fix->valid = true;
    fix->at = {8.0f, 50.0f};
    ServiceSlot<ICurrentFixSource>::InstallObject(fix);
    EXPECT_TRUE(target->GetPosition(at));
    EXPECT_EQ(at.y, 50.0f);
    // The slot outlives this test, so a fix left in it would give positions to targets in later
    // ones.
    ServiceSlot<ICurrentFixSource>::Clear();
    // A current-position target counts as valid even now, when neither a fix nor a fallback can
    // place it.
    EXPECT_TRUE(target->IsValid());
    EXPECT_EQ(target->GetTopType(), -1);

    // A chain makes a current-position target one of kind 0 and drops its texts.
    target->SetResultChain(Poi(L"Fuel", 0.0f, 51.5f));
    EXPECT_EQ(target->GetKind(), kTargetByChain);
    EXPECT_EQ(target->GetName(), nullptr);
    // Setting a chain just marks the target as unchecked; IsValid does the check and its result
    // stays readable through GetCheckState.
    EXPECT_EQ(target->GetCheckState(), kTargetUnchecked);
    EXPECT_TRUE(target->GetPosition(at));
    EXPECT_EQ(at.y, 51.5f);
    EXPECT_TRUE(target->HasElementOfType(kResultPoi));
    EXPECT_EQ(std::wstring(target->GetElementName(kResultPoi)), L"Fuel");
    EXPECT_FALSE(target->HasElementOfType(kResultCity));
    // Nothing to find it on: checked and not found.
    EXPECT_FALSE(target->IsValid());
    EXPECT_EQ(target->GetCheckState(), kTargetNotFound);

    TargetPtr named = CreateTarget(context);
    ASSERT_TRUE(named->SetKind(kTargetByChainKeepName, nullptr));
    named->SetName(L"Home");
    named->SetExtraText(L"3");
    named->SetResultChain(Poi(L"Fuel", 1.0f, 2.0f));
    EXPECT_EQ(std::wstring(named->GetName()), L"Home");
    EXPECT_EQ(named->GetExtraText(), nullptr);

    TargetPtr a = CreateTarget(context), b = CreateTarget(context);
    a->SetName(L"x");
    b->SetName(L"x");
    EXPECT_TRUE(a->Equals(b.Get()));
    b->SetResultChain(Poi(L"x", 1.0f, 2.0f));
    EXPECT_FALSE(a->Equals(b.Get()));
}

TEST(Target, RouteResultAndClone)
{
    auto context = OpenContext();
    TargetPtr target = CreateTarget(context);
    RouteResult failed(3);
    failed.length = 500;
    // A result whose status is not usable is not taken over: the length of 500 is ignored and the
    // getters say -1 for unknown.
    target->SetRouteResult(failed, false);
    EXPECT_EQ(target->GetRouteLength(), -1);
    EXPECT_EQ(target->GetRouteTime(), -1);
    EXPECT_EQ(target->GetDestinationSide(), kDestinationSideUnknown);
    RouteResult usable(kRouteStatusUsable);
    usable.length = 1200;
    usable.time = 90;
    target->SetRouteResult(usable, true);
    EXPECT_EQ(target->GetRouteLength(), 1200);
    TargetPtr copy = target->Clone();
    EXPECT_EQ(copy->GetRouteTime(), 90);
    // The clone has its own copy of the route figures, so forgetting them here leaves its 1200 in
    // place.
    target->ForgetRoute();
    EXPECT_EQ(target->GetRouteLength(), -1);
    EXPECT_EQ(copy->GetRouteLength(), 1200);
}
