// The destination selection dialog's fillers: the buttons greyed out by the record's flags, the
// map check un-greying the dialog and posting its follow-up on every path, and the
// save-destination popup losing its voice button.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/fillers/target_selection_fillers.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "appcore/nav_unblock_input_cmd.h"
#include "navmgmt/route/favorite_cmds.h"

namespace {

// A follow-up as the start flow hands one over: it runs once and removes itself.
class CountingCmd : public CGUICommand {
public:
    // The counter is held by reference and must outlive the command, so a test has to let the
    // command run before its counter goes out of scope.
    explicit CountingCmd(int& runs) : CGUICommand(0), runs_(runs) {}
    void Do() override
    {
        ++runs_;
        // Comes last, so that no member is touched after the handler has let go of the command.
        CGUICommandHandler::GetInstance()->RemoveCommand(this);
    }

private:
    int& runs_;
};

constexpr int32_t kButtonIds[] = {5, 6, 7, 29, 30, 31, 33, 38, 39};

// Sets up the dialog with plain objects in place of its buttons, so each test can run the filler
// and compare which ids ended up grey.
class TargetSelectionFillers : public testing::Test {
protected:
    void SetUp() override
    {
        dialog = kit.AddComposite(CTargetSelectionFillerCmd::kDialogId);
        for (int32_t id : kButtonIds)
            buttons[id] = kit.AddObject(id, dialog);
    }
    // The trace puts "ERROR: " in front of each reported text. The rest has to match exactly,
    // including the newline at the end.
    bool Reported(const std::string& text) const
    {
        return std::find(kit.trace.texts.begin(), kit.trace.texts.end(), "ERROR: " + text) != kit.trace.texts.end();
    }
    // The map is walked in ascending id order, so expected lists have to be written in ascending
    // order as well.
    std::vector<int32_t> Greyed() const
    {
        std::vector<int32_t> greyed;
        for (const auto& [id, button] : buttons)
            if (button->IsGrayedOut())
                greyed.push_back(id);
        return greyed;
    }
    // Takes ownership of the raw formatter, which the command then owns; the caller must not
    // delete it or rely on it after the call.
    void RunSelection(ScriptedFormatter<TargetSelectionData>* formatter)
    {
        kit.Post(new CTargetSelectionFillerCmd(CTargetSelectionFillerCmd::kDialogId,
                                               std::unique_ptr<IFillerDataSource<TargetSelectionData>>(formatter)));
        kit.Pass();
    }

    FillerTestKit kit;
    CGUICompositeObject* dialog = nullptr;
    // Plain pointers that delete nothing. A test that deletes a button must erase its entry here
    // too, or Greyed would read a dead object.
    std::map<int32_t, CGUIObject*> buttons;
};

TEST_F(TargetSelectionFillers, FlagsGreyOutTheButtonsTheyStandFor)
{
    // The values are indexes into the record's bytes, not bit masks.
    enum Field { kGps = 2, kNoTmc = 3, kLogbook = 4, kFavourites = 6, kRecent = 7, kNoFix = 8, kNoFixAgain = 9 };
    struct Case {
        const char* name;
        std::vector<int> set; // fields set to 1, the rest 0
        std::vector<int32_t> greyed;
    };
    // The two storage fields work the other way round from the rest: a 1 in kFavourites keeps
    // button 38 usable and a 1 in kRecent button 39, while a 1 in the other named fields greys
    // buttons. That is why a record of zeros greys 38 and 39, and why most rows set both storage
    // fields to keep them out of the result.
    const Case cases[] = {
        {"empty storages, a fix", {}, {38, 39}},
        {"both storages filled", {kFavourites, kRecent}, {}},
        {"favourites only", {kFavourites}, {39}},
        {"recent only", {kRecent}, {38}},
        {"no fix", {kFavourites, kRecent, kNoFix, kNoFixAgain}, {29, 30, 31, 33}},
        {"no TMC", {kFavourites, kRecent, kNoTmc}, {6}},
        // The replay: GPS status and logbook buttons greyed by their own flags.
        {"replay", {kFavourites, kRecent, kGps, kLogbook}, {5, 7}},
        // Flags the filler does not use change nothing.
        {"unused flags", {0, 1, 5, 10, kFavourites, kRecent}, {}},
    };
    for (const Case& c : cases) {
        // Every button starts grey, so the filler has to ungrey the usable ones itself. This also
        // wipes the previous row's result, since all rows share one dialog.
        for (auto& [id, button] : buttons)
            button->SetGrayedOut(true);
        TargetSelectionData record;
        for (int field : c.set)
            record.bytes[field] = 1;
        auto* formatter = new ScriptedFormatter<TargetSelectionData>();
        formatter->Then(record);
        RunSelection(formatter);
        EXPECT_EQ(Greyed(), c.greyed) << c.name;
        // A good run leaves the input block to the dialog history.
        EXPECT_TRUE(kit.WaitingOf<CNavUnblockInputCmd>().empty()) << c.name;
        EXPECT_TRUE(kit.trace.texts.empty()) << c.name;
    }
}

TEST_F(TargetSelectionFillers, GetDataFalseIsReportedAndChangesNothing)
{
    auto* formatter = new ScriptedFormatter<TargetSelectionData>();
    formatter->ThenFalse();
    RunSelection(formatter);
    // A record of zeros would have greyed 38 and 39, so an empty list shows that no record was
    // applied after the failed call.
    EXPECT_TRUE(Greyed().empty());
    // One failure gives two reports: the exact cause where it is found, then the general one from
    // the handler that catches the exception.
    EXPECT_TRUE(Reported("CTargetSelectionFillerCmd::Do: GetData() call of formatter returned false!\n"));
    EXPECT_TRUE(Reported("CTargetSelectionFillerCmd::Do: Caught an exception.\n"));
    EXPECT_TRUE(kit.WaitingOf<CNavUnblockInputCmd>().empty());
}

// Covers the two early exits, a null formatter and an id that is not in the tree. Each must leave
// exactly one unblock command waiting, as no dialog will appear to end the input block.
TEST_F(TargetSelectionFillers, WithoutDialogOrFormatterTheInputIsUnblocked)
{
    kit.Post(new CTargetSelectionFillerCmd(CTargetSelectionFillerCmd::kDialogId,
                                           std::unique_ptr<IFillerDataSource<TargetSelectionData>>()));
    kit.Pass();
    EXPECT_EQ(kit.WaitingOf<CNavUnblockInputCmd>().size(), 1u);
    // Clears the first unblock command, so that the count of one further down belongs to the
    // second run alone.
    kit.Pump();

    // The probe is shared with the formatter, so the call count can still be read when the command
    // has destroyed the formatter.
    auto probe = std::make_shared<FormatterProbe>();
    auto* formatter = new ScriptedFormatter<TargetSelectionData>(probe);
    formatter->Then(TargetSelectionData());
    // The fixture never adds an object with id 77, so the lookup of the dialog fails.
    kit.Post(new CTargetSelectionFillerCmd(ui::ObjectId(77),
                                           std::unique_ptr<IFillerDataSource<TargetSelectionData>>(formatter)));
    kit.Pass();
    EXPECT_EQ(kit.WaitingOf<CNavUnblockInputCmd>().size(), 1u);
    // The dialog is looked up before the data is requested; without a dialog the formatter is not
    // called at all.
    EXPECT_EQ(probe->calls, 0);
}

TEST_F(TargetSelectionFillers, AMissingButtonIsReportedByName)
{
    delete buttons[39];
    buttons.erase(39);
    auto* formatter = new ScriptedFormatter<TargetSelectionData>();
    // With both storages empty the run has to grey the recent destinations button, which is the
    // one deleted above.
    formatter->Then(TargetSelectionData());
    RunSelection(formatter);
    EXPECT_TRUE(Reported("CTargetSelectionFillerCmd::Do: Caught an exception.\n"));
    // Only the button's name is searched for, so the wording around it may change without breaking
    // the test.
    const bool named = std::any_of(kit.trace.texts.begin(), kit.trace.texts.end(), [](const std::string& text) {
        return text.find("recent destinations button") != std::string::npos;
    });
    EXPECT_TRUE(named);
}

TEST(TargetSelectionCheckMap, UngreysWithAMapAndPostsTheFollowUpEitherWay)
{
    struct Case {
        const char* name;
        bool dialogThere;
        bool formatterThere;
        uint8_t map;
        bool withFollowUp;
        bool ungreyed;
        bool reported;
    };
    // An answer of 0 is a valid result and not an error: the dialog stays grey, nothing is
    // reported and the follow-up is still posted. Only the missing dialog and the missing
    // formatter count as failures.
    const Case cases[] = {
        {"a map, a follow-up", true, true, 1, true, true, false},
        {"a map, no follow-up", true, true, 1, false, true, false},
        {"no map", true, true, 0, true, false, false},
        // A failed run still posts what waits on it.
        {"no dialog", false, true, 1, true, false, true},
        {"no formatter", true, false, 1, true, false, true},
    };
    for (const Case& c : cases) {
        // Each row gets its own kit, so waiting commands and trace texts cannot leak from one row
        // into the next.
        FillerTestKit local;
        CGUICompositeObject* target = nullptr;
        TestObject* inner = nullptr;
        if (c.dialogThere) {
            target = local.AddComposite(CTargetSelectionFillerCmd::kDialogId);
            inner = local.AddObject(38, target);
            // Greys the dialog together with its child, so the checks below can tell a recursive
            // ungreying from one that reaches the dialog alone.
            target->SetGrayedOutRecursively(true, true);
        }
        std::unique_ptr<IFillerDataSource<uint8_t>> source;
        if (c.formatterThere) {
            auto* formatter = new ScriptedFormatter<uint8_t>();
            formatter->Then(c.map);
            source.reset(formatter);
        }
        int runs = 0;
        CGUICommand* followUp = c.withFollowUp ? new CountingCmd(runs) : nullptr;
        local.PostOnce(
            new CTargetSelectionCheckMapFillerCmd(CTargetSelectionFillerCmd::kDialogId, std::move(source), followUp));
        local.Pass();
        // Ungreying goes together with posting the selection filler, which then sets the single
        // buttons. It has to be counted before the Pump below gives it the chance to run.
        EXPECT_EQ(local.WaitingOf<CTargetSelectionFillerCmd>().size(), c.ungreyed ? 1u : 0u) << c.name;
        if (target) {
            EXPECT_EQ(target->IsGrayedOut(), !c.ungreyed) << c.name;
            EXPECT_EQ(inner->IsGrayedOut(), !c.ungreyed) << c.name;
        }
        const bool reported = std::find(local.trace.texts.begin(), local.trace.texts.end(),
                                        "ERROR: CTargetSelectionCheckMapFillerCmd::Do: Caught an exception.\n") !=
                              local.trace.texts.end();
        EXPECT_EQ(reported, c.reported) << c.name;
        // The follow-up was only posted so far; it runs here, and the counter is meaningful only
        // afterwards.
        local.Pump();
        EXPECT_EQ(runs, c.withFollowUp ? 1 : 0) << c.name;
        // The check removed itself: nothing of it is left in the handler.
        EXPECT_TRUE(local.WaitingOf<CTargetSelectionCheckMapFillerCmd>().empty()) << c.name;
    }
}

TEST(SaveTargetFiller, LosesItsVoiceButtonAndIsShown)
{
    // The second round leaves the voice button out, and the filler must take its absence as normal
    // and report nothing.
    for (bool voiceThere : {true, false}) {
        FillerTestKit local;
        CGUICompositeObject* popup = local.AddComposite(CSaveTargetFillerCmd::kPopupObjectId);
        // A neighbour that has to survive and become visible, which shows that only the voice
        // button is removed.
        TestObject* other = local.AddObject(336, popup);
        if (voiceThere)
            local.AddObject(CSaveTargetFillerCmd::kVoiceButtonId, popup);
        // Hides the popup and its children first; otherwise the visibility checks would pass
        // without the filler doing anything.
        popup->SetInvisibleRecursively(true, true);
        auto* formatter = new ScriptedFormatter<uint8_t>();
        formatter->Then(0);
        local.Post(new CSaveTargetFillerCmd(CSaveTargetFillerCmd::kPopupObjectId,
                                            std::unique_ptr<IFillerDataSource<uint8_t>>(formatter)));
        local.Pass();
        EXPECT_EQ(local.Object(CSaveTargetFillerCmd::kVoiceButtonId), nullptr) << voiceThere;
        EXPECT_FALSE(popup->IsInvisible()) << voiceThere;
        EXPECT_FALSE(other->IsInvisible()) << voiceThere;
        EXPECT_TRUE(local.trace.texts.empty()) << voiceThere;
    }
}

// Uses the formatter class itself in place of a scripted 0, so this covers the answer as well as
// the filler's reaction to it.
TEST(SaveTargetFiller, TheRealFormatterSaysNoVoiceInput)
{
    FillerTestKit kit;
    CGUICompositeObject* popup = kit.AddComposite(CSaveTargetFillerCmd::kPopupObjectId);
    kit.AddObject(CSaveTargetFillerCmd::kVoiceButtonId, popup);
    kit.Post(new CSaveTargetFillerCmd(CSaveTargetFillerCmd::kPopupObjectId, std::make_unique<CFalseFlagFormatter>()));
    kit.Pass();
    EXPECT_EQ(kit.Object(CSaveTargetFillerCmd::kVoiceButtonId), nullptr);
}

} // namespace
