/*
 * Checks how the key table is taken from the user settings, which action a key starts in which
 * dialog, and how navigation keys queue. The table cases create a listener under a kit that
 * carries the settings text and read the platform's key map back. The action cases hand a key to
 * OnHardwareKey, pump the command handler and compare the recorded lines. The key map and the
 * dialog history outlive a single test, so the tests that change them set them back.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "appcore/dialog_history.h"
#include "navmgmt/tests/hardware_key_support.h"

namespace {

using KeyMap = std::map<unsigned long, plat::eHardwareKey>;

// An empty string for either part leaves that element out of the Key, which is how the cases make
// entries without a code or without a name.
std::string KeyElement(const std::string& code, const std::string& function)
{
    return "<Key>" + code + function + "</Key>";
}
std::string Code(const std::string& text)
{
    return "<Keycode>" + text + "</Keycode>";
}
std::string Function(const std::string& text)
{
    return "<Function>" + text + "</Function>";
}

TEST(HardwareKeyTable, InstalledFromTheUserSettings)
{
    // No case uses code 999: finding it afterwards means the map was left alone, and its absence
    // means the map was replaced as a whole and not merged.
    const KeyMap untouched{{999, plat::HK_INFO}};
    // The first entry of a code wins, also after conversion. "x7" reads as 0 and loses to the
    // entry without a code. Thirty nines end at 2147483647; 4294967295 meets the same limit, so
    // HK_HOME finds the code taken by HK_RETURN. -4294967297 stops at -2147483648, whose 32 bits
    // read without sign are 2147483648.
    const struct {
        const char* name;
        std::string table;
        KeyMap installed;
    } cases[] = {
        {"first of a code wins",
         KeyElement(Code("113"), Function("HK_BACK")) + KeyElement(Code("113"), Function("HK_ZOOMIN")) +
             KeyElement(Code("114"), Function("HK_ZOOMOUT")),
         {{113, plat::HK_BACK}, {114, plat::HK_ZOOMOUT}}},
        {"lower case and unknown names skipped",
         KeyElement(Code("1"), Function("hk_back")) + KeyElement(Code("2"), Function("HK_NOTHING")) +
             KeyElement(Code("3"), "") + KeyElement(Code("4"), Function("HK_SCREENLOCK_OFF")),
         {{4, plat::HK_SCREENLOCK_OFF}}},
        {"-1 skipped, missing code is 0",
         KeyElement(Code("-1"), Function("HK_UP")) + KeyElement("", Function("HK_DOWN")) +
             KeyElement(Code("x7"), Function("HK_LEFT")),
         {{0, plat::HK_DOWN}}},
        {"thirty digits saturate, never wrap onto -1",
         KeyElement(Code("999999999999999999999999999999"), Function("HK_RETURN")) +
             KeyElement(Code("-4294967297"), Function("HK_RIGHT")) +
             KeyElement(Code("4294967295"), Function("HK_HOME")),
         {{2147483647ul, plat::HK_RETURN}, {2147483648ul, plat::HK_RIGHT}}},
        {"no element leaves the map in force", "", untouched},
        {"only skipped elements leave it too", KeyElement(Code("-1"), Function("HK_UP")), untouched},
    };
    for (const auto& c : cases) {
        // Set again for each case, because the map outlives the listener and the kit of the case
        // before.
        plat::SetHardwareKeyMap(untouched);
        NavTestKitOptions options;
        options.userSettings = "<HWKeys>" + c.table + "</HWKeys>";
        NavTestKit kit(options);
        // Nothing is called on the listener: once it is constructed, the table from the settings
        // must be in force.
        CHardwareKeyListener listener;
        EXPECT_EQ(plat::GetHardwareKeyMap(), c.installed) << c.name;
    }
    plat::SetHardwareKeyMap({});
}

TEST(HardwareKeyTable, NamesAreExact)
{
    EXPECT_EQ(navmgmt::HardwareKeyFromName(L"HK_UP"), plat::HK_UP);
    EXPECT_EQ(navmgmt::HardwareKeyFromName(L"HK_SCREENLOCK_OFF"), plat::HK_SCREENLOCK_OFF);
    EXPECT_EQ(navmgmt::HardwareKeyFromName(L"HK_up"), plat::HK_NONE);
    EXPECT_EQ(navmgmt::HardwareKeyFromName(L" HK_UP"), plat::HK_NONE);
    EXPECT_EQ(navmgmt::HardwareKeyFromName(L""), plat::HK_NONE);
}

// Key presses handed to the listener directly; the actions they post run when the test pumps.
class HardwareKeyActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceSlot<INavInterfaceFrame>::InstallObject(std::make_shared<SwitchingFrame>(log));
        ServiceSlot<IMapZoomCommands>::InstallObject(std::make_shared<RecordingZoom>(log));
    }
    void TearDown() override
    {
        ServiceSlot<IMapZoomCommands>::Clear();
        CDialogHistory::Instance()->SetCurrentIndex(previousDialog);
    }
    // The dialog is set first, since an action decides by the dialog that is current when it runs.
    // Pump then runs the posted action on this thread, and Take returns only what this press
    // logged.
    std::vector<std::string> Press(int32_t dialog, plat::eHardwareKey key)
    {
        CDialogHistory::Instance()->SetCurrentIndex(dialog);
        listener.OnHardwareKey(key);
        kit.Pump();
        return log.Take();
    }

    // Declared first, so that the index is read before the kit or the listener exists. The kit has
    // to come before the listener, which takes its table from the kit's settings when it is
    // constructed.
    int32_t previousDialog = CDialogHistory::Instance()->GetCurrentIndex();
    NavTestKit kit;
    KeyActionLog log;
    CHardwareKeyListener listener;
};

TEST_F(HardwareKeyActions, ZoomOnlyOnTheMap)
{
    using Lines = std::vector<std::string>;
    EXPECT_EQ(Press(3, plat::HK_ZOOMIN), Lines{"ran zoom in"});
    EXPECT_EQ(Press(3, plat::HK_ZOOMOUT), Lines{"ran zoom out"});
    EXPECT_EQ(Press(9, plat::HK_ZOOMIN), Lines{});
    EXPECT_EQ(Press(12, plat::HK_ZOOMOUT), Lines{});
}

TEST_F(HardwareKeyActions, SettingsAndDestinationByTheCurrentDialog)
{
    using Lines = std::vector<std::string>;
    EXPECT_EQ(Press(3, plat::HK_SETTINGS), Lines{"ran switch 3>12 focus 0 check"});
    EXPECT_EQ(Press(12, plat::HK_SETTINGS), Lines{});
    EXPECT_EQ(Press(3, plat::HK_DESTINATION), Lines{"ran switch 3>9 focus 14 check"}) << "no guidance";
    EXPECT_EQ(Press(6, plat::HK_DESTINATION), Lines{"ran switch 6>9 focus 14 check"});
    EXPECT_EQ(Press(9, plat::HK_DESTINATION), Lines{});
    EXPECT_TRUE(kit.requesters->calls.empty());
}

TEST_F(HardwareKeyActions, KeysWithoutAnActionHereAndVolumeWithoutAVoice)
{
    using Lines = std::vector<std::string>;
    // Compared with the count after the presses, so commands that were already waiting do not
    // matter.
    const size_t before = kit.Handler().GetWaitingCount();
    for (plat::eHardwareKey key : {plat::HK_MUTE, plat::HK_INFO, plat::HK_SCREENLOCK_OFF, plat::HK_NONE})
        listener.OnHardwareKey(key);
    EXPECT_EQ(kit.Handler().GetWaitingCount(), before) << "nothing posted";
    // No voice is ready, so there is no volume to step from: nothing is set.
    EXPECT_EQ(Press(3, plat::HK_LOUDER), Lines{});
    EXPECT_FALSE(kit.settings->TakeSavePending());
}

TEST(HardwareKeyQueue, NavigationKeysInOrderAsWindowKeys)
{
    // Needs no key table, because OnHardwareKey takes keys that are already mapped.
    CHardwareKeyListener listener;
    for (plat::eHardwareKey key : {plat::HK_UP, plat::HK_DOWN, plat::HK_RIGHT, plat::HK_LEFT, plat::HK_RETURN})
        listener.OnHardwareKey(key);
    std::vector<int32_t> windowKeys;
    // Pops inside the condition: HK_NONE means an empty queue and ends the loop.
    for (plat::eHardwareKey key; (key = listener.PopNavigationKey()) != plat::HK_NONE;)
        windowKeys.push_back(navmgmt::NavigationKeyToWindowKey(key));
    // The Windows virtual key codes for up, down, right, left and return, in the order of the
    // presses.
    EXPECT_EQ(windowKeys, (std::vector<int32_t>{38, 40, 39, 37, 13}));
    EXPECT_EQ(listener.PopNavigationKey(), plat::HK_NONE);
    // Back is handled as an action and not as a navigation key, so it has no window key and gives
    // 0.
    EXPECT_EQ(navmgmt::NavigationKeyToWindowKey(plat::HK_BACK), 0);
}

} // namespace
