// The generic and extended buttons: their faces by state, labels, images held and copies.
#include <memory>
#include <string>
#include <vector>

#include "app/controls/generic_button.h"
#include "app/tests/control_fixture.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_text.h"

namespace {

class GenericButtonTest : public ControlTest {
protected:
    // Face images 1 to 5, icons 11 to 15 and third images 21 to 25, each set in the state
    // order normal, pressed, highlighted, grayed out, focused.
    CNavGenericButtonExt* MakeButton()
    {
        auto* button = new CNavGenericButtonExt(Px(10), Px(20), Px(4), Px(5), Px(30), Px(2), Px(60), Px(30),
                                                CTextString("Go"), 0, {.parent = tree->root, .id = 7});
        button->CGUIImageButton::SetImages(1, 2, 3, 4, 5);
        button->CNavGenericButton::SetImages(11, 12, 13, 14, 15);
        button->SetImages(21, 22, 23, 24, 25);
        return button;
    }
    static std::vector<int32_t> Ids(const std::vector<Blit>& blits)
    {
        std::vector<int32_t> ids;
        for (const Blit& b : blits)
            ids.push_back(b.id);
        return ids;
    }
};

struct FaceCase {
    const char* name;
    bool keys; // the last event came from the keys
    bool grayedOut, pressed, focused, highlighted;
    int32_t face, icon, third;
};

const FaceCase kFaces[] = {
    // The generic part puts grayed out first, the third image after highlighted.
    {"grayed, pressed and focused", true, true, true, true, false, 4, 14, 22},
    {"grayed and highlighted", true, true, false, false, true, 4, 14, 23},
    {"pressed and focused", true, false, true, true, false, 2, 12, 22},
    {"focused after a key", true, false, false, true, false, 5, 15, 25},
    {"focused after the pointer", false, false, false, true, false, 1, 11, 21},
    {"focused and highlighted after the pointer", false, false, false, true, true, 3, 13, 23},
    {"highlighted", true, false, false, false, true, 3, 13, 23},
    {"grayed out alone", true, true, false, false, false, 4, 14, 24},
    {"normal", true, false, false, false, false, 1, 11, 21},
};

TEST_F(GenericButtonTest, EachStateChoosesOneImageOfEachSet)
{
    CNavGenericButtonExt* button = MakeButton();
    for (const FaceCase& c : kFaces) {
        SCOPED_TRACE(c.name);
        if (c.keys)
            KeyEvent();
        else
            PointerEvent();
        SetState(*button, c.grayedOut, c.pressed, c.focused, c.highlighted);
        EXPECT_EQ(Ids(Blits(*button)), (std::vector<int32_t>{c.face, c.icon, c.third}));
    }
    ClearState();
    delete button;
}

TEST_F(GenericButtonTest, FaceFillsTheButtonAndImagesKeepTheirSizeTimesTheImageFactors)
{
    tree->gfx.SetImageSize(11, 20, 10);
    tree->gfx.SetImageSize(21, 8, 6);
    tree->gfx.SetImageSize(40, 12, 12);
    CNavGenericButtonExt* button = MakeButton();
    button->SetOverlayImage(Px(50), Px(1), 40);
    const Blit face{1, Px(10), Px(20), Px(60), Px(30)};
    EXPECT_EQ(Blits(*button), (std::vector<Blit>{face,
                                                 {11, Px(14), Px(25), Px(20), Px(10)},
                                                 {21, Px(40), Px(22), Px(8), Px(6)},
                                                 {40, Px(60), Px(21), Px(12), Px(12)}}));
    ImageScaleX = 0x18000; // 1.5
    ImageScaleY = 0x10000;
    EXPECT_EQ(Blits(*button), (std::vector<Blit>{face,
                                                 {11, Px(14), Px(25), Px(30), Px(10)},
                                                 {21, Px(40), Px(22), Px(12), Px(6)},
                                                 {40, Px(60), Px(21), Px(18), Px(12)}}));
    delete button;
}

TEST_F(GenericButtonTest, PressedLabelsMoveDownByTheirShifts)
{
    auto* button = new CNavGenericButton(0, 0, 0, 0, Px(100), Px(40), CTextString("Go"), CTextString("On"),
                                         {.parent = tree->root, .id = 7});
    button->m_firstPressedShift = Px(2);
    button->m_secondPressedShift = Px(3);
    const std::vector<TextLine> released = Texts(*button);
    SetState(*button, false, true, false, false);
    const std::vector<TextLine> pressed = Texts(*button);
    ASSERT_EQ(released.size(), 2u);
    ASSERT_EQ(pressed.size(), 2u);
    EXPECT_EQ(pressed[0].y - released[0].y, Px(2));
    EXPECT_EQ(pressed[1].y - released[1].y, Px(3));
    EXPECT_EQ(pressed[0].x, released[0].x);
    ClearState();
    EXPECT_EQ(Texts(*button)[1].y, released[1].y); // released again: back in place
    delete button;
}

TEST_F(GenericButtonTest, AShadowIsDrawnInColourOneAndTheLabelIsPutBack)
{
    CGUIProperties::GetInstance()->SetGlobalColorProperty(1, 0x112233);
    auto* button = new CNavGenericButton(0, 0, 0, 0, Px(100), Px(40), CTextString("Go"), CTextString("On"),
                                         {.parent = tree->root, .id = 7, .shadow = true});
    button->m_secondShadow = true;
    CGUIText& label = *button->GetLabel();
    label.SetColors(0xFFFFFF, 0xFFFF00, 0x808080, 0x00FFFF);
    const int32_t x = label.GetOffsetX();
    const int32_t y = label.GetOffsetY();

    std::vector<std::string> colours;
    const std::vector<TextLine> lines = Texts(*button, &colours);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(colours[0], "Colour 17 34 51");
    EXPECT_EQ(colours[1], "Colour 255 255 255");
    EXPECT_EQ(lines[0].text, lines[1].text);
    EXPECT_EQ(lines[0].x - lines[1].x, Px(1));
    EXPECT_EQ(lines[0].y - lines[1].y, Px(1));
    EXPECT_EQ(colours[2], "Colour 17 34 51"); // the second label's shadow
    uint32_t n = 0, f = 0, g = 0, p = 0;
    label.GetColors(n, f, g, p);
    EXPECT_EQ(n, 0xFFFFFFu);
    EXPECT_EQ(f, 0xFFFF00u);
    EXPECT_EQ(g, 0x808080u);
    EXPECT_EQ(p, 0x00FFFFu);
    EXPECT_EQ(label.GetOffsetX(), x);
    EXPECT_EQ(label.GetOffsetY(), y);

    // Grayed out, neither label casts a shadow.
    button->SetGrayedOut(true);
    EXPECT_EQ(Texts(*button).size(), 2u);
    delete button;
}

TEST_F(GenericButtonTest, InitMakesTheSecondLabelFromAnIdOrAStringButNotBoth)
{
    struct Case {
        const char* name;
        int32_t textId;
        const char* text;
        const char* refusal; // "" when accepted
        const char* label;   // the second label's text, or none
    };
    const Case cases[] = {
        {"neither", 0, "", "", nullptr},
        {"string id", -1, "", "", ""},
        {"an id", 2, "", "", "No"},
        {"a string", 0, "Two", "", "Two"},
        {"an id below -1", -2, "", "ERROR: CNavGenericButton::Init: The given text ID is out of range.\n", "old"},
        {"both", 2, "Two",
         "ERROR: CNavGenericButton::Init: Wrong parameters. Please pass either an ID or a string but not both.\n",
         "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto button = std::make_unique<CNavGenericButton>(0, 0, Px(1), Px(1), Px(60), Px(30), 0, CTextString("old"),
                                                          GenericButtonPlace{.parent = tree->root, .id = 7});
        button->SetImages(11, 12, 13, 14, 15);
        EXPECT_EQ(Thrown([&] { button->Init(Px(4), Px(5), CTextString(c.text), c.textId, true); }), c.refusal);
        if (c.label) {
            ASSERT_NE(button->GetSecondLabel(), nullptr);
            EXPECT_EQ(button->GetSecondLabel()->GetText().GetData(), std::string(c.label));
            EXPECT_EQ(button->GetSecondLabel()->GetOwner(), button.get());
        } else {
            EXPECT_EQ(button->GetSecondLabel(), nullptr);
        }
        const bool refused = *c.refusal != 0;
        EXPECT_EQ(Uses(11), refused ? 1u : 0u); // Init gives the icons back
        EXPECT_EQ(button->GetIconOffsetX(), refused ? Px(1) : Px(4));
        EXPECT_EQ(button->m_firstShadow, !refused);
    }
}

TEST_F(GenericButtonTest, ARefusedConstructionLeavesTheCallersCommandAlone)
{
    auto* command = new CountingCommand();
    EXPECT_EQ(Thrown([&] {
                  CNavGenericButton(0, 0, 0, 0, Px(60), Px(30), 0, -2,
                                    {.parent = tree->root, .id = 7, .command = command});
              }),
              "ERROR: CNavGenericButton::Init: The given text ID is out of range.\n");
    EXPECT_EQ(CountingCommand::alive, 1);
    EXPECT_EQ(tree->root->GetObjectByID(7), nullptr);
    auto* button =
        new CNavGenericButton(0, 0, 0, 0, Px(60), Px(30), 0, -1, {.parent = tree->root, .id = 7, .command = command});
    EXPECT_EQ(button->GetCommand(), command);
    delete button;
}

TEST_F(GenericButtonTest, TextIdChecksAcceptMinusOneAndRefuseBelow)
{
    auto* button = new CNavGenericButtonExt();
    EXPECT_EQ(Thrown([&] { button->SetSecondLabel(-2); }),
              "ERROR: CNavGenericButton::SetSecondLabel: The given text ID is out of range.\n");
    EXPECT_EQ(Thrown([&] { button->CreateThirdLabel(-2); }),
              "ERROR: CNavGenericButtonExt::CreateThirdLabel: The given text ID is out of range.\n");
    EXPECT_EQ(button->GetSecondLabel(), nullptr);
    EXPECT_EQ(button->GetThirdLabel(), nullptr);
    button->SetSecondLabel(-1);
    button->CreateThirdLabel(0); // no label for 0
    EXPECT_EQ(button->GetThirdLabel(), nullptr);
    button->SetThirdLabelText(CTextString()); // nor for an empty string
    EXPECT_EQ(button->GetThirdLabel(), nullptr);
    button->CreateThirdLabel(-1);
    ASSERT_NE(button->GetSecondLabel(), nullptr);
    ASSERT_NE(button->GetThirdLabel(), nullptr);
    button->SetSecondLabel(1);
    EXPECT_EQ(button->GetSecondLabel()->GetText().GetData(), std::string("Yes"));
    delete button;
}

TEST_F(GenericButtonTest, ACopyHasNoCommandAndKeepsItsImagesAfterItsTemplateIsGone)
{
    auto* command = new CountingCommand();
    auto* templ = new CNavGenericButtonExt(Px(10), Px(20), Px(4), Px(5), Px(30), Px(2), Px(60), Px(30),
                                           CTextString("Go"), CTextString("On"),
                                           {.parent = tree->root, .id = 7, .command = command, .shadow = true});
    templ->CGUIImageButton::SetImages(1, 2, 3, 4, 5);
    templ->CNavGenericButton::SetImages(11, 12, 13, 14, 15);
    templ->SetImages(21, 22, 23, 24, 25);
    templ->SetOverlayImage(Px(1), Px(1), 40);
    templ->SetThirdLabelText(CTextString("Three"));
    templ->m_firstPressedShift = Px(2);

    auto* copy = new CNavGenericButtonExt(*templ);
    EXPECT_EQ(copy->GetCommand(), nullptr);
    EXPECT_EQ(copy->GetParent(), templ->GetParent());
    EXPECT_EQ(copy->GetID(), 7);
    EXPECT_EQ(copy->GetX(), Px(10));
    EXPECT_EQ(copy->GetWidth(), Px(60));
    EXPECT_EQ(copy->GetIconOffsetX(), Px(4));
    EXPECT_TRUE(copy->m_firstShadow);
    EXPECT_EQ(copy->m_firstPressedShift, Px(2));
    EXPECT_EQ(copy->GetLabel()->GetText().GetData(), std::string("Go"));
    EXPECT_EQ(copy->GetSecondLabel()->GetText().GetData(), std::string("On"));
    EXPECT_EQ(copy->GetThirdLabel()->GetText().GetData(), std::string("Three"));
    for (CGUIText* label : {copy->GetLabel(), copy->GetSecondLabel(), copy->GetThirdLabel()})
        EXPECT_EQ(label->GetOwner(), copy);
    for (int32_t id : {1, 5, 11, 15, 21, 25, 40})
        EXPECT_EQ(Uses(id), 2u) << id;

    delete templ;
    EXPECT_EQ(CountingCommand::alive, 0); // the template's command went with it
    for (int32_t id : {1, 5, 11, 15, 21, 25, 40})
        EXPECT_EQ(Uses(id), 1u) << id;
    EXPECT_EQ(Ids(Blits(*copy)), (std::vector<int32_t>{1, 11, 21, 40}));
    delete copy;
    for (int32_t id : {1, 5, 11, 15, 21, 25, 40})
        EXPECT_EQ(Uses(id), 0u) << id;
}

TEST_F(GenericButtonTest, CopyFromMakesTheLabelsMatchTheTemplate)
{
    auto* templ = new CNavGenericButton(0, 0, 0, 0, Px(60), Px(30), 0, 0, {.parent = tree->root, .id = 7});
    auto* button = new CNavGenericButton(0, 0, 0, 0, Px(60), Px(30), CTextString("Go"), CTextString("On"),
                                         {.parent = tree->root, .id = 8});
    button->CopyFrom(*templ);
    EXPECT_EQ(button->GetLabel(), nullptr);
    EXPECT_EQ(button->GetSecondLabel(), nullptr);
    delete templ;
    delete button;
}

TEST_F(GenericButtonTest, AnOverlayReplacedTwiceLeavesNoImageRequestedOnceTheButtonIsGone)
{
    auto* button = new CNavGenericButtonExt();
    button->SetOverlayImage(Px(1), Px(2), 30);
    button->SetOverlayImage(Px(1), Px(2), 31);
    button->SetOverlayImage(Px(3), Px(4), 32);
    EXPECT_EQ(Uses(30), 0u);
    EXPECT_EQ(Uses(31), 0u);
    EXPECT_EQ(Uses(32), 1u);
    // An id outside the table is refused and the held overlay stays.
    EXPECT_NE(Thrown([&] { button->SetOverlayImage(0, 0, 5000); }), "");
    EXPECT_EQ(button->GetOverlayImage(), 32);
    delete button;
    EXPECT_EQ(Uses(32), 0u);
}

// Fails every blit of one image.
class FailingGfxWrap : public RecordingGfxWrap {
public:
    using RecordingGfxWrap::BlitImage;
    void BlitImage(int32_t imageId, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t x, int32_t y, int32_t w,
                   int32_t h, uint8_t alpha) override
    {
        if (imageId == failing)
            throw CGUIException(CTextString("blit"));
        RecordingGfxWrap::BlitImage(imageId, sx, sy, sw, sh, x, y, w, h, alpha);
    }
    int32_t failing = 0;
};

TEST_F(GenericButtonTest, ADrawingFailureIsReportedAndTheDrawingStillCounts)
{
    FailingGfxWrap gfx;
    CurrentGfxWrapScope scope(&gfx);
    CNavGenericButtonExt* button = MakeButton();
    gfx.failing = 11;
    EXPECT_TRUE(button->DoDraw());
    gfx.failing = 21;
    EXPECT_TRUE(button->DoDraw());
    EXPECT_EQ(trace.texts, (std::vector<std::string>{
                               "ERROR: CNavGenericButton::DoDraw: Problem with blitting icon images! Not set or "
                               "standard image not loaded.\n",
                               "ERROR: CNavGenericButtonExt::DoDraw: Problem with blitting icon images! Not set or "
                               "standard image not loaded.\n"}));
    delete button;
}

TEST_F(GenericButtonTest, SetScaledValueScalesTheIconOffsetByThePositionFactors)
{
    ScaleX = 0x18000;
    ScaleY = 0x14000;
    CNavGenericButton button;
    button.SetScaledValue(Px(4), Px(8));
    EXPECT_EQ(button.GetIconOffsetX(), Px(6));
    EXPECT_EQ(button.GetIconOffsetY(), Px(10));
}

} // namespace
