// The free map area on the map dialog built in code: the panel of the current mode with its
// visible children, the volume bar and the toolbox; results in 16.16, run directly.
#include <gtest/gtest.h>

#include "app/commands/calc_ctrl_free_command.h"
#include "app/commands/tests/map_dialog_fixture.h"

namespace {

class CalcCtrlFreeTest : public MapDialogTest {
public:
    CNavRect Run()
    {
        // The handler's, as every command: run directly, then handed back for deletion.
        kit.fillers.nav.tree->Draw(); // screen offsets are those of the last drawing
        kit.fillers.trace.texts.clear();
        auto* command = new CNavCalcCtrlFreeCommand;
        command->Do();
        reference = command->GetReference();
        const CNavRect result = command->GetResult();
        kit.Handler().RemoveCommand(command);
        return result;
    }
    CNavRect reference;
};

// Panels 164, 184 and 208 all lie at (40, 20) with 400 x 200 pixels.
TEST_F(CalcCtrlFreeTest, AnEmptyPanelGivesNearlyAllOfItInEveryMode)
{
    for (int32_t mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        map->SetMode(mode);
        const CNavRect r = Run();
        EXPECT_EQ(reference, CNavRect(Px(40), Px(20), Px(440), Px(220)));
        ASSERT_TRUE(r.IsValid());
        EXPECT_GE(r.x1, Px(40));
        EXPECT_LE(r.x1 - Px(40), Px(1));
        EXPECT_GE(r.y1, Px(20));
        EXPECT_LE(r.y1 - Px(20), Px(1));
        EXPECT_LE(r.x2, Px(440));
        EXPECT_LE(Px(440) - r.x2, Px(1));
        EXPECT_LE(r.y2, Px(220));
        EXPECT_LE(Px(220) - r.y2, Px(1));
    }
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
}

TEST_F(CalcCtrlFreeTest, VisibleChildrenAndOverlaysBoundTheArea)
{
    struct Case {
        const char* name;
        int32_t childX, childWidth; // within the panel, full height; width 0: no child
        bool volumeShown, toolboxShown;
        // Which side stops short, and at which obstacle edge (screen pixels).
        int side; // 0 left, 1 top, 2 right, 3 bottom
        int32_t limit;
    } cases[] = {
        // A child on the right from x 340: the free area ends before it; an edge on 340 would
        // touch it, and touching counts as overlap.
        {"child on the right", 300, 100, false, false, 2, 340},
        // On the left up to x 140: the halving towards the left edge truncates onto the bound.
        {"child on the left", 0, 100, false, false, 0, 140},
        // The volume bar across the bottom from y 180.
        {"volume bar", 0, 0, true, false, 3, 180},
        // The toolbox (380, 30, 100 x 100) reaches into the panel's right part.
        {"toolbox", 0, 0, false, true, 2, 380},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map->SetMode(0);
        CGUIObject* child = nullptr;
        if (c.childWidth)
            child = new TestObject(Px(c.childX), Px(0), Px(c.childWidth), Px(200), panels[0], 170);
        volume->SetInvisible(!c.volumeShown);
        // A plain object in the toolbox's place: only its rectangle counts here.
        delete toolbox;
        toolbox = nullptr;
        CGUIObject* box = new TestObject(Px(380), Px(30), Px(100), Px(100), dialog, 157);
        box->SetInvisible(!c.toolboxShown);
        const CNavRect r = Run();
        ASSERT_TRUE(r.IsValid());
        const int32_t edges[4] = {r.x1, r.y1, r.x2, r.y2};
        // The found edge stays clear of the obstacle, within a pixel of it.
        if (c.side >= 2) {
            EXPECT_LT(edges[c.side], Px(c.limit));
            EXPECT_GE(edges[c.side], Px(c.limit) - Px(1));
        } else {
            EXPECT_GT(edges[c.side], Px(c.limit));
            EXPECT_LE(edges[c.side], Px(c.limit) + Px(1));
        }
        delete child;
        delete box;
        toolbox = new CNavRollMenu(Px(380), Px(30), Px(100), Px(100), dialog, 157, CNavRollMenu::kDown, 100, 0, 0);
    }
}

TEST_F(CalcCtrlFreeTest, ACoveredCentreEndsWithoutAFreeArea)
{
    map->SetMode(0);
    // The bisection from the centre meets an obstacle at once, on every side.
    new TestObject(Px(150), Px(50), Px(100), Px(100), panels[0], 170);
    const CNavRect r = Run();
    EXPECT_FALSE(r.IsValid());
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
}

TEST_F(CalcCtrlFreeTest, AnUnknownModeComputesNothingAndReportsNothing)
{
    map->SetMode(3);
    const CNavRect r = Run();
    EXPECT_FALSE(r.IsValid());
    EXPECT_FALSE(reference.IsValid());
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
}

TEST_F(CalcCtrlFreeTest, MissingObjectsReport)
{
    struct Case {
        int32_t missing;
        const char* text;
    } cases[] = {
        {208, "CNavCalcCtrlFreeCommand::Do(): one of the pointersis NULL.\n"},
        {163, "CNavCalcCtrlFreeCommand::Do(): Something wrong in this function.\n"},
        {157, "CNavCalcCtrlFreeCommand::Do(): Something wrong in this function.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        map->SetMode(0);
        delete kit.Object(c.missing);
        kit.fillers.trace.texts.clear();
        const CNavRect r = Run();
        EXPECT_FALSE(r.IsValid());
        bool found = false;
        for (const std::string& t : kit.fillers.trace.texts)
            found = found || t.find(c.text) != std::string::npos;
        EXPECT_TRUE(found);
        delete dialog;
        Build();
    }
}

} // namespace
