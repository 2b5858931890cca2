// The device key source reaches the application core's key listener through the installed
// queue, as in the program.
#include <gtest/gtest.h>

#include <memory>

#include "app/device_key_source.h"
#include "app/hardware_key_queue.h"
#include "appcore/app_core_services.h"
#include "appcore/nav_app_core.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"
#include "extcomp/gui/core/tests/support/scripted_input_source.h"
#include "navmgmt/device/hardware_key_listener.h"
#include "platform/window.h"

namespace {

class HardwareKeyQueueInstall : public testing::Test {
protected:
    void SetUp() override
    {
        CNavAppCore::AllowRecreationForTests();
        CNavAppCore::InstallServices();
        navmgmt::InstallHardwareKeyListenerFactory();
        InstallHardwareKeyQueue();
        source = CDeviceKeySource::Create(window);
    }
    void TearDown() override
    {
        CGUIInputSource::DeleteInstance();
        if (auto core = std::dynamic_pointer_cast<CNavAppCore>(ServiceSlot<INavAppCore>::Get()))
            core->DisconnectHardwareListeners();
        CNavAppCore::Release();
        ServiceSlot<IHardwareKeyQueue>::Clear();
        ServiceSlot<IHardwareKeyListenerFactory>::Clear();
        ServiceSlot<INavAppCore>::Clear();
    }

    DrivenClock clock{1000};
    GuiTestTree tree;
    plat::HeadlessWindow window{320, 240};
    CDeviceKeySource* source = nullptr;
};

TEST_F(HardwareKeyQueueInstall, AQueuedArrowBecomesTheInterfacesKeyEventOnce)
{
    std::shared_ptr<CNavAppCore> core = CNavAppCore::Instance();
    ASSERT_TRUE(core->RenewHardwareKeyListener());
    auto* listener = dynamic_cast<CHardwareKeyListener*>(core->GetHardwareKeyListener());
    ASSERT_NE(listener, nullptr);

    listener->OnHardwareKey(plat::HK_LEFT);
    listener->OnHardwareKey(plat::HK_RETURN);
    std::unique_ptr<CGUIEvent> event = source->GetEvent();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetType(), CGUIEvent::kKeyDown);
    EXPECT_EQ(event->GetFirstValue(), 37);
    event = source->GetEvent();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetFirstValue(), 13);
    EXPECT_EQ(source->GetEvent(), nullptr);
}

TEST_F(HardwareKeyQueueInstall, WithoutACoreTheQueueIsEmptyAndMakesNone)
{
    std::shared_ptr<IHardwareKeyQueue> queue = ServiceSlot<IHardwareKeyQueue>::Get();
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->PopKey(), CDeviceKeySource::kEmptyQueue);
    // The poll asked the existing core only: none was made.
    EXPECT_EQ(ServiceSlot<INavAppCore>::Get(), nullptr);
}

} // namespace
