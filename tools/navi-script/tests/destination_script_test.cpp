// The destination dialogs driven by navi-script on a copy of the demo root at 480x272 on the
// headless window: the scripts type the demo town's own town, street and house number, which
// the build wrote to demo-town.txt beside the root and this test fills into them.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/navi-script/script.h"
#include "tools/navi-script/tests/screenshot_file.h"
#include "tools/navi-script/tests/script_run_fixture.h"
#include "tools/uires/ui_resources.h"

namespace {

namespace fs = std::filesystem;

using scriptrun::HostText;

// "key=value" lines; of a file of several towns' sections, the first section's values.
std::map<std::string, std::string> TownFacts(const fs::path& path)
{
    std::map<std::string, std::string> facts;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find('=');
        if (at != std::string::npos)
            facts.emplace(line.substr(0, at), line.substr(at + 1));
    }
    return facts;
}

// Each placeholder "$name" of the script replaced; longer names first, so "$town3" is not
// read as "$town" followed by "3".
std::string Fill(std::string script, const std::vector<std::pair<std::string, std::string>>& values)
{
    for (const auto& [name, value] : values)
        for (size_t at = script.find(name); at != std::string::npos; at = script.find(name, at + value.size()))
            script.replace(at, name.size(), value);
    return script;
}

class DestinationScript : public scriptrun::ScriptRunOnDemoRoot {
protected:
    DestinationScript() { sound_ = "none"; }

    void SetUp() override
    {
        ScriptRunOnDemoRoot::SetUp();
#ifdef NAV_DEMO_ROOT
        const auto facts = TownFacts(fs::path(NAV_DEMO_ROOT).parent_path() / "demo-town.txt");
        ASSERT_TRUE(facts.count("town") && facts.count("street") && facts.count("numbers"));
        const std::string numbers = facts.at("numbers");
        // The first house number of the range "first-last".
        // "$beyond" lies past the last number and starts none of the street's numbers.
        const std::string last = numbers.substr(numbers.find('-') + 1);
        values_ = {{"$town3", facts.at("town").substr(0, 3)},
                   {"$street3", facts.at("street").substr(0, 3)},
                   {"$number", numbers.substr(0, numbers.find('-'))},
                   {"$beyond", std::to_string(std::stoi(last) + 30)},
                   {"$last", last},
                   {"$town", facts.at("town")},
                   { "$street",
                     facts.at("street") }};
        if (facts.count("crossing"))
            values_.emplace_back("$crossing", facts.at("crossing"));
#endif
    }

    // The exit status of navi-script playing the script of scripts/ with the town filled in;
    // -1 when it did not exit.
    int Play(const std::string& name)
    {
        return PlayAt(name, "");
    }
    // The same at a window size of the pack ("" the fixture's).
    int PlayAt(const std::string& name, const std::string& size)
    {
        const fs::path script = base_ / name;
        std::ofstream(script, std::ios::binary) << Fill(HostText(fs::path(NAV_SCRIPTS_DIR) / name), values_);
        return size.empty() ? PlayFile(script.string()) : PlayFile(script.string(), {"--size", size});
    }

    std::vector<std::pair<std::string, std::string>> values_;
};

TEST(DestinationScriptFill, PlaceholdersTakeTheTownsValuesAndLongerNamesComeFirst)
{
    EXPECT_EQ(Fill("type \"$town3\"\ntype \"$number\"\n", {{"$town3", "Ros"}, {"$number", "1"}}),
              "type \"Ros\"\ntype \"1\"\n");
    // A value that holds a placeholder's name is not filled again.
    EXPECT_EQ(Fill("$number $number", {{"$number", "$number1"}}), "$number1 $number1");
}

// Refused scripts would only show when the runs are played.
TEST(DestinationScriptFill, EveryScriptParsesWithTheTownFilledIn)
{
    std::map<std::string, std::string> files;
    uires::Tables tables;
    uires::Error error;
    ASSERT_TRUE(uires::ReadFolder(NAV_UI_DATA_DIR, files, error) && uires::Parse(files, tables, error)) << error.Text();
    for (const char* name :
         {"destination_address.script", "destination_info_popup.script", "destination_back.script",
          "destination_invalid.script", "destination_favourite.script", "destination_list_dialogs.script",
          "fast_access.script", "house_number_beyond.script", "destination_street_first.script",
          "readme_first_drive.script", "crossing_tap.script", "region_street_first.script"}) {
        const std::string text = Fill(HostText(fs::path(NAV_SCRIPTS_DIR) / name), {{"$town3", "Ros"},
                                                                                   {"$street3", "Qui"},
                                                                                   {"$number", "1"},
                                                                                   {"$beyond", "150"},
                                                                                   {"$last", "120"},
                                                                                   {"$town", "Rostorford"},
                                                                                   {"$street", "Quinashton Street"},
                                                                                   {"$crossing", "Rosashton Avenue"}});
        naviscript::Script script;
        std::string why;
        EXPECT_TRUE(naviscript::ParseScript(text, tables.symbols, script, why)) << name << ": " << why;
        EXPECT_EQ(text.find('$'), std::string::npos) << name;
    }
}

// The runs below accept the safety notice over dialog 9 first. Those still DISABLED_ say why.
class ScriptDestinationAddress : public DestinationScript {};

TEST_F(ScriptDestinationAddress, TownStreetAndHouseNumberTypedAndChosen)
{
    EXPECT_EQ(Play("destination_address.script"), 0) << ReportText();
}

class ScriptCrossingTap : public DestinationScript {};

TEST_F(ScriptCrossingTap, ATapOnTheCrossingFieldOpensTheCrossingsAtBothSizes)
{
    for (const char* size : {"800x480", "480x272"}) {
        EXPECT_EQ(PlayAt("crossing_tap.script", size), 0) << size << "\n" << ReportText();
        fs::remove_all(report());
    }
}

class ScriptStreetFirst : public DestinationScript {};

// Street first on a map of one federal state: the street is found without a town, and the town
// comes from the chosen house number.
TEST_F(ScriptStreetFirst, FindsTheStreetOverTheWholeMapAndTheTownFromTheNumber)
{
    EXPECT_EQ(Play("destination_street_first.script"), 0) << ReportText();
}

// Street first on the small region, whose towns share street names: the street list names
// each namesake's towns, at both sizes (the entries showed the name alone, four times alike).
class ScriptRegionStreetFirst : public DestinationScript {
protected:
    fs::path SourceRoot() const override
    {
#ifdef NAV_SMALL_REGION_ROOT
        return NAV_SMALL_REGION_ROOT;
#else
        return {};
#endif
    }
};

TEST_F(ScriptRegionStreetFirst, EachNamesakeStreetShowsItsTowns)
{
    const auto facts = TownFacts(SourceRoot().parent_path() / "demo-region.txt");
    // The first section's town and crossing street: the south-west town's.
    ASSERT_TRUE(facts.count("town") && facts.count("crossing"));
    values_ = {{"$street", facts.at("crossing")}, {"$town", facts.at("town")}};
    for (const char* size : {"800x480", "480x272"}) {
        EXPECT_EQ(PlayAt("region_street_first.script", size), 0) << size << "\n" << ReportText();
        fs::remove_all(report());
    }
}

// The README's first drive, by the labels it names, at the window's size of ./run.sh, to the
// simulation's first advice; its sound goes to a file so that the advice is spoken.
class ScriptReadmeFirstDrive : public DestinationScript {
protected:
    ScriptReadmeFirstDrive() { sound_.clear(); }
};

TEST_F(ScriptReadmeFirstDrive, TheLabelsItNamesLeadToTheSimulationsFirstAdvice)
{
    EXPECT_EQ(PlayAt("readme_first_drive.script", "800x480"), 0) << ReportText();
}

class ScriptHouseNumberBeyond : public DestinationScript {};

// The house number line (at 480x272 its text lies in this rectangle) shows the offered number
// in the value's grey; shown as typed it would be the highlight's blue, with no grey at all. The
// blinking cursor after the number takes the highlight's blue too: two columns at most.
TEST_F(ScriptHouseNumberBeyond, OffersTheLastNumberWithNothingHighlighted)
{
    ASSERT_EQ(Play("house_number_beyond.script"), 0) << ReportText();
    const fs::path frame = report() / "house-number-beyond.bmp";
    EXPECT_GT(scriptrun::FrameColourCount(frame, 0x303030, 6, 83, 150, 100), 10);
    int blueColumns = 0;
    for (int32_t x = 12; x < 150; ++x)
        blueColumns += scriptrun::FrameColourCount(frame, 0x2060A0, x, 83, x + 1, 100) > 0;
    EXPECT_LE(blueColumns, 2);
}

class ScriptDestinationInfoPopup : public DestinationScript {};

TEST_F(ScriptDestinationInfoPopup, OpensOnTheStreetSearchsResultsAndPages)
{
    EXPECT_EQ(Play("destination_info_popup.script"), 0) << ReportText();
}

class ScriptDestinationBack : public DestinationScript {};

TEST_F(ScriptDestinationBack, ClearsTheListFirstThenSwitchesBack)
{
    EXPECT_EQ(Play("destination_back.script"), 0) << ReportText();
}

// Disabled: the demo town has no unusable intermediate result while the start button is usable. A town
// alone is a usable result (the start switches to the map); with a street chosen the start stays greyed
// while the house number search runs; a chosen house number first brings up the "House numbers" list
// popup, which shows no entry.
// NOLINTNEXTLINE(readability-identifier-naming): the prefix is how GoogleTest disables a suite.
class DISABLED_ScriptDestinationInvalid : public DestinationScript {};

TEST_F(DISABLED_ScriptDestinationInvalid, StartWithAnUnusableResultShowsTheMessage)
{
    EXPECT_EQ(Play("destination_invalid.script"), 0) << ReportText();
}

class ScriptDestinationFavourite : public DestinationScript {};

TEST_F(ScriptDestinationFavourite, SavedThroughThePopupKeepsTheKeyboardAndIsFoundInTheFavourites)
{
    EXPECT_EQ(Play("destination_favourite.script"), 0) << ReportText();
}

class ScriptDestinationListDialogs : public DestinationScript {};

TEST_F(ScriptDestinationListDialogs, NearbyInACityAndInACountryOpenedAndLeftTheStoredListsGreyedWhileEmpty)
{
    EXPECT_EQ(Play("destination_list_dialogs.script"), 0) << ReportText();
}

class ScriptHomeFavourite : public DestinationScript {};

TEST_F(ScriptHomeFavourite, AFavouriteSavedAsHomeIsWhereHomeLeads)
{
    EXPECT_EQ(Play("home_favourite.script"), 0) << ReportText();
}

class ScriptFastAccess : public DestinationScript {};

TEST_F(ScriptFastAccess, ListsPlacesOfACategoryNearTheParkedPosition)
{
    EXPECT_EQ(Play("fast_access.script"), 0) << ReportText();
}

class ScriptDestinationUnknownTown : public DestinationScript {};

TEST_F(ScriptDestinationUnknownTown, OffersNoStartAndKeepsTheTypedTextEditable)
{
    EXPECT_EQ(Play("destination_unknown_town.script"), 0) << ReportText();
}

} // namespace
