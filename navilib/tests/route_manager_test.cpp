/*
 * Checks the route plan, its storage as .rte files and the step from a target to points on the
 * road network. The first tests drive RouteManagerImpl directly with targets built from plain
 * coordinates, so they need no map. The RouteStorageTest cases take targets from streets of a
 * generated town, because a stored route loads only if the map can find its targets again. They
 * follow one path: build a trip, save it, change the file or its name, then load it through a
 * storage and compare. Services put into a ServiceSlot outlive the test that installs them and are
 * therefore cleared at its end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>

#include "navilib/navilib_factories.h"
#include "poi/place_result_items.h"
#include "poi/tests/town_context.h"
#include "tools/routes/held_route.h"

namespace {

// With open false the context acts as a closed core, which the end of UnusableTargetsAndArchives
// uses to see Save and Load refuse.
six::IntfPtr<IComponentContext> Context(bool open)
{
    return six::IntfPtr<IComponentContext>(six::RefCntPtr<FakeComponentContext>(new FakeComponentContext(open)));
}

// Takes longitude before latitude, the x, y order used throughout these tests. The result chain
// holds one coordinate item, so no map search is involved in making the target.
TargetPtr At(const six::IntfPtr<IComponentContext>& context, const wchar_t* name, float lon, float lat)
{
    six::RefCntPtr<CoordinateResultItem> item(new CoordinateResultItem);
    item->SetPosition(lon, lat);
    TargetPtr target = CreateTarget(context);
    target->SetResultChain(MakeResultItemPtr(item));
    target->SetName(name);
    return target;
}

// Makes a current position target with a fallback of 8.0, 50.0, so that it has a place to stand
// even when no fix source is installed. Without a fix and a fallback such a target gives no route
// point, as the end of TargetsBecomeRoutePoints shows.
TargetPtr Here(const six::IntfPtr<IComponentContext>& context)
{
    TargetPtr target = CreateTarget(context);
    const GeoPoint fallback{8.0f, 50.0f};
    target->SetKind(kTargetCurrentPosition, &fallback);
    return target;
}

class GuidanceOn : public IGuidanceActivity {
public:
    bool IsGuidanceActive() override { return true; }
};

// The fix at 9.0, 51.0 lies north and east of every target and leg in BoundingRect, so its effect
// on the rectangle can't be mistaken for that of the route.
class FixAt : public ICurrentFixSource {
public:
    bool GetCurrentFix(GeoPoint& out) override
    {
        out = {9.0f, 51.0f};
        return true;
    }
};

} // namespace

// The order of the steps matters: the list built by the inserts is [here, a, b, c], and all later
// indexes, reached counts and leg sums refer to it.
TEST(RouteManager, InsertMoveAndReachedFlags)
{
    auto context = Context(true);
    RouteManagerImpl route(context);
    // Index -1 appends. A null target is refused and leaves the list empty.
    EXPECT_FALSE(route.Insert(TargetPtr(), -1));
    ASSERT_TRUE(route.Insert(At(context, L"a", 8.1f, 50.1f), -1));
    EXPECT_FALSE(route.Insert(Here(context), 1)) << "the current position only as the start";
    EXPECT_EQ(route.GetCurrentIndex(), -1) << "one target has no destination";
    EXPECT_EQ(route.GetRemainingCount(), 0);
    // Putting the start in front shifts a to index 1, which makes it the first destination. From
    // here on the current index is no longer -1.
    ASSERT_TRUE(route.Insert(Here(context), 0));
    ASSERT_TRUE(route.Insert(At(context, L"c", 8.3f, 50.3f), 2)) << "at the count: appended";
    EXPECT_FALSE(route.Insert(At(context, L"x", 8.0f, 50.0f), 4));
    // Inserting before the end pushes c from index 2 to 3. The refused insert just above asked for
    // index 4 with three targets in the list, one past the append position.
    ASSERT_TRUE(route.Insert(At(context, L"b", 8.2f, 50.2f), 2));
    ASSERT_EQ(route.GetCount(), 4);
    EXPECT_TRUE(route.IsModified());
    EXPECT_FALSE(route.Move(0, -1)) << "the new index wraps as unsigned";
    EXPECT_FALSE(route.Move(0, 1)) << "the current position stays first";
    // The second argument is a step relative to the first, not a new index: 3 + 1 is 4, past the
    // last of four targets. A step of 0, as in the next call, is refused too.
    EXPECT_FALSE(route.Move(3, 1));
    EXPECT_FALSE(route.Move(1, 0));
    // 3 - 2 puts c at index 1 and gives [here, c, a, b]. The later step of 2 from index 1 takes it
    // back to 3 and restores the earlier order.
    ASSERT_TRUE(route.Move(3, -2));
    TargetPtr t;
    route.GetAt(t, 1);
    EXPECT_EQ(std::wstring(t->GetName()), L"c");
    ASSERT_TRUE(route.Move(1, 2));
    route.GetAt(t, 3);
    EXPECT_EQ(std::wstring(t->GetName()), L"c");

    EXPECT_EQ(route.GetCurrentIndex(), 1);
    // Counts the destinations after the current one: of four targets with the current index at 1,
    // those at 2 and 3 remain.
    EXPECT_EQ(route.GetRemainingCount(), 2);
    route.SetCurrentReached();
    EXPECT_EQ(route.GetCurrentIndex(), 2);
    ASSERT_TRUE(route.GetNextDestination(t));
    EXPECT_EQ(std::wstring(t->GetName()), L"c");
    // With four targets, 0 and 4 are out of range, while 3 is accepted and leaves no destination
    // after the current one.
    EXPECT_FALSE(route.SetReachedCount(0));
    EXPECT_FALSE(route.SetReachedCount(4));
    ASSERT_TRUE(route.SetReachedCount(3));
    EXPECT_FALSE(route.GetNextDestination(t));
    route.SetCurrentReached();
    EXPECT_FALSE(route.GetCurrentDestination(t));
    // Clears the reached marks but keeps the targets, so the current index returns to the first
    // destination behind the start.
    route.ResetReached();
    EXPECT_EQ(route.GetCurrentIndex(), 1);

    // Leg lengths: never calculated gives -1 in total, one missing leg 0 remaining.
    EXPECT_EQ(route.GetTotalLength(), -1);
    RouteResult leg(kRouteStatusUsable);
    leg.length = 1000;
    leg.time = 60;
    // A leg is kept at the target where it ends, so this is the leg from a to b. The total adds up
    // the legs that are there, here 1000 alone, while the remaining length needs a result for both
    // targets after the current one.
    route.GetAt(t, 2);
    t->SetRouteResult(leg, false);
    EXPECT_EQ(route.GetTotalLength(), 1000);
    EXPECT_EQ(route.GetTotalTime(), 60);
    EXPECT_EQ(route.GetRemainingLength(), 0);
    route.GetAt(t, 3);
    t->SetRouteResult(leg, false);
    // Legs 2 and 3 make 2 * 1000. The leg to the current destination at index 1 has no result and
    // is not asked for, since the remaining sum starts behind it.
    EXPECT_EQ(route.GetRemainingLength(), 2000);
    EXPECT_EQ(route.GetRemainingTime(), 120);
    EXPECT_EQ(route.GetRemainingRouteResults().size(), 2u);
    route.ForgetRoutes();
    EXPECT_EQ(route.GetTotalTime(), -1);

    // Four targets end at index 3, so 4 is refused and the next call removes the last one.
    EXPECT_FALSE(route.RemoveAt(4, false));
    EXPECT_TRUE(route.RemoveAt(3, true));
    route.Clear();
    EXPECT_TRUE(route.IsModified());
    // Clearing a route without targets changes nothing, so it must not raise the modified flag.
    RouteManagerImpl empty(context);
    empty.Clear();
    EXPECT_FALSE(empty.IsModified());
}

// The text belongs to the route and not to a target: it can be set while the list is empty, stays
// through an insert and goes with Clear.
TEST(RouteManager, TheOptionsTextIsEmptyUntilSetAndGoesWithThePlan)
{
    auto context = Context(true);
    RouteManagerImpl route(context);
    EXPECT_TRUE(route.GetOptionsText().empty());
    route.SetOptionsText(L"1|2|3");
    ASSERT_TRUE(route.Insert(At(context, L"a", 8.1f, 50.1f), -1));
    EXPECT_EQ(route.GetOptionsText(), L"1|2|3");
    route.Clear();
    EXPECT_TRUE(route.GetOptionsText().empty()) << "a cleared plan is a new plan";
}

TEST(RouteManager, BoundingRect)
{
    auto context = Context(true);
    RouteManagerImpl route(context);
    GeoRect rect;
    // A route without targets gives a rectangle at zero, not one widened by a margin.
    route.GetBoundingRect(rect, false);
    EXPECT_EQ(rect.x1, 0.0f);
    route.Insert(At(context, L"a", 8.0f, 50.0f), -1);
    route.GetBoundingRect(rect, false);
    // A single target is widened by 0.0006 degrees on each side checked, so 8.0 becomes 7.9994.
    // With two targets the margin is 0.0008. The tolerance of 1e-5 leaves room for float rounding,
    // whose step near 50 is about 4e-6.
    EXPECT_NEAR(rect.x1, 8.0f - 0.0006f, 1e-5);
    EXPECT_NEAR(rect.y2, 50.0f + 0.0006f, 1e-5);
    route.Insert(At(context, L"b", 8.5f, 49.5f), -1);
    route.GetBoundingRect(rect, false);
    EXPECT_NEAR(rect.x2, 8.5f + 0.0008f, 1e-5);
    EXPECT_NEAR(rect.y1, 49.5f - 0.0008f, 1e-5);
    // A calculated leg: the route's own extent.
    RouteItem item;
    item.x = 8.0f;
    item.y = 50.0f;
    // The line ends at 8.7, 49.9 and not at b's own 8.5, 49.5, so the result tells which of the
    // two was used. The lower edge rises from 49.4992 to 49.8992: b's position no longer counts
    // once its leg has a geometry.
    item.geometry = {{8.0f, 50.0f}, {8.7f, 49.9f}};
    RouteResult leg(kRouteStatusUsable);
    leg.route = RouteItemSequencePtr(new HeldRoute({item}));
    TargetPtr b;
    route.GetAt(b, 1);
    b->SetRouteResult(leg, true);
    route.GetBoundingRect(rect, false);
    EXPECT_NEAR(rect.x2, 8.7f + 0.0008f, 1e-5);
    EXPECT_NEAR(rect.y1, 49.9f - 0.0008f, 1e-5);
    // While guiding, the vehicle is the anchor.
    ServiceSlot<IGuidanceActivity>::InstallObject(std::make_shared<GuidanceOn>());
    ServiceSlot<ICurrentFixSource>::InstallObject(std::make_shared<FixAt>());
    route.GetBoundingRect(rect, true);
    EXPECT_NEAR(rect.y2, 51.0f + 0.0008f, 1e-5);
    // The slots are shared by type, so a service left here would reach later tests. The checks
    // above are EXPECT and not ASSERT, so a failing one still lets these lines run.
    ServiceSlot<IGuidanceActivity>::Clear();
    ServiceSlot<ICurrentFixSource>::Clear();
}

namespace {

class RouteStorageTest : public TownTest {
protected:
    // Targets on named streets of the town, which the map can find.
    std::vector<TargetPtr> StreetTargets(size_t count)
    {
        std::vector<TargetPtr> targets;
        std::set<int32_t> used;
        for (const mapgen::Road& road : town_.roads) {
            if (targets.size() == count)
                break;
            // A negative street index means no entry in town_.streets, which is indexed further
            // down. Two points are needed for the middle of the first segment, and each street is
            // taken once so that the stops differ.
            if (road.street < 0 || road.type != mapgen::kTypeStreet || road.points.size() < 2 ||
                used.count(road.street))
                continue;
            used.insert(road.street);
            const IntPoint a = road.points[0], b = road.points[1];
            // The middle of a segment lies on the road away from its end points. The sum of two
            // longitudes in microdegrees is at most 360,000,000 and fits a 32-bit integer.
            const GeoPoint at = MicroDegreesToDegrees(IntPoint{(a.x + b.x) / 2, (a.y + b.y) / 2});
            const std::string& name = town_.streets[size_t(road.street)].name;
            six::RefCntPtr<ResultItemKind8> street(new ResultItemKind8);
            street->SetFilter(context_);
            street->SetName(std::wstring(name.begin(), name.end()).c_str());
            street->SetPosition(at.x, at.y);
            TargetPtr target = CreateTarget(context_);
            target->SetResultChain(MakeResultItemPtr(street));
            // The brackets and the bar also mark fields in the stored file, so these names come
            // back unchanged only if writing and reading keep them apart from the marks.
            target->SetName((L"Stop [" + std::to_wstring(targets.size()) + L"] a|b").c_str());
            targets.push_back(target);
        }
        // EXPECT, because the fatal ASSERT macros return void and can't be used in a function that
        // returns a value. The test goes on with fewer targets if the town has too few streets.
        EXPECT_EQ(targets.size(), count);
        return targets;
    }
    // Gives four targets, the start and three streets. The start goes in first because Insert
    // takes the current position only there.
    std::shared_ptr<IRouteManager> Trip()
    {
        auto route = CreateRouteManager(context_);
        route->Insert(Here(context_), -1);
        for (const TargetPtr& t : StreetTargets(3))
            route->Insert(t, -1);
        return route;
    }
};

// GetRouteName returns null past the end, and a wstring must not be built from null, so the loop
// has to stay below GetCount.
std::vector<std::wstring> RouteNames(IRouteStorage& storage)
{
    std::vector<std::wstring> names;
    for (int32_t i = 0; i < storage.GetCount(); ++i)
        names.push_back(storage.GetRouteName(i));
    return names;
}

} // namespace

TEST_F(RouteStorageTest, RoutesWithViaPointsStoredLoadedAndRenamed)
{
    EXPECT_FALSE(CreateRouteStorage(context_, nullptr));
    auto storage = CreateRouteStorage(context_, L"\\Routes\\");
    ASSERT_TRUE(storage);
    // A closing backslash is dropped from the folder, so both spellings name the same storage
    // place.
    EXPECT_EQ(std::static_pointer_cast<RouteStorage>(storage)->GetFolder(),
              std::static_pointer_cast<RouteStorage>(CreateRouteStorage(context_, L"\\Routes"))->GetFolder());
    EXPECT_EQ(storage->GetCount(), 0);
    auto trip = Trip();
    ASSERT_EQ(trip->GetCount(), 4);
    ASSERT_TRUE(storage->SaveRoute(trip, L"Trip", false));
    EXPECT_FALSE(trip->IsModified());
    EXPECT_FALSE(storage->SaveRoute(trip, L"trip.RTE", false)) << "exists; the file is left alone";
    // Only .rte counts as an extension; the dot in this name is part of it. The list order fits
    // character codes, 'T' (0x54) before 'a' (0x61), so an index can shift when a route is saved
    // or renamed.
    ASSERT_TRUE(storage->SaveRoute(trip, L"a.b", false));
    EXPECT_EQ(RouteNames(*storage), (std::vector<std::wstring>{L"Trip", L"a.b"}));

    std::shared_ptr<IRouteManager> loaded;
    TargetPtr failed;
    storage->LoadRoute(loaded, 0, failed);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(failed);
    ASSERT_EQ(loaded->GetCount(), 4);
    EXPECT_FALSE(loaded->IsModified());
    TargetPtr t;
    loaded->GetAt(t, 0);
    EXPECT_EQ(t->GetKind(), kTargetCurrentPosition);
    for (int32_t i = 1; i < 4; ++i) {
        TargetPtr original;
        trip->GetAt(original, i);
        loaded->GetAt(t, i);
        EXPECT_EQ(std::wstring(t->GetName()), std::wstring(original->GetName()));
        EXPECT_EQ(std::wstring(t->GetResultChain(false)->GetName()), original->GetResultChain(false)->GetName());
        GeoPoint a, b;
        ASSERT_TRUE(t->GetPosition(a) && original->GetPosition(b));
        // Compared exactly and not with a tolerance: a stored position must come back as the same
        // float.
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
    }

    // Renamed by a move; the old name is gone.
    EXPECT_FALSE(storage->RenameRoute(0, L"Trip", false)) << "the same name";
    EXPECT_FALSE(storage->RenameRoute(0, L"a.b", false)) << "exists";
    ASSERT_TRUE(storage->RenameRoute(0, L"Holiday", false));
    EXPECT_EQ(RouteNames(*storage), (std::vector<std::wstring>{L"Holiday", L"a.b"}));
    // Over an existing route only when asked, and in one step.
    ASSERT_TRUE(storage->RenameRoute(1, L"Holiday.rte", true));
    EXPECT_EQ(RouteNames(*storage), (std::vector<std::wstring>{L"Holiday"}));
    storage->LoadRoute(loaded, 0, failed);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetCount(), 4);
    EXPECT_TRUE(storage->DeleteRoute(0));
    // The list is empty after the first delete, so index 0 is now out of range.
    EXPECT_FALSE(storage->DeleteRoute(0));
    EXPECT_EQ(storage->GetCount(), 0);
    EXPECT_EQ(storage->GetRouteName(0), nullptr);
}

// Mended: the names were joined to the folder unchecked, so a separator or ".." wrote or moved
// files outside it.
TEST_F(RouteStorageTest, NamesNeverLeaveTheFolder)
{
    // With the folder in place, "..\Out" leads to a real path beside it on the host, so a refusal
    // is not just the effect of a missing folder.
    std::filesystem::create_directories(Host(L"\\") / "Routes");
    auto storage = CreateRouteStorage(context_, L"\\Routes");
    auto trip = Trip();
    // Overwriting is allowed in these calls, so an existing file can't be the reason for the
    // refusal. Both kinds of slash are tried, as are names that denote a folder or nothing.
    for (const wchar_t* name : {L"..\\Out", L"../Out", L"sub\\Trip", L"..", L".", L""})
        EXPECT_FALSE(storage->SaveRoute(trip, name, true)) << std::wstring(name).size();
    EXPECT_FALSE(std::filesystem::exists(Host(L"\\") / "Out.rte"));
    ASSERT_TRUE(storage->SaveRoute(trip, L"Trip", false));
    EXPECT_FALSE(storage->RenameRoute(0, L"..\\Out", true));
    EXPECT_FALSE(storage->RenameRoute(0, L"x/y", true));
    EXPECT_EQ(RouteNames(*storage), (std::vector<std::wstring>{L"Trip"}));
}

TEST_F(RouteStorageTest, UnusableTargetsAndArchives)
{
    auto storage = CreateRouteStorage(context_, L"\\Routes");
    auto trip = Trip();
    ASSERT_TRUE(storage->SaveRoute(trip, L"Trip", false));
    // A route whose first target the map does not know loads as nothing.
    auto bad = CreateRouteManager(context_);
    auto off = CreateTarget(context_);
    six::RefCntPtr<CoordinateResultItem> nowhere(new CoordinateResultItem);
    nowhere->SetPosition(-120.0f, -40.0f);
    off->SetResultChain(MakeResultItemPtr(nowhere));
    bad->Insert(off, -1);
    // Saving does not ask the map, so this succeeds; the target is looked up on loading. "Bad"
    // sorts before "Trip" and is therefore index 0 in the load below.
    ASSERT_TRUE(storage->SaveRoute(bad, L"Bad", false));
    std::shared_ptr<IRouteManager> loaded;
    TargetPtr failed;
    storage->LoadRoute(loaded, 0, failed);
    EXPECT_FALSE(loaded);
    ASSERT_TRUE(failed);
    // The target that stopped the load is handed back with its coordinate item, so a caller can
    // tell which one it was.
    EXPECT_EQ(failed->GetTopType(), kResultPosition);

    // Read-only archives: ".rte" in any case is listed, names without it are not.
    std::ifstream in(Host(L"\\Routes\\Trip.rte"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<sfswriter::Member> members(3);
    members[0].name = L"Trip.rte";
    members[1].name = L"LOUD.RTE";
    members[2].name = L"Trip";
    // All three members hold the same valid route, so the list differs by their names alone.
    for (auto& m : members)
        m.data.assign(bytes.begin(), bytes.end());
    std::filesystem::create_directories(Host(L"\\") / "Packed");
    Put(L"\\Packed\\Routes.sfs", sfswriter::Build(members).bytes);
    auto packed = CreateRouteStorage(context_, L"\\Packed\\Routes.sfs");
    EXPECT_EQ(RouteNames(*packed), (std::vector<std::wstring>{L"LOUD", L"Trip"}));
    packed->LoadRoute(loaded, 1, failed);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetCount(), 4);
    EXPECT_FALSE(packed->SaveRoute(loaded, L"New", true));
    EXPECT_FALSE(packed->RenameRoute(0, L"New", true));
    EXPECT_FALSE(packed->DeleteRoute(0));
    RouteFileListPtr list;
    // Selects by the start of the name. The entry's index is its place in the whole storage, 1
    // behind LOUD, and not its place among the matches, so it can be passed to LoadRoute.
    packed->GetRouteList(list, L"Tr", 0);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetDisplayName(), L"Trip");
    EXPECT_EQ(list->GetIndex(), 1);
    EXPECT_FALSE(list->Next());

    // A closed core saves and loads nothing.
    RouteManagerImpl closed(Context(false));
    EXPECT_FALSE(closed.Save(L"\\Routes", L"X"));
    // Trip.rte is there and loads in an open context, so the 0 comes from the closed one.
    EXPECT_EQ(closed.Load(L"\\Routes", L"Trip", failed), 0);
}

TEST_F(RouteStorageTest, TargetsBecomeRoutePoints)
{
    RoutePlannerPtr planner = CreateRoutePlanner(six::IntfPtr<IRetrievalEngine>(raw_->dataset));
    ASSERT_TRUE(planner);
    std::vector<TargetPtr> streets = StreetTargets(1);
    auto* street = AsTarget(streets[0]);
    EXPECT_FALSE(street->GetRoutePoint(nullptr));
    RoutePointListPtr points = street->GetRoutePoint(planner.get());
    ASSERT_TRUE(points);
    EXPECT_GE(points->GetCount(), 1);
    EXPECT_NE(points->Begin()->link, -1) << "on a road of the town";
    // A second call must give the same list object and not a new search, hence the comparison of
    // pointers.
    EXPECT_EQ(street->GetRoutePoint(planner.get()).Get(), points.Get()) << "kept";
    EXPECT_EQ(street->GetCheckState(), kTargetCompleted);
    EXPECT_FALSE(street->IsInPedestrianZone(planner.get())) << "a street of the town";

    // The current position: the fallback, on the nearest road.
    GeoPoint at;
    ASSERT_TRUE(street->GetPosition(at));
    TargetPtr here = CreateTarget(context_);
    // The fallback is the street's position, so that a road of the town is near enough to be
    // found.
    here->SetKind(kTargetCurrentPosition, &at);
    RoutePointListPtr herePoints = AsTarget(here)->GetRoutePoint(planner.get());
    ASSERT_TRUE(herePoints);
    EXPECT_NE(herePoints->Begin()->link, -1);
    // Setting the kind again must also drop the points found before, or the next call would still
    // return the old road.
    here->SetKind(kTargetCurrentPosition, nullptr);
    EXPECT_FALSE(AsTarget(here)->GetRoutePoint(planner.get())) << "no fix and no fallback";
}

namespace {

// The stored file as text (after its byte order mark) and back.
std::wstring FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::wstring text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += static_cast<wchar_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
    return text;
}

// The reverse of FileText, with the byte order mark put back in front. The stream is a temporary
// that closes at the end of its statement, so the file is complete when a storage opens it.
void PutText(const std::filesystem::path& path, const std::wstring& text)
{
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8 & 0xFF);
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace

// Mended: a line that did not read was left out, so a damaged file loaded as a route without
// its start or one of its destinations, with no error.
TEST_F(RouteStorageTest, ADamagedRouteFileIsRefusedWhole)
{
    auto storage = CreateRouteStorage(context_, L"\\Routes");
    ASSERT_TRUE(storage->SaveRoute(Trip(), L"Trip", false));
    const std::filesystem::path file = Host(L"\\Routes\\Trip.rte");
    const std::wstring saved = FileText(file);
    // The check line heads the file, over the stops' lines after it.
    ASSERT_EQ(saved.compare(0, 6, L"#SHA1 "), 0);
    const std::wstring head = saved.substr(0, saved.find(L'\n') + 1);
    const std::wstring good = saved.substr(head.size());
    // Offsets into good, the text without the check line: second is where the first destination's
    // line starts, check is the end of the text.
    const size_t second = good.find(L'\n') + 1;
    const size_t check = good.size();
    // The search starts at check - 2 to step over the closing line break. For "aa\nbb\ncc\n" the
    // size is 9, the search from 7 finds the break at 5, and last is 6.
    const size_t last = good.rfind(L'\n', check - 2) + 1;
    ASSERT_GT(last, second);
    const struct {
        const char* what;
        // Each function gets its own copy of good and returns it damaged, so the offsets captured
        // by reference stay right for every case.
        std::function<std::wstring(std::wstring)> damage;
    } cases[] = {
        {"cut in its last line", [&](std::wstring t) { return t.substr(0, t.size() - 7); }},
        // Damage the lines themselves cannot show: the check line tells it.
        {"the last stop lost", [&](std::wstring t) { return t.erase(last, check - last); }},
        {"the start's name changed",
         [](std::wstring t) {
             // Writes X, or Y where an X already stands, so the text differs whatever the name is.
             t[1] = t[1] == L'X' ? L'Y' : L'X';
             return t;
         }},
        {"a destination moved by a digit",
         [&](std::wstring t) {
             std::wsmatch at;
             // A named string, because the match keeps iterators into the text it searched. Its
             // positions count from the start of tail, so second is added to get back to t.
             const std::wstring tail = t.substr(second);
             if (std::regex_search(tail, at, std::wregex(L"[0-9]+\\.[0-9]{5}")))
                 t[second + static_cast<size_t>(at.position(0) + at.length(0) - 1)] ^= 1;
             return t;
         }},
        {"the start's kind damaged",
         [](std::wstring t) {
             t[t.find(L"][") + 2] = L'x';
             return t;
         }},
        {"a destination's chain item joined to the kind",
         [&](std::wstring t) {
             // Skips from the end of the name to the start of the kind, then takes the next
             // opening bracket, the one before the chain item.
             t[t.find(L'[', t.find(L"][", second) + 2)] = L'(';
             return t;
         }},
        {"a bracket in the last chain's fields",
         [&](std::wstring t) {
             // Works inwards through the last line: past the name, past the bracket that closes
             // the kind, to the first bar in the chain. The character after that bar is replaced.
             t[t.find(L'|', t.find(L']', t.find(L"][", last) + 2) + 1) + 1] = L'[';
             return t;
         }},
        // The text form has no check of its own: a position beyond the earth's range is no position.
        {"a destination's latitude beyond the pole",
         [&](std::wstring t) {
             std::wsmatch at;
             const std::wstring tail = t.substr(second);
             // Matches a longitude and a latitude between bars and captures the second.
             // "|8.12345|50.12345" becomes "|8.12345|95.00000". If nothing matched, the text would
             // stay intact, load, and fail the test.
             if (std::regex_search(tail, at, std::wregex(L"\\|-?[0-9]+\\.[0-9]{5}\\|(-?[0-9]+\\.[0-9]{5})")))
                 t.replace(second + static_cast<size_t>(at.position(1)), static_cast<size_t>(at.length(1)),
                           L"95.00000");
             return t;
         }},
    };
    std::shared_ptr<IRouteManager> loaded;
    TargetPtr failed;
    std::vector<std::pair<std::string, std::wstring>> damaged;
    // The check line of the whole route stays in front of the damaged lines, so it no longer fits
    // them.
    for (const auto& c : cases)
        damaged.emplace_back(c.what, head + c.damage(good));
    // Mended: cut at a line end, a route read as one stored before checks, short of its stops.
    for (size_t end = saved.find(L'\n'); end + 1 < saved.size(); end = saved.find(L'\n', end + 1))
        damaged.emplace_back("cut after " + std::to_string(end) + " characters", saved.substr(0, end + 1));
    // Earlier writers closed the file with the check line. Mended: the last stop joined to it
    // read as a route without a check, that stop moved.
    damaged.emplace_back("the last stop joined to a closing check line", good.substr(0, check - 1) + head);
    damaged.emplace_back("the last stop lost before a closing check line", good.substr(0, last) + head);
    for (const auto& [what, text] : damaged) {
        SCOPED_TRACE(what);
        PutText(file, text);
        // A new storage for each text, so that the result rests on the file just written and not
        // on anything an earlier storage has read.
        storage = CreateRouteStorage(context_, L"\\Routes");
        storage->LoadRoute(loaded, 0, failed);
        EXPECT_FALSE(loaded);
    }
    // A route stored before routes carried their check, or with the check line last, reads as
    // before.
    for (const std::wstring& text : {saved, good, good + head}) {
        PutText(file, text);
        storage = CreateRouteStorage(context_, L"\\Routes");
        storage->LoadRoute(loaded, 0, failed);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->GetCount(), 4);
    }
}
