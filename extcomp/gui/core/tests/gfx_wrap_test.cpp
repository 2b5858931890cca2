/*
 * Checks the state and argument handling of the base wrapper through a recording wrapper, which
 * logs the calls that reach it as text. Expectations are therefore either stored values, such as
 * the invalid area, the clip and the font table, or exact log lines with 16.16 coordinates. The
 * clip depends on the invalid area set before it, and font operations share one table and one
 * current id. The last test follows the current wrapper, which is global state seen through
 * CurrentGfxWrap, the service slot and the settings manager.
 */
#include "extcomp/gui/core/gfx_wrap.h"

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/service_slot.h"
#include "base/settings_manager.h"
#include "base/services/gfx_wrap_interface.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"
#include "extcomp/gui/core/tests/support/recording_gfx_wrap.h"
#include "extcomp/gui/core/tests/support/trace_recorder.h"

namespace {

TEST(GfxWrap, SetInvalidAreaOrdersTheCornersAndIsValidOnlyWithArea)
{
    RecordingGfxWrap gfx;
    // The corners come in reversed and are swapped per axis, giving 5..10 both ways.
    gfx.SetInvalidArea(10, 10, 5, 5);
    EXPECT_EQ(gfx.GetInvalidArea(), CNavRect(5, 5, 10, 10));
    EXPECT_TRUE(gfx.GetInvalidArea().valid);

    // Both x values are 5, so the width is zero and the area counts as nothing to redraw.
    gfx.SetInvalidArea(5, 5, 5, 9);
    EXPECT_FALSE(gfx.GetInvalidArea().valid);

    // The rectangle form uses the corners, whatever its flag says.
    CNavRect flagged(1, 2, 3, 4);
    flagged.valid = false;
    gfx.SetInvalidArea(flagged);
    EXPECT_EQ(gfx.GetInvalidArea(), CNavRect(1, 2, 3, 4));

    gfx.ResetInvalidArea();
    EXPECT_EQ(gfx.GetInvalidArea(), CNavRect());
}

TEST(GfxWrap, SetInvalidAreaReplacesTheAreaAndCutsItToTheRoot)
{
    // The root is 100 x 50 pixels, so 90..200 by 40..60 is cut to 90..100 by 40..50.
    GuiTestTree tree(100, 50);
    tree.gfx.SetInvalidArea(Px(90), Px(40), Px(200), Px(60));
    EXPECT_EQ(tree.gfx.GetInvalidArea(), CNavRect(Px(90), Px(40), Px(100), Px(50)));
    // Replaced, not widened.
    tree.gfx.SetInvalidArea(Px(1), Px(1), Px(2), Px(2));
    EXPECT_EQ(tree.gfx.GetInvalidArea(), CNavRect(Px(1), Px(1), Px(2), Px(2)));
    // Wholly outside the root: nothing to redraw.
    tree.gfx.SetInvalidArea(Px(150), Px(0), Px(160), Px(10));
    EXPECT_FALSE(tree.gfx.GetInvalidArea().valid);
}

TEST(GfxWrap, TheClipRectangleStaysInsideTheInvalidArea)
{
    RecordingGfxWrap gfx;
    gfx.SetInvalidArea(0, 0, 100, 100);
    gfx.SetCliprect(CNavRect(50, 50, 150, 150));
    EXPECT_EQ(gfx.GetCliprect(), CNavRect(50, 50, 100, 100));

    gfx.ResetCliprect();
    // Resetting drops only the flag, so the corners say nothing unless valid is checked first.
    EXPECT_FALSE(gfx.GetCliprect().valid);
    EXPECT_EQ(gfx.GetCliprect().x2, 100) << "the corners stay";

    // Without an invalid area no clip can be valid, not even one spanning the whole coordinate
    // range, whose width does not fit in an int32_t.
    gfx.ResetInvalidArea();
    for (const CNavRect& r : {CNavRect(0, 0, 10, 10), CNavRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX)}) {
        gfx.SetCliprect(r);
        EXPECT_FALSE(gfx.GetCliprect().valid);
    }
}

TEST(GfxWrap, FontIdsOutsideTheTableAreRefusedByEveryFontOperation)
{
    RecordingGfxWrap gfx;
    TraceRecorder trace;
    struct Case {
        const char* text;
        void (*call)(CGfxWrap&, int32_t);
    };
    // The expected texts are compared exactly, including the differing spelling "Id" in the
    // GetFontSize message. The lambdas capture nothing, so they convert to plain function
    // pointers.
    const Case cases[] = {
        {"CGfxWrap::SetFont: Invalid font ID ", [](CGfxWrap& g, int32_t id) { g.SetFont(id); }},
        {"CGfxWrap::GetFontSize: Invalid font Id ", [](CGfxWrap& g, int32_t id) { g.GetFontSize(id); }},
        {"CGfxWrap::GetFontPath: Invalid font ID ", [](CGfxWrap& g, int32_t id) { g.GetFontPath(id); }},
        {"CGfxWrap::GetFontStyle: Invalid font ID ", [](CGfxWrap& g, int32_t id) { g.GetFontStyle(id); }},
        // Unchecked in the original form: an id outside the table wrote past it.
        {"CGfxWrap::RegisterFont: Invalid font ID ",
         [](CGfxWrap& g, int32_t id) { g.RegisterFont(id, "Arial", 12, 0); }},
    };
    for (const Case& c : cases) {
        // The table takes ids -1 to 21; -2 and 22 are the first ones outside each end.
        for (int32_t id : {-2, 22, INT32_MIN}) {
            // Cleared for each id so that the comparison below proves exactly one trace per
            // refusal.
            trace.texts.clear();
            try {
                c.call(gfx, id);
                // Reached only if the call did not throw.
                ADD_FAILURE() << c.text << id << " was accepted";
            } catch (const CGUIException& e) {
                const std::string expected = std::string("ERROR: ") + c.text + std::to_string(id) + ".\n";
                EXPECT_EQ(e.GetMessage().GetData(), expected);
                EXPECT_EQ(trace.texts, std::vector<std::string>{expected});
            }
        }
        // Both end ids are accepted although nothing is registered under them.
        for (int32_t id : {-1, 21})
            EXPECT_NO_THROW(c.call(gfx, id)) << c.text << id;
    }
}

TEST(GfxWrap, SetFontKeepsTheCurrentFontOnARefusedIdAndTakesUnregisteredOnes)
{
    RecordingGfxWrap gfx;
    // Nothing is registered under 21: the base class checks only the range of the id.
    gfx.SetFont(21);
    EXPECT_EQ(gfx.GetCurrentFont(), 21);
    EXPECT_THROW(gfx.SetFont(22), CGUIException);
    EXPECT_EQ(gfx.GetCurrentFont(), 21);
    gfx.SetFont(-1);
    EXPECT_EQ(gfx.GetCurrentFont(), -1);
}

TEST(GfxWrap, FontTableKeepsTheLastRecordOfAnId)
{
    RecordingGfxWrap gfx;
    // An entry without a record reads as size 0, a null path and style 0.
    EXPECT_EQ(gfx.GetFontSize(5), 0);
    EXPECT_EQ(gfx.GetFontPath(5), nullptr);
    EXPECT_EQ(gfx.GetFontStyle(5), 0u);

    EXPECT_TRUE(gfx.RegisterFont(5, "Arial", 12, CGfxWrap::kBold));
    EXPECT_TRUE(gfx.RegisterFont(5, "Tahoma", 18, CGfxWrap::kItalic | CGfxWrap::kUnderline));
    EXPECT_EQ(gfx.GetFontSize(5), 18);
    EXPECT_STREQ(gfx.GetFontPath(5), "Tahoma");
    // Italic and underline together make 3. The bold flag of the first registration is gone, so
    // styles are replaced and not merged.
    EXPECT_EQ(gfx.GetFontStyle(5), 3u);
    // The neighbours of the entry are untouched.
    EXPECT_EQ(gfx.GetFontSize(4), 0);
    EXPECT_EQ(gfx.GetFontSize(6), 0);

    // The path is the wrapper's own copy.
    std::string path = "Verdana";
    gfx.RegisterFont(-1, path.c_str(), 9, 0);
    // Changing the caller's buffer after the call would show through if only the pointer had been
    // kept.
    path[0] = 'X';
    EXPECT_STREQ(gfx.GetFontPath(-1), "Verdana");
}

TEST(GfxWrap, ReplaceFontUnloadsRegistersAndLoadsInThatOrder)
{
    RecordingGfxWrap gfx;
    gfx.RegisterFont(3, "Arial", 10, 0);
    gfx.ReplaceFont(3, "Tahoma", 14, CGfxWrap::kBold);
    // Registering leaves no line in the log, so its effect is read from the table below.
    EXPECT_EQ(gfx.calls, (std::vector<std::string>{"UnloadFont 3", "LoadFont 3"}));
    EXPECT_STREQ(gfx.GetFontPath(3), "Tahoma");
    EXPECT_EQ(gfx.GetFontSize(3), 14);
}

TEST(GfxWrap, ForegroundColourIsSplitRedGreenBlueFromTheHighByte)
{
    RecordingGfxWrap gfx;
    gfx.SetForegroundColor(0x00800000u);
    // 0x12, 0x34 and 0x56 are 18, 52 and 86 in the recorded call.
    gfx.SetForegroundColor(0x00123456u);
    gfx.SetForegroundColor(0xFF0000FFu); // the top byte is not a colour
    EXPECT_EQ(gfx.calls, (std::vector<std::string>{"Colour 128 0 0", "Colour 18 52 86", "Colour 0 0 255"}));
}

TEST(GfxWrap, StartValuesAndLineWidth)
{
    RecordingGfxWrap gfx;
    EXPECT_FALSE(gfx.GetInvalidArea().valid);
    EXPECT_FALSE(gfx.GetCliprect().valid);
    EXPECT_EQ(gfx.GetCurrentFont(), 0);
    EXPECT_EQ(gfx.GetDpiX(), 72);
    EXPECT_EQ(gfx.GetDpiY(), 72);
    // SetLineWidth returns the width it replaces: first the start value of one pixel, then the
    // three set here.
    EXPECT_EQ(gfx.SetLineWidth(Px(3)), Px(1));
    EXPECT_EQ(gfx.SetLineWidth(Px(1)), Px(3));
}

TEST(GfxWrap, ImagesAreDrawnWholeStretchedOrCroppedToTheBox)
{
    RecordingGfxWrap gfx;
    gfx.SetImageSize(7, 40, 30);
    struct Case {
        const char* what;
        int32_t width, height;
        bool stretch;
        const char* expected;
    };
    // A log line holds the image id, the source rectangle in whole pixels, the target position and
    // size in 16.16, and the last argument of DrawImage. Unstretched, each side is the smaller of
    // box and image: a 100 x 20 box on a 40 x 30 image gives 40 x 20. A box width of 25.5 pixels
    // reads 25 source columns but keeps 1671168, which is 25.5 * 65536, as the target width.
    const Case cases[] = {
        {"stretched into a larger box", Px(80), Px(60), true, "BlitImage 7 0 0 40 30 65536 131072 5242880 3932160 200"},
        {"box larger, not stretched: own size", Px(80), Px(60), false,
         "BlitImage 7 0 0 40 30 65536 131072 2621440 1966080 200"},
        {"box smaller: the top-left part that fits", Px(25) + Px(1) / 2, Px(10), false,
         "BlitImage 7 0 0 25 10 65536 131072 1671168 655360 200"},
        {"box wider but lower", Px(100), Px(20), false, "BlitImage 7 0 0 40 20 65536 131072 2621440 1310720 200"},
    };
    for (const Case& c : cases) {
        gfx.Clear();
        gfx.DrawImage(7, Px(1), Px(2), c.width, c.height, c.stretch, 200);
        EXPECT_EQ(gfx.calls, std::vector<std::string>{c.expected}) << c.what;
    }

    gfx.Clear();
    gfx.DrawImage(0, 0, 0, Px(10), Px(10), true, 255);
    EXPECT_TRUE(gfx.calls.empty()) << "image id 0 is a placeholder";

    // The short form draws the whole image at its own size and passes 255 as the last value.
    gfx.BlitImage(7, Px(3), Px(4));
    EXPECT_EQ(gfx.calls, std::vector<std::string>{"BlitImage 7 0 0 40 30 196608 262144 2621440 1966080 255"});
}

TEST(GfxWrap, TheSettingsStoreReadsTheScreenSizeOfTheCurrentWrapper)
{
    CSettingsManager settings;
    int32_t width = -1, height = -1;
    // Starts from no current wrapper; the -1 values above show that zeros are really written in
    // that case.
    CGfxWrap::SetCurrent(nullptr);
    EXPECT_EQ(ServiceSlot<IGfxWrap>::Get(), nullptr);
    settings.GetScreenResolution(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    {
        RecordingGfxWrap first(480, 272);
        CGfxWrap::SetCurrent(&first);
        settings.GetScreenResolution(width, height);
        EXPECT_EQ(width, 480);
        EXPECT_EQ(height, 272);
        // The wrapper is a local object, so this pointer cannot own it and must not outlive the
        // block.
        std::shared_ptr<IGfxWrap> gfx = ServiceSlot<IGfxWrap>::Get();
        ASSERT_NE(gfx, nullptr);
        EXPECT_EQ(gfx->GetScreenWidth(), 480);
        EXPECT_EQ(gfx->GetScreenHeight(), 272);

        // A change of resolution: the next wrapper is what the slot hands out.
        RecordingGfxWrap second(800, 480);
        CGfxWrap::SetCurrent(&second);
        EXPECT_EQ(ServiceSlot<IGfxWrap>::Get()->GetScreenWidth(), 800);
        CGfxWrap::SetCurrent(nullptr);
        EXPECT_EQ(ServiceSlot<IGfxWrap>::Get(), nullptr);
        EXPECT_EQ(CurrentGfxWrap, nullptr);

        // Makes first current again so that it is destroyed while current, which the checks after
        // the block depend on. Being declared later, second is destroyed before it.
        CGfxWrap::SetCurrent(&first);
    }
    // Deleting the current wrapper leaves none current.
    EXPECT_EQ(CurrentGfxWrap, nullptr);
    EXPECT_EQ(ServiceSlot<IGfxWrap>::Get(), nullptr);
}

} // namespace
