// The block dialog: six distances on buttons 198 to 203 and in the block meter, a missing
// button skipped, no record leaving everything as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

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
        SetControlTextProperties(); // the buttons' labels
        dialog = kit.AddComposite(CBlockDlgFillerCmd::kDialogId);
        for (int32_t index = 0; index < 6; ++index) {
            buttons[index] = new CGUIButton(0, 0, 10, 10, CTextString("-"), dialog,
                                            CBlockDlgFillerCmd::kFirstButtonId + index, nullptr);
            GetNavLibMapInterface().SetBlockMeter(static_cast<uint32_t>(index), -1);
        }
    }
    void Run(ScriptedFormatter<BlockDistanceRecord>* formatter)
    {
        kit.Post(new CBlockDlgFillerCmd(CBlockDlgFillerCmd::kDialogId,
                                        std::unique_ptr<IFillerDataSource<BlockDistanceRecord>>(formatter)));
        kit.Pass();
    }
    static BlockDistanceRecord Distances()
    {
        const char* texts[] = {"100 m", "200 m", "500 m", "1 km", "2 km", "5 km"};
        const int32_t values[] = {100, 200, 500, 1000, 2000, 5000};
        BlockDistanceRecord record;
        for (int i = 0; i < 6; ++i) record.entries[i] = {CTextString(texts[i]), values[i]};
        return record;
    }
    static std::string Label(CGUIButton* button)
    {
        return button->GetLabel()->GetText().GetData(); // UTF-8
    }

    FillerTestKit kit;
    CGUICompositeObject* dialog = nullptr;
    CGUIButton* buttons[6] = {};
};

TEST_F(BlockDialog, ShowsTheSixDistancesAndFillsTheMeter)
{
    auto* formatter = new ScriptedFormatter<BlockDistanceRecord>();
    formatter->Then(Distances());
    Run(formatter);
    const char* texts[] = {"100 m", "200 m", "500 m", "1 km", "2 km", "5 km"};
    const int32_t values[] = {100, 200, 500, 1000, 2000, 5000};
    for (int index = 0; index < 6; ++index) {
        EXPECT_EQ(Label(buttons[index]), texts[index]) << index;
        EXPECT_EQ(GetNavLibMapInterface().GetBlockMeter(index), values[index]) << index;
    }
    EXPECT_TRUE(kit.Waiting().empty());
}

TEST_F(BlockDialog, AMissingButtonIsSkippedTheMeterStillFilled)
{
    delete buttons[2];
    buttons[2] = nullptr;
    auto* formatter = new ScriptedFormatter<BlockDistanceRecord>();
    formatter->Then(Distances());
    Run(formatter);
    EXPECT_EQ(Label(buttons[3]), "1 km");
    EXPECT_EQ(Label(buttons[0]), "100 m");
    for (int index = 0; index < 6; ++index) EXPECT_NE(GetNavLibMapInterface().GetBlockMeter(index), -1) << index;
    EXPECT_EQ(GetNavLibMapInterface().GetBlockMeter(2), 500);
}

TEST_F(BlockDialog, NoRecordChangesNothing)
{
    auto* formatter = new ScriptedFormatter<BlockDistanceRecord>();
    formatter->ThenFalse();
    Run(formatter);
    for (int index = 0; index < 6; ++index) {
        EXPECT_EQ(Label(buttons[index]), "-");
        EXPECT_EQ(GetNavLibMapInterface().GetBlockMeter(index), -1);
    }
    EXPECT_TRUE(kit.Waiting().empty());
}

} // namespace
