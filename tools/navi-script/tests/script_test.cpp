// The script language: what a line becomes, and every refusal with its line.
#include "tools/navi-script/script.h"

#include <gtest/gtest.h>

namespace {

using naviscript::Op;

// The only names the parser can resolve in these tests. The refusal rows depend on that:
// OBJ_NOWHERE and DLG_NONE must stay absent here, or their "unknown symbol" cases would parse. The
// values 9 and 371 are repeated as plain numbers in the expectations below, so a change here has
// to be made there too.
const naviscript::Symbols kSymbols = {{"DLG_TARGET_SELECTION", 9}, {"OBJ_SAFETY_ACCEPT", 371}};

TEST(NaviScript, LinesBecomeCommandsWithSymbolsResolvedAndTheirTimeOuts)
{
    // The expectations address commands by position, so a command line inserted in the middle
    // shifts each index after it, and a line inserted near the top also shifts the checked line
    // numbers. New commands are easiest to add with their indexes renumbered from that point down.
    const std::string text = "# the start\n"
                             "allow \"ERROR: 1200\"\n"
                             "wait-dialog DLG_TARGET_SELECTION within 5000\n"
                             "\n"
                             "click OBJ_SAFETY_ACCEPT   # accept\n"
                             "click 17\n"
                             "click 17 \"Miles\"\n"
                             "type \"Main \\\"Street\\\" \\\\ 5\"\n"
                             "key enter\n"
                             "hwkey screenshot\n"
                             "wait-text 605 \"Drive safely\"\n"
                             "wait-speech \"Turn left\" within 100\n"
                             "wait-hidden OBJ_SAFETY_ACCEPT within 50\n"
                             "wait-usable 371\n"
                             "wait-result 52 within 700\n"
                             "sleep 250\n"
                             "wait-fix within 900\n"
                             "wait-frame within 400\n"
                             "wait-route-drawn within 800\n"
                             "wait-idle within 300\n"
                             "wait-traffic 3 within 200\n"
                             "wait-map-drawn within 100\n"
                             "wait-driven 3 within 9000\n"
                             "wait-arrival-shown within 600\n"
                             "screenshot\n"
                             "quit\n";
    naviscript::Script script;
    std::string error;
    ASSERT_TRUE(naviscript::ParseScript(text, kSymbols, script, error)) << error;
    EXPECT_EQ(script.allowed, std::vector<std::string>{"ERROR: 1200"});
    // The text has 26 lines; the comment, the allow line and the blank one yield no command, which
    // leaves 23. This has to be an ASSERT, since the checks below index up to c[22] and would read
    // past the end of a shorter list.
    ASSERT_EQ(script.commands.size(), 23u);
    const auto& c = script.commands;
    EXPECT_EQ(c[0].op, Op::WaitDialog);
    EXPECT_EQ(c[0].number, 9);
    EXPECT_EQ(c[0].withinMs, 5000u);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].op, Op::Click);
    EXPECT_EQ(c[1].number, 371);
    EXPECT_EQ(c[1].line, 5);
    EXPECT_EQ(c[2].number, 17);
    // A click without a quoted text leaves the text empty, which is what tells it from the next
    // command, a click on the same object 17 with "Miles".
    EXPECT_EQ(c[2].text, "");
    EXPECT_EQ(c[3].op, Op::Click);
    EXPECT_EQ(c[3].number, 17);
    EXPECT_EQ(c[3].text, "Miles");
    EXPECT_EQ(c[4].op, Op::Type);
    EXPECT_EQ(c[4].text, "Main \"Street\" \\ 5");
    EXPECT_EQ(c[5].op, Op::Key);
    // Key names are kept as words in name, not resolved to numbers. The two key commands accept
    // different sets: enter is valid here, while "hwkey enter" is among the refusals.
    EXPECT_EQ(c[5].name, "enter");
    EXPECT_EQ(c[6].op, Op::HwKey);
    EXPECT_EQ(c[6].name, "screenshot");
    EXPECT_EQ(c[7].op, Op::WaitText);
    EXPECT_EQ(c[7].number, 605);
    EXPECT_EQ(c[7].text, "Drive safely");
    // Without a within part the wait gets the general default instead of zero.
    EXPECT_EQ(c[7].withinMs, naviscript::kDefaultWithinMs);
    EXPECT_EQ(c[8].op, Op::WaitSpeech);
    EXPECT_EQ(c[8].withinMs, 100u);
    EXPECT_EQ(c[9].op, Op::WaitHidden);
    EXPECT_EQ(c[9].number, 371);
    EXPECT_EQ(c[9].withinMs, 50u);
    EXPECT_EQ(c[10].op, Op::WaitUsable);
    // A reference written as a plain number gives the same value as its symbol: 371 here,
    // OBJ_SAFETY_ACCEPT in the command before.
    EXPECT_EQ(c[10].number, 371);
    EXPECT_EQ(c[11].op, Op::WaitResult);
    EXPECT_EQ(c[11].number, 52);
    EXPECT_EQ(c[11].withinMs, 700u);
    EXPECT_EQ(c[12].op, Op::Sleep);
    // The duration of a sleep is its number; it is not a time out, so it does not go to withinMs.
    EXPECT_EQ(c[12].number, 250);
    EXPECT_EQ(c[13].op, Op::WaitFix);
    EXPECT_EQ(c[13].withinMs, 900u);
    EXPECT_EQ(c[14].op, Op::WaitFrame);
    EXPECT_EQ(c[14].withinMs, 400u);
    EXPECT_EQ(c[15].op, Op::WaitRouteDrawn);
    EXPECT_EQ(c[15].withinMs, 800u);
    EXPECT_EQ(c[16].op, Op::WaitIdle);
    EXPECT_EQ(c[16].withinMs, 300u);
    EXPECT_EQ(c[17].op, Op::WaitTraffic);
    EXPECT_EQ(c[17].number, 3);
    EXPECT_EQ(c[17].withinMs, 200u);
    EXPECT_EQ(c[18].op, Op::WaitMapDrawn);
    EXPECT_EQ(c[18].withinMs, 100u);
    EXPECT_EQ(c[19].op, Op::WaitDriven);
    // The two values have different units: 3 is the seconds to be driven, 9000 the milliseconds
    // the wait may take.
    EXPECT_EQ(c[19].number, 3);
    EXPECT_EQ(c[19].withinMs, 9000u);
    EXPECT_EQ(c[20].op, Op::WaitArrivalShown);
    EXPECT_EQ(c[20].withinMs, 600u);
    EXPECT_EQ(c[21].op, Op::Screenshot);
    EXPECT_EQ(c[22].op, Op::Quit);
}

TEST(NaviScript, CompareRedrawTakesAnOptionalNameAndItsOwnTimeOut)
{
    struct Case {
        const char* line;
        const char* name;
        uint32_t withinMs;
    };
    // The four rows combine name given or left out with time given or left out. Without a time the
    // command takes kRedrawWithinMs, not the default of the other waits. The second name holds a
    // hyphen, an underscore and digits, the characters allowed besides letters.
    const Case cases[] = {
        {"compare-redraw", "", naviscript::kRedrawWithinMs},
        {"compare-redraw \"target-selection_800\"", "target-selection_800", naviscript::kRedrawWithinMs},
        {"compare-redraw within 3000", "", 3000},
        {"compare-redraw \"map\" within 40", "map", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Script and error are new for each row, so nothing left by an earlier row can satisfy the
        // checks.
        naviscript::Script script;
        std::string error;
        ASSERT_TRUE(naviscript::ParseScript(c.line, kSymbols, script, error)) << error;
        ASSERT_EQ(script.commands.size(), 1u);
        EXPECT_EQ(script.commands[0].op, Op::CompareRedraw);
        // The name is stored in text, unlike a key's, and is empty when the line gives none.
        EXPECT_EQ(script.commands[0].text, c.name);
        EXPECT_EQ(script.commands[0].withinMs, c.withinMs);
    }
    // What the reference pictures leave out: a command, so it holds from its line on.
    naviscript::Script script;
    std::string error;
    // The last line has no newline at its end and must still become a command.
    ASSERT_TRUE(naviscript::ParseScript("mask OBJ_SAFETY_ACCEPT\nmask-below OBJ_SAFETY_ACCEPT\ncompare-redraw "
                                        "\"map\"\nunmask OBJ_SAFETY_ACCEPT",
                                        kSymbols, script, error));
    // Index 2 is the compare-redraw between the masks and the unmask, so the unmask is found at 3.
    // The commands keep the order of their lines, which is what lets a mask apply to the
    // comparisons after it.
    ASSERT_EQ(script.commands.size(), 4u);
    EXPECT_EQ(script.commands[0].op, Op::Mask);
    EXPECT_EQ(script.commands[0].number, kSymbols.at("OBJ_SAFETY_ACCEPT"));
    EXPECT_EQ(script.commands[1].op, Op::MaskBelow);
    EXPECT_EQ(script.commands[1].number, kSymbols.at("OBJ_SAFETY_ACCEPT"));
    EXPECT_EQ(script.commands[3].op, Op::Unmask);
    EXPECT_EQ(script.commands[3].number, kSymbols.at("OBJ_SAFETY_ACCEPT"));
}

TEST(NaviScript, AScriptThatDoesNotParseIsRefusedWithItsLine)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"quit\npress 5\n", "line 2: unknown command press"},
        {"click OBJ_NOWHERE", "line 1: unknown symbol OBJ_NOWHERE"},
        {"\n\nwait-dialog DLG_NONE", "line 3: unknown symbol DLG_NONE"},
        {"type \"open", "line 1: a text's closing quote is missing"},
        {"type \"a\"b", "line 1: a blank must follow a text's closing quote"},
        {"type abc", "line 1: type takes its text in double quotes"},
        {"type \"a\\n\"", "line 1: only \\\" and \\\\ escape in a text"},
        {"click 3\nclick \"3\"", "line 2: a number or symbol is not quoted"},
        {"click 5 Miles", "line 1: click takes its text in double quotes"},
        {"key tab", "line 1: unknown key tab"},
        {"hwkey enter", "line 1: unknown key enter"},
        {"wait-visible 5 within", "line 1: wait-visible takes one reference"},
        {"wait-visible 5 within 0", "line 1: within takes a number of milliseconds above 0"},
        {"wait-hidden", "line 1: wait-hidden takes one reference"},
        {"wait-text 5", "line 1: wait-text takes an object and a text"},
        {"sleep -1", "line 1: sleep takes milliseconds"},
        {"sleep 1x", "line 1: sleep takes milliseconds"},
        {"quit now", "line 1: quit takes nothing"},
        {"wait-fix 5", "line 1: wait-fix takes nothing but a time (within <ms>)"},
        {"wait-frame 5", "line 1: wait-frame takes nothing but a time (within <ms>)"},
        {"wait-route-drawn 5", "line 1: wait-route-drawn takes nothing but a time (within <ms>)"},
        {"wait-idle 5", "line 1: wait-idle takes nothing but a time (within <ms>)"},
        {"wait-traffic 0", "line 1: wait-traffic takes a number of messages above 0"},
        {"wait-traffic 2 3", "line 1: wait-traffic takes a number of messages and a time (within <ms>)"},
        {"wait-map-drawn 5", "line 1: wait-map-drawn takes nothing but a time (within <ms>)"},
        {"wait-arrival-shown 5", "line 1: wait-arrival-shown takes nothing but a time (within <ms>)"},
        {"screenshot now", "line 1: screenshot takes nothing"},
        {"wait-driven", "line 1: wait-driven takes seconds"},
        {"wait-driven 0", "line 1: wait-driven takes seconds above 0"},
        {"wait-driven \"3\"", "line 1: wait-driven takes seconds above 0"},
        {"wait-driven 3 5", "line 1: wait-driven takes seconds"},
        {"mask", "line 1: mask takes an object"},
        {"mask OBJ_NOWHERE", "line 1: unknown symbol OBJ_NOWHERE"},
        {"mask-below", "line 1: mask-below takes an object"},
        {"unmask", "line 1: unmask takes an object"},
        {"\"click\" 5", "line 1: a line starts with a command, not a text"},
        {"click wa\"it", "line 1: a quote inside a word"},
        {"compare-redraw \"../shot\"", "line 1: compare-redraw's name takes letters, digits, '-' and '_'"},
        {"compare-redraw \"\"", "line 1: compare-redraw's name takes letters, digits, '-' and '_'"},
        {"compare-redraw shot", "line 1: compare-redraw takes an optional name in double quotes"},
        {"compare-redraw \"a\" \"b\"", "line 1: compare-redraw takes an optional name in double quotes"},
        {"compare-redraw within -5", "line 1: within takes a number of milliseconds above 0"},
        {"expect click 5", "line 1: expect takes a wait-dialog, wait-visible, wait-hidden, wait-usable, wait-result or "
                           "wait-text line"},
        {"expect wait-speech \"Turn\"", "line 1: expect takes a wait-dialog, wait-visible, wait-hidden, wait-usable, "
                                        "wait-result or wait-text line"},
        {"expect wait-text 5", "line 1: wait-text takes an object and a text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        naviscript::Script script;
        std::string error;
        // EXPECT instead of ASSERT lets the remaining rows run after one fails; the trace names
        // the row.
        EXPECT_FALSE(naviscript::ParseScript(c.text, kSymbols, script, error));
        // The whole message is compared, so rewording one in the parser means changing its rows
        // here.
        EXPECT_EQ(error, c.error);
    }
}

TEST(NaviScript, AnExpectLineIsItsWaitMarkedToBeNotedAndPassed)
{
    naviscript::Script script;
    std::string error;
    // The expect word is taken off and the rest is read as a normal wait, with its object, text
    // and time intact; there is no separate op for it.
    ASSERT_TRUE(
        naviscript::ParseScript("expect wait-text 434 \"Route\" within 3000\nwait-dialog 9\n", kSymbols, script, error))
        << error;
    ASSERT_EQ(script.commands.size(), 2u);
    EXPECT_EQ(script.commands[0].op, Op::WaitText);
    EXPECT_EQ(script.commands[0].number, 434);
    EXPECT_EQ(script.commands[0].text, "Route");
    EXPECT_EQ(script.commands[0].withinMs, 3000u);
    EXPECT_TRUE(script.commands[0].soft);
    // The mark belongs to its own line only: the plain wait that follows must not inherit it.
    EXPECT_FALSE(script.commands[1].soft);
}

} // namespace
