// What the player reads off the interface for its waits and its report.
#include "tools/navi-script/player.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

#include "app/controls/picture_animator.h"
#include "app/controls/search_input_field.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"

namespace {

constexpr int32_t kOne = 0x10000;

TEST(ScriptPlayerReading, LabelsOfButtonsAndNoneOfPlainObjects)
{
    CGUICompositeObject dialog(0, 0, 100 * kOne, 100 * kOne, nullptr, 2);
    CGUIButton labelled(0, 0, 40 * kOne, 20 * kOne, CTextString("Drive safely"), &dialog, 3, nullptr);
    CGUIButton bare(0, 30 * kOne, 40 * kOne, 20 * kOne, CTextString(""), &dialog, 4, nullptr);
    CGUIObject plain(0, 60 * kOne, 40 * kOne, 20 * kOne, &dialog, 5);
    EXPECT_EQ(naviscript::CScriptPlayer::LabelOf(labelled), "Drive safely");
    EXPECT_EQ(naviscript::CScriptPlayer::LabelOf(bare), "");
    EXPECT_EQ(naviscript::CScriptPlayer::LabelOf(plain), "");
}

// A search list's header and entries are lines of text without ids.
TEST(ScriptPlayerReading, ATextShowsOnTheObjectOrOnAShownLineBelowIt)
{
    CGUICompositeObject list(0, 0, 100 * kOne, 100 * kOne, nullptr, 143);
    CGUICompositeObject shownEntry(0, 0, 100 * kOne, 20 * kOne, &list, 0);
    CNavSearchInputField shownLine(0, 0, 100 * kOne, 20 * kOne, CTextString("Weekend"), &shownEntry, nullptr);
    CGUICompositeObject hiddenEntry(0, 20 * kOne, 100 * kOne, 20 * kOne, &list, 0);
    CNavSearchInputField hiddenLine(0, 0, 100 * kOne, 20 * kOne, CTextString("Holiday"), &hiddenEntry, nullptr);
    hiddenEntry.SetInvisible(true);
    CGUIButton button(0, 40 * kOne, 40 * kOne, 20 * kOne, CTextString("Load route"), &list, 481, nullptr);

    EXPECT_EQ(naviscript::CScriptPlayer::LabelOf(shownLine), "Weekend");
    const struct {
        CGUIObject* object;
        const char* text;
        bool shows;
    } cases[] = {
        {&list, "Weekend", true},      {&list, "Week", true},
        {&list, "Holiday", false},     {&list, "Load route", true},
        {&button, "Load", true},       {&button, "Weekend", false},
        {&shownLine, "Weekend", true}, {&hiddenEntry, "Holiday", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(naviscript::CScriptPlayer::ShowsText(*c.object, c.text), c.shows)
            << c.text << " on " << c.object->GetID();
}

TEST(ScriptPlayerReading, AnObjectIsShownOnlyWithEveryParentShown)
{
    CGUICompositeObject dialog(0, 0, 100 * kOne, 100 * kOne, nullptr, 2);
    CGUICompositeObject group(0, 0, 50 * kOne, 50 * kOne, &dialog, 3);
    CGUIObject button(0, 0, 10 * kOne, 10 * kOne, &group, 4);
    EXPECT_TRUE(naviscript::CScriptPlayer::IsShown(button));
    group.SetInvisible(true);
    EXPECT_FALSE(naviscript::CScriptPlayer::IsShown(button));
    group.SetInvisible(false);
    button.SetInvisible(true);
    EXPECT_FALSE(naviscript::CScriptPlayer::IsShown(button));
}

TEST(ScriptPlayerReading, AnObjectIsUsableShownNeitherGreyedNorPassive)
{
    CGUICompositeObject dialog(0, 0, 100 * kOne, 100 * kOne, nullptr, 2);
    CGUIObject button(0, 0, 10 * kOne, 10 * kOne, &dialog, 4);
    EXPECT_TRUE(naviscript::CScriptPlayer::IsUsable(button));
    button.SetGrayedOut(true);
    EXPECT_FALSE(naviscript::CScriptPlayer::IsUsable(button));
    button.SetGrayedOut(false);
    button.SetPassive(true);
    EXPECT_FALSE(naviscript::CScriptPlayer::IsUsable(button));
    button.SetPassive(false);
    dialog.SetInvisible(true);
    EXPECT_FALSE(naviscript::CScriptPlayer::IsUsable(button));
}

class CountedCommand : public CGUICommand {
public:
    explicit CountedCommand(int& runs) : CGUICommand(0), m_runs(runs) {}
    void Do() override { ++m_runs; }

private:
    int& m_runs;
};

// The start animations' dialogs are looked for until both have played, then no more: the
// walk of the dialog table ran at every step of the whole run.
TEST(ScriptPlayerWaits, PlayedStartAnimationsAreLookedForUntilBothAreNoted)
{
    constexpr int32_t kFirstDialog = 3, kSecondDialog = 7, kOtherDialog = 9;
    const std::map<int32_t, int32_t> roots = {
        {kFirstDialog, CNavPictureAnimator::kFirstStartAnimation},
        {kSecondDialog, CNavPictureAnimator::kSecondStartAnimation},
        {kOtherDialog, CNavPictureAnimator::kWaitAnimation}, // an animation, not a start one
    };
    const auto rootOf = [&](int32_t dialog) {
        const auto found = roots.find(dialog);
        return found != roots.end() ? found->second : 0;
    };
    naviscript::PlayedStartAnimations noted;
    std::set<int32_t> played;
    int asked = 0;
    const auto look = [&] {
        noted.Look(rootOf, [&](int32_t objectId) {
            ++asked;
            return played.count(objectId) != 0;
        });
    };
    look();
    EXPECT_FALSE(noted.Has(kFirstDialog));
    EXPECT_EQ(asked, 2) << "only the two animations' dialogs are asked about";
    played.insert(CNavPictureAnimator::kFirstStartAnimation);
    look();
    EXPECT_TRUE(noted.Has(kFirstDialog));
    EXPECT_FALSE(noted.Has(kSecondDialog));
    // The first stays noted once its animator is gone (the second dialog replaced it).
    played = {CNavPictureAnimator::kSecondStartAnimation};
    look();
    EXPECT_TRUE(noted.Has(kFirstDialog));
    EXPECT_TRUE(noted.Has(kSecondDialog));
    EXPECT_FALSE(noted.Has(kOtherDialog));
    const int askedWhenBoth = asked;
    look();
    look();
    EXPECT_EQ(asked, askedWhenBoth) << "both noted: the dialogs are not looked at again";
}

// While the car drives, a persistent filler is posted again after every pass: what waited
// when the input was taken has run all the same, three generations of it. A look at the
// queue's addresses saw the filler waiting at every pass and never passed.
TEST(ScriptPlayerWaits, TheInputIsHandledOnceWhatWaitedHasRunThoughAFillerIsPostedAgain)
{
    CGUICommandHandler::CreateInstance();
    struct Ending {
        ~Ending() { CGUICommandHandler::DeleteInstance(); }
    } ending;
    CGUICommandHandler& commands = *CGUICommandHandler::GetInstance();
    int fillerRuns = 0, clickRuns = 0;
    // Registered as they are made.
    auto* filler = new CountedCommand(fillerRuns);
    auto* click = new CountedCommand(clickRuns);
    commands.AddCommand(filler);
    commands.AddCommand(click);
    naviscript::CommandGenerations handled;
    int looks = 0;
    while (!handled.Drained(commands) && looks < 10) {
        ++looks;
        commands.Process();
        commands.AddCommand(filler);
    }
    EXPECT_EQ(looks, naviscript::CommandGenerations::kGenerations);
    EXPECT_EQ(clickRuns, 1);
    EXPECT_EQ(fillerRuns, looks);
    // What waits and has not run keeps it unhandled, however often it is looked at; new input
    // starts the generations again.
    handled.Reset();
    commands.AddCommand(click);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(handled.Drained(commands));
}

} // namespace
