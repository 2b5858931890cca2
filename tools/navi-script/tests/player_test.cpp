// What the player reads off the interface for its waits and its report.
#include "tools/navi-script/player.h"

#include <gtest/gtest.h>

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
