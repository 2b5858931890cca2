/*
 * Feeds window events to the input source and compares the interface events it returns, written as
 * short words. A table of scripts is played twice, once through the headless window's queue and
 * once through SDL's own queue on the dummy driver, so both routes must give the same words. Time
 * comes from a driven clock, which lets double clicks and long presses be tested to the
 * millisecond without waiting. Further tests cover input that is still pending, exposed areas,
 * keys diverted to the device layer, and window events passed to a hook. The SDL route and the
 * device key map use state shared by the process, so those tests clear the queue or the map
 * themselves.
 */
#include "extcomp/gui/core/gui_windows_input_source.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extcomp/gui/core/tests/support/gui_test_tree.h"
#include "extcomp/gui/core/tests/support/scripted_input_source.h"
#include "platform/device_listeners.h"
#include "platform/window.h"

namespace {

using plat::WindowEvent;
using plat::WindowKey;

WindowEvent Key(WindowEvent::Type type, WindowKey key)
{
    WindowEvent e;
    e.type = type;
    e.key = key;
    return e;
}
WindowEvent Down(WindowKey key)
{
    return Key(WindowEvent::KeyDown, key);
}
WindowEvent Up(WindowKey key)
{
    return Key(WindowEvent::KeyUp, key);
}
WindowEvent Text(const std::u16string& text)
{
    WindowEvent e;
    e.type = WindowEvent::Text;
    e.text = text;
    return e;
}
WindowEvent Pointer(WindowEvent::Type type, int32_t x, int32_t y, bool right = false)
{
    WindowEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.right = right;
    return e;
}
WindowEvent Plain(WindowEvent::Type type)
{
    WindowEvent e;
    e.type = type;
    return e;
}

// A step of a script: an event to queue, or a clock advance (ms) before the next poll.
struct Step {
    WindowEvent event;
    uint64_t advance = 0;
    // Selects the field that counts: true queues the event and ignores advance, false moves the
    // clock and ignores the event.
    bool isEvent = true;
};
Step E(WindowEvent e)
{
    return Step{std::move(e)};
}
Step Wait(uint64_t ms)
{
    return Step{WindowEvent(), ms, false};
}

// Gives "type:first,second" in plain numbers, or "-" when the poll returned nothing. An Enter
// press reads "2:13,1": type 2, first value 13, second value 1.
std::string Describe(const CGUIEvent* e)
{
    if (!e)
        return "-";
    return std::to_string(e->GetType()) + ":" + std::to_string(e->GetFirstValue()) + "," +
           std::to_string(e->GetSecondValue());
}

struct Script {
    const char* name;
    std::vector<Step> steps;
    // A text step is the exception: it takes one word for each UTF-16 unit.
    const char* expected; // one word per poll after each event or wait
    bool filter = false;
};

// Both queue tests read this one table. In the double-click script the second press comes exactly
// 500 ms after the first at the same pixel and gives type 8. A press at (6, 6) is one pixel off
// and gives a plain 7, and so does the last one, 501 ms later, so the time limit includes 500.
const std::vector<Script>& Scripts()
{
    // The long-press script checks the other limit: after 999 ms there is nothing, 1 ms more gives
    // type 11, and another 5000 ms give no second one. In the script after it, a move to the very
    // same pixel is enough to prevent the long press.
    static const std::vector<Script> scripts = {
        {"navigation keys",
         {E(Down(WindowKey::Enter)), E(Down(WindowKey::Escape)), E(Down(WindowKey::Left)), E(Down(WindowKey::Up)),
          E(Down(WindowKey::Right)), E(Down(WindowKey::Down)), E(Up(WindowKey::Enter))},
         "2:13,1 2:27,6 2:37,4 2:38,3 2:39,5 2:40,2 3:0,0"},
        {"F1 dropped, its key up kept", {E(Down(WindowKey::F1)), E(Up(WindowKey::F1))}, "- 3:0,0"},
        {"backspace and delete are character 8",
         {E(Down(WindowKey::Backspace)), E(Down(WindowKey::Delete)), E(Down(WindowKey::Other))},
         "2:8,0 2:8,0 -"},
        {"text: one event per UTF-16 unit", {E(Text(u"a\u00e9\U0001F600"))}, "2:97,0 2:233,0 2:55357,0 2:56832,0"},
        {"filter passes digits and backspace only",
         {E(Text(u"a1")), E(Down(WindowKey::Backspace)), E(Up(WindowKey::Other))},
         "- 2:49,0 2:8,0 3:0,0",
         true},
        {"pointer and buttons",
         {E(Pointer(WindowEvent::PointerMove, 3, 4)), E(Pointer(WindowEvent::ButtonDown, 5, 6)),
          E(Pointer(WindowEvent::ButtonUp, 5, 6)), E(Pointer(WindowEvent::ButtonDown, 7, 8, true)),
          E(Pointer(WindowEvent::ButtonUp, 7, 8, true))},
         "5:3,4 7:5,6 6:5,6 10:7,8 9:7,8"},
        {"double click at the same pixel within the time",
         {E(Pointer(WindowEvent::ButtonDown, 5, 6)), E(Pointer(WindowEvent::ButtonUp, 5, 6)), Wait(500),
          E(Pointer(WindowEvent::ButtonDown, 5, 6)), E(Pointer(WindowEvent::ButtonUp, 5, 6)),
          E(Pointer(WindowEvent::ButtonDown, 6, 6)), Wait(501), E(Pointer(WindowEvent::ButtonDown, 6, 6))},
         "7:5,6 6:5,6 - 8:5,6 6:5,6 7:6,6 - 7:6,6"},
        {"long press once after a second held still",
         {E(Pointer(WindowEvent::ButtonDown, 5, 6)), Wait(999), Wait(1), Wait(5000),
          E(Pointer(WindowEvent::ButtonUp, 5, 6))},
         "7:5,6 - 11:5,6 - 6:5,6"},
        {"a move prevents the long press",
         {E(Pointer(WindowEvent::ButtonDown, 5, 6)), E(Pointer(WindowEvent::PointerMove, 5, 6)), Wait(2000)},
         "7:5,6 5:5,6 -"},
        {"close and quit dropped", {E(Plain(WindowEvent::Close)), E(Plain(WindowEvent::Quit))}, "- -"},
    };
    return scripts;
}

// Runs the script: each event is queued and polled once; a wait moves the clock and polls.
std::string Play(const Script& script, const std::function<void(const WindowEvent&)>& queue,
                 CGUIWindowsInputSource& source, DrivenClock& clock)
{
    // A character the filter rejects still uses up a poll: with the filter on, "a1" gives "-" for
    // the letter and then "2:49,0" for the digit.
    source.SetCharFilter(script.filter);
    std::string out;
    auto poll = [&] {
        const std::unique_ptr<CGUIEvent> e = source.GetEvent();
        // The separator goes before each word but the first, so the result matches the expected
        // string with no trailing space.
        out += (out.empty() ? "" : " ") + Describe(e.get());
    };
    for (const Step& step : script.steps) {
        if (step.isEvent) {
            queue(step.event);
            poll();
            // A text of several units hands out the rest on the following polls.
            for (size_t i = 1; step.event.type == WindowEvent::Text && i < step.event.text.size(); ++i)
                poll();
        } else {
            // The clock moves before the poll, with nothing queued. A long press must therefore
            // come from the poll itself noticing the time.
            clock.now += step.advance;
            poll();
        }
    }
    return out;
}

TEST(WindowsInputSource, ScriptsThroughTheHeadlessQueue)
{
    for (const Script& script : Scripts()) {
        SCOPED_TRACE(script.name);
        // Clock, window and source are new for each script, so a press in one cannot pair with a
        // press in the next as a double click. The source is declared last because it refers to
        // the window and has to go first.
        DrivenClock clock;
        plat::HeadlessWindow window(64, 48);
        CGUIWindowsInputSource source(window);
        EXPECT_EQ(Play(
                      script, [&](const WindowEvent& e) { window.Push(e); }, source, clock),
                  script.expected);
    }
}

// Mended: before any press the press time and place are 0, which would make a first press at
// (0, 0) soon after the clock's start a double click.
TEST(WindowsInputSource, TheFirstPressIsNeverADoubleClick)
{
    DrivenClock clock(100);
    plat::HeadlessWindow window(64, 48);
    CGUIWindowsInputSource source(window);
    // At 100 ms this press is within 500 ms of time 0 and also sits at place (0, 0), so it meets
    // both double-click conditions against the starting values. The expected type is 7, the plain
    // press, and not 8.
    window.Push(Pointer(WindowEvent::ButtonDown, 0, 0));
    EXPECT_EQ(Describe(source.GetEvent().get()), "7:0,0");
}

// A script player waits until the input it gave is all handed out: a typed text's units
// come one a call, after the window's queue is empty.
TEST(WindowsInputSource, InputIsPendingUntilTheLastTypedUnitIsHandedOut)
{
    DrivenClock clock(100);
    plat::HeadlessWindow window(64, 48);
    CGUIWindowsInputSource source(window);
    EXPECT_FALSE(source.HasPendingInput());
    window.Push(Text(u"ab"));
    window.Push(Down(WindowKey::Enter));
    EXPECT_TRUE(source.HasPendingInput());
    std::string seen;
    // Enter is already in the window's queue when the text is taken, yet the second typed unit has
    // to come before it, so that input keeps the order in which it was given.
    while (source.HasPendingInput())
        seen += Describe(source.GetEvent().get()) + " ";
    EXPECT_EQ(seen, "2:97,0 2:98,0 2:13,1 ");
}

// The same event as SDL would deliver it.
void PushToSdl(const WindowEvent& e)
{
    // Zeroed first, so the fields a case does not set are 0 and not leftovers from the stack.
    SDL_Event s{};
    switch (e.type) {
    case WindowEvent::KeyDown:
    case WindowEvent::KeyUp: {
        s.type = e.type == WindowEvent::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
        // A key of kind Other goes out as a letter. Its press is expected to give no event,
        // because letters reach the interface through text input.
        SDL_Keycode code = SDLK_a;
        switch (e.key) {
        case WindowKey::Enter:
            code = SDLK_RETURN;
            break;
        case WindowKey::Escape:
            code = SDLK_ESCAPE;
            break;
        case WindowKey::Left:
            code = SDLK_LEFT;
            break;
        case WindowKey::Up:
            code = SDLK_UP;
            break;
        case WindowKey::Right:
            code = SDLK_RIGHT;
            break;
        case WindowKey::Down:
            code = SDLK_DOWN;
            break;
        case WindowKey::F1:
            code = SDLK_F1;
            break;
        case WindowKey::Backspace:
            code = SDLK_BACKSPACE;
            break;
        case WindowKey::Delete:
            code = SDLK_DELETE;
            break;
        case WindowKey::Other:
            break;
        }
        s.key.keysym.sym = code;
        break;
    }
    case WindowEvent::Text: {
        s.type = SDL_TEXTINPUT;
        // SDL delivers typed text as UTF-8, so the UTF-16 units of the script are encoded again
        // here.
        std::string utf8;
        for (size_t i = 0; i < e.text.size(); ++i) {
            uint32_t c = e.text[i];
            // Joins a surrogate pair into one code point and steps past its second half, so a high
            // unit must be followed by its low one. For 0xD83D 0xDE00: 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600. The source is expected to split it again into 55357 and 56832.
            if (c >= 0xD800 && c < 0xDC00)
                c = 0x10000 + ((c - 0xD800) << 10) + (e.text[++i] - 0xDC00);
            // The size of the code point decides between one and four bytes. 0xE9 falls in the
            // second range: 0xC0 | 3 gives 0xC3, and 0x80 | 0x29 gives 0xA9.
            if (c < 0x80)
                utf8 += static_cast<char>(c);
            else if (c < 0x800)
                utf8 += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
            else if (c < 0x10000)
                utf8 += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                         static_cast<char>(0x80 | (c & 0x3F))};
            else
                utf8 += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                         static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
        }
        // The event holds a fixed array, and the copy is cut to fit and ended with a zero. The
        // longest text in the scripts takes 1 + 2 + 4 = 7 bytes.
        SDL_strlcpy(s.text.text, utf8.c_str(), sizeof(s.text.text));
        break;
    }
    case WindowEvent::PointerMove:
        s.type = SDL_MOUSEMOTION;
        s.motion.x = e.x;
        s.motion.y = e.y;
        break;
    case WindowEvent::ButtonDown:
    case WindowEvent::ButtonUp:
        s.type = e.type == WindowEvent::ButtonDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        s.button.button = e.right ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
        s.button.x = e.x;
        s.button.y = e.y;
        break;
    case WindowEvent::Quit:
        s.type = SDL_QUIT;
        break;
    case WindowEvent::Close:
    case WindowEvent::Expose:
        // SDL reports both as one event type with a code inside. The rectangle of an exposure is
        // not carried over.
        s.type = SDL_WINDOWEVENT;
        s.window.event = e.type == WindowEvent::Close ? SDL_WINDOWEVENT_CLOSE : SDL_WINDOWEVENT_EXPOSED;
        break;
    case WindowEvent::FocusGained:
    case WindowEvent::FocusLost:
        s.type = SDL_WINDOWEVENT;
        s.window.event = e.type == WindowEvent::FocusGained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        break;
    case WindowEvent::Orientation:
    case WindowEvent::Raise:
        FAIL() << "posted by the program, never delivered by SDL";
    }
    // SDL_PushEvent returns 1 only when the event was queued. The fatal checks here leave just
    // this function, which is why it returns void; Play then goes on to poll.
    ASSERT_EQ(SDL_PushEvent(&s), 1) << SDL_GetError();
}

TEST(WindowsInputSource, TheSameScriptsThroughSdlOnTheDummyDriver)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy"); // before video starts: no display needed
    auto window = plat::CreateWindow(plat::WindowKind::SdlDummy, 64, 48);
    ASSERT_NE(window, nullptr);
    // Pumping first brings the events still held by the video driver into the queue, so the flush
    // removes them too. Any left over would be taken by the first script's polls and shift its
    // words.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); // what the window's start queued
    for (const Script& script : Scripts()) {
        SCOPED_TRACE(script.name);
        DrivenClock clock;
        // The window and SDL's queue are shared by all the scripts, while the source and clock are
        // new. Each script therefore has to poll as many times as it queues, or its rest would
        // spill into the next.
        CGUIWindowsInputSource source(*window);
        EXPECT_EQ(Play(script, PushToSdl, source, clock), script.expected);
    }
}

// The clip rectangle a small object left behind does not cut the exposed area; the root does.
TEST(WindowsInputSource, ExposureJoinsTheInvalidAreaCutToTheRootOnly)
{
    GuiTestTree tree(100, 80);
    TestObject* small = new TestObject(Px(2), Px(2), Px(4), Px(4), tree.root);
    tree.Draw();
    // Checks the starting condition: the clip rectangle really is the small one, or the test would
    // prove nothing about ignoring it.
    ASSERT_EQ(tree.gfx.GetCliprect(), small->GetScreenRect()) << "the small object was drawn last";
    // Drops the area left from building and drawing the tree, so only the exposures below count.
    tree.gfx.ResetInvalidArea();
    plat::HeadlessWindow window(100, 80);
    CGUIWindowsInputSource source(window);
    WindowEvent expose = Plain(WindowEvent::Expose);
    // The area runs from 50 to 150 across and from 40 to 50 down. The root is 100 wide, so the
    // right edge is cut to 100 and the bottom stays at 50.
    expose.x = 50;
    expose.y = 40;
    expose.width = 100;
    expose.height = 10;
    window.Push(expose);
    EXPECT_EQ(source.GetEvent(), nullptr);
    EXPECT_EQ(tree.gfx.GetInvalidArea(), CNavRect(Px(50), Px(40), Px(100), Px(50)));
    // The second area, (0, 0) to (10, 5), does not touch the first. The two are joined into the
    // one rectangle that encloses both, (0, 0) to (100, 50).
    expose.x = 0;
    expose.y = 0;
    expose.width = 10;
    expose.height = 5;
    window.Push(expose);
    source.GetEvent();
    EXPECT_EQ(tree.gfx.GetInvalidArea(), CNavRect(0, 0, Px(100), Px(50)));
}

} // namespace

namespace {

// The device layer's key listener, as navigation management's: the functions heard, in order.
class HeardKeys : public plat::IHardwareKeyListener {
public:
    void OnHardwareKey(const plat::eHardwareKey& key) override
    {
        // The key may be reported from another thread than the one in WaitFor, so the list is
        // changed only under the lock.
        std::lock_guard lock(lock_);
        heard_ += (heard_.empty() ? "" : " ") + std::to_string(key);
        changed_.notify_all();
    }
    std::string WaitFor(size_t count)
    {
        std::unique_lock lock(lock_);
        // Words are counted as spaces plus one: "6 5" has one space and counts as 2. An empty list
        // would also count as 1, hence the extra test. After 10 seconds the wait gives up and
        // returns what has been heard, so the caller's comparison fails instead of hanging.
        changed_.wait_for(lock, std::chrono::seconds(10), [&] {
            return static_cast<size_t>(std::count(heard_.begin(), heard_.end(), ' ')) + 1 >= count && !heard_.empty();
        });
        return heard_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::string heard_; // guarded by lock_
};

// Adds the key code that the device map is looked up by, which is separate from the WindowKey
// value.
WindowEvent Coded(WindowEvent e, uint32_t code)
{
    e.code = code;
    return e;
}

} // namespace

TEST(WindowsInputSource, KeysInTheDeviceMapBecomeHardwareKeysAndNoEvent)
{
    constexpr uint32_t kF12 = 0x40000045, kQ = 'q', kReturn = 13;
    HeardKeys heard;
    plat::Connect(&heard);
    // The map belongs to the process and not to the source, so the test empties it again at its
    // end.
    plat::SetHardwareKeyMap({{kF12, plat::HK_ZOOMIN}, {kQ, plat::HK_BACK}, {kReturn, plat::HK_RETURN}});
    DrivenClock clock;
    plat::HeadlessWindow window(64, 48);
    CGUIWindowsInputSource source(window);
    auto poll = [&](const WindowEvent& e) {
        window.Push(e);
        return Describe(source.GetEvent().get());
    };
    // A mapped key: neither its press, the text it types nor its release reaches the interface.
    EXPECT_EQ(poll(Coded(Down(WindowKey::Other), kF12)), "-");
    EXPECT_EQ(poll(Coded(Up(WindowKey::Other), kF12)), "-");
    EXPECT_EQ(poll(Coded(Down(WindowKey::Other), kQ)), "-");
    // The text follows the press of a mapped key and is swallowed with it; otherwise one key would
    // act twice, as a device key and as a typed letter.
    EXPECT_EQ(poll(Text(u"q")), "-");
    EXPECT_EQ(poll(Coded(Up(WindowKey::Other), kQ)), "-");
    // The map goes before the usual handling: even Enter, which the interface knows, is diverted
    // while its code is listed.
    EXPECT_EQ(poll(Coded(Down(WindowKey::Enter), kReturn)), "-");
    // Three presses give three entries, in the order zoom in, back, return. The releases add none.
    EXPECT_EQ(heard.WaitFor(3), "6 5 4");
    // Codes outside the map go on as before; typing after a hardware key is the interface's again.
    EXPECT_EQ(poll(Coded(Down(WindowKey::Left), 0x40000050)), "2:37,4");
    EXPECT_EQ(poll(Text(u"q")), "2:113,0");
    // A replaced map: Return is the interface's key again.
    plat::SetHardwareKeyMap({{kF12, plat::HK_ZOOMOUT}});
    // Setting a map replaces the old one whole and does not merge with it, so the code for Return
    // is no longer listed.
    EXPECT_EQ(poll(Coded(Down(WindowKey::Enter), kReturn)), "2:13,1");
    EXPECT_EQ(poll(Coded(Up(WindowKey::Enter), kReturn)), "3:0,0");
    EXPECT_EQ(poll(Coded(Down(WindowKey::Other), kF12)), "-");
    EXPECT_EQ(heard.WaitFor(4), "6 5 4 7");
    // The listener lives on the stack and has to be disconnected before it goes out of scope.
    plat::Disconnect(&heard);
    plat::SetHardwareKeyMap({});
}

namespace {

TEST(WindowsInputSource, WindowEventsGoToTheHookAndNoneWithoutAWindow)
{
    plat::HeadlessWindow window(16, 16);
    CGUIWindowsInputSource source(window);
    const WindowEvent::Type own[] = {WindowEvent::FocusGained, WindowEvent::FocusLost, WindowEvent::Orientation,
                                     WindowEvent::Raise,       WindowEvent::Close,     WindowEvent::Quit};
    for (WindowEvent::Type type : own)
        window.Push(Plain(type));
    // One poll for each queued event: every call takes a single event and returns nothing for it,
    // rather than skipping ahead to the next.
    for (size_t i = 0; i < std::size(own); ++i)
        EXPECT_EQ(source.GetEvent(), nullptr) << "dropped without a hook";

    std::vector<WindowEvent::Type> handed;
    source.SetWindowHook([&](const WindowEvent& event) { handed.push_back(event.type); });
    for (WindowEvent::Type type : own)
        window.Push(Plain(type));
    for (size_t i = 0; i < std::size(own); ++i)
        EXPECT_EQ(source.GetEvent(), nullptr) << "no interface event";
    // The hook receives each event once and in queue order. The six pushed before it was set are
    // not handed over later.
    EXPECT_EQ(handed, std::vector<WindowEvent::Type>(std::begin(own), std::end(own)));

    // The window remade: until the new one is set, nothing is polled.
    source.SetWindow(nullptr);
    // The old window still exists and takes the event, but the source no longer reads from it, so
    // neither the hook nor the caller sees anything.
    window.Push(Plain(WindowEvent::Close));
    EXPECT_EQ(source.GetEvent(), nullptr);
    EXPECT_EQ(handed.size(), std::size(own));
    plat::HeadlessWindow next(16, 16);
    source.SetWindow(&next);
    next.Push(Pointer(WindowEvent::PointerMove, 3, 4));
    EXPECT_NE(source.GetEvent(), nullptr);
}

} // namespace
