// The map control: drags, taps and rectangle selections in each mode with the commands they
// post (run through the real command handler against a recording map), the frame's stretch
// blit and its loan from the map view manager on every path, the shifted picture of a pan
// until the new frame, the route information fillers of the calculate-route mode, the
// junction view tap, the stream and the errors of a wrong mode.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/builders.h"
#include "app/mapscreen/map.h"
#include "app/tests/control_fixture.h"
#include "app/tests/map_screen_fakes.h"
#include "appcore/nav_event_hub.h"
#include "appcore/nav_session_state.h"
#include "base/service_slot.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/tests/support/memory_screen_gfx_wrap.h"
#include "navmgmt/map/map_view_target.h"

namespace {

// The map side of the posted commands: what they ask of the map, one line each.
class RecordingMapViewTarget : public IMapViewTarget {
public:
    explicit RecordingMapViewTarget(std::vector<std::string>& log) : m_log(log) {}
    void Redraw() override { m_log.push_back("redraw"); }
    void SetStreetNames(bool) override {}
    double GetScale() override { return 0; }
    void SetScale(double) override {}
    void SetNightMode(bool) override {}
    bool IsNightMode() override { return false; }
    void SetOrientation(int32_t) override {}
    void SetAutoZoomMode(int32_t) override {}
    void EnableDrawingThread(bool) override {}
    void Set3DView(bool) override {}
    bool Is3DView() override { return false; }
    void SetRoute(std::shared_ptr<IRouteManager>) override {}
    void FitRouteIntoRect(bool, const Rect*) override {}
    void ShowResultItem(TargetPtr, int32_t) override {}
    void SetCentre(const GeoPoint&) override {}
    void SetViewRect(const Rect& r) override
    {
        m_log.push_back("rect " + std::to_string(r.x1) + " " + std::to_string(r.y1) + " " + std::to_string(r.x2) + " " +
                        std::to_string(r.y2));
    }
    void ZoomIn() override {}
    void ZoomOut() override {}
    void ResumeDrawing(bool redraw) override { m_log.push_back(redraw ? "resume redraw" : "resume"); }
    bool GetRouteRect(Rect&) override { return false; }
    void SetLaneInfoShown(bool) override {}
    void ApplyPositionArrowOffsets() override {}
    void RestoreLastVisibleArea() override {}
    void ApplyAutoZoomSettings() override {}
    double GetAutoZoomScale() override { return 0; }
    bool HasValidFix() override { return false; }

private:
    std::vector<std::string>& m_log;
};

// The map spans (20, 10) to (300, 230) of a 320 x 240 screen; taps are measured from its
// centre. The session state and the event hub are the process's; the route information
// fillers are counting commands.
constexpr int32_t kX = 20, kY = 10, kW = 280, kH = 220;
constexpr int32_t kCentreX = kX + kW / 2, kCentreY = kY + kH / 2;

class MapTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ServiceSlot<IMapViewTarget>::InstallObject(std::make_shared<RecordingMapViewTarget>(posted));
        CNavSessionState::Create();
        CNavEventHub::Create();
        targetIndexWrap = new TestObject(0, 0, Px(10), Px(10), tree->root, CNavMap::kTargetIndexWrapId);
        routeSectionWrap = new TestObject(0, 0, Px(10), Px(10), tree->root, CNavMap::kRouteSectionInfoWrapId);
        new TestObject(0, 0, Px(10), Px(10), tree->root, 194);
        CAppBuilders& builders = GetAppBuilders();
        builders.targetIndexFillerCmd.Install([this](int32_t id) {
            fillersBuilt.push_back(id);
            return new CountingCommand();
        });
        builders.routeSectionInfoFillerCmd.Install([this](int32_t id) {
            fillersBuilt.push_back(id);
            return new CountingCommand();
        });
    }
    void TearDown() override
    {
        map.reset();
        GetAppBuilders().targetIndexFillerCmd.Install(nullptr);
        GetAppBuilders().routeSectionInfoFillerCmd.Install(nullptr);
        CNavEventHub::Release();
        CNavSessionState::Release();
        ServiceSlot<IMapViewTarget>::Clear();
        ControlTest::TearDown();
    }

    CNavMap& Make(int32_t mode, bool pan = true, CGUICommand* click = nullptr)
    {
        map = std::make_unique<CNavMap>(Px(kX), Px(kY), Px(kW), Px(kH), tree->root, CNavMap::kObjectId, click);
        map->SetMode(mode);
        map->SetToolFlag(pan);
        map->SetTapReferencePoint(Px(kCentreX), Px(kCentreY));
        return *map;
    }
    void Pump()
    {
        for (int pass = 0; pass < 5; ++pass)
            CGUICommandHandler::GetInstance()->Process();
    }
    void Press(bool pressed) { tree->handler->SetPressedObject(pressed ? map.get() : nullptr); }
    // The drawing calls of the recording wrapper: colours, fills, rectangles and lines.
    std::vector<std::string> Drawn()
    {
        std::vector<std::string> calls;
        for (const std::string& call : tree->gfx.calls)
            if (call.rfind("Colour", 0) == 0 || call.rfind("Fill", 0) == 0 || call.rfind("Draw", 0) == 0)
                calls.push_back(call);
        return calls;
    }
    size_t SubscriberCount(int32_t kind)
    {
        return CNavEventHub::Instance()->GetSubscriberCount(static_cast<HubEvent>(kind));
    }

    FakeMapViewsScope fake;
    std::vector<std::string> posted;
    std::vector<int32_t> fillersBuilt;
    TestObject* targetIndexWrap = nullptr;
    TestObject* routeSectionWrap = nullptr;
    std::unique_ptr<CNavMap> map;
};

std::string Px16(int32_t pixels)
{
    return std::to_string(Px(pixels));
}

// One pointer event: a move with the button down from the previous position, the release
// over the map (a click) or elsewhere (a button up).
struct Step {
    enum Kind { kDrag, kClick, kUp } kind;
    int32_t x, y;
    int32_t fromX = 0, fromY = 0; // drags only: the previous position
};

TEST_F(MapTest, DragsTapsAndRectanglesPostTheirCommandsByMode)
{
    using S = Step;
    struct Case {
        const char* name;
        int32_t mode;
        bool pan;
        std::vector<Step> steps;
        bool consumed; // by the last step
        std::vector<std::string> posted;
        std::vector<std::string> views;
    } cases[] = {
        // A tap re-centres on the tapped point: the view moves by its distance from the centre.
        {.name = "tap",
         .mode = 1,
         .pan = true,
         .steps = {{S::kClick, 190, 135}},
         .consumed = true,
         .posted = {"rect 50 25 330 245", "redraw"},
         .views = {}},
        // Up to 5 pixels on both axes a pan is a tap, measured where the pointer was let go.
        {.name = "5-pixel drag",
         .mode = 1,
         .pan = true,
         .steps = {{S::kDrag, 195, 140, 190, 135}, {S::kClick, 195, 140}},
         .consumed = true,
         .posted = {"rect 55 30 335 250", "redraw", "resume", "redraw"},
         .views = {"begin"}},
        // The map follows the finger: 100 pixels to the right shows what lay 100 pixels left.
        {.name = "pan right",
         .mode = 1,
         .pan = true,
         .steps = {{S::kDrag, 150, 100, 100, 100}, {S::kDrag, 200, 100, 150, 100}, {S::kUp, 200, 100}},
         .consumed = true,
         .posted = {"rect -80 10 200 230", "redraw", "resume", "redraw"},
         .views = {"begin"}},
        {.name = "6 pixels is a pan",
         .mode = 1,
         .pan = true,
         .steps = {{S::kDrag, 196, 135, 190, 135}, {S::kClick, 196, 135}},
         .consumed = true,
         .posted = {"rect 14 10 294 230", "redraw", "resume", "redraw"},
         .views = {"begin"}},
        {.name = "pan down",
         .mode = 1,
         .pan = true,
         .steps = {{S::kDrag, 100, 130, 100, 100}, {S::kClick, 100, 130}},
         .consumed = true,
         .posted = {"rect 20 -20 300 200", "redraw", "resume", "redraw"},
         .views = {"begin"}},
        // Without the pan tool the drag selects the rectangle the map zooms to.
        {.name = "rectangle",
         .mode = 1,
         .pan = false,
         .steps = {{S::kDrag, 300, 200, 100, 50}, {S::kUp, 300, 200}},
         .consumed = true,
         .posted = {"rect 100 50 300 200", "redraw"},
         .views = {"begin", "end"}},
        {.name = "rectangle released over the map",
         .mode = 1,
         .pan = false,
         .steps = {{S::kDrag, 120, 60, 100, 50}, {S::kClick, 120, 60}},
         .consumed = true,
         .posted = {"rect 100 50 120 60", "redraw"},
         .views = {"begin", "end"}},
        {.name = "button up without a drag",
         .mode = 1,
         .pan = true,
         .steps = {{S::kUp, 100, 100}},
         .consumed = true,
         .posted = {},
         .views = {}},
        {.name = "drag in the normal mode",
         .mode = 0,
         .pan = true,
         .steps = {{S::kDrag, 200, 100, 100, 100}, {S::kUp, 200, 100}},
         .consumed = true,
         .posted = {},
         .views = {}},
        {.name = "tap without click command",
         .mode = 0,
         .pan = true,
         .steps = {{S::kClick, 100, 100}},
         .consumed = false,
         .posted = {},
         .views = {}},
        {.name = "drag in the calculate-route mode",
         .mode = 2,
         .pan = true,
         .steps = {{S::kDrag, 200, 100, 100, 100}, {S::kUp, 200, 100}},
         .consumed = true,
         .posted = {},
         .views = {}},
        {.name = "tap in the calculate-route mode",
         .mode = 2,
         .pan = true,
         .steps = {{S::kClick, 100, 100}},
         .consumed = true,
         .posted = {},
         .views = {}},
    };
    for (const Case& c : cases) {
        posted.clear();
        fake.views->calls.clear();
        CNavMap& m = Make(c.mode, c.pan);
        bool consumed = false;
        for (const Step& s : c.steps) {
            if (s.kind == Step::kDrag)
                consumed = m.DoDrag(Px(s.x - s.fromX), Px(s.y - s.fromY), Px(s.x), Px(s.y));
            else if (s.kind == Step::kClick)
                consumed = m.DoClick(Px(s.x), Px(s.y));
            else
                consumed = m.DoButtonUp(Px(s.x), Px(s.y));
        }
        Pump();
        EXPECT_EQ(consumed, c.consumed) << c.name;
        EXPECT_EQ(posted, c.posted) << c.name;
        EXPECT_EQ(fake.views->calls, c.views) << c.name;
    }
    EXPECT_TRUE(trace.texts.empty());
}

TEST_F(MapTest, ATapInTheNormalModeFirstClosesTheJunctionViewThenRunsTheClickCommand)
{
    std::vector<std::string> runs;
    CNavMap& m = Make(0, true, new LoggedCommand(runs, "click"));
    EXPECT_TRUE(m.DoClick(Px(50), Px(50)));
    Pump();
    EXPECT_EQ(runs, std::vector<std::string>{"click"});

    m.SetJunctionViewActive(true);
    EXPECT_TRUE(m.DoClick(Px(50), Px(50)));
    Pump();
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_TRUE(CNavSessionState::Instance()->IsJunctionViewDismissed());

    // Closed now: taps run the click command again, as often as they come.
    EXPECT_TRUE(m.DoClick(Px(50), Px(50)));
    Pump();
    EXPECT_TRUE(m.DoClick(Px(50), Px(50)));
    Pump();
    EXPECT_EQ(runs, (std::vector<std::string>{"click", "click", "click"}));
}

TEST_F(MapTest, AModeOutsideZeroToTwoMakesEveryInputHandlerThrow)
{
    CNavMap& m = Make(3);
    EXPECT_EQ(Thrown([&] { m.DoClick(Px(50), Px(50)); }), "ERROR: CNavMap::DoClick: The map mode is not correct.\n");
    EXPECT_EQ(Thrown([&] { m.DoButtonUp(Px(50), Px(50)); }),
              "ERROR: CNavMap::DoButtonUp: The map mode is not correct.\n");
    EXPECT_EQ(Thrown([&] { m.DoDrag(Px(1), Px(1), Px(50), Px(50)); }),
              "ERROR: CNavMap::DoDrag: the mode of map is not right.\n");
    // A tap of the scrolling mode needs the target action field wrap of its dialog.
    CNavMap& scrolling = Make(1);
    delete tree->root->GetObjectByID(194);
    EXPECT_EQ(Thrown([&] { scrolling.DoClick(Px(50), Px(50)); }),
              "ERROR: CNavClickedMapCtrlCommand::Do: Could not get target action field wrap.\n");
    Pump();
    EXPECT_TRUE(posted.empty());
}

TEST_F(MapTest, WithoutAFrameTheMapIsGreyAndTheRouteInformationWrapsHidden)
{
    CNavMap& m = Make(2);
    tree->gfx.Clear();
    EXPECT_TRUE(m.DoDraw());
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"Colour 200 200 200", "FillRect " + Px16(kX) + " " + Px16(kY) + " " +
                                                                           Px16(kX + kW) + " " + Px16(kY + kH)}));
    EXPECT_TRUE(targetIndexWrap->IsInvisible());
    EXPECT_TRUE(routeSectionWrap->IsInvisible());
    EXPECT_EQ(fake.views->gets, 1);
    EXPECT_EQ(fake.views->releases, 1);
    EXPECT_TRUE(fillersBuilt.empty());
}

TEST_F(MapTest, TheSelectionRectangleAndTheGuideLinesOfTheScrollingMode)
{
    CNavMap& m = Make(1, false);
    Press(true);
    m.DoDrag(Px(200), Px(150), Px(300), Px(200));
    tree->gfx.Clear();
    EXPECT_TRUE(m.DoDraw());
    const std::vector<std::string> selection = {
        "Colour 0 0 0", "DrawRect " + Px16(100) + " " + Px16(50) + " " + Px16(300) + " " + Px16(200),
        "Colour 255 255 255", "DrawRect " + Px16(102) + " " + Px16(52) + " " + Px16(302) + " " + Px16(202)};
    const std::string cx = std::to_string(Px(kCentreX)), cy = std::to_string(Px(kCentreY));
    const std::string cx1 = std::to_string(Px(kCentreX) + Px(1)), cy1 = std::to_string(Px(kCentreY) + Px(1));
    const std::vector<std::string> guideLines = {"Colour 0 0 0",
                                                 "DrawLine " + cx1 + " " + Px16(kY) + " " + cx1 + " " + Px16(kY + kH),
                                                 "DrawLine " + Px16(kX) + " " + cy1 + " " + Px16(kX + kW) + " " + cy1,
                                                 "Colour 255 255 255",
                                                 "DrawLine " + cx + " " + Px16(kY) + " " + cx + " " + Px16(kY + kH),
                                                 "DrawLine " + Px16(kX) + " " + cy + " " + Px16(kX + kW) + " " + cy};
    std::vector<std::string> expected = {"Colour 200 200 200", "FillRect " + Px16(kX) + " " + Px16(kY) + " " +
                                                                   Px16(kX + kW) + " " + Px16(kY + kH)};
    expected.insert(expected.end(), selection.begin(), selection.end());
    expected.insert(expected.end(), guideLines.begin(), guideLines.end());
    EXPECT_EQ(Drawn(), expected);

    // Released: the rectangle stays until the new frame, and a new frame while the map is
    // still pressed does not take it away either.
    m.DoButtonUp(Px(300), Px(200));
    m.SetNewFrame(true);
    tree->gfx.Clear();
    m.DoDraw();
    EXPECT_EQ(Drawn().size(), expected.size());
    Press(false);
    tree->gfx.Clear();
    m.DoDraw();
    expected.erase(expected.begin() + 2, expected.begin() + 6);
    EXPECT_EQ(Drawn(), expected);
    EXPECT_EQ(m.GetDragKind(), CNavMap::kNoDrag);
    EXPECT_FALSE(m.HasNewFrame());

    // The guide lines go when the command of the map tools hides them, and a tap shows them.
    m.SetGuideLinesShown(false);
    tree->gfx.Clear();
    m.DoDraw();
    EXPECT_EQ(Drawn().size(), 2u);
    m.DoClick(Px(kCentreX), Px(kCentreY));
    EXPECT_TRUE(m.AreGuideLinesShown());
}

// The map drawn on a library screen in memory, with frames made by that screen.
class MapFrameTest : public MapTest {
protected:
    static constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF;

    void SetUp() override
    {
        MapTest::SetUp();
        ASSERT_TRUE(screen.Init());
        ASSERT_TRUE(screen.CreateScreen(320, 240));
        current = std::make_unique<CurrentGfxWrapScope>(&screen);
        screen.LockScreen();
        screen.SetInvalidArea(0, 0, Px(320), Px(240));
    }
    void TearDown() override
    {
        map.reset();
        frame.reset();
        screen.UnlockScreen();
        current.reset();
        screen.DeInit();
        MapTest::TearDown();
    }
    // A frame whose left half is blue and right half red, lent by the fake manager.
    void MakeFrame(uint32_t width, uint32_t height)
    {
        frame.reset(screen.GetLibraryScreen()->CreateBitmap(eRGL_FORMAT_RGB565_DEVICE, width, height, false, nullptr));
        ASSERT_NE(frame, nullptr);
        frame->Lock();
        frame->Clear(MemoryScreenGfxWrap::DeviceColour(kRed));
        frame->FillRect(static_cast<int32_t>(width / 2), static_cast<int32_t>(height), 0, 0,
                        MemoryScreenGfxWrap::DeviceColour(kBlue), 0);
        frame->Unlock(0, 0, 0, 0);
        fake.views->frame = frame.get();
    }
    uint16_t Pixel(int32_t x, int32_t y) const { return screen.Pixel(x, y); }
    static uint16_t Device(uint32_t rgb) { return MemoryScreenGfxWrap::DeviceColour(rgb); }

    struct BitmapRelease {
        void operator()(eRGL_Bitmap* bitmap) const { bitmap->Release(); }
    };
    MemoryScreenGfxWrap screen;
    std::unique_ptr<CurrentGfxWrapScope> current;
    std::unique_ptr<eRGL_Bitmap, BitmapRelease> frame;
};

TEST_F(MapFrameTest, TheFrameIsStretchedOntoTheMapAndReleasedAtOnce)
{
    for (uint32_t scale : {1u, 2u}) {
        MakeFrame(kW / scale, kH / scale);
        CNavMap& m = Make(0);
        screen.ClearPixels(0);
        fake.views->gets = fake.views->releases = 0;
        EXPECT_TRUE(m.DoDraw()) << scale;
        EXPECT_EQ(fake.views->gets, 1);
        EXPECT_EQ(fake.views->releases, 1);
        EXPECT_EQ(Pixel(kX, kY), Device(kBlue)) << scale;
        EXPECT_EQ(Pixel(kX + kW / 2 - 4, kY + kH - 1), Device(kBlue)) << scale;
        EXPECT_EQ(Pixel(kX + kW / 2 + 4, kY), Device(kRed)) << scale;
        EXPECT_EQ(Pixel(kX + kW - 1, kY + kH - 1), Device(kRed)) << scale;
        // Clipped to its own rectangle.
        EXPECT_EQ(Pixel(kX - 1, kY), 0) << scale;
        EXPECT_EQ(Pixel(kX, kY - 1), 0) << scale;
        EXPECT_EQ(Pixel(kX + kW, kY + kH - 1), 0) << scale;
        // Drawn on every pass: the control is invalid again for the next one.
        EXPECT_TRUE(screen.GetInvalidArea().IsValid());
        EXPECT_TRUE(targetIndexWrap->IsInvisible());
    }
    EXPECT_TRUE(trace.texts.empty());
}

// At 1:1 the map shows the frame's own pixels, each in its place, also when a pan shifts it
// partly out of the control's rectangle; a filtered stretch would blend neighbours.
TEST_F(MapFrameTest, AFrameOfTheMapsSizeIsCopiedPixelForPixel)
{
    MakeFrame(kW, kH);
    frame->Lock();
    auto pattern = [](int32_t x, int32_t y) { return static_cast<uint16_t>((x * 2654435761u) ^ (y * 40503u)); };
    for (int32_t y = 0; y < kH; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(frame->pixels) +
                                                static_cast<ptrdiff_t>(y) * frame->pitch);
        for (int32_t x = 0; x < kW; ++x)
            row[x] = pattern(x, y);
    }
    frame->Unlock(0, 0, 0, 0);
    CNavMap& m = Make(1);
    m.SetGuideLinesShown(false);
    for (int32_t shift : {0, 37, -53}) {
        if (shift != 0) {
            Press(true);
            m.DoDrag(Px(shift), Px(shift / 2), Px(160), Px(110));
        }
        screen.ClearPixels(0);
        EXPECT_TRUE(m.DoDraw());
        int32_t wrong = 0;
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x) {
                const int32_t fx = x - shift, fy = y - shift / 2;
                const bool inFrame = fx >= 0 && fx < kW && fy >= 0 && fy < kH;
                wrong += Pixel(kX + x, kY + y) != (inFrame ? pattern(fx, fy) : Device(0xFFFFFF));
            }
        EXPECT_EQ(wrong, 0) << shift;
        EXPECT_EQ(Pixel(kX - 1, kY), 0) << shift;
        EXPECT_EQ(Pixel(kX + kW, kY + kH - 1), 0) << shift;
        EXPECT_EQ(Pixel(kX, kY + kH), 0) << shift;
        if (shift != 0) {
            Press(false);
            m.DoButtonUp(Px(160), Px(110));
            m.SetNewFrame(true);
            m.DoDraw();
        }
    }
    EXPECT_TRUE(trace.texts.empty());
}

TEST_F(MapFrameTest, APanShowsTheOldPictureShiftedUntilTheNewFrameArrives)
{
    MakeFrame(kW, kH);
    CNavMap& m = Make(1);
    m.SetGuideLinesShown(false);
    Press(true);
    m.DoDrag(Px(100), Px(0), Px(200), Px(100)); // 100 pixels to the right
    screen.ClearPixels(0);
    m.DoDraw();
    // What the picture uncovers is white; the picture's left edge lies 100 pixels in.
    EXPECT_EQ(Pixel(kX, kY), Device(0xFFFFFF));
    EXPECT_EQ(Pixel(kX + 99, kY + kH - 1), Device(0xFFFFFF));
    EXPECT_EQ(Pixel(kX + 100, kY), Device(kBlue));
    EXPECT_EQ(Pixel(kX + 100 + kW / 2 - 4, kY), Device(kBlue));
    EXPECT_EQ(Pixel(kX + 100 + kW / 2 + 4, kY), Device(kRed));

    // Released, then a new frame while the finger is still down: still shifted.
    m.DoButtonUp(Px(200), Px(100));
    m.SetNewFrame(true);
    m.DoDraw();
    EXPECT_EQ(Pixel(kX, kY), Device(0xFFFFFF));
    Press(false);
    m.DoDraw();
    EXPECT_EQ(Pixel(kX, kY), Device(kBlue));
    EXPECT_EQ(Pixel(kX + kW - 1, kY), Device(kRed));
    EXPECT_FALSE(m.IsDragging());
    EXPECT_EQ(m.GetDragOffsetX(), 0);
    EXPECT_EQ(m.GetDragKind(), CNavMap::kNoDrag);

    // Without a new frame the released pan stays shifted.
    Press(true);
    m.DoDrag(Px(0), Px(-50), Px(200), Px(50));
    Press(false);
    m.DoButtonUp(Px(200), Px(50));
    m.DoDraw();
    EXPECT_EQ(Pixel(kX, kY + kH - 1), Device(0xFFFFFF));
    EXPECT_EQ(Pixel(kX, kY), Device(kBlue));
}

TEST_F(MapFrameTest, TheFrameIsReleasedWhenTheDrawFails)
{
    MakeFrame(kW, kH);
    const std::string report =
        "ERROR: CNavMap::DoDraw: Problem with blitting images! Not set or standard image not loaded.\n";
    // A wrapper without a library screen cannot take the blit.
    {
        CNavMap& m = Make(0);
        CurrentGfxWrapScope recording(&tree->gfx);
        EXPECT_FALSE(m.DoDraw());
        EXPECT_EQ(fake.views->gets, 1);
        EXPECT_EQ(fake.views->releases, 1);
    }
    // The wraps the drawing hides are missing.
    delete targetIndexWrap;
    CNavMap& m = Make(0);
    EXPECT_FALSE(m.DoDraw());
    EXPECT_EQ(fake.views->gets, 2);
    EXPECT_EQ(fake.views->releases, 2);
    // Without a frame as well.
    fake.views->frame = nullptr;
    EXPECT_FALSE(m.DoDraw());
    EXPECT_EQ(fake.views->releases, 3);
    EXPECT_EQ(std::count(trace.texts.begin(), trace.texts.end(), report), 3);
}

TEST_F(MapFrameTest, RouteInformationFillersFollowTheCalculateRouteModeWithAFrame)
{
    MakeFrame(kW, kH);
    const int alive = CountingCommand::alive;
    CNavMap& m = Make(2);
    EXPECT_TRUE(m.DoDraw());
    EXPECT_TRUE(m.DoDraw()); // built once
    Pump();
    EXPECT_EQ(fillersBuilt, (std::vector<int32_t>{576, 577}));
    EXPECT_EQ(SubscriberCount(17), 2u);
    EXPECT_EQ(SubscriberCount(9), 2u);
    EXPECT_EQ(CountingCommand::alive, alive + 2);

    // Another mode drops them: the hub lets them go and the handler deletes them.
    m.SetMode(1);
    EXPECT_TRUE(m.DoDraw());
    Pump();
    EXPECT_EQ(SubscriberCount(17), 0u);
    EXPECT_EQ(SubscriberCount(9), 0u);
    EXPECT_EQ(CountingCommand::alive, alive);
    EXPECT_TRUE(targetIndexWrap->IsInvisible());
    EXPECT_TRUE(routeSectionWrap->IsInvisible());

    // Back in the calculate-route mode new ones come; the control's end drops them too.
    m.SetMode(2);
    EXPECT_TRUE(m.DoDraw());
    Pump();
    EXPECT_EQ(fillersBuilt.size(), 4u);
    map.reset();
    Pump();
    EXPECT_EQ(SubscriberCount(17), 0u);
    EXPECT_EQ(CountingCommand::alive, alive);
    EXPECT_TRUE(trace.texts.empty());
}

TEST_F(MapTest, ModeViewAndStream)
{
    CNavMap& m = Make(1);
    m.SetMode(2);
    EXPECT_EQ(m.GetPreviousMode(), 1);
    EXPECT_EQ(m.UpdateView(), 1);
    m.SetMode(0);
    // Without guidance navigation management remembers no view: 5.
    m.SetView(2, 0);
    EXPECT_EQ(m.GetView(), 2);
    EXPECT_EQ(m.UpdateView(), 5);

    const std::string dialog =
        InDialog("<CNavMap ClassVersion='1' CompositeVersion='1' " + Obj(At(10, 20, 100, 80), 160) + "></CNavMap>");
    std::unique_ptr<CGUIObject> loaded(Load(Compile(dialog)));
    ASSERT_NE(loaded, nullptr);
    auto* streamed = dynamic_cast<CNavMap*>(loaded->GetObjectByID(160));
    ASSERT_NE(streamed, nullptr);
    EXPECT_EQ(streamed->GetWidth(), Px(100));
    EXPECT_EQ(streamed->GetMode(), 1);
    EXPECT_TRUE(streamed->GetToolFlag());
    EXPECT_EQ(streamed->GetClickCommand(), nullptr);
    EXPECT_EQ(streamed->GetTapReferenceX(), 0);

    std::string newer = dialog;
    newer.replace(newer.find("<CNavMap ClassVersion='1'"), 25, "<CNavMap ClassVersion='2'");
    EXPECT_NE(LoadFails(Compile(newer)), "");
    const std::string refusal =
        "ERROR: CNavMap::ReadFromStream: Incompatible class version! Current version is 1, read version is 2.\n";
    EXPECT_EQ(std::count(trace.texts.begin(), trace.texts.end(), refusal), 1);
}

} // namespace
