/*
 * Checks the listeners for hardware keys, power state and the storage card. Callbacks arrive on a
 * device thread, so the test listeners write to a shared log, and the test waits for a number of
 * entries before it compares the whole text, which settles content and order together. Key tests
 * install a map and offer host keys; power tests build a supply folder and point the reader at it;
 * the card test moves the device root away. Listeners live on the test's stack, so each has to be
 * disconnected before its scope ends.
 */
#include "platform/device_listeners.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/tests/temporary_device_root.h"

namespace {

using namespace std::chrono_literals;
using plat::eHardwareKey;

// What the listeners heard, in order, as the device thread delivered it.
class Log {
public:
    // Runs on the device thread while the test may be waiting. Entries are counted apart from the
    // text, so a waiter need not split it.
    void Add(const std::string& entry)
    {
        std::lock_guard lock(lock_);
        text_ += (text_.empty() ? "" : " ") + entry;
        ++count_;
        changed_.notify_all();
    }
    // The log once it holds count entries (or what it holds after 10 s).
    std::string WaitFor(size_t count)
    {
        std::unique_lock lock(lock_);
        // The condition is tested before the first wait, so entries that came earlier count. After
        // a timeout the text is returned as it stands, and the caller's comparison then shows what
        // did arrive.
        changed_.wait_for(lock, 10s, [&] { return count_ >= count; });
        return text_;
    }
    std::string Now()
    {
        std::lock_guard lock(lock_);
        return text_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::string text_; // guarded by lock_
    size_t count_ = 0; // guarded by lock_
};

// Logs its name and the key's number: "a6" is listener a hearing key 6. One log thus shows who was
// called, for which key and in what order.
class KeyListener : public plat::IHardwareKeyListener {
public:
    KeyListener(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    void OnHardwareKey(const eHardwareKey& key) override { log_.Add(name_ + std::to_string(key)); }

private:
    // A reference, so the log must outlive the listener; the tests declare the log first.
    Log& log_;
    std::string name_;
};

// Each test starts with no map and leaves none.
class DeviceKeys : public ::testing::Test {
protected:
    // The map is shared by the whole process and would otherwise carry over into the next test.
    void TearDown() override { plat::SetHardwareKeyMap({}); }
};

TEST_F(DeviceKeys, ListenersHearMappedPressesInTheOrderTheyConnected)
{
    Log log;
    KeyListener a(log, "a"), b(log, "b"), c(log, "c");
    ASSERT_TRUE(plat::Connect(&a));
    ASSERT_TRUE(plat::Connect(&b));
    ASSERT_TRUE(plat::Connect(&c));
    EXPECT_FALSE(plat::Connect(&b)); // once only
    plat::SetHardwareKeyMap({{1073741893ul, plat::HK_ZOOMIN}, {113ul, plat::HK_BACK}});
    // True means that the device takes the key; false leaves it to the interface.
    EXPECT_TRUE(plat::OfferHostKey(1073741893u));
    EXPECT_FALSE(plat::OfferHostKey(13u)); // not in the map: the interface's
    EXPECT_TRUE(plat::OfferHostKey(113u));
    // One press reaches all three listeners before the next is delivered: HK_ZOOMIN logs as 6,
    // then HK_BACK as 5.
    EXPECT_EQ(log.WaitFor(6), "a6 b6 c6 a5 b5 c5");
    EXPECT_TRUE(plat::Disconnect(&b));
    EXPECT_FALSE(plat::Disconnect(&b));
    plat::OfferHostKey(113u);
    // Two more entries instead of three, since b has left; a and c keep their order.
    EXPECT_EQ(log.WaitFor(8), "a6 b6 c6 a5 b5 c5 a5 c5");
    plat::Disconnect(&a);
    plat::Disconnect(&c);
}

TEST_F(DeviceKeys, ASecondMapReplacesTheFirstAndUnnamedFunctionsAreLeftOut)
{
    EXPECT_TRUE(plat::SetHardwareKeyMap({{5ul, plat::HK_MUTE}, {6ul, plat::HK_INFO}}));
    // False reports that entries were dropped, but the rest is still installed. Key 8 maps to no
    // function and key 9 to a number without a name, so only key 7 stays. Nothing of the first map
    // is kept, which is why key 5 is refused below.
    EXPECT_FALSE(plat::SetHardwareKeyMap(
        {{7ul, plat::HK_SCREENLOCK_OFF}, {8ul, plat::HK_NONE}, {9ul, static_cast<eHardwareKey>(22)}}));
    const std::map<unsigned long, eHardwareKey> expected{{7ul, plat::HK_SCREENLOCK_OFF}};
    EXPECT_EQ(plat::GetHardwareKeyMap(), expected);
    EXPECT_FALSE(plat::OfferHostKey(5u));
    EXPECT_FALSE(plat::OfferHostKey(8u));
    EXPECT_TRUE(plat::OfferHostKey(7u)); // heard by nobody, still not the interface's
}

// A listener whose callback holds until the test lets it go.
class HeldListener : public plat::IHardwareKeyListener {
public:
    // Serves a single press: a promise can be set once and its future fetched once, so a second
    // call would throw.
    void OnHardwareKey(const eHardwareKey&) override
    {
        entered.set_value();
        release.get_future().wait();
        // Set as the last step, so a disconnect that returned too early would find it still false.
        finished = true;
    }
    std::promise<void> entered;
    std::promise<void> release;
    std::atomic<bool> finished{false};
};

// A script player waits for a key's listeners before it judges the screen the key changes.
TEST_F(DeviceKeys, AKeyIsPendingUntilItsCallbackHasReturned)
{
    HeldListener held;
    plat::Connect(&held);
    plat::SetHardwareKeyMap({{1ul, plat::HK_UP}});
    EXPECT_FALSE(plat::HardwareKeysPending());
    plat::OfferHostKey(1u);
    EXPECT_TRUE(plat::HardwareKeysPending()); // queued
    held.entered.get_future().wait();
    // The key has left the queue by now, but it counts as pending until the callback returns.
    EXPECT_TRUE(plat::HardwareKeysPending()); // being delivered
    held.release.set_value();
    plat::Disconnect(&held); // returns once the callback has
    EXPECT_TRUE(held.finished);
    EXPECT_FALSE(plat::HardwareKeysPending());
}

TEST_F(DeviceKeys, DisconnectReturnsOnlyOnceTheRunningCallbackHasFinished)
{
    HeldListener held;
    plat::Connect(&held);
    plat::SetHardwareKeyMap({{1ul, plat::HK_UP}});
    plat::OfferHostKey(1u);
    // Makes sure that the device thread is inside the callback. Without this the disconnect might
    // come before the delivery and have nothing to wait for.
    held.entered.get_future().wait();
    std::atomic<bool> returned{false};
    bool callbackDoneAtReturn = false;
    // The disconnect blocks while the callback is held, so it needs its own thread.
    // callbackDoneAtReturn can be a plain bool because it is read only after the join.
    std::thread owner([&] {
        plat::Disconnect(&held);
        callbackDoneAtReturn = held.finished;
        returned = true;
    });
    // Gives a disconnect that does not wait the time to return. A slow machine could hide such an
    // early return, but cannot make a waiting disconnect fail the check.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(returned);
    held.release.set_value();
    owner.join();
    EXPECT_TRUE(callbackDoneAtReturn);
}

// Disconnects itself, or another listener, from inside its callback.
class SelfRemovingListener : public plat::IHardwareKeyListener {
public:
    SelfRemovingListener(Log& log, plat::IHardwareKeyListener* other) : log_(log), other_(other) {}
    void OnHardwareKey(const eHardwareKey& key) override
    {
        log_.Add(std::string("s") + std::to_string(key));
        if (other_)
            log_.Add(plat::Disconnect(other_) ? "other-off" : "other-kept");
        // This runs on the device thread, where waiting for the running callback to finish would
        // be waiting for itself, so the call must return at once.
        log_.Add(plat::Disconnect(this) ? "self-off" : "self-kept");
    }

private:
    Log& log_;
    // Null when the listener removes only itself.
    plat::IHardwareKeyListener* other_;
};

TEST_F(DeviceKeys, DisconnectFromInsideACallbackReturnsAndStopsLaterCalls)
{
    Log log;
    KeyListener later(log, "l");
    SelfRemovingListener self(log, &later);
    KeyListener last(log, "z");
    plat::Connect(&self);
    plat::Connect(&later);
    plat::Connect(&last);
    plat::SetHardwareKeyMap({{1ul, plat::HK_UP}, {2ul, plat::HK_DOWN}});
    // The first press logs s0, then self removes later and itself, and last still hears it as z0.
    // The second press finds only last and logs z1.
    plat::OfferHostKey(1u);
    plat::OfferHostKey(2u);
    // The removed listener is not called for the press being delivered, nor for the next one.
    EXPECT_EQ(log.WaitFor(5), "s0 other-off self-off z0 z1");
    EXPECT_TRUE(plat::Disconnect(&last));
}

// The last listener's own disconnect ends the device thread from inside; a new connect starts another.
TEST_F(DeviceKeys, TheLastListenerLeavingFromInsideLetsTheNextConnectStartAgain)
{
    Log log;
    SelfRemovingListener self(log, nullptr);
    plat::Connect(&self);
    plat::SetHardwareKeyMap({{1ul, plat::HK_UP}});
    plat::OfferHostKey(1u);
    // The entry is written inside the callback, so this wait can end while the old device thread
    // is still finishing. The next connect has to work in that moment too.
    EXPECT_EQ(log.WaitFor(2), "s0 self-off");
    KeyListener next(log, "n");
    plat::Connect(&next);
    plat::OfferHostKey(1u);
    EXPECT_EQ(log.WaitFor(3), "s0 self-off n0");
    plat::Disconnect(&next);
}

// A power-supply folder as the kernel's class lays it out, built in code.
class PowerSupplyFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's folder.
        folder_ = std::filesystem::temp_directory_path() / ("powersupply." + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        previous_ = plat::GetPowerSupplyFolder();
        plat::SetPowerSupplyFolder(folder_);
    }
    void TearDown() override
    {
        // Restored before the folder is deleted, so the reader is not left pointing at a path that
        // is gone.
        plat::SetPowerSupplyFolder(previous_);
        std::filesystem::remove_all(folder_);
    }
    // Makes one folder per supply and one file per attribute. The values end in a newline, so the
    // reader has to cope with it.
    void Supply(const std::string& name, const std::map<std::string, std::string>& values)
    {
        std::filesystem::create_directories(folder_ / name);
        for (const auto& [file, value] : values)
            std::ofstream(folder_ / name / file) << value << "\n";
    }
    std::filesystem::path folder_;
    std::filesystem::path previous_;
};

TEST_F(PowerSupplyFolder, BatteryLevelAndExternalPower)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::map<std::string, std::string>>> supplies;
        plat::PowerState expected;
    };
    // The expected pair is percent and external power. Without a battery the device counts as full
    // and on mains. A charging battery proves external power even when no mains supply is listed.
    // A capacity that is not wholly a number reads as 100, so "4x" does not become 4.
    const Case cases[] = {
        {"no supply at all", {}, {100, 1}},
        {"mains only", {{"AC", {{"type", "Mains"}, {"online", "1"}}}}, {100, 1}},
        {"battery, mains unplugged",
         {{"AC", {{"type", "Mains"}, {"online", "0"}}},
          {"BAT0", {{"type", "Battery"}, {"capacity", "57"}, {"status", "Discharging"}}}},
         {57, 0}},
        {"battery, mains plugged in",
         {{"AC", {{"type", "Mains"}, {"online", "1"}}}, {"BAT0", {{"type", "Battery"}, {"capacity", "80"}}}},
         {80, 1}},
        {"battery charging over USB",
         {{"BAT0", {{"type", "Battery"}, {"capacity", "12"}, {"status", "Charging"}}}},
         {12, 1}},
        {"the first battery by name; one not present is skipped",
         {{"BAT0", {{"type", "Battery"}, {"present", "0"}, {"capacity", "5"}}},
          {"BAT1", {{"type", "Battery"}, {"capacity", "44"}}},
          {"BAT2", {{"type", "Battery"}, {"capacity", "99"}}}},
         {44, 0}},
        {"a damaged capacity reads as full", {{"BAT0", {{"type", "Battery"}, {"capacity", "4x"}}}}, {100, 0}},
        {"a capacity over 100 is 100", {{"BAT0", {{"type", "Battery"}, {"capacity", "140"}}}}, {100, 0}},
    };
    for (const Case& c : cases) {
        // Emptied for each case, or a supply from the case before would be read as well.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        for (const auto& [name, values] : c.supplies)
            Supply(name, values);
        const plat::PowerState state = plat::ReadPowerState();
        EXPECT_EQ(state.batteryPercent, c.expected.batteryPercent) << c.name;
        EXPECT_EQ(state.externalPower, c.expected.externalPower) << c.name;
    }
}

class PowerListener : public plat::IPMPowerListener {
public:
    explicit PowerListener(Log& log) : log_(log) {}
    void OnPowerState(const plat::PowerState& s) override
    {
        log_.Add(std::to_string(s.batteryPercent) + "/" + std::to_string(s.externalPower));
    }

private:
    Log& log_;
};

TEST_F(PowerSupplyFolder, AListenerHearsTheStateAsItConnectsThenEachChange)
{
    Supply("BAT0", {{"type", "Battery"}, {"capacity", "57"}});
    Log log;
    PowerListener listener(log);
    plat::Connect(&listener);
    // Connecting alone brings the first entry. Waiting for it here also keeps the mains from being
    // added before the battery-only state is heard.
    EXPECT_EQ(log.WaitFor(1), "57/0");
    // Only the files change; no call announces it, so the device side has to notice by itself.
    Supply("AC", {{"type", "Mains"}, {"online", "1"}});
    EXPECT_EQ(log.WaitFor(2), "57/0 57/1");
    plat::Disconnect(&listener);
}

class CardListener : public plat::ICardListener {
public:
    explicit CardListener(Log& log) : log_(log) {}
    void OnCardEvent() override { log_.Add("card"); }

private:
    Log& log_;
};

TEST(DeviceCard, TheDeviceRootGoingAwayIsACardEvent)
{
    TemporaryDeviceRoot root("cardroot");
    Log log;
    CardListener listener(log);
    plat::Connect(&listener);
    // As a card pulled out: the folder is no longer there (permissions would not stop root).
    const std::filesystem::path away = root.Path().string() + ".away";
    std::filesystem::rename(root.Path(), away);
    EXPECT_EQ(log.WaitFor(1), "card");
    plat::Disconnect(&listener);
    // Moved back after the disconnect, so the listener does not hear the return, and while root is
    // alive, so its path names the folder again.
    std::filesystem::rename(away, root.Path());
}

} // namespace
