/*
 * Checks the TMC receiver page and the station scan command against a fake tuner and the program's
 * settings store. The page's formatter combines the tuner's status, frequency, quality and name
 * with the options of the TMC settings category. The scan command reads the scan mode from the
 * same store, sends a tuner command chosen by mode and direction, and in mode 1 also changes the
 * stored mode. Because the store and its current category outlive a single test, the fixture
 * resets them before and after each one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appcore/nav_event_hub.h"
#include "appcore/settings_category_factory.h"
#include "appcore/tmc_settings_category.h"
#include "navmgmt/tests/tmc_fixture.h"
#include "navmgmt/tmc/tmc_settings_formatter.h"

namespace {

constexpr const wchar_t* kScanKey = L"/Settings/TMC/RadioStationScan";

// Counts how often the hub posts it.
class CountingCommand : public CGUICommand {
public:
    // The counter is shared with the test, which can read it without holding a pointer to the
    // command.
    explicit CountingCommand(std::shared_ptr<int> runs) : CGUICommand(0), runs_(std::move(runs)) {}
    void Do() override { ++*runs_; }

private:
    std::shared_ptr<int> runs_;
};

class TmcSettingsTest : public TmcTest {
protected:
    void SetUp() override
    {
        TmcTest::SetUp();
        // The store is the program's: no category of an earlier test stays current.
        kit.settings->SelectCategory(0);
        // Taking the flag also clears it, so a change left by an earlier test cannot show up in
        // this one.
        kit.settings->TakeSettingsTouched();
        InstallSettingsCategoryFactory();
    }
    void TearDown() override
    {
        kit.settings->SelectCategory(0);
        // The factory is removed while the base fixture is still standing; the base is taken down
        // last, the reverse of SetUp.
        ServiceSlot<ISettingsCategoryFactory>::Clear();
        TmcTest::TearDown();
    }
    void SetScanMode(int32_t mode) { ASSERT_TRUE(kit.settings->SetInt(kSettingsUser, kScanKey, mode)); }
    int32_t ScanMode()
    {
        int32_t mode = -1;
        kit.settings->GetInt(kSettingsUser, kScanKey, mode);
        return mode;
    }
    // Runs a scan button's command once; the button keeps it.
    void Scan(int32_t direction)
    {
        // The command is run by pumping the handler's queue and is taken out afterwards, so a
        // later Pump does not run it again.
        auto* command = new CTmcStationScanCmd(direction);
        ASSERT_TRUE(kit.Handler().AddCommand(command));
        kit.Pump();
        kit.Handler().RemoveCommand(command);
    }
    // Returns 99 for a page without options and 98 when the first option is not a single choice.
    // Neither is an index that a test expects, so the comparison fails instead of an empty list
    // being indexed.
    uint32_t ScanOptionIndex(const TmcSettingsData& d)
    {
        EXPECT_FALSE(d.options.options.empty());
        if (d.options.options.empty())
            return 99;
        auto* single = dynamic_cast<SingleOptionValue*>(d.options.options[0]->GetValue());
        return single ? single->GetIndex() : 98;
    }
};

TEST_F(TmcSettingsTest, ReceiverStateByStatusQualityFrequencyAndName)
{
    struct Case {
        int32_t status;
        int32_t frequency;
        int32_t quality;
        const wchar_t* name;
        int32_t reception; // the caller's 9 when untouched
        const char* frequencyText;
        const char* station;
    };
    // The frequency is in tenths of a MHz: 875 reads "87.5 MHz". Of the qualities tried with a
    // tuner present, 1 and 4 give reception 0, 5 and 7 give 2, 8 to 10 give 1, and 0 gives 3.
    // Status 0 gives 3 even at quality 8.
    const Case cases[] = {
        {2, 875, 9, L"Radio", 1, "87.5 MHz", "Radio"},
        {1, 1017, 5, L"SWR3", 2, "101.7 MHz", "SWR3"},
        {2, 0, 4, L"A", 0, "before", "A"},       // no frequency: the text stays
        {2, 1017, 0, L"A", 3, "101.7 MHz", "A"}, // no signal reads as no tuner
        {2, 1017, 1, L"A", 0, "101.7 MHz", "A"},
        {2, 1017, 7, L"A", 2, "101.7 MHz", "A"},
        {2, 1017, 10, L"A", 1, "101.7 MHz", "A"},
        {2, 1017, 11, L"A", 9, "101.7 MHz", "A"}, // beyond the scale: the caller's value
        {2, 1017, 8, L"", 1, "101.7 MHz", "..."},
        {0, 1017, 8, L"A", 3, "", "T691"},
        {3, 1017, 8, L"A", 9, "before", "before"}, // an unknown status touches none
    };
    for (const Case& c : cases) {
        tmc->status = c.status;
        tmc->frequency = c.frequency;
        tmc->quality = c.quality;
        tmc->name = c.name;
        TmcSettingsData d;
        // The 9 and the "before" texts are markers: where they survive, the formatter did not
        // write the field.
        d.reception = 9;
        d.frequency = "before";
        d.station = "before";
        ASSERT_TRUE(CTmcSettingsFormatter(5).GetData(d));
        EXPECT_EQ(d.reception, c.reception) << c.status << "/" << c.quality;
        EXPECT_EQ(Narrow(d.frequency), c.frequencyText) << c.status << "/" << c.frequency;
        EXPECT_EQ(Narrow(d.station), c.station) << c.status;
    }
}

TEST_F(TmcSettingsTest, TheReceiverPageCarriesTheTmcCategoryButLeavesTheChangedFlag)
{
    SetScanMode(2);
    // The flag is raised before the page is read, so both the untouched 7 in the data and the flag
    // still in the store can be checked.
    kit.settings->SetSettingsTouched();
    TmcSettingsData d;
    d.changed = 7;
    ASSERT_TRUE(CTmcSettingsFormatter(5).GetData(d));
    ASSERT_EQ(d.options.options.size(), 2u);
    EXPECT_EQ(d.options.options[0]->GetId(), kTmcScanOptionId);
    EXPECT_EQ(d.options.options[1]->GetId(), kTmcRecalculationOptionId);
    EXPECT_EQ(ScanOptionIndex(d), 2u);
    EXPECT_EQ(d.changed, 7);
    EXPECT_TRUE(kit.settings->TakeSettingsTouched()) << "the store's flag is still there";

    // Without a TMC manager the page reads as without a tuner.
    kit.core->Close();
    // The struct is used again, so the tuner state from the first read has to be overwritten.
    ASSERT_TRUE(CTmcSettingsFormatter(5).GetData(d));
    EXPECT_EQ(d.reception, 3);
    EXPECT_EQ(Narrow(d.station), "T691");
}

TEST_F(TmcSettingsTest, ScanCommandsByModeAndDirection)
{
    struct Case {
        int32_t mode; // -2: none stored
        int32_t direction;
        // Each inner list is one command sent to the tuner; an empty outer list means that nothing
        // was sent.
        std::vector<std::vector<int32_t>> sent;
    };
    // Modes 0 and 2 use a different first number for each direction, while mode 1 sends 81 for
    // both. A mode or direction outside the known ones sends nothing.
    const std::vector<Case> cases = {
        {0, 0, {{49, 1, -1}}},
        {0, 1, {{48, 1, -1}}},
        {2, 0, {{17, 0, -1}}},
        {2, 1, {{16, 0, -1}}},
        {1, 0, {{81, 1, -1}}},
        {1, 1, {{81, 1, -1}}},
        {3, 0, {}},
        {-2, 1, {}},
        {0, 2, {}},
        {1, -1, {}},
    };
    for (const Case& c : cases) {
        if (c.mode == -2)
            kit.settings->SetString(kSettingsUser, kScanKey, L"");
        else
            SetScanMode(c.mode);
        tmc->commands.clear();
        Scan(c.direction);
        EXPECT_EQ(tmc->commands, c.sent) << c.mode << "/" << c.direction;
    }

    // No tuner: nothing is sent, whatever the mode.
    tmc->status = 0;
    SetScanMode(0);
    tmc->commands.clear();
    Scan(0);
    EXPECT_TRUE(tmc->commands.empty());
}

TEST_F(TmcSettingsTest, ScanModeOneStoresModeZeroFirstFlagsTheCategoryAndFiresTheHub)
{
    SetScanMode(1);
    TmcSettingsData d;
    // Reading the page first makes the TMC category current with index 1. Without this, the later
    // check could not show that a page already open takes over the new mode.
    ASSERT_TRUE(CTmcSettingsFormatter(5).GetData(d));
    ASSERT_EQ(ScanOptionIndex(d), 1u);

    const std::shared_ptr<int> runs = std::make_shared<int>(0);
    ASSERT_TRUE(CNavEventHub::Instance()->Subscribe(HubEvent::TmcStation, new CountingCommand(runs), 0));
    kit.Pump();
    // The baseline is taken after a pump, so a run caused by subscribing would not be counted as
    // one from the scan.
    const int before = *runs;

    tmc->commands.clear();
    Scan(1);
    EXPECT_EQ(tmc->commands, (std::vector<std::vector<int32_t>>{{81, 1, -1}}));
    // The fake notes the stored mode at the moment a command arrives, which makes the order of the
    // two steps visible.
    EXPECT_EQ(tmc->scanWhenSent, std::vector<int32_t>{0}) << "mode 0 stored before the tuner command";
    EXPECT_EQ(ScanMode(), 0);
    EXPECT_EQ(*runs, before + 1);

    // The TMC page, still current, takes the stored mode instead of its own.
    ASSERT_TRUE(CTmcSettingsFormatter(5).GetData(d));
    EXPECT_EQ(ScanOptionIndex(d), 0u);
    EXPECT_EQ(d.reloaded, 1);

    // The next scan in the same direction is one of mode 0, and fires nothing.
    tmc->commands.clear();
    Scan(1);
    EXPECT_EQ(tmc->commands, (std::vector<std::vector<int32_t>>{{48, 1, -1}}));
    EXPECT_EQ(*runs, before + 1);
}

} // namespace
