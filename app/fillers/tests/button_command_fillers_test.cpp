// The button command fillers: the enter destination button takes one prepared command and the
// other goes at once, a run that hands neither over leaves neither registered, and the exit
// button suspends the device only for exit behaviour 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/fillers/button_command_fillers.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "navmgmt/route/route_cmds.h"

namespace {

// A prepared command as a creator registers it; alive tells whether the handler still has it.
class PreparedCmd : public CGUICommand {
public:
    // The test holds a second shared_ptr to the same bool, so it can read the flag after the
    // command has been destroyed. Construction sets it to true, so a false read later means that
    // the command was deleted.
    explicit PreparedCmd(std::shared_ptr<bool> alive) : CGUICommand(0), alive_(std::move(alive)) { *alive_ = true; }
    ~PreparedCmd() override { *alive_ = false; }
    void Do() override {}

private:
    std::shared_ptr<bool> alive_;
};

constexpr int32_t kButtonId = 77;

class ButtonCommandFillers : public testing::Test {
protected:
    void SetUp() override { dialog = kit.AddComposite(6); }
    CGUIButton* AddButton(int32_t id, CGUICommand* command)
    {
        // The tests delete the button themselves, so the next turn of a loop can make a new one
        // with the same id.
        return new CGUIButton(0, 0, 10, 10, 0, dialog, id, command);
    }
    bool Reported(const std::string& text) const
    {
        // The text has to match a whole trace entry, closing newline included; a part of an entry
        // is not found.
        return std::find(kit.trace.texts.begin(), kit.trace.texts.end(), "ERROR: " + text) != kit.trace.texts.end();
    }
    static TargetSelectionData Flags(int index, bool set)
    {
        TargetSelectionData record;
        record.bytes[index] = set ? 1 : 0;
        return record;
    }
    // Posts an enter destination filler with two fresh prepared commands and runs it.
    void RunEnterDestination(ScriptedFormatter<TargetSelectionData>* formatter)
    {
        // Both flags are reused over several runs. A new command sets its flag back to true, so a
        // false after the run comes from this run's command and not from an earlier one.
        whenSet = new PreparedCmd(setAlive);
        whenClear = new PreparedCmd(clearAlive);
        kit.Post(
            new CEnterDestinationButtonFillerCmd(ui::ObjectId(kButtonId), whenSet, whenClear,
                                                 std::unique_ptr<IFillerDataSource<TargetSelectionData>>(formatter)));
        kit.Pass();
    }

    FillerTestKit kit;
    CGUICompositeObject* dialog = nullptr;
    std::shared_ptr<bool> setAlive = std::make_shared<bool>(false);
    std::shared_ptr<bool> clearAlive = std::make_shared<bool>(false);
    PreparedCmd* whenSet = nullptr;
    PreparedCmd* whenClear = nullptr;
};

TEST_F(ButtonCommandFillers, FlagZeroChoosesTheCommandAndTheOtherGoes)
{
    for (bool set : {true, false}) {
        SCOPED_TRACE(set ? "flag 0 set" : "flag 0 clear");
        auto oldAlive = std::make_shared<bool>(false);
        CGUIButton* button = AddButton(kButtonId, new PreparedCmd(oldAlive));
        auto* formatter = new ScriptedFormatter<TargetSelectionData>();
        // Flags(0, true) writes 1 to byte 0 and Flags(0, false) writes 0, so this one record
        // decides between the two commands.
        formatter->Then(Flags(0, set));
        RunEnterDestination(formatter);
        // Only addresses are compared, so the check reads nothing through a pointer whose command
        // is already gone.
        EXPECT_EQ(button->GetCommand(), set ? static_cast<CGUICommand*>(whenSet) : whenClear);
        EXPECT_EQ(*setAlive, set);
        EXPECT_EQ(*clearAlive, !set);
        // The button's command from its dialog file is gone from the handler.
        EXPECT_FALSE(*oldAlive);
        // The chosen one stays the button's after the filler has gone.
        kit.Pass();
        EXPECT_TRUE(set ? *setAlive : *clearAlive);
        // Deleting the button ends its use of the chosen command. The flags are read after one
        // more pass, which gives the handler its turn to drop that command; the other one went
        // earlier.
        delete button;
        kit.Pass();
        EXPECT_FALSE(*setAlive || *clearAlive);
    }
}

TEST_F(ButtonCommandFillers, ARunThatHandsNothingOverLeavesNoPreparedCommand)
{
    struct Case {
        const char* name;
        bool button;
        bool record; // GetData yields a record
    };
    // One half of the hand-over is missing in each case: a record without a button to take the
    // command, then a button whose source answers false. Both prepared commands must go either
    // way.
    const Case cases[] = {{"button missing", false, true}, {"no record", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGUIButton* button = c.button ? AddButton(kButtonId, nullptr) : nullptr;
        auto* formatter = new ScriptedFormatter<TargetSelectionData>();
        if (c.record)
            formatter->Then(Flags(0, true));
        else
            formatter->ThenFalse();
        RunEnterDestination(formatter);
        kit.Pass();
        EXPECT_FALSE(*setAlive);
        EXPECT_FALSE(*clearAlive);
        if (button) {
            EXPECT_EQ(button->GetCommand(), nullptr);
            delete button;
        } else {
            EXPECT_TRUE(Reported("CEnterDestinationButtonFillerCmd::Do: Pointer to button or to formatter is NULL.\n"));
        }
    }
}

TEST_F(ButtonCommandFillers, ExitBehaviourTwoSuspendsTheDevice)
{
    // Flag 10 stands for exit behaviour 2; behaviour 1 leaves it clear.
    for (bool suspend : {false, true}) {
        SCOPED_TRACE(suspend ? "exit behaviour 2" : "exit behaviour 1");
        auto fileAlive = std::make_shared<bool>(false);
        // The raw pointer serves to compare addresses later; fileAlive tells whether the command
        // behind it still exists.
        auto* fileCommand = new PreparedCmd(fileAlive);
        CGUIButton* button = AddButton(CFillerCmd::kExitButtonId, fileCommand);
        auto* formatter = new ScriptedFormatter<TargetSelectionData>();
        formatter->Then(Flags(CExitApplicationButtonFillerCmd::kExitFlag, suspend));
        kit.Post(new CExitApplicationButtonFillerCmd(
            CFillerCmd::kExitButtonId, std::unique_ptr<IFillerDataSource<TargetSelectionData>>(formatter)));
        kit.Pass();
        kit.Pass();
        if (suspend) {
            // dynamic_cast gives null for an empty command as well as for one of another class, so
            // a non-null result shows both that a command is set and that it is the suspending
            // one.
            EXPECT_NE(dynamic_cast<CSuspendDeviceCmd*>(button->GetCommand()), nullptr);
            EXPECT_FALSE(*fileAlive);
        } else {
            // With the flag clear the button keeps the very command it was built with, and two
            // passes have not removed it.
            EXPECT_EQ(button->GetCommand(), fileCommand);
            EXPECT_TRUE(*fileAlive);
        }
        delete button;
        kit.Pass();
    }
}

TEST_F(ButtonCommandFillers, ExitFillerWithoutAButtonReports)
{
    // An object with the exit button's id exists, but it is not a button. The filler has to report
    // that and not treat the object as one.
    kit.AddObject(CFillerCmd::kExitButtonId, dialog);
    auto* formatter = new ScriptedFormatter<TargetSelectionData>();
    // The record is there and its flag is set, so the missing button is what is left to cause the
    // report.
    formatter->Then(Flags(CExitApplicationButtonFillerCmd::kExitFlag, true));
    kit.Post(new CExitApplicationButtonFillerCmd(CFillerCmd::kExitButtonId,
                                                 std::unique_ptr<IFillerDataSource<TargetSelectionData>>(formatter)));
    kit.Pass();
    EXPECT_TRUE(Reported("CExitApplicationButtonFillerCmd::Do: Pointer to button or to formatter is NULL.\n"));
}

} // namespace
