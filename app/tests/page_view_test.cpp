// The page view: its scroll bar built in code or streamed, the content and its step, paging
// by call and by clicks on the bar's buttons.
#include <algorithm>
#include <memory>
#include <string>

#include "app/controls/generic_button.h"
#include "app/controls/page_view.h"
#include "app/controls/scroll_bar.h"
#include "app/tests/control_fixture.h"

namespace {

// Content that tells when it is deleted.
class Content : public CGUIObject {
public:
    // A null flag is allowed, for tests that do not ask about the deletion.
    Content(int32_t height, bool* deleted) : CGUIObject(0, 0, Px(160), height, nullptr, 0), m_deleted(deleted) {}
    ~Content() override
    {
        if (m_deleted)
            *m_deleted = true;
    }

private:
    // Not owned, and written in the destructor, so the flag has to live until the content is
    // deleted. The replacement test sees to that by removing its last content itself.
    bool* m_deleted;
};

class PageViewTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // The bar takes its size from image 227 and its buttons take theirs from image 79. These
        // numbers give the positions checked below, such as 120 - 5 - 20 = 95 for the lower
        // button.
        tree->gfx.SetImageSize(227, 24, 120);
        tree->gfx.SetImageSize(79, 20, 20);
    }
    // At (10, 20), 200 wide.
    CNavPageView* MakeView(int32_t height = Px(400))
    {
        // The view is a child of the root, yet the caller owns it: the tests hold it in a
        // unique_ptr that deletes it before the fixture is torn down.
        return new CNavPageView(Px(10), Px(20), Px(200), height, tree->root, nullptr, 7);
    }
    // A grayed button means that there is nothing to page to in that direction.
    static bool UpGrayed(CNavPageView& view) { return view.GetScrollBar()->GetUpButton()->IsGrayedOut(); }
    static bool DownGrayed(CNavPageView& view) { return view.GetScrollBar()->GetDownButton()->IsGrayedOut(); }
    // Zero at the top and negative once paged down, because the content moves up under the view.
    static int32_t ContentY(CNavPageView& view) { return view.GetContentObject()->GetY(); }
};

TEST_F(PageViewTest, TheBarIsBuiltAtTheRightEdgeWithItsImages)
{
    // At a scale of 2.0 a scaled value cannot be mistaken for a raw one: the icon offset (3, 2)
    // has to show as (6, 4), while the 24 by 120 of the bar's image stays as it is.
    ScaleX = ScaleY = 0x20000;
    const int32_t images[] = {227, 79, 77, 78, 66, 67, 68, 69, 70, 71};
    {
        std::unique_ptr<CNavPageView> view(MakeView());
        EXPECT_EQ(view->GetStepFactor(), CNavPageView::kDefaultStepFactor);
        EXPECT_EQ(view->GetContentObject(), nullptr);
        CNavScrollBar* bar = view->GetScrollBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(view->GetObjectByIndex(0), bar);
        // The bar begins 32 pixels before the view's right edge and is 24 wide, so it covers 168
        // to 192 of the 200.
        EXPECT_EQ(bar->GetX(), Px(200 - 32));
        EXPECT_EQ(bar->GetY(), 0);
        EXPECT_EQ(bar->GetWidth(), Px(24)); // image 227's size
        EXPECT_EQ(bar->GetHeight(), Px(120));
        EXPECT_EQ(bar->GetBackgroundImage(), 227);
        EXPECT_EQ(bar->GetButtonInset(), Px(5));
        CNavGenericButton* up = bar->GetUpButton();
        CNavGenericButton* down = bar->GetDownButton();
        EXPECT_EQ(up->GetY(), Px(5));
        EXPECT_EQ(down->GetY(), Px(120 - 5 - 20));
        for (CNavGenericButton* button : {up, down}) {
            EXPECT_EQ(button->GetNormalImage(), 79);
            EXPECT_EQ(button->GetPressedImage(), 77);
            EXPECT_EQ(button->GetHighlightedImage(), 79);
            EXPECT_EQ(button->GetGrayedOutImage(), 78);
            EXPECT_EQ(button->GetFocusedImage(), 79);
            EXPECT_EQ(button->GetIconOffsetX(), Px(6)); // (3, 2) scaled
            EXPECT_EQ(button->GetIconOffsetY(), Px(4));
            // Both are grayed from the start, as there is no content to page through.
            EXPECT_TRUE(button->IsGrayedOut());
        }
        // The five icons repeat the pattern of the five button images: places 0, 2 and 4 share
        // one, and places 1 and 3 have their own.
        EXPECT_EQ(std::vector<int32_t>(down->GetIconImages(), down->GetIconImages() + 5),
                  (std::vector<int32_t>{66, 68, 66, 67, 66}));
        EXPECT_EQ(std::vector<int32_t>(up->GetIconImages(), up->GetIconImages() + 5),
                  (std::vector<int32_t>{69, 71, 69, 70, 69}));
        // Only above zero, not an exact count, because both buttons and several of their states
        // share images.
        for (int32_t id : images)
            EXPECT_GT(Uses(id), 0u) << id;
    }
    for (int32_t id : images)
        EXPECT_EQ(Uses(id), 0u) << id;
}

// The step depends on comparing the two heights, the down button on where the content's bottom
// lies. The two can disagree for a fraction of a pixel, so both are checked.
TEST_F(PageViewTest, TheStepIsTheFactorOfTheViewOnlyForContentTallerThanTheView)
{
    struct Case {
        const char* name;
        int32_t contentHeight;
        int32_t step;
        bool downEnabled;
    };
    // The product is formed in 64 bits: 40632 * 26214400 is about 1.07e12, far beyond 32 bits.
    // Shifting by 16 brings it back to 40632 * 400 = 16252800.
    const int32_t fullStep = static_cast<int32_t>((int64_t{CNavPageView::kDefaultStepFactor} * Px(400)) >> 16);
    const Case cases[] = {
        {"shorter", Px(300), 0, false},
        {"as tall", Px(400), 0, false},
        // Taller by the quotient, but the bottom lies less than a pixel below: nothing to page.
        {"half a pixel taller", Px(400) + 0x8000, fullStep, false},
        {"a pixel taller", Px(401), fullStep, true},
        {"1000 in 400", Px(1000), fullStep, true},
    };
    EXPECT_EQ(fullStep, 0x9EB8 * 400); // a little under 248 pixels
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CNavPageView> view(MakeView());
        // The view takes the content over and deletes it, so the test keeps no pointer.
        view->SetContentObject(new Content(c.contentHeight, nullptr));
        EXPECT_EQ(view->GetStep(), c.step);
        EXPECT_TRUE(UpGrayed(*view));
        EXPECT_EQ(DownGrayed(*view), !c.downEnabled);
        view->NextPage();
        // A step alone moves nothing. Content half a pixel taller has the full step, but with the
        // down button grayed NextPage leaves it at 0.
        EXPECT_EQ(ContentY(*view), c.downEnabled ? -c.step : 0);
    }
}

// With a step of about 248 the 1000 pixel content goes to -248, -496 and -744. Since no step is
// shortened at the end, the same steps backwards land exactly on 0.
TEST_F(PageViewTest, PagesGoByFullStepsPastTheEndAndBack)
{
    std::unique_ptr<CNavPageView> view(MakeView());
    view->SetContentObject(new Content(Px(1000), nullptr));
    const int32_t step = view->GetStep();
    view->NextPage();
    view->NextPage();
    EXPECT_EQ(ContentY(*view), -2 * step);
    EXPECT_FALSE(UpGrayed(*view));
    // At -496 the bottom is at about 504, still below the 400 of the view.
    EXPECT_FALSE(DownGrayed(*view)); // the bottom still lies below the view
    view->NextPage();
    EXPECT_EQ(ContentY(*view), -3 * step);
    EXPECT_LT(ContentY(*view) + Px(1000), Px(400)); // past the end: the step is never clamped
    // At -744 the bottom is at about 256, inside the view, so a fourth page is refused.
    EXPECT_TRUE(DownGrayed(*view));
    view->NextPage();
    EXPECT_EQ(ContentY(*view), -3 * step);
    for (int i = 0; i < 2; ++i)
        view->PreviousPage();
    EXPECT_EQ(ContentY(*view), -step);
    EXPECT_FALSE(UpGrayed(*view));
    EXPECT_FALSE(DownGrayed(*view));
    view->PreviousPage();
    EXPECT_EQ(ContentY(*view), 0);
    EXPECT_TRUE(UpGrayed(*view));
    view->PreviousPage();
    EXPECT_EQ(ContentY(*view), 0);
}

TEST_F(PageViewTest, ContentSetPartWayDownEnablesBothButtons)
{
    std::unique_ptr<CNavPageView> view(MakeView());
    auto* content = new Content(Px(1000), nullptr);
    // Moved before it is handed over: the view judges the buttons by the place the content already
    // has. At -100 there is something above, and the bottom at 900 is below the view.
    content->Reposition(0, -Px(100), content->GetWidth(), content->GetHeight(), nullptr);
    view->SetContentObject(content);
    EXPECT_FALSE(UpGrayed(*view));
    EXPECT_FALSE(DownGrayed(*view));
}

TEST_F(PageViewTest, ReplacingTheContentDeletesThePreviousOne)
{
    std::unique_ptr<CNavPageView> view(MakeView());
    bool firstDeleted = false, secondDeleted = false;
    view->SetContentObject(new Content(Px(1000), &firstDeleted));
    // Enables the up button first, so that finding it grayed later proves the buttons were worked
    // out anew for the second content.
    view->NextPage();
    auto* second = new Content(Px(300), &secondDeleted);
    view->SetContentObject(second);
    EXPECT_TRUE(firstDeleted);
    EXPECT_EQ(view->GetContentObject(), second);
    EXPECT_EQ(second->GetParent(), view.get());
    // The bar and the new content; the old one is no longer a child.
    EXPECT_EQ(view->GetNumberOfObjects(), 2u);
    EXPECT_EQ(view->GetStep(), 0);
    EXPECT_TRUE(UpGrayed(*view));
    EXPECT_TRUE(DownGrayed(*view));
    // The same object again stays.
    view->SetContentObject(second);
    // Deleting the previous content without comparing it first would destroy the very object being
    // set.
    EXPECT_FALSE(secondDeleted);
    EXPECT_EQ(view->GetNumberOfObjects(), 2u);
    // Null takes the content out and deletes it, and the bar remains as the only child.
    view->SetContentObject(nullptr);
    EXPECT_TRUE(secondDeleted);
    EXPECT_EQ(view->GetContentObject(), nullptr);
    EXPECT_EQ(view->GetNumberOfObjects(), 1u);
}

// The step is worked out when content is set and then kept. A new factor of 0x8000, one half,
// therefore gives 400 / 2 = 200 only after the next SetContentObject.
TEST_F(PageViewTest, AChangedFactorTakesEffectWithTheNextContent)
{
    std::unique_ptr<CNavPageView> view(MakeView());
    view->SetContentObject(new Content(Px(1000), nullptr));
    view->SetStepFactor(0x8000);
    EXPECT_EQ(view->GetStep(), 0x9EB8 * 400);
    view->SetContentObject(new Content(Px(1000), nullptr));
    EXPECT_EQ(view->GetStep(), Px(200));
}

TEST_F(PageViewTest, ContentInAViewUnderOnePixelHighHasNoStep)
{
    // Zero and half a pixel: both have no whole pixel of height.
    for (int32_t height : {0, 0x8000}) {
        SCOPED_TRACE(height);
        std::unique_ptr<CNavPageView> view(MakeView(height));
        view->SetContentObject(new Content(Px(1000), nullptr));
        EXPECT_EQ(view->GetStep(), 0);
        // The buttons as the content's place leaves them; paging does not move it.
        EXPECT_FALSE(DownGrayed(*view));
        EXPECT_TRUE(UpGrayed(*view));
        // The down button is enabled here, yet the page moves by a step of 0, so the content stays
        // and the up button stays grayed.
        view->NextPage();
        EXPECT_EQ(ContentY(*view), 0);
        EXPECT_TRUE(UpGrayed(*view));
    }
}

// The object held as pressed decides what a click does, not the coordinates, which are 0, 0
// throughout. The result is false even when a page was turned.
TEST_F(PageViewTest, ClicksOnTheBarsButtonsPageAndAreNeverConsumed)
{
    std::unique_ptr<CNavPageView> view(MakeView());
    // Without content the click is reported and otherwise ignored.
    EXPECT_FALSE(view->DoClick(0, 0));
    const std::string report = "ERROR: CNavPageView::DoClick: No content object is set.\n";
    EXPECT_NE(std::find(trace.texts.begin(), trace.texts.end(), report), trace.texts.end());

    view->SetContentObject(new Content(Px(1000), nullptr));
    const int32_t step = view->GetStep();
    struct Click {
        CGUIObject* pressed;
        int32_t y;
    };
    // The rows build on each other: y is the place after all clicks so far. Two down and one up
    // leave one step, and the bar itself, the content or no pressed object change nothing.
    const Click clicks[] = {
        {view->GetScrollBar()->GetDownButton(), -step},
        {view->GetScrollBar()->GetDownButton(), -2 * step},
        {view->GetScrollBar()->GetUpButton(), -step},
        {view->GetScrollBar(), -step},
        {view->GetContentObject(), -step},
        {nullptr, -step},
    };
    for (const Click& c : clicks) {
        tree->handler->SetPressedObject(c.pressed);
        EXPECT_FALSE(view->DoClick(0, 0));
        EXPECT_EQ(ContentY(*view), c.y);
    }
    ClearState();
}

// --- streamed ---

std::string Button(int id, int y)
{
    return "<CNavGenericButton ClassVersion='1' IconNormal='0' IconPressed='0' IconHighlighted='0' IconGrayedOut='0' "
           "IconFocused='0' IconX='0' IconY='0' PressedShift='0' SecondPressedShift='0' Shadow='false' " +
           ImageButtonPart(At(0, y, 16, 16), id) + "/>";
}

// Streamed invisible and passive, with its buttons.
std::string Bar()
{
    // Hidden and passive on purpose, so the test can see the view switch both off after reading.
    const std::string hidden = "ObjectVersion='1' " + At(168, 0, 24, 120) +
                               " ID='3' Focusable='false' Invisible='true' GrayedOut='false' Passive='true' "
                               "HasNeighbours='false'";
    return "<CNavScrollBar ClassVersion='1' ButtonInset='2' BackgroundImage='30' CompositeVersion='1' " + hidden + ">" +
           Button(1, 2) + Button(2, 100) + "</CNavScrollBar>";
}

// The version is a parameter so that the refusal test can ask for a later one. The factor 0.5 is
// read as 0x8000.
std::string Page(const std::string& children, const std::string& version = "1")
{
    return "<Dialog><CNavPageView ClassVersion='" + version + "' StepFactor='0.5' CompositeVersion='1' " +
           Obj(At(10, 20, 200, 400), 7) + ">" + children + "</CNavPageView></Dialog>";
}

// A plain object serves as content, and its id 20 identifies it after loading.
std::string Text(int height)
{
    return "<CGUIObject " + Obj(At(0, 0, 160, height), 20) + "/>";
}

TEST_F(PageViewTest, AStreamedViewTakesItsBarAndItsContent)
{
    // The step factor is a ratio, so it must stay 0x8000 even with the screen scale at 2.0.
    ScaleX = ScaleY = 0x20000;
    struct Case {
        const char* name;
        std::string children;
        bool content;
    };
    const Case cases[] = {
        {"only the bar", Bar(), false},
        {"the bar and the content", Bar() + Text(1000), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CGUIObject> loaded(Load(Compile(Page(c.children))));
        auto* view = dynamic_cast<CNavPageView*>(loaded.get());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetStepFactor(), 0x8000); // not scaled
        CNavScrollBar* bar = view->GetScrollBar();
        ASSERT_NE(bar, nullptr);
        // The id comes from the stream, which shows that the view took the bar it read and did not
        // build its own.
        EXPECT_EQ(bar->GetID(), 3);
        for (CGUIObject* object : {static_cast<CGUIObject*>(bar), static_cast<CGUIObject*>(bar->GetUpButton()),
                                   static_cast<CGUIObject*>(bar->GetDownButton())}) {
            EXPECT_FALSE(object->IsInvisible()) << object->GetID();
            EXPECT_FALSE(object->IsPassive()) << object->GetID();
        }
        // Content is optional in the stream: a view with its bar alone loads and has none.
        if (!c.content) {
            EXPECT_EQ(view->GetContentObject(), nullptr);
            continue;
        }
        ASSERT_NE(view->GetContentObject(), nullptr);
        EXPECT_EQ(view->GetContentObject()->GetID(), 20);
        EXPECT_EQ(view->GetNumberOfObjects(), 2u);
        EXPECT_EQ(view->GetStep(), Px(200)); // half of the view's height
        EXPECT_FALSE(DownGrayed(*view));
    }
}

// The bar has to be the first child. An empty view and one that starts with its content both fail
// while the control's attributes are read.
TEST_F(PageViewTest, AStreamedViewWithoutItsBarFirstOrOfALaterVersionIsRefused)
{
    const struct {
        const char* name;
        std::string xml;
    } cases[] = {
        {"no children", Page("")},
        {"the content first", Page(Text(1000) + Bar())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = LoadFails(Compile(c.xml));
        EXPECT_NE(message.find("Could not stream control attributes of Control with id 12"), std::string::npos)
            << message;
    }
    EXPECT_NE(LoadFails(Compile(Page(Bar(), "2"))), "");
    // Compared character for character, spacing included.
    const std::string refused = "ERROR: CNavPageView::ReadFromStream:             Incompatible class version! "
                                "Current version is 1, read version is2.\n";
    EXPECT_NE(std::find(trace.texts.begin(), trace.texts.end(), refused), trace.texts.end());
    // Image 30 is the bar's background, so a count of zero shows that the refused loads released
    // what they had taken.
    EXPECT_EQ(Uses(30), 0u);
}

} // namespace
