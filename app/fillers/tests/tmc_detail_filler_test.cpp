// The traffic message popup: layout 69 with the direction and four fields or layout 70, the
// road sign, the entry control, the buttons by the message's state; and a message that has
// gone, which closes the popup with a box whose button fits what is on top.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/sign_post_control.h"
#include "app/controls/text_field.h"
#include "app/controls/tmc_entry_control.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "app/fillers/tests/tmc_fixture.h"
#include "app/fillers/tmc_detail_filler.h"
#include "app/fillers/tmc_dialog_fillers.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_image.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "navmgmt/route/route_cmds.h"

namespace {

using namespace tmctest;

// Each layout has its own root id, and the tests find out which layout was loaded by looking for
// that id below the popup.
constexpr int32_t kFullRoot = 6900;
constexpr int32_t kShortRoot = 7000;

std::string Str(const CGUIText* text)
{
    // A missing label turns into a visible marker, so a comparison fails with a readable text and
    // does not crash on a null pointer.
    return text ? std::string(text->GetText().GetData()) : std::string("<none>");
}

enum class Sign { kPost, kField };

// The label starts as "file", so a field the filler forgets to write is noticed in the comparison.
std::string TextField(int32_t id, int32_t y)
{
    return "<CGUITextField ClassVersion='1' BackgroundImageID='0' " + Obj(id, 0, y, 200, 16) + ">" + Text("file") +
           "</CGUITextField>";
}

std::string Button(int32_t id, int32_t x, int32_t y)
{
    return "<CGUIButton ClassVersion='1' " + Obj(id, x, y, 60, 24) + ">" + Text("button") + "</CGUIButton>";
}

// Writes the road sign as one of two control types under the same id. The filler has to colour
// both, though each keeps its background in a different place.
std::string RoadSign(Sign kind)
{
    if (kind == Sign::kPost)
        return "<CNavSignPostControl ClassVersion='1' BoardColour='0' BoardLeft='0' BoardTop='0' BoardRight='60' "
               "BoardBottom='20' BorderWidth='1' FrameLeft='0' FrameTop='0' FrameRight='0' FrameBottom='0' "
               "FrameLineWidth='0' Font1='3' Font2='3' Font3='3' Font4='3' Font5='3' TextGap='0' "
               "TextFieldVersion='1' BackgroundImageID='0' " +
               Obj(CTMCDetailFillerCmd::kRoadSignId, 0, 0, 60, 20) + ">" + Text("sign") + "</CNavSignPostControl>";
    return "<CNavTextField ClassVersion='1' FrameInset='1' FrameWidth='1' TextFieldVersion='1' BackgroundImageID='0' " +
           Obj(CTMCDetailFillerCmd::kRoadSignId, 0, 0, 60, 20) + ">" + Text("sign") + "</CNavTextField>";
}

// The parts both layouts share; the buttons sit above the top as the popup file has them.
std::string Common(Sign sign)
{
    // The three buttons get slightly different negative heights, -30, -31 and -32, so a test can
    // tell that each one was moved by its own value and not set to a common one.
    return RoadSign(sign) +
           "<CNavTextFieldAutoFontSize ClassVersion='1' FontCount='0' TextFieldVersion='1' BackgroundImageID='0' " +
           Obj(CTMCDetailFillerCmd::kDetailFieldId, 0, 100, 280, 40) + ">" + Text("file") +
           "</CNavTextFieldAutoFontSize>" + EntryControl(CTMCDetailFillerCmd::kEntryControlId, 30) +
           Button(CTMCDetailFillerCmd::kAvoidButtonId, 0, -30) + Button(CTMCDetailFillerCmd::kIgnoreButtonId, 70, -31) +
           Button(CTMCDetailFillerCmd::kCancelButtonId, 140, -32);
}

std::string FullLayout(Sign sign)
{
    // The direction image and the four fields exist only here; the shared parts follow them under
    // the same ids as in the short layout.
    return Root(kFullRoot, 300, 200,
                "<CGUIImage ClassVersion='1' ImageID='0' Stretch='false' " +
                    Obj(CTMCDetailFillerCmd::kDirectionImageId, 250, 0, 20, 20) + "/>" +
                    TextField(CTMCDetailFillerCmd::kFirstFieldId, 150) +
                    TextField(CTMCDetailFillerCmd::kSecondFieldId, 160) +
                    TextField(CTMCDetailFillerCmd::kThirdFieldId, 170) +
                    TextField(CTMCDetailFillerCmd::kFourthFieldId, 180) + Common(sign));
}

std::string ShortLayout(Sign sign)
{
    return Root(kShortRoot, 300, 200, Common(sign));
}

// A source answering through a function, which may change the tree first.
class FunctionSource : public IFillerDataSource<SignPostInfoData> {
public:
    explicit FunctionSource(std::function<bool(SignPostInfoData&)> answer) : answer_(std::move(answer)) {}
    bool GetData(SignPostInfoData& record) override { return answer_(record); }

private:
    std::function<bool(SignPostInfoData&)> answer_;
};

// The location texts are not stored in display order: index 0 is the fourth field, 1 the first, 2
// the third and 3 the second. The parameters follow the array, so the fourth text is passed before
// the first.
SignPostInfoData Message(const char* fourth, const char* first)
{
    SignPostInfoData d;
    d.id = 7;
    d.distanceValue = CTextString("12");
    d.distanceUnit = CTextString("km");
    d.countryCode = CTextString("D");
    d.roadNumber = CTextString("A7");
    d.background = 0x0000FF;
    d.foreground = 0xFFFF00;
    d.decisionState = 2;
    d.locationTexts[0] = CTextString(fourth);
    d.locationTexts[1] = CTextString(first);
    d.locationTexts[2] = CTextString("third");
    d.locationTexts[3] = CTextString("second");
    d.mainText = CTextString("jam");
    d.hasLocation = true;
    return d;
}

// The message popup's container (461) inside the dialog on top, with the show-in-map button.
class TmcDetailScene {
public:
    // Builds the surroundings the filler expects: both layouts installed as dialogs, and a
    // container that holds only the show-in-map button and a plain object. The top dialog's id can
    // be chosen because the box for a gone message depends on it.
    explicit TmcDetailScene(Sign sign = Sign::kPost, int32_t topDialog = CTMCDialogFillerCmd::kTmcDialogObject)
    {
        SetTextProperties();
        dialogs.Add(CTMCDetailFillerCmd::kFullLayout, kFullRoot, FullLayout(sign));
        dialogs.Add(CTMCDetailFillerCmd::kShortLayout, kShortRoot, ShortLayout(sign));
        dialogs.Install();
        top = kit.AddComposite(topDialog);
        popup = kit.AddComposite(CTMCDetailFillerCmd::kContainerId, top);
        showOnMap = kit.AddObject(CTMCDetailFillerCmd::kShowOnMapButtonId, popup);
        // Placed above the popup's top edge like the layout's own buttons, so the fill has to
        // bring it down as well.
        showOnMap->Reposition(0, Px(-40), Px(10), Px(10), nullptr);
        kit.AddObject(0, popup); // drawn after the button until the fill brings it to the front
    }

    // Posts the command and runs one pass before it returns, so an answer function may safely
    // capture the caller's local variables by reference.
    void Run(std::function<bool(SignPostInfoData&)> answer)
    {
        kit.Post(new CTMCDetailFillerCmd(CTMCDetailFillerCmd::kContainerId,
                                         std::make_unique<FunctionSource>(std::move(answer))));
        kit.Pass();
    }
    void Run(const SignPostInfoData& record)
    {
        // The record is captured by value, so the source owned by the command does not depend on
        // the caller's object.
        Run([record](SignPostInfoData& out) {
            out = record;
            return true;
        });
    }

    // Searches only below the popup. A missing object and one of another type both give null, so a
    // test that needs to tell them apart has to look by id as well.
    template <class T> T* In(int32_t id) { return dynamic_cast<T*>(popup->GetObjectByID(id)); }

    // Declared before the dialogs and builders, so it is constructed before them and destroyed
    // after them.
    FillerTestKit kit;
    KitDialogs dialogs;
    RecordingBuilders builders;
    CGUICompositeObject* top = nullptr;
    CGUICompositeObject* popup = nullptr;
    CGUIObject* showOnMap = nullptr;
};

// Direction 0 selects picture 591, while 1 and 2 both select 590. The rows also alternate the type
// of the road sign, so both types go through the same checks.
TEST(TmcDetailFiller, BothFirstAndFourthTextsGiveLayout69WithDirectionAndFields)
{
    struct Case {
        uint8_t direction;
        int32_t image;
        Sign sign;
    } cases[] = {{0, 591, Sign::kPost}, {1, 590, Sign::kField}, {2, 590, Sign::kPost}};
    for (const Case& c : cases) {
        TmcDetailScene scene(c.sign);
        SignPostInfoData record = Message("fourth", "first");
        record.flag = c.direction;
        const uint32_t pictures[] = {5, 0, 1880, 1879};
        std::copy(std::begin(pictures), std::end(pictures), record.pictures);
        scene.Run(record);
        // The streamed text is evaluated only when the assertion fails, and then the list has a
        // first element. With an empty list front() would be invalid.
        ASSERT_TRUE(scene.kit.trace.texts.empty()) << scene.kit.trace.texts.front();
        ASSERT_NE(scene.popup->GetObjectByID(kFullRoot), nullptr);
        EXPECT_EQ(scene.In<CGUIImage>(CTMCDetailFillerCmd::kDirectionImageId)->GetImage(), c.image);
        EXPECT_EQ(Str(scene.In<CGUITextField>(463)->GetLabel()), "first");
        EXPECT_EQ(Str(scene.In<CGUITextField>(464)->GetLabel()), "second");
        EXPECT_EQ(Str(scene.In<CGUITextField>(465)->GetLabel()), "third");
        EXPECT_EQ(Str(scene.In<CGUITextField>(466)->GetLabel()), "fourth");
        EXPECT_EQ(Str(scene.In<CNavTextFieldAutoFontSize>(467)->GetLabel()), "jam");

        // Both kinds of sign are text fields, so visibility, label and text colour are checked
        // through this common base; only the background needs the exact type.
        auto* sign = scene.In<CGUITextField>(CTMCDetailFillerCmd::kRoadSignId);
        EXPECT_FALSE(sign->IsInvisible());
        EXPECT_EQ(Str(sign->GetLabel()), "A7");
        if (auto* post = dynamic_cast<CNavSignPostControl*>(sign)) {
            EXPECT_EQ(post->m_boardColour, 0x0000FFu);
        } else {
            auto* field = dynamic_cast<CNavTextField*>(sign);
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->GetBackgroundColor(), 0x0000FFu);
        }
        uint32_t normal = 0, focused = 0, grayed = 0, pressed = 0;
        // Fills all four colours at once, though only the normal one is compared with the record's
        // foreground.
        sign->GetLabel()->GetColors(normal, focused, grayed, pressed);
        EXPECT_EQ(normal, 0xFFFF00u);

        auto* entry = scene.In<CNavTMCEntryControl>(CTMCDetailFillerCmd::kEntryControlId);
        EXPECT_EQ(Str(entry->GetLabel()), "12");
        EXPECT_EQ(Str(entry->GetSecondLabel()), "km");
        EXPECT_EQ(Str(entry->GetThirdLabel()), "D");
        // The kit's screen is 320 pixels wide: two icons at most, and id 0 names none.
        EXPECT_EQ(entry->GetIcons(), (std::vector<int32_t>{5}));
    }
}

TEST(TmcDetailFiller, WithoutFirstOrFourthTextLayout70HasNoDirection)
{
    // One absent text is enough to get the short layout, so each is left out in turn while the
    // other is present.
    for (auto texts : {std::pair{"", "first"}, std::pair{"fourth", ""}}) {
        TmcDetailScene scene;
        scene.Run(Message(texts.first, texts.second));
        EXPECT_TRUE(scene.kit.trace.texts.empty()) << scene.kit.trace.texts.front();
        EXPECT_NE(scene.popup->GetObjectByID(kShortRoot), nullptr);
        // The full layout must be absent too; finding only the short one would not exclude that
        // both were loaded.
        EXPECT_EQ(scene.popup->GetObjectByID(kFullRoot), nullptr);
        EXPECT_EQ(Str(scene.In<CNavTextFieldAutoFontSize>(467)->GetLabel()), "jam");
    }
}

TEST(TmcDetailFiller, AMessageWithoutRoadNumberHidesTheSign)
{
    TmcDetailScene scene;
    SignPostInfoData record = Message("fourth", "first");
    record.roadNumber = CTextString("");
    scene.Run(record);
    EXPECT_TRUE(scene.In<CGUIObject>(CTMCDetailFillerCmd::kRoadSignId)->IsInvisible());
}

TEST(TmcDetailFiller, TheStateChoosesTheButtonsWhichAllComeDownIntoThePopup)
{
    // State 1 stands apart: it shows the cancel button alone. States 0, 2 and 3 all show avoid and
    // ignore and hide cancel.
    for (int32_t state : {1, 0, 2, 3}) {
        TmcDetailScene scene;
        SignPostInfoData record = Message("", "");
        record.decisionState = state;
        scene.Run(record);
        CGUIObject* avoid = scene.In<CGUIObject>(CTMCDetailFillerCmd::kAvoidButtonId);
        CGUIObject* ignore = scene.In<CGUIObject>(CTMCDetailFillerCmd::kIgnoreButtonId);
        CGUIObject* cancel = scene.In<CGUIObject>(CTMCDetailFillerCmd::kCancelButtonId);
        EXPECT_EQ(avoid->IsInvisible(), state == 1) << state;
        EXPECT_EQ(ignore->IsInvisible(), state == 1) << state;
        EXPECT_EQ(cancel->IsInvisible(), state != 1) << state;
        // Each button keeps its distance from the top edge with the sign turned round: -30 becomes
        // 30, -31 becomes 31 and -32 becomes 32. Hidden buttons are moved as well.
        EXPECT_EQ(avoid->GetY(), Px(30));
        EXPECT_EQ(ignore->GetY(), Px(31));
        EXPECT_EQ(cancel->GetY(), Px(32));
        EXPECT_EQ(scene.showOnMap->GetY(), Px(40));
        EXPECT_FALSE(scene.showOnMap->IsInvisible());
        // The last draw index is the front. The plain object was added after the button, so the
        // button is there only if the filler moved it.
        EXPECT_EQ(scene.popup->GetDrawIndexOfObject(scene.showOnMap),
                  static_cast<int32_t>(scene.popup->GetNumberOfObjects()) - 1);
    }
}

TEST(TmcDetailFiller, AMessageWithoutLocationHidesShowInMap)
{
    TmcDetailScene scene;
    SignPostInfoData record = Message("fourth", "first");
    record.hasLocation = false;
    scene.Run(record);
    EXPECT_TRUE(scene.showOnMap->IsInvisible());
}

// The button of the box depends on what is on top when the command runs: the map dialog gives a
// command that applies the TMC selection, the TMC dialog one that fills its list again, and an
// empty screen none.
TEST(TmcDetailFiller, AGoneMessageClosesThePopupWithABoxWhoseButtonSuitsTheDialogOnTop)
{
    enum class Expect { kApply, kList, kNothing };
    struct Case {
        int32_t top;
        bool dropTop;
        Expect expect;
    } cases[] = {
        {CTMCDetailFillerCmd::kMapDialogId, false, Expect::kApply},
        {CTMCDialogFillerCmd::kTmcDialogObject, false, Expect::kList},
        {CTMCDialogFillerCmd::kTmcDialogObject, true, Expect::kNothing},
    };
    for (const Case& c : cases) {
        TmcDetailScene scene(Sign::kPost, c.top);
        CGUI* root = scene.kit.Root();
        CGUIObject* top = scene.top;
        const bool drop = c.dropTop;
        // The dialogs can go between the click and the run: nothing is left on top. The kit's
        // own objects are lent back afterwards.
        std::vector<CGUIObject*> lent;
        // Both paths return false, which is how the source says that the message has gone. The
        // tree is changed inside the call because the filler has already started by then.
        scene.Run([root, top, drop, &lent](SignPostInfoData&) {
            if (!drop)
                return false;
            // From here on scene.top points to a deleted object, so the rest of the case works
            // through the kit only.
            delete top;
            // Removing an object moves the others up, so index 0 is the next one each time and the
            // loop ends when the root is empty.
            while (root->GetNumberOfObjects() > 0) {
                lent.push_back(root->GetObjectByIndex(0));
                root->RemoveObject(lent.back());
            }
            return false;
        });
        // Put back in the order they were taken, which restores the order they had under the root.
        // When nothing was dropped the list is empty and this does nothing.
        for (CGUIObject* object : lent)
            root->AddObject(object);
        // A gone message is an expected outcome: it leads to a box for the user and not to an
        // error report.
        EXPECT_TRUE(scene.kit.trace.texts.empty()) << scene.kit.trace.texts.front();
        const std::vector<DestroyNote*> closes = scene.kit.WaitingOf<DestroyNote>();
        // Fatal because the lines below index the first element.
        ASSERT_EQ(closes.size(), 1u) << c.top;
        EXPECT_EQ(closes[0]->popup, 36);
        EXPECT_EQ(closes[0]->fade, 0);
        EXPECT_FALSE(closes[0]->keyboard);
        // The box travels as the follow-up of the close command, so it is tied to the popup
        // closing and is not posted on its own.
        auto* box = dynamic_cast<BoxNote*>(closes[0]->followUp);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text, 256);
        EXPECT_EQ(box->icon, 2);
        EXPECT_EQ(box->label, 116);
        EXPECT_TRUE(box->fade);
        EXPECT_FALSE(box->scrollable);
        EXPECT_TRUE(box->oneShot);
        switch (c.expect) {
        case Expect::kApply:
            EXPECT_NE(dynamic_cast<CApplyTMCSelectionCmd*>(box->command), nullptr);
            break;
        case Expect::kList: {
            // Checks the target as well as the type, since the list can only be filled again if
            // the command points at the TMC dialog.
            auto* filler = dynamic_cast<CTMCDialogFillerCmd*>(box->command);
            ASSERT_NE(filler, nullptr);
            EXPECT_EQ(filler->GetTargetID(), CTMCDialogFillerCmd::kTmcDialogObject);
            break;
        }
        case Expect::kNothing:
            EXPECT_EQ(box->command, nullptr);
            break;
        }
        // Posted once: gone after the next pass.
        scene.kit.Pass();
        EXPECT_TRUE(scene.kit.WaitingOf<DestroyNote>().empty());
    }
}

TEST(TmcDetailFiller, AMissingOrPlainTargetIsReported)
{
    TmcDetailScene scene;
    // No object has id 999. The lookup fails first, and the command reports the cause and then the
    // caught exception, in this order.
    scene.kit.Post(new CTMCDetailFillerCmd(ui::ObjectId(999), std::make_unique<CSignPostInfoFormatter>(7)));
    scene.kit.Pass();
    EXPECT_EQ(scene.kit.trace.texts,
              (std::vector<std::string>{"ERROR: CTMCDetailFillerCmd::Do: The GUI object pointer is NULL.\n",
                                        "ERROR: CTMCDetailFillerCmd::Do: Caught an exception.\n"}));
    // Emptied so that the second comparison, which covers the whole list, sees only the texts of
    // its own run.
    scene.kit.trace.texts.clear();
    // This id exists but belongs to a plain object that cannot hold children, which leads to the
    // other report.
    scene.kit.Post(
        new CTMCDetailFillerCmd(CTMCDetailFillerCmd::kShowOnMapButtonId, std::make_unique<CSignPostInfoFormatter>(7)));
    scene.kit.Pass();
    EXPECT_EQ(scene.kit.trace.texts,
              (std::vector<std::string>{"ERROR: CTMCDetailFillerCmd::Do: The GUI object is not a composite object.\n",
                                        "ERROR: CTMCDetailFillerCmd::Do: Caught an exception.\n"}));
}

} // namespace
