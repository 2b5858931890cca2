/*
 * Checks that keys offered as host codes reach the listener in order from the device thread, and
 * that their actions run only when the test thread pumps. SetUp installs the recorders, creates
 * the listener, which takes the key table from the kit's settings, and connects it to the device
 * layer. Navigation keys are then popped from the listener, while the other keys show up as
 * commands waiting in the kit's handler. Delivery is asynchronous, so the tests poll with a time
 * limit before they compare.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "appcore/dialog_history.h"
#include "navmgmt/tests/hardware_key_support.h"

namespace {

// Presses come from the device layer's own thread, as the window hands their host codes over.
class HardwareKeyThreads : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousDialog = CDialogHistory::Instance()->GetCurrentIndex();
        ServiceSlot<INavInterfaceFrame>::InstallObject(std::make_shared<SwitchingFrame>(log));
        ServiceSlot<IMapZoomCommands>::InstallObject(std::make_shared<RecordingZoom>(log));
        // Created here and not as a member value, so that both recorders are in their slots before
        // a key can arrive.
        listener = std::make_unique<CHardwareKeyListener>();
        ASSERT_TRUE(plat::Connect(listener.get()));
    }
    void TearDown() override
    {
        // Disconnected first, so that keys stop coming before the map, the zoom commands and the
        // listener go away.
        plat::Disconnect(listener.get());
        plat::SetHardwareKeyMap({});
        ServiceSlot<IMapZoomCommands>::Clear();
        CDialogHistory::Instance()->SetCurrentIndex(previousDialog);
    }
    // Waits until the device thread has handed over that many posted commands.
    bool WaitForWaiting(uint32_t count)
    {
        // At most 400 sleeps of 5 ms, so about two seconds. The count is read once more
        // afterwards, so a command that arrives during the last sleep still counts.
        for (int i = 0; i < 400 && kit.Handler().GetWaitingCount() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return kit.Handler().GetWaitingCount() >= count;
    }

    // Static, because the kit member is initialised from it while the fixture is still being
    // constructed. Codes 101 to 105 are navigation keys, 106 to 108 start actions.
    static NavTestKitOptions Keys()
    {
        NavTestKitOptions options;
        options.userSettings = "<HWKeys>"
                               "<Key><Keycode>101</Keycode><Function>HK_UP</Function></Key>"
                               "<Key><Keycode>102</Keycode><Function>HK_DOWN</Function></Key>"
                               "<Key><Keycode>103</Keycode><Function>HK_RIGHT</Function></Key>"
                               "<Key><Keycode>104</Keycode><Function>HK_LEFT</Function></Key>"
                               "<Key><Keycode>105</Keycode><Function>HK_RETURN</Function></Key>"
                               "<Key><Keycode>106</Keycode><Function>HK_BACK</Function></Key>"
                               "<Key><Keycode>107</Keycode><Function>HK_ZOOMIN</Function></Key>"
                               "<Key><Keycode>108</Keycode><Function>HK_SETTINGS</Function></Key>"
                               "</HWKeys>";
        return options;
    }

    int32_t previousDialog = -1;
    NavTestKit kit{Keys()};
    KeyActionLog log;
    std::unique_ptr<CHardwareKeyListener> listener;
};

TEST_F(HardwareKeyThreads, NavigationKeysQueueInOrder)
{
    // 101 is offered twice, because equal keys in a row must both arrive and not be merged.
    for (uint32_t code : {101u, 101u, 102u, 103u, 104u, 105u})
        ASSERT_TRUE(plat::OfferHostKey(code));
    std::vector<int32_t> windowKeys;
    // HK_NONE may only mean that the device thread has not delivered yet, so the loop sleeps and
    // tries again until six keys are in or the time is up.
    for (int i = 0; i < 400 && windowKeys.size() < 6; ++i) {
        const plat::eHardwareKey key = listener->PopNavigationKey();
        if (key == plat::HK_NONE)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        else
            windowKeys.push_back(navmgmt::NavigationKeyToWindowKey(key));
    }
    EXPECT_EQ(windowKeys, (std::vector<int32_t>{38, 38, 40, 39, 37, 13}));
    EXPECT_EQ(listener->PopNavigationKey(), plat::HK_NONE);
}

TEST_F(HardwareKeyThreads, ActionsWaitForTheInterfaceThread)
{
    CDialogHistory::Instance()->SetCurrentIndex(3);
    const uint32_t before = kit.Handler().GetWaitingCount();
    for (uint32_t code : {106u, 107u, 108u})
        ASSERT_TRUE(plat::OfferHostKey(code));
    // Without this wait the checks below could pass merely because no key had arrived yet.
    ASSERT_TRUE(WaitForWaiting(before + 3));
    // Nothing of the history was touched on the device thread.
    EXPECT_EQ(CDialogHistory::Instance()->GetCurrentIndex(), 3);
    EXPECT_FALSE(CDialogHistory::Instance()->IsGoingBack());
    EXPECT_TRUE(log.Take().empty());

    // The dialog changes before the posted actions run: they decide by the dialog they meet.
    CDialogHistory::Instance()->SetCurrentIndex(12);
    // Back, zoom in and settings run now and leave the log empty. Had dialog 3 still been current,
    // zoom and settings would each have logged a line.
    kit.Pump();
    EXPECT_EQ(log.Take(), std::vector<std::string>{}) << "no zoom off the map, no settings switch in settings";
}

} // namespace
