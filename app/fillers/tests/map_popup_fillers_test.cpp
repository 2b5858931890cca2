// The target action popup opened by the record's kind and its field filled per screen shape;
// the block dialog: six distances on buttons 198 to 203 and in the block meter, a missing
// button skipped, no record leaving everything as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/builders.h"
#include "app/controls/generic_button.h"
#include "app/fillers/map_popup_fillers.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "app/fillers/tests/support/list_filler_kit.h"
#include "app/mapscreen/lib_map_interface.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_text.h"

namespace {

class BlockDialog : public testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before the buttons are built, since their labels take their font from these
        // properties.
        SetControlTextProperties(); // the buttons' labels
        dialog = kit.AddComposite(CBlockDlgFillerCmd::kDialogId);
        for (int32_t index = 0; index < 6; ++index) {
            // Consecutive ids from kFirstButtonId, in the order of the record's entries: index 2
            // is button 200.
            buttons[index] = new CGUIButton(0, 0, 10, 10, CTextString("-"), dialog,
                                            CBlockDlgFillerCmd::kFirstButtonId + index, nullptr);
            // The meter belongs to the map interface and not to this fixture, so it is set here
            // before each test. -1 is none of the test distances and thus marks a slot the filler
            // has not written.
            GetNavLibMapInterface().SetBlockMeter(static_cast<uint32_t>(index), -1);
        }
    }
    // Takes over the formatter, which must already be scripted, and returns once the command has
    // had its pass.
    void Run(ScriptedFormatter<BlockDistanceRecord>* formatter)
    {
        kit.Post(new CBlockDlgFillerCmd(CBlockDlgFillerCmd::kDialogId,
                                        std::unique_ptr<IFillerDataSource<BlockDistanceRecord>>(formatter)));
        kit.Pass();
    }
    // Text and value of one index describe the same distance: entry 2 is "500 m" and 500.
    static BlockDistanceRecord Distances()
    {
        const char* texts[] = {"100 m", "200 m", "500 m", "1 km", "2 km", "5 km"};
        const int32_t values[] = {100, 200, 500, 1000, 2000, 5000};
        BlockDistanceRecord record;
        for (int i = 0; i < 6; ++i)
            record.entries[i] = {CTextString(texts[i]), values[i]};
        return record;
    }
    static std::string Label(CGUIButton* button)
    {
        return button->GetLabel()->GetText().GetData(); // UTF-8
    }

    FillerTestKit kit;
    CGUICompositeObject* dialog = nullptr;
    // Plain pointers to the dialog's buttons. A test that deletes one must null its slot as well.
    CGUIButton* buttons[6] = {};
};

TEST_F(BlockDialog, ShowsTheSixDistancesAndFillsTheMeter)
{
    auto* formatter = new ScriptedFormatter<BlockDistanceRecord>();
    formatter->Then(Distances());
    Run(formatter);
    const char* texts[] = {"100 m", "200 m", "500 m", "1 km", "2 km", "5 km"};
    const int32_t values[] = {100, 200, 500, 1000, 2000, 5000};
    // All six distances differ, so a text or value that lands at the wrong index is caught.
    for (int index = 0; index < 6; ++index) {
        EXPECT_EQ(Label(buttons[index]), texts[index]) << index;
        EXPECT_EQ(GetNavLibMapInterface().GetBlockMeter(index), values[index]) << index;
    }
    // The filler must not stay queued after it has done its work.
    EXPECT_TRUE(kit.Waiting().empty());
}

TEST_F(BlockDialog, AMissingButtonIsSkippedTheMeterStillFilled)
{
    // Removes button 200 from the middle of the row, so that there are buttons to fill on both
    // sides of the gap.
    delete buttons[2];
    buttons[2] = nullptr;
    auto* formatter = new ScriptedFormatter<BlockDistanceRecord>();
    formatter->Then(Distances());
    Run(formatter);
    // Button 3 keeps its own text "1 km": the gap neither ends the loop nor shifts the later
    // entries down by one.
    EXPECT_EQ(Label(buttons[3]), "1 km");
    EXPECT_EQ(Label(buttons[0]), "100 m");
    for (int index = 0; index < 6; ++index)
        EXPECT_NE(GetNavLibMapInterface().GetBlockMeter(index), -1) << index;
    // Index 2 gets its 500 although its button is gone, so writing the meter does not depend on
    // finding the button.
    EXPECT_EQ(GetNavLibMapInterface().GetBlockMeter(2), 500);
}

TEST_F(BlockDialog, NoRecordChangesNothing)
{
    auto* formatter = new ScriptedFormatter<BlockDistanceRecord>();
    formatter->ThenFalse();
    Run(formatter);
    // "-" and -1 are the values from SetUp; a false answer must leave both the labels and the
    // meter alone.
    for (int index = 0; index < 6; ++index) {
        EXPECT_EQ(Label(buttons[index]), "-");
        EXPECT_EQ(GetNavLibMapInterface().GetBlockMeter(index), -1);
    }
    EXPECT_TRUE(kit.Waiting().empty());
}

// The builder table's recording fakes of the popup commands.
class FakeCmd : public CGUICommand {
public:
    // The text identifies the command, so that another fake that receives it as a follow-up can
    // note which one it was.
    explicit FakeCmd(std::string what) : CGUICommand(0), what(std::move(what)) {}
    void Do() override {}
    std::string what;
};

// The popup fake keeps a reference to opened, so the list must live until RemovePopupFakes has
// run.
void InstallPopupFakes(std::vector<std::string>& opened)
{
    CAppBuilders& builders = GetAppBuilders();
    builders.navOpenMapPopupAdditionalCommand.Install(
        [](int32_t button) -> CGUICommand* { return new FakeCmd("open map popup button " + std::to_string(button)); });
    builders.navOpenAnimatePopupCommand.Install(
        [&opened](int32_t popup, int32_t fade, CGUICommand* followUp, bool owned) -> CGUICommand* {
            // Gives null both for no follow-up and for a command of another type; either is noted
            // as "?".
            auto* next = dynamic_cast<FakeCmd*>(followUp);
            // One line per popup opened, for example "popup 185 fade 2 then open map popup button
            // 2 owned".
            opened.push_back("popup " + std::to_string(popup) + " fade " + std::to_string(fade) + " then " +
                             (next ? next->what : "?") + (owned ? " owned" : ""));
            return new FakeCmd("open");
        });
}

// Empties both slots, because the builder table outlives the test's local list that the fake
// writes to.
void RemovePopupFakes()
{
    GetAppBuilders().navOpenMapPopupAdditionalCommand.Install({});
    GetAppBuilders().navOpenAnimatePopupCommand.Install({});
}

// Runs three screen shapes against three kinds, nine cases, each with its own kit and fields.
TEST(TargetActionDialog, KindChoosesThePopupScreenShapeTheLines)
{
    struct Shape {
        const char* name;
        int32_t width, height;
        // Whether the second and third line are expected as one text, which here is the case on
        // the portrait screen only.
        bool joined;
    };
    const Shape shapes[] = {{"landscape", 320, 240, false}, {"square", 240, 240, false}, {"portrait", 240, 320, true}};
    for (const Shape& shape : shapes) {
        for (int32_t kind : {0, 1, 2}) {
            SCOPED_TRACE(std::string(shape.name) + " kind " + std::to_string(kind));
            // The screen size goes in through the kit's options at construction, so each shape
            // needs a new kit.
            FillerTestKitOptions options;
            options.nav.screenWidth = shape.width;
            options.nav.screenHeight = shape.height;
            FillerTestKit kit(options);
            SetControlTextProperties();
            std::vector<std::string> opened;
            InstallPopupFakes(opened);
            CGUICompositeObject* parent = kit.AddComposite(150);
            // Field 0 has id 204 and field 1 has id 205; both start with "-" so that an untouched
            // one can be recognised.
            CNavGenericButtonExt* fields[2];
            for (int i = 0; i < 2; ++i)
                fields[i] = new CNavGenericButtonExt(0, 0, 0, 0, 0, 0, 10, 10, CTextString("-"), CTextString("-"),
                                                     {.parent = parent, .id = 204 + i});
            auto* formatter = new ScriptedFormatter<TargetActionData>();
            formatter->Then(TargetActionData{kind, CTextString("Main Street 4"), CTextString("Springfield"),
                                             CTextString("Oregon")});
            kit.Post(new CTargetActionDlgFillerCmd(ui::ObjectId(150),
                                                   std::unique_ptr<IFillerDataSource<TargetActionData>>(formatter)));
            kit.Pass();
            // Taken out before any check, as opened ends with this turn of the loop.
            RemovePopupFakes();
            // The filler is gone whatever the kind.
            kit.Pump();
            EXPECT_TRUE(kit.Waiting().empty());
            // Kind 2 opens no popup and fills neither field, so the checks further down do not
            // apply.
            if (kind == 2) {
                EXPECT_TRUE(opened.empty());
                for (CNavGenericButtonExt* field : fields)
                    EXPECT_STREQ(field->GetLabel()->GetText().GetData(), "-");
                continue;
            }
            // Kind 1 goes with popup 197 and field 204, kind 0 with popup 185 and field 205.
            const int32_t popup = kind == 1 ? 197 : 185;
            CNavGenericButtonExt* field = fields[kind == 1 ? 0 : 1];
            CNavGenericButtonExt* other = fields[kind == 1 ? 1 : 0];
            EXPECT_EQ(opened, std::vector<std::string>{"popup " + std::to_string(popup) +
                                                       " fade 2 then open map popup button 2 owned"});
            EXPECT_STREQ(field->GetLabel()->GetText().GetData(), "Main Street 4");
            EXPECT_STREQ(field->GetSecondLabel()->GetText().GetData(),
                         shape.joined ? "Springfield, Oregon" : "Springfield");
            // When joined, the region is already part of the second label, so the third is not
            // looked at.
            if (!shape.joined)
                EXPECT_STREQ(field->GetThirdLabel()->GetText().GetData(), "Oregon");
            // Only the field that belongs to the kind may change.
            EXPECT_STREQ(other->GetLabel()->GetText().GetData(), "-");
        }
    }
}

} // namespace
