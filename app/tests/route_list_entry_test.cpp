// The route list entry: its parts built in code and streamed, the copy from a template, the
// background by state on the recording wrapper, and the picture on a library screen in memory.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "app/controls/generic_button.h"
#include "app/controls/image.h"
#include "app/controls/route_list_entry.h"
#include "app/controls/text_field3.h"
#include "app/tests/control_fixture.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_lock.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "extcomp/gui/core/tests/support/memory_screen_gfx_wrap.h"

namespace {

// Gives a missing text a value of its own, since the tests below expect an empty text in one place
// and no text in another.
std::string S(const CGUIText* text)
{
    return text ? text->GetText().GetData() : "<none>";
}

class RouteListEntryTest : public ControlTest {
protected:
    // Builds an entry at (10, 20), 200 x 40, with a 34 x 34 picture at (4, 2). The caller owns it
    // and deletes it, although it has the tree's root as parent.
    CNavRouteListEntry* MakeEntry()
    {
        return new CNavRouteListEntry(Px(10), Px(20), Px(200), Px(40), Px(4), Px(2), Px(34), Px(34), true, tree->root,
                                      nullptr);
    }
};

TEST_F(RouteListEntryTest, TheParametersBuildThreePartsThatTakeNoFocus)
{
    std::unique_ptr<CNavRouteListEntry> entry(MakeEntry());
    ASSERT_EQ(entry->GetNumberOfObjects(), 3u);
    // The order of the parts is fixed: text field, image, button. The copies further down are
    // checked by the same indexes.
    EXPECT_EQ(entry->GetObjectByIndex(0), entry->GetTextField());
    EXPECT_EQ(entry->GetObjectByIndex(1), entry->GetImage());
    EXPECT_EQ(entry->GetObjectByIndex(2), entry->GetButton());
    ASSERT_NE(entry->GetTextField(), nullptr);
    ASSERT_NE(entry->GetImage(), nullptr);
    ASSERT_NE(entry->GetButton(), nullptr);
    EXPECT_EQ(entry->GetImage()->GetHeight(), Px(40));
    EXPECT_EQ(entry->GetButton()->GetHeight(), Px(40));
    ASSERT_NE(entry->GetSecondLabel(), nullptr);
    // The second label is not among the three children. It is tied to the entry as its owner, so
    // code that walks the children does not meet it.
    EXPECT_EQ(entry->GetSecondLabel()->GetOwner(), entry.get());
    EXPECT_EQ(entry->GetSecondLabel()->GetHeight(), Px(40));
    EXPECT_TRUE(entry->GetSecondLabel()->IsSingleLine());
    EXPECT_FALSE(entry->IsFocusable());
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(entry->GetObjectByIndex(i)->IsFocusable()) << i;
    int32_t x = 0, y = 0, w = 0, h = 0;
    entry->GetPictureGeometry(x, y, w, h);
    EXPECT_EQ(x, Px(4));
    EXPECT_EQ(y, Px(2));
    EXPECT_EQ(w, Px(34));
    EXPECT_EQ(h, Px(34));
    EXPECT_EQ(entry->GetPicture(), nullptr);
}

TEST_F(RouteListEntryTest, TheBackgroundIsTheImageOfTheFirstStateThatApplies)
{
    std::unique_ptr<CNavRouteListEntry> entry(MakeEntry());
    // The order of the arguments is normal, pressed, highlighted, grayed out, focused. The image
    // number expected in a row below therefore names the state that was chosen.
    entry->SetImages(1, 2, 3, 4, 5);
    struct Case {
        const char* name;
        bool grayedOut, pressed, focused, highlighted;
        int32_t image;
    };
    // The states are tried in the order pressed, highlighted, grayed out, focused, and normal is
    // what remains. The third row has three states set and gets image 3, as highlighted comes
    // before the other two.
    const Case cases[] = {
        {"normal", false, false, false, false, 1},
        {"pressed beats everything", true, true, true, true, 2},
        {"highlighted beats grayed out and focused", true, false, true, true, 3},
        {"grayed out beats focused", true, false, true, false, 4},
        {"focused", false, false, true, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An entry built from parameters takes no focus, so the rows with focus make it focusable
        // before the state is set.
        entry->SetFocusable(c.focused);
        SetState(*entry, c.grayedOut, c.pressed, c.focused, c.highlighted);
        EXPECT_EQ(Blits(*entry), (std::vector<Blit>{{c.image, Px(10), Px(20), Px(200), Px(40)}}));
        // Being grayed out is kept in the entry, which all rows share, so it is undone here before
        // the next row.
        entry->SetGrayedOut(false);
        ClearState();
    }
    // A state without an image draws no background, even with the normal one set.
    entry->SetImages(1, 0, 3, 4, 5);
    SetState(*entry, false, true, false, false);
    EXPECT_TRUE(Blits(*entry).empty());
    ClearState();
}

TEST_F(RouteListEntryTest, ImagesAreHeldWhileSetAndGivenBackOnReplacementAndDeletion)
{
    CNavRouteListEntry* entry = MakeEntry();
    entry->SetImages(11, 12, 13, 14, 15);
    for (int32_t id = 11; id <= 15; ++id)
        EXPECT_EQ(Uses(id), 1u) << id;
    // Image 11 is in both sets and must come out with one use, neither given back for good nor
    // held twice. The four others of the old set drop to none.
    entry->SetImages(11, 22, 23, 24, 25);
    EXPECT_EQ(Uses(11), 1u);
    for (int32_t id = 12; id <= 15; ++id)
        EXPECT_EQ(Uses(id), 0u) << id;
    // Deleted by hand because the counts are read afterwards.
    delete entry;
    for (int32_t id : {11, 22, 23, 24, 25})
        EXPECT_EQ(Uses(id), 0u) << id;
}

// --- templates ---

std::string Field3()
{
    // Three lines with the IDs 60 to 62, 12 apart: y is 2, 14 and 26. The copy test looks for the
    // last of these values.
    std::string lines;
    for (int i = 0; i < 3; ++i)
        lines += "<CGUITextField ClassVersion='1' BackgroundImageID='0' " + Obj(At(2, 2 + 12 * i, 90, 12), 60 + i) +
                 ">" + StringText("line " + std::to_string(i)) + "</CGUITextField>";
    return "<CNavTextField3 ClassVersion='1' BackgroundImage='7' CompositeVersion='1' " + Obj(At(40, 0, 100, 40), 9) +
           ">" + lines + "</CNavTextField3>";
}

std::string Image2(int x)
{
    // The second label comes before the first one in the stream. The two texts are named after the
    // label they end up in, so a swap is noticed.
    return "<CNavImage2 ClassVersion='1' NavImageVersion='1' ImageVersion='1' ImageID='8' Stretch='true' " +
           Obj(At(x, 3, 30, 34), 6) + ">" + StringText("second") + StringText("first") + "</CNavImage2>";
}

std::string Button()
{
    // A button with ID 5 that has one icon, 41 for the normal state; its text becomes the button's
    // second label.
    return "<CNavGenericButton ClassVersion='1' IconNormal='41' IconPressed='0' IconHighlighted='0' "
           "IconGrayedOut='0' IconFocused='0' IconX='3' IconY='2' PressedShift='0' SecondPressedShift='0' "
           "Shadow='false' " +
           ImageButtonPart(At(150, 0, 50, 40), 5) + ">" + StringText("Block") + "</CNavGenericButton>";
}

// An entry at (10, 20), 200 x 40, with the images 31 to 35 (normal to focused), the picture
// 34 x 34 at (4, 2), the label x 0 and 100 wide when one is given, and the children given.
std::string TemplateEntry(const std::string& version, bool follows, const std::string& label,
                          const std::string& children)
{
    // The label stands before the child objects. An empty string leaves it out, and the same goes
    // for the children, which is how the tests below make incomplete templates.
    return "<CNavRouteListEntry ClassVersion='" + version + "' LabelFollowsImage='" + (follows ? "true" : "false") +
           "' FocusedImage='35' GrayedOutImage='34' HighlightedImage='33' PressedImage='32' NormalImage='31' "
           "PictureHeight='34' PictureWidth='34' PictureX='4' PictureY='2' CompositeVersion='1' " +
           Obj(At(10, 20, 200, 40), 3) + ">" + label + children + "</CNavRouteListEntry>";
}

TEST_F(RouteListEntryTest, AStreamedEntryTakesItsScaledFieldsAndItsParts)
{
    // 0x20000 is 2.0 and 0x18000 is 1.5 in 16.16. The picture at (4, 2) of 34 x 34 thus becomes
    // (8, 3) of 68 x 51.
    ScaleX = 0x20000;
    ScaleY = 0x18000;
    {
        // The inner block ends the dialog's life, and the entry's with it, before the image counts
        // are read again.
        std::unique_ptr<CGUIObject> dialog(Load(
            Compile(InDialog(TemplateEntry("1", true, StringText("via", 0, 100), Field3() + Image2(4) + Button())))));
        auto* entry = dynamic_cast<CNavRouteListEntry*>(dialog->GetObjectByID(3));
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->GetLabelFollowsImage());
        EXPECT_EQ(entry->GetImages()[CNavRouteListEntry::kNormal], 31);
        EXPECT_EQ(entry->GetImages()[CNavRouteListEntry::kFocused], 35);
        for (int32_t id = 31; id <= 35; ++id)
            EXPECT_EQ(Uses(id), 1u) << id;
        int32_t x = 0, y = 0, w = 0, h = 0;
        entry->GetPictureGeometry(x, y, w, h);
        EXPECT_EQ(x, Px(8));
        EXPECT_EQ(y, Px(3));
        EXPECT_EQ(w, Px(68));
        EXPECT_EQ(h, Px(51));
        EXPECT_EQ(S(entry->GetSecondLabel()), "via");
        EXPECT_EQ(entry->GetSecondLabel()->GetOwner(), entry);
        // The entry finds its parts among the streamed children, so these must be the very objects
        // that the dialog knows by ID, not new ones beside them.
        EXPECT_EQ(entry->GetTextField(), dialog->GetObjectByID(9));
        EXPECT_EQ(entry->GetImage(), dialog->GetObjectByID(6));
        EXPECT_EQ(entry->GetButton(), dialog->GetObjectByID(5));
    }
    for (int32_t id = 31; id <= 35; ++id)
        EXPECT_EQ(Uses(id), 0u) << id;
}

TEST_F(RouteListEntryTest, AStreamedEntryOfALaterVersionIsRefusedHoldingNoImages)
{
    EXPECT_NE(LoadFails(Compile(InDialog(TemplateEntry("2", false, "", Field3())))), "");
    const std::string refused = "ERROR: CNavRouteListEntry::ReadFromStream: Incompatible class version! Current "
                                "version is 1, read version is 2! \n";
    // The refusal is searched for among all reports, as the loader adds texts of its own. It is
    // compared as a whole, down to the blank before the line end.
    EXPECT_NE(std::find(trace.texts.begin(), trace.texts.end(), refused), trace.texts.end());
    // A child that fails after the images were read: none of them stays held.
    EXPECT_NE(LoadFails(Compile(
                  InDialog(TemplateEntry("1", false, "",
                                         "<CNavTextField3 ClassVersion='1' BackgroundImage='7' CompositeVersion='1' " +
                                             Obj(At(0, 0, 10, 10), 9) + "/>")))),
              "");
    // The child that failed above is a text field without the three lines that Field3 writes. A
    // count of 0 here covers both loads, the refused version and the failed child.
    for (int32_t id : {31, 32, 33, 34, 35})
        EXPECT_EQ(Uses(id), 0u) << id;
}

TEST_F(RouteListEntryTest, ACopyTakesTheTemplatesLookAndKeepsItsOwnParts)
{
    std::unique_ptr<CGUIObject> dialog(Load(
        Compile(InDialog(TemplateEntry("1", false, StringText("via", 0, 100), Field3() + Image2(20) + Button())))));
    auto* templ = dynamic_cast<CNavRouteListEntry*>(dialog->GetObjectByID(3));
    ASSERT_NE(templ, nullptr);
    // Without a parent the copy belongs to the test alone, while the template stays in its dialog.
    std::unique_ptr<CNavRouteListEntry> copy(new CNavRouteListEntry(templ, false));
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_EQ(copy->GetX(), Px(10));
    EXPECT_EQ(copy->GetHeight(), Px(40));
    // Two uses: one by the template and one by the copy, which holds the images for itself.
    for (int32_t id = 31; id <= 35; ++id)
        EXPECT_EQ(Uses(id), 2u) << id;
    // The text field's geometry and lines.
    EXPECT_EQ(copy->GetTextField()->GetX(), Px(40));
    EXPECT_EQ(copy->GetTextField()->GetImage(), 7);
    EXPECT_EQ(S(copy->GetTextField()->GetLabel(2)), "line 2");
    // The third line of Field3 starts at 2 + 2 * 12 = 26.
    EXPECT_EQ(copy->GetTextField()->GetLine(2)->GetY(), Px(26));
    // The label and the picture place.
    EXPECT_EQ(S(copy->GetSecondLabel()), "via");
    EXPECT_EQ(copy->GetSecondLabel()->GetOwner(), copy.get());
    EXPECT_EQ(copy->GetSecondLabel()->GetWidth(), Px(100));
    int32_t x = 0, y = 0, w = 0, h = 0;
    copy->GetPictureGeometry(x, y, w, h);
    EXPECT_EQ(x, Px(4));
    EXPECT_EQ(w, Px(34));
    // Without the copy-image-place flag the image keeps its own place and picture.
    EXPECT_EQ(copy->GetImage()->GetX(), 0);
    EXPECT_EQ(copy->GetImage()->GetImage(), 0);
    // The button's look, and the button stays the copy's third part: the template keeps its own.
    ASSERT_EQ(copy->GetNumberOfObjects(), 3u);
    EXPECT_EQ(copy->GetObjectByIndex(2), copy->GetButton());
    EXPECT_EQ(copy->GetButton()->GetParent(), copy.get());
    EXPECT_EQ(copy->GetButton()->GetX(), Px(150));
    EXPECT_EQ(copy->GetButton()->GetIconImages()[0], 41);
    EXPECT_EQ(S(copy->GetButton()->GetSecondLabel()), "Block");
    // The copy must take over the look of the button and not the object. Moving the button itself
    // would leave the template with two children.
    EXPECT_EQ(templ->GetNumberOfObjects(), 3u);
    EXPECT_EQ(templ->GetObjectByIndex(2), templ->GetButton());
    // The copy takes the focus (once active, as every composite), its parts do not.
    copy->SetPassive(false);
    EXPECT_TRUE(copy->IsFocusable());
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(copy->GetObjectByIndex(i)->IsFocusable()) << i;
    // Deleting the copy gives back its own uses and leaves the template's, as the dialog is still
    // alive.
    copy.reset();
    for (int32_t id = 31; id <= 35; ++id)
        EXPECT_EQ(Uses(id), 1u) << id;
}

TEST_F(RouteListEntryTest, TheCopyImagePlaceFlagCopiesTheImageWithItsTexts)
{
    std::unique_ptr<CGUIObject> dialog(
        Load(Compile(InDialog(TemplateEntry("1", true, StringText("via", 0, 100), Field3() + Image2(20) + Button())))));
    auto* templ = dynamic_cast<CNavRouteListEntry*>(dialog->GetObjectByID(3));
    ASSERT_NE(templ, nullptr);
    // The second argument is the copy-image-place flag; with it set the image takes position,
    // size, picture and both texts.
    std::unique_ptr<CNavRouteListEntry> copy(new CNavRouteListEntry(templ, true));
    CNavImage2* image = copy->GetImage();
    EXPECT_EQ(image->GetX(), Px(20));
    EXPECT_EQ(image->GetY(), Px(3));
    EXPECT_EQ(image->GetWidth(), Px(30));
    EXPECT_EQ(image->GetHeight(), Px(34));
    EXPECT_EQ(image->GetImage(), 8);
    // The copied image holds the picture for itself, next to the template's.
    EXPECT_EQ(Uses(8), 2u);
    EXPECT_EQ(S(image->GetLabel()), "first");
    EXPECT_EQ(S(image->GetSecondLabel()), "second");
    // The image draws them, so they lie in its rectangle.
    EXPECT_EQ(image->GetSecondLabel()->GetOwner(), image);
    EXPECT_EQ(image->GetLabel()->GetOwner(), image);
    // The image took the template image's place: the label stays where it was.
    EXPECT_EQ(copy->GetSecondLabel()->GetOffsetX(), 0);
    EXPECT_EQ(copy->GetSecondLabel()->GetWidth(), Px(100));
}

TEST_F(RouteListEntryTest, TheLabelFollowsTheImageKeepingItsRightEdge)
{
    struct Case {
        const char* name;
        bool follows;
        int32_t x, width;
    };
    // The label starts at 0 and is 100 wide, and the template's image stands at 20. A label that
    // follows moves to 20 and shrinks to 80, so its right edge stays at 100.
    const Case cases[] = {
        {"following", true, Px(20), Px(80)},
        {"not following", false, 0, Px(100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CGUIObject> dialog(
            Load(Compile(InDialog(TemplateEntry("1", c.follows, StringText("via", 0, 100), Field3() + Image2(20))))));
        auto* templ = dynamic_cast<CNavRouteListEntry*>(dialog->GetObjectByID(3));
        ASSERT_NE(templ, nullptr);
        // The flag has to be false here: when the image takes the template's place the label does
        // not move, as the test above shows. The copy is declared after the dialog and so is
        // destroyed before it.
        CNavRouteListEntry copy(templ, false);
        EXPECT_EQ(copy.GetSecondLabel()->GetOffsetX(), c.x);
        EXPECT_EQ(copy.GetSecondLabel()->GetWidth(), c.width);
    }
}

TEST_F(RouteListEntryTest, ACopyOfATemplateLackingAPartSkipsThatStepAndHasAllParts)
{
    struct Case {
        const char* name;
        std::string label, children;
    };
    // In the third row the object has the image's ID but is of another class, so the template
    // counts as having no image. The last row leaves just the label to copy.
    const Case cases[] = {
        {"no second label", "", Field3() + Image2(20) + Button()},
        {"no image or button", StringText("via", 0, 100), Field3()},
        {"a plain object for the image", StringText("via", 0, 100),
         Field3() + "<CGUIObject " + Obj(At(20, 0, 10, 10), 6) + "/>" + Button()},
        {"no parts at all", StringText("via", 0, 100), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CGUIObject> dialog(Load(Compile(InDialog(TemplateEntry("1", true, c.label, c.children)))));
        auto* templ = dynamic_cast<CNavRouteListEntry*>(dialog->GetObjectByID(3));
        ASSERT_NE(templ, nullptr);
        CNavRouteListEntry copy(templ, true);
        // Whatever the template lacks, the copy has its three parts and a second label, so code
        // that uses them needs no check for a copy made from a template.
        ASSERT_EQ(copy.GetNumberOfObjects(), 3u);
        ASSERT_NE(copy.GetTextField(), nullptr);
        ASSERT_NE(copy.GetImage(), nullptr);
        ASSERT_NE(copy.GetButton(), nullptr);
        ASSERT_NE(copy.GetSecondLabel(), nullptr);
        EXPECT_EQ(copy.GetImages()[CNavRouteListEntry::kNormal], 31);
        // A label missing in the template gives an empty one in the copy, not a null pointer.
        EXPECT_EQ(S(copy.GetSecondLabel()), c.label.empty() ? "" : "via");
        EXPECT_EQ(copy.GetImage()->GetImage(), templ->GetImage() ? 8 : 0);
        // The button differs from the label: without a button to copy from, the copy's button has
        // no second label at all.
        EXPECT_EQ(S(copy.GetButton()->GetSecondLabel()), templ->GetButton() ? "Block" : "<none>");
    }
    // Without a template there is nothing to copy.
    CNavRouteListEntry empty(nullptr, true);
    EXPECT_EQ(empty.GetNumberOfObjects(), 0u);
    EXPECT_EQ(empty.GetSecondLabel(), nullptr);
}

// --- the picture, on a library screen in memory ---

constexpr int32_t kW = 64, kH = 48;

// Takes whole pixels. The right and bottom values lie one past the last pixel, as in the result of
// Painted.
CNavRect PxRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return CNavRect(Px(x1), Px(y1), Px(x2), Px(y2));
}
// Full red in a 16-bit pixel with five, six and five bits. Painted looks for this value alone, so
// the tests that use it draw from red sources.
constexpr uint16_t kRed = 0xF800;

// Draws entries on a library screen in memory, so that the pixels themselves can be checked. A
// test fills a source bitmap, gives it to an entry, draws with DrawWithin and compares the bounds
// from Painted.
class RouteListPictureTest : public RouteListEntryTest {
protected:
    void SetUp() override
    {
        RouteListEntryTest::SetUp();
        // A failed ASSERT here skips the test body, but TearDown still runs. It then resets
        // pointers that are still null, which does nothing.
        ASSERT_TRUE(screen.Init());
        ASSERT_TRUE(screen.CreateScreen(kW, kH));
        current = std::make_unique<CurrentGfxWrapScope>(&screen);
    }
    void TearDown() override
    {
        // Undone in the reverse order of the set-up. The source was created by the library screen,
        // so it goes before DeInit.
        source.reset();
        current.reset();
        screen.DeInit();
        RouteListEntryTest::TearDown();
    }
    // A source of w x h pixels in one colour (16.16 sizes of the entry are separate).
    eRGL_Bitmap* Source(int32_t w, int32_t h, uint32_t rgb)
    {
        eRGL_Screen* library = screen.GetLibraryScreen();
        eRGL_DrawGuard draw(eRGL_DrawLock());
        // The fixture keeps the bitmap. The pointer returned is good until the next call of Source
        // or until source is reset, so an entry that wants the picture for longer needs a copy of
        // its own.
        source.reset(
            library->CreateBitmap(library->format, static_cast<uint32_t>(w), static_cast<uint32_t>(h), false, nullptr));
        source->Lock();
        source->Clear(source->ColorFromRGB(rgb));
        source->Unlock(0, 0, 0, 0);
        return source.get();
    }
    static uint16_t PixelOf(const eRGL_Bitmap* bitmap, int32_t x, int32_t y)
    {
        // The pitch counts bytes and a pixel has two, hence the division by 2. The bitmap must
        // have 16 bits a pixel.
        return static_cast<const uint16_t*>(bitmap->pixels)[y * bitmap->pitch / 2 + x];
    }
    // Draws the entry as the framework does: its screen rectangle cut to the clip.
    void DrawWithin(CNavRouteListEntry& entry, const CNavRect& clip)
    {
        // The whole screen is made invalid, so what limits the drawing is the clip rectangle set
        // below and the screen's own edges.
        screen.SetInvalidArea(0, 0, Px(kW), Px(kH));
        CNavRect rect = entry.GetScreenRect();
        rect.Intersect(clip);
        screen.SetCliprect(rect);
        entry.DoDraw();
    }
    // The bounds of the pixels set; invalid when none.
    CNavRect Painted() const
    {
        // The bounds start inside out. Any red pixel makes x2 at least 1, so an x2 of 0 means that
        // none was found. One pixel at (3, 4) gives (3, 4) to (4, 5). These are bounds only: a gap
        // inside them is not noticed.
        int32_t x1 = kW, y1 = kH, x2 = 0, y2 = 0;
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x)
                if (screen.Pixel(x, y) == kRed) {
                    x1 = std::min(x1, x), y1 = std::min(y1, y);
                    x2 = std::max(x2, x + 1), y2 = std::max(y2, y + 1);
                }
        return x2 == 0 ? CNavRect() : PxRect(x1, y1, x2, y2);
    }

    // Declared first and so destroyed last, after the scope and the source that depend on it.
    MemoryScreenGfxWrap screen;
    std::unique_ptr<CurrentGfxWrapScope> current;
    std::unique_ptr<eRGL_Bitmap> source;
};

TEST_F(RouteListPictureTest, APictureIsACopyAtThePicturesWholePixelSize)
{
    // The picture is 10.5 wide and a hair under 7 high. Both fractions are cut off and not
    // rounded, which gives a bitmap of 10 x 6.
    CNavRouteListEntry entry(0, 0, Px(40), Px(20), Px(2), Px(3), Px(10) + 0x8000, Px(6) + 0xFFFF, false, nullptr,
                             nullptr);
    entry.SetPicture(Source(30, 30, 0xFF0000));
    const eRGL_Bitmap* first = entry.GetPicture();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width, 10u);
    EXPECT_EQ(first->height, 6u);
    EXPECT_EQ(first->format, screen.GetLibraryScreen()->format);
    // The last pixel of the last row, to show that the copy is filled to its far corner.
    EXPECT_EQ(PixelOf(first, 9, 5), kRed);
    // The caller's source may go at once.
    source.reset();
    EXPECT_EQ(PixelOf(entry.GetPicture(), 0, 0), kRed);
    // A smaller source fills only its part and the rest is cleared, not what the memory held
    // before (the old copy's red, where the allocator hands its block out again); the new copy
    // replaces the old.
    entry.SetPicture(Source(4, 4, 0x0000FF));
    // The picture is fetched again, because the copy that the pointer taken earlier refers to has
    // been replaced.
    ASSERT_NE(entry.GetPicture(), nullptr);
    // (3, 3) is the last pixel that the 4 x 4 source covers. (5, 5) and (9, 0) lie outside it,
    // below and to the right.
    EXPECT_EQ(PixelOf(entry.GetPicture(), 3, 3), MemoryScreenGfxWrap::DeviceColour(0x0000FF));
    EXPECT_EQ(PixelOf(entry.GetPicture(), 5, 5), MemoryScreenGfxWrap::DeviceColour(0x000000));
    EXPECT_EQ(PixelOf(entry.GetPicture(), 9, 0), MemoryScreenGfxWrap::DeviceColour(0x000000));
    entry.SetPicture(nullptr);
    EXPECT_EQ(entry.GetPicture(), nullptr);
}

TEST_F(RouteListPictureTest, APictureUnderOnePixelKeepsNone)
{
    // No width, no height, a width just under one pixel, and a negative width: after cutting to
    // whole pixels no bitmap is left to create.
    const std::pair<int32_t, int32_t> sizes[] = {{0, Px(10)}, {Px(10), 0}, {0xFFFF, Px(10)}, {-Px(4), Px(4)}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(w);
        CNavRouteListEntry entry(0, 0, Px(40), Px(20), 0, 0, w, h, false, nullptr, nullptr);
        entry.SetPicture(Source(8, 8, 0xFF0000));
        EXPECT_EQ(entry.GetPicture(), nullptr);
        // Drawing an entry that holds no picture must work and write nothing.
        DrawWithin(entry, CNavRect(0, 0, Px(kW), Px(kH)));
        EXPECT_FALSE(Painted().IsValid());
    }
    // Such a size is not an error: the picture is dropped without a report.
    EXPECT_TRUE(trace.texts.empty());
}

TEST_F(RouteListPictureTest, APictureIsDrawnAtItsPlaceInsideTheEntry)
{
    // The picture's left edge is at 10 + 2.5 = 12.5 and is drawn from pixel 12; the top is 5 + 3 =
    // 8. With 8 x 6 pixels it ends at (20, 14).
    CNavRouteListEntry entry(Px(10), Px(5), Px(40), Px(20), Px(2) + 0x8000, Px(3), Px(8), Px(6), false, nullptr,
                             nullptr);
    entry.SetPicture(Source(8, 6, 0xFF0000));
    DrawWithin(entry, CNavRect(0, 0, Px(kW), Px(kH)));
    EXPECT_EQ(Painted(), PxRect(12, 8, 20, 14));
}

// Entries partly outside the screen, or outside the clip: only what lies inside both is
// written (the sanitizer build stops at any write beyond the screen's memory).
TEST_F(RouteListPictureTest, APictureIsClippedToTheScreenAndTheClipRectangle)
{
    struct Case {
        const char* name;
        int32_t x, y;
        CNavRect clip;
        CNavRect painted;
    };
    const CNavRect all(0, 0, Px(kW), Px(kH));
    // In the first row the entry starts at (54, 40), so 10 of its 20 columns and 8 of its 16 rows
    // are on the screen. In the second the first 10 columns and 8 rows are cut off, and the rest
    // must land at (0, 0). The last clip is half a pixel wide, which leaves no whole pixel to
    // write.
    const Case cases[] = {
        {"half beyond the right and bottom edges", kW - 10, kH - 8, all, PxRect(kW - 10, kH - 8, kW, kH)},
        {"half beyond the left and top edges", -10, -8, all, PxRect(0, 0, 10, 8)},
        {"wholly beyond the right edge", kW + 4, 0, all, CNavRect()},
        {"cut by the wrapper's clip", 10, 10, PxRect(15, 12, 25, 20), PxRect(15, 12, 25, 20)},
        {"a clip under one pixel", 10, 10, CNavRect(Px(15), Px(12), Px(15) + 0x8000, Px(20)), CNavRect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one screen, and red left by the row before would count in Painted.
        screen.ClearPixels();
        // The picture fills the whole entry from its corner, so the red area is exactly the
        // visible part of the entry.
        CNavRouteListEntry entry(Px(c.x), Px(c.y), Px(20), Px(16), 0, 0, Px(20), Px(16), false, nullptr, nullptr);
        entry.SetPicture(Source(20, 16, 0xFF0000));
        DrawWithin(entry, c.clip);
        EXPECT_EQ(Painted(), c.painted);
    }
}

} // namespace
