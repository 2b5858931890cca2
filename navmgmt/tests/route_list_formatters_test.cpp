// The route planning list and the route summary over the session's plan, and the route list's
// entries with their pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_lock.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/tests/support/memory_screen_gfx_wrap.h"
#include "mapview/view_canvas.h"
#include "navmgmt/route/route_list_formatters.h"
#include "navmgmt/tests/route_fixture.h"
#include "navmgmt/tests/search_models_fixture.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "poi/poi_overmap_data.h"

namespace {

// 2024-06-15 10:20:30 UTC.
constexpr int64_t kNow = 1718446830;

// Time stands still at kNow and local time equals UTC, so an arrival time depends on the plan's
// travel time alone and not on the machine running the test.
class FixedClock final : public plat::ITimeSource {
public:
    uint64_t PerformanceCounter() override { return 0; }
    uint64_t PerformanceFrequency() override { return 1000; }
    uint64_t MonotonicMilliseconds() override { return 0; }
    void Sleep(uint32_t) override {}
    int64_t UnixTimeMilliseconds() override { return kNow * 1000; }
    int32_t UtcOffsetSeconds(int64_t) override { return 0; }
};

// A plan of a given length and travel time.
class TimedRoutePlan : public RouteManagerImpl {
public:
    using RouteManagerImpl::RouteManagerImpl;
    int32_t GetTotalLength() override { return length; }
    int32_t GetTotalTime() override { return seconds; }
    int32_t length = 0;
    int32_t seconds = 0;
};

class RouteListFormatters : public RouteCommandTest {
protected:
    // Adds a time format with id 1 whose text ends in a literal " h". The summary test switches to
    // it to see that the end of the formatted time is not cut off.
    RouteListFormatters() : RouteCommandTest("<TimeFormatString ID=\"1\"><Short>%h:%M h</Short></TimeFormatString>")
    {
        // Installed before SetUp opens the core. The earlier source is remembered so that the
        // destructor can put it back.
        previous_ = plat::SetTimeSource(&clock_);
    }
    ~RouteListFormatters() override
    {
        // Must happen before clock_ is destroyed, or the process would keep a pointer to a dead
        // object. The system source is restored by passing null, any other by its address.
        plat::SetTimeSource(previous_ == &plat::SystemTimeSource() ? nullptr : previous_);
    }
    TargetPtr Place(const wchar_t* city, const wchar_t* name)
    {
        TargetPtr target = ::CreateTarget(kit.core->GetContext());
        // The city goes into the chain and the name onto the target itself. The summary shows the
        // city: for Dover and Pier the expected start text is "Dover".
        target->SetResultChain(Named(kResultCity, city));
        target->SetName(name);
        return target;
    }
    TargetPtr Position()
    {
        TargetPtr target = ::CreateTarget(kit.core->GetContext());
        const GeoPoint point{11.5f, 48.25f};
        // The kind is what marks a point as a position; the planning list is expected to set the
        // second flag on its row.
        target->SetKind(kTargetCurrentPosition, &point);
        return target;
    }
    // Length and travel time stay 0 until a test sets them. The returned plan is the one the
    // session holds, so later changes to it are seen by the formatters.
    std::shared_ptr<TimedRoutePlan> PlanOf(std::initializer_list<TargetPtr> points)
    {
        auto plan = std::make_shared<TimedRoutePlan>(kit.core->GetContext());
        for (const TargetPtr& point : points)
            plan->Insert(point, -1);
        session->SetRouteManager(plan);
        return plan;
    }
    // The flags are held as int and the comparison is member by member, so a whole list of rows
    // can be checked in one EXPECT_EQ.
    struct Row {
        std::string upper;
        std::string lower;
        int first;
        int second;
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> Entries()
    {
        // A fresh list for every call, because GetEntries throws when it is given one that already
        // has entries.
        RoutePlanningList list;
        CRoutePlanningListFormatter().GetEntries(list);
        std::vector<Row> rows;
        for (auto it = list.GetFirst(); it.IsValid(); ++it)
            rows.push_back({Narrow(it->upperText), Narrow(it->lowerText), it->firstFlag, it->secondFlag});
        return rows;
    }

private:
    FixedClock clock_;
    plat::ITimeSource* previous_ = nullptr;
};

} // namespace

// One point gives two rows and two points give three: a row for each, then the closing T47. An
// empty plan is the special case, with the two rows T352 and T353 and no T47. A T with a number is
// how a text of that number appears in these tests.
TEST_F(RouteListFormatters, PlanningEntriesByPlanSize)
{
    PlanOf({});
    EXPECT_EQ(Entries(), (std::vector<Row>{{"T352", "", 0, 1}, {"T353", "", 1, 1}}));

    PlanOf({Place(L"Dover", L"Pier")});
    std::vector<Row> rows = Entries();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FALSE(rows[0].upper.empty());
    EXPECT_EQ(rows[0].second, 0);
    EXPECT_EQ(rows[1], (Row{"T47", "", 0, 1}));

    // A position start is flagged; the closing entry stays last.
    PlanOf({Position(), Place(L"Dover", L"Pier")});
    rows = Entries();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].second, 1);
    EXPECT_EQ(rows[1].second, 0);
    EXPECT_EQ(rows[2], (Row{"T47", "", 0, 1}));
}

// The refusal must come before anything is added: the list still holds exactly the one entry put
// there by the test.
TEST_F(RouteListFormatters, NonEmptyPlanningListIsRefused)
{
    PlanOf({});
    RoutePlanningList list;
    list.PushBack(RoutePlanningEntry());
    EXPECT_THROW(CRoutePlanningListFormatter().GetEntries(list), CGUIException);
    EXPECT_EQ(list.GetCount(), 1u);
}

TEST_F(RouteListFormatters, SummaryKeepsTheArrivalTimeWhole)
{
    std::shared_ptr<TimedRoutePlan> plan = PlanOf({Place(L"Dover", L"Pier"), Place(L"Calais", L"Quay")});
    // Shown as "15 km": the remaining 500 are dropped, not rounded up to 16.
    plan->length = 15500;
    // 870 seconds after 10:20:30 is exactly 10:35:00, so a shift of even one second backwards
    // would show as 10:34.
    plan->seconds = 14 * 60 + 30; // arrival 10:35 UTC
    RouteSummaryData data;
    CShowRouteListFormatter().GetData(data);
    EXPECT_EQ(Narrow(data.startText), "Dover");
    // Format id 0 ("%h:%M"): the last digit stays.
    EXPECT_EQ(Narrow(data.destinationText), "Calais 15 km, T261 10:35");
    EXPECT_EQ(data.blockedSections, 0);

    // Another format id: its text whole, up to its last character.
    kit.settings->SetInt(kSettingsUser, L"/Settings/TimeFormat", 1);
    // The summary learns about blocked sections from what ClearAvoidances answers, so this one
    // flag should turn the field from 0 to 1.
    routing->blockedSections = true;
    // The same data object is used again, so the second call must replace the texts of the first
    // and not add to them.
    CShowRouteListFormatter().GetData(data);
    EXPECT_EQ(Narrow(data.destinationText), "Calais 15 km, T261 10:35 h");
    EXPECT_EQ(data.blockedSections, 1);
}

// --- the route list's entries, drawn on a library screen in memory ---

namespace {

// Pixels are 16 bits in 5-6-5 layout: the low five bits are blue, the middle six are green. The
// two colours share no bits and cannot be confused.
constexpr uint16_t kCanvasColour = 0x001F; // blue, as the canvas draws every manoeuvre
constexpr uint16_t kFlagColour = 0x07E0;   // green

// Fills the first output with one device colour.
class FillingCanvas : public ViewCanvas {
public:
    // Answers 0 when there is no bitmap or no pixel memory to fill, otherwise 1. The schematic,
    // the sizes and the second output are ignored, so every manoeuvre gets the same picture.
    int32_t Draw(const SchematicInfo&, const IBitmapContextFPtr& out1, SchematicSize, const IBitmapContextFPtr&,
                 SchematicSize) override
    {
        eRGL_Bitmap* bitmap = out1 ? out1->GetBitmap() : nullptr;
        if (!bitmap || !bitmap->pixels)
            return 0;
        for (uint32_t y = 0; y < bitmap->height; ++y) {
            // The pitch counts bytes and may be larger than the visible row, so the row start is
            // computed on a byte pointer before it is treated as 16-bit pixels.
            auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(bitmap->pixels) + y * bitmap->pitch);
            std::fill(row, row + bitmap->width, kCanvasColour);
        }
        return 1;
    }
    void SetStyles(const SchematicStyle&, const SchematicStyle&) override {}
};

struct FillingCanvasMaker : IViewCanvasMaker {
    ViewCanvasPtr CreateViewCanvas() override { return ViewCanvasPtr(new FillingCanvas); }
};

// Every file decodes to a 4 x 4 flag in one colour, made on the given screen; none when told.
class FlagLoader : public IPoiPictureLoader {
public:
    explicit FlagLoader(MemoryScreenGfxWrap& screen) : screen_(screen) {}
    // The file's content is not read, so any bytes will do for a picture file. The result is null
    // when decoding is switched off or when no library screen exists yet to make the bitmap on.
    six::RefCntPtr<PoiPicture> LoadImageThreadsafe(CFileBase*) override
    {
        eRGL_Screen* library = screen_.GetLibraryScreen();
        if (!decodes || !library)
            return {};
        // Held until the function returns, so creating and filling the bitmap is one step for
        // other threads that take the drawing lock.
        eRGL_DrawGuard draw(eRGL_DrawLock());
        eRGL_Bitmap* colour = library->CreateBitmap(library->format, 4, 4, false, nullptr);
        colour->Lock();
        colour->Clear(kFlagColour);
        colour->Unlock(0, 0, 0, 0);
        return six::RefCntPtr<PoiPicture>(new PoiPicture(colour, nullptr));
    }
    bool decodes = true;

private:
    MemoryScreenGfxWrap& screen_;
};

struct NoImageIds : IDynamicImages {
    int32_t RegisterDynamicImage(const six::RefCntPtr<PoiPicture>&) override { return 0; }
    void FreeDynamicImage(int32_t) override {}
};

// The kit's interface draws on its recording wrapper; the entries need a library screen, so
// the test's wrapper is current while it lives.
class RouteListEntries : public RouteCommandTest {
protected:
    // The file name here must match the one WriteFlag creates. Further settings are appended after
    // it, which is how a derived fixture adds its own.
    explicit RouteListEntries(const std::string& settings = "")
        : RouteCommandTest("<TargetFlag><Pic>flag.png</Pic></TargetFlag>" + settings)
    {}
    // The base goes first because the kit, session and routing are needed below. The screen must
    // exist before a formatter is used, since pictures are made on it.
    void SetUp() override
    {
        RouteCommandTest::SetUp();
        ASSERT_TRUE(screen.Init());
        UseScreen(320, 240);
        PoiOvermapData::CreateInstance(loader, std::make_shared<NoImageIds>());
        // A plan without points is enough: the entries come from the routing's records, not from
        // the plan.
        auto plan = std::make_shared<SizedRoutePlan>(kit.core->GetContext());
        session->SetRouteManager(plan);
        // Two manoeuvres and then the destination, the one entry marked as such. Tests that need
        // another route replace the records before calling First.
        routing->records = {Entry(L"Turn left", 1200, false), Entry(L"Turn right", 300, false),
                            Entry(L"Arrive", 50, true)};
    }
    // Undoes SetUp from the outside in: first the picture data that holds the loader, then a
    // canvas a test may have installed, then the current wrapper, and only then the screen it
    // refers to. The base comes last because it takes down what everything else used.
    void TearDown() override
    {
        PoiOvermapData::DeleteInstance();
        ViewCanvasSlot::Clear();
        current.reset();
        screen.DeInit();
        RouteCommandTest::TearDown();
    }
    void UseScreen(int32_t width, int32_t height)
    {
        // Ends the old scope before the screen is replaced, so the wrapper is not current while
        // its screen changes. If creation fails, none is current afterwards.
        current.reset();
        ASSERT_TRUE(screen.CreateScreen(width, height));
        current.emplace(&screen);
    }
    static RouteDescriptionEntry Entry(const wchar_t* text, int32_t metres, bool destination)
    {
        RouteDescriptionEntry entry;
        entry.text = text;
        entry.distance = metres;
        entry.destination = destination;
        return entry;
    }
    // The flag's file in the picture folder of the screen size.
    void WriteFlag()
    {
        // The folder depends on the current screen size, so this has to be called after the last
        // UseScreen of a test.
        const std::optional<std::filesystem::path> path =
            plat::ResolveDevicePath(kit.settings->GetPictureDataPath() + L"flag.png");
        ASSERT_TRUE(path);
        std::filesystem::create_directories(path->parent_path());
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before a formatter opens it.
        std::ofstream(*path) << "flag";
    }
    // Collects the distinct pixel values of a 16-bit bitmap. A set with one element proves that
    // the whole picture has that colour, edges included.
    static std::set<uint16_t> Colours(const eRGL_Bitmap& bitmap)
    {
        std::set<uint16_t> colours;
        for (uint32_t y = 0; y < bitmap.height; ++y) {
            const auto* row =
                reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(bitmap.pixels) + y * bitmap.pitch);
            colours.insert(row, row + bitmap.width);
        }
        return colours;
    }

    // Declared before the scope and the loader, which both refer to it, so it is destroyed after
    // them.
    MemoryScreenGfxWrap screen;
    std::optional<CurrentGfxWrapScope> current;
    std::shared_ptr<FlagLoader> loader = std::make_shared<FlagLoader>(screen);
};

} // namespace

// Neither a canvas nor a flag file is provided, so this also shows that an entry gets a square
// picture of the right size when there is nothing to draw in it.
TEST_F(RouteListEntries, PictureSizeFollowsTheScreenHeight)
{
    // Turning the screen does not change the size: 320 x 240 and 240 x 320 both give 34. Doubling
    // both sides doubles it to 68.
    const struct {
        int32_t width, height;
        uint32_t size;
    } cases[] = {{320, 240, 34}, {640, 480, 68}, {480, 640, 68}, {240, 320, 34}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        UseScreen(c.width, c.height);
        EXPECT_EQ(CRouteListEntryFormatter::PictureSize(), static_cast<int32_t>(c.size));
        CRouteListEntryFormatter formatter;
        formatter.First();
        RouteListEntryData data;
        ASSERT_TRUE(formatter.GetData(data));
        ASSERT_TRUE(data.picture);
        EXPECT_EQ(data.picture->width, c.size);
        EXPECT_EQ(data.picture->height, c.size);
        EXPECT_EQ(data.picture->format, screen.GetLibraryScreen()->format);
    }
}

// GetData leaves the position alone and Next moves it, so the loop ends when GetData answers false
// behind the third entry.
TEST_F(RouteListEntries, ManoeuvresShowTheCanvasAndTheDestinationTheFlag)
{
    ViewCanvasSlot::InstallObject(std::make_shared<FillingCanvasMaker>());
    WriteFlag();
    CRouteListEntryFormatter formatter;
    formatter.First();
    std::vector<std::set<uint16_t>> pictures;
    std::vector<std::string> instructions;
    RouteListEntryData data;
    while (formatter.GetData(data)) {
        ASSERT_TRUE(data.picture);
        // Colours and text are copied out at once because the next GetData writes into the same
        // data object.
        pictures.push_back(Colours(*data.picture));
        instructions.push_back(Narrow(data.instruction));
        formatter.Next();
    }
    EXPECT_EQ(instructions, (std::vector<std::string>{"Turn left", "Turn right", "Arrive"}));
    const std::set<uint16_t> canvas{kCanvasColour}, flag{kFlagColour};
    EXPECT_EQ(pictures, (std::vector<std::set<uint16_t>>{canvas, canvas, flag}));
}

// The first entry is a turn and not the destination, yet it shows the flag because no canvas is
// installed that could draw the manoeuvre.
TEST_F(RouteListEntries, WithoutACanvasEveryEntryShowsTheFlag)
{
    WriteFlag();
    CRouteListEntryFormatter formatter;
    formatter.First();
    RouteListEntryData data;
    ASSERT_TRUE(formatter.GetData(data));
    ASSERT_TRUE(data.picture);
    EXPECT_EQ(Colours(*data.picture), std::set<uint16_t>{kFlagColour});
}

// The colour is set for the 320x240 resolution, which is the screen the base SetUp creates; on
// another screen size this entry would not be the matching one.
class RouteListEntriesOnRed : public RouteListEntries {
protected:
    RouteListEntriesOnRed()
        : RouteListEntries("<ShowRouteList><Screen Res=\"320x240\"><BackgroundColor>FF0000</BackgroundColor>"
                           "</Screen></ShowRouteList>")
    {}
};

TEST_F(RouteListEntriesOnRed, AFlagThatCannotBeLoadedLeavesTheBackgroundSquare)
{
    routing->records = {Entry(L"Arrive", 50, true)};
    // The case without a file must stay first: once WriteFlag has run, the file remains for the
    // cases that follow.
    const struct {
        const char* name;
        bool file, decodes;
    } cases[] = {{"no file", false, true}, {"not decodable", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file)
            WriteFlag();
        loader->decodes = c.decodes;
        CRouteListEntryFormatter formatter;
        formatter.First();
        RouteListEntryData data;
        ASSERT_TRUE(formatter.GetData(data));
        ASSERT_TRUE(data.picture);
        EXPECT_EQ(data.picture->width, 34u);
        // One colour in the set means that nothing of a flag was drawn over the red. The setting's
        // 24-bit value is converted to the device's format for the comparison.
        EXPECT_EQ(Colours(*data.picture), std::set<uint16_t>{MemoryScreenGfxWrap::DeviceColour(0xFF0000)});
    }
}

// The recording routing accepts every block, so the final 0 cannot come from its answer: the
// formatter has to decide it without asking.
TEST_F(RouteListEntries, OnlyAnEntryWithAFollowingOneCanBeBlocked)
{
    CRouteListEntryFormatter formatter;
    formatter.First();
    std::vector<int> canBlock;
    RouteListEntryData data;
    while (formatter.GetData(data)) {
        canBlock.push_back(data.canBlock);
        formatter.Next();
    }
    EXPECT_EQ(canBlock, (std::vector<int>{1, 1, 0}));
    // Routing is asked from the current entry; the last one has no section after it.
    EXPECT_EQ(routing->Take(), (std::vector<std::string>{"avoid Turn left", "avoid Turn right"}));
}

TEST_F(RouteListEntries, ARepeatedGetDataStaysOnTheSameEntry)
{
    CRouteListEntryFormatter formatter;
    formatter.First();
    for (const char* expected : {"Turn left", "Turn right", "Arrive"}) {
        SCOPED_TRACE(expected);
        // Two reads without a Next between them must give the same entry; a GetData that moved on
        // would already show "Turn right" in the second round.
        for (int i = 0; i < 2; ++i) {
            RouteListEntryData data;
            ASSERT_TRUE(formatter.GetData(data));
            EXPECT_EQ(Narrow(data.instruction), expected);
        }
        formatter.Next();
    }
    RouteListEntryData data;
    EXPECT_FALSE(formatter.GetData(data));
    // Without a route description there is nothing to give.
    CRouteListEntryFormatter unstarted;
    // First() has not been called on this formatter, unlike on the one above.
    EXPECT_FALSE(unstarted.GetData(data));
}

TEST_F(RouteListFormatters, EveryPlanPointHasItsEntryAlsoWithoutTexts)
{
    // A target that names nothing: its entry stays, with empty texts.
    PlanOf({Position(), ::CreateTarget(kit.core->GetContext())});
    const std::vector<Row> rows = Entries();
    ASSERT_EQ(rows.size(), 3u);
    // Row 1 belongs to plan point 1. Dropping the empty row would shift every later row away from
    // its point.
    EXPECT_EQ(rows[1], (Row{"", "", 0, 0}));
    EXPECT_EQ(rows[2], (Row{"T47", "", 0, 1}));
}
