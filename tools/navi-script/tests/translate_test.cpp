// The player's input: what each command puts into the window's queue.
#include "tools/navi-script/translate.h"

#include <gtest/gtest.h>

#include "extcomp/gui/core/gui_composite_object.h"

namespace {

using plat::WindowEvent;

// The rectangle is read back from the button rather than worked out by hand, so the test checks
// only the aim of ClickEvents and takes the layout as given.
TEST(NaviScriptInput, AClickIsAPressAndAReleaseAtTheCentreOfTheObjectOnTheScreen)
{
    // A button at (40, 30) of a dialog at (100, 50), both laid out at the 800x480 block's scale
    // of 5/3 from the native 480x272: its screen rectangle is what the click aims at.
    constexpr int32_t kOne = 0x10000;
    CGUICompositeObject dialog(100 * kOne, 50 * kOne, 400 * kOne, 300 * kOne, nullptr, 2);
    dialog.Layout();
    CGUIObject button(40 * kOne * 5 / 3, 30 * kOne * 5 / 3, 60 * kOne * 5 / 3, 20 * kOne * 5 / 3, &dialog, 3);
    const CNavRect rect = button.GetScreenRect();
    const std::vector<WindowEvent> events = naviscript::ClickEvents(rect.x1, rect.y1, rect.x2, rect.y2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, WindowEvent::ButtonDown);
    EXPECT_EQ(events[1].type, WindowEvent::ButtonUp);
    for (const WindowEvent& event : events) {
        EXPECT_FALSE(event.right);
        // Division binds tighter than the shift: the edges are averaged in 16.16 and the fraction
        // is cut last, the same order ClickEvents uses.
        EXPECT_EQ(event.x, (rect.x1 + rect.x2) / 2 >> 16);
        EXPECT_EQ(event.y, (rect.y1 + rect.y2) / 2 >> 16);
    }
    // Fractions of a pixel are cut, as the window's events carry whole pixels.
    const std::vector<WindowEvent> odd = naviscript::ClickEvents(0, 0, 3 * kOne, 5 * kOne);
    // Half of 3 pixels is 98304 in 16.16, which shifts down to 1; half of 5 is 163840, which gives
    // 2.
    EXPECT_EQ(odd[0].x, 1);
    EXPECT_EQ(odd[0].y, 2);
}

TEST(NaviScriptInput, KeysHaveTheirWindowKeyAndHostCodeAndTypedTextIsUtf16)
{
    const std::pair<const char*, plat::WindowKey> keys[] = {
        {"enter", plat::WindowKey::Enter},   {"escape", plat::WindowKey::Escape},
        {"left", plat::WindowKey::Left},     {"up", plat::WindowKey::Up},
        {"right", plat::WindowKey::Right},   {"down", plat::WindowKey::Down},
        {"f1", plat::WindowKey::F1},         {"backspace", plat::WindowKey::Backspace},
        {"delete", plat::WindowKey::Delete},
    };
    for (const auto& [name, key] : keys) {
        SCOPED_TRACE(name);
        const std::vector<WindowEvent> events = naviscript::KeyEvents(name);
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].type, WindowEvent::KeyDown);
        EXPECT_EQ(events[1].type, WindowEvent::KeyUp);
        EXPECT_EQ(events[0].key, key);
        // KeyEvents takes its code from HostCodeOfKey too, so the comparison below would also pass
        // if both were zero. This line rules that out.
        EXPECT_NE(events[0].code, 0u);
        EXPECT_EQ(events[0].code, plat::HostCodeOfKey(key));
    }
    EXPECT_TRUE(naviscript::KeyEvents("tab").empty());

    // The last character lies outside the 16-bit range and takes a surrogate pair: nine UTF-16
    // units in all, still carried by one event.
    const std::vector<WindowEvent> typed = naviscript::TypeEvents("Zürich 𝄞");
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_EQ(typed[0].type, WindowEvent::Text);
    EXPECT_EQ(typed[0].text, u"Zürich 𝄞");
    EXPECT_TRUE(naviscript::TypeEvents("").empty());
}

TEST(NaviScriptInput, HardwareKeysAreTheHostKeysTheKeyMapGivesThem)
{
    // Keyed by host code. Zoom-in is left out on purpose, to have a known name without a host key.
    const std::map<unsigned long, plat::eHardwareKey> map = {
        {1073741883ul, plat::HK_BACK}, {1073741885ul, plat::HK_ZOOMOUT}, {1073741893ul, plat::HK_INFO}};
    struct Case {
        const char* name;
        uint32_t code; // 0: no key
    };
    // "screenshot" and "info" share a code because the call below passes HK_INFO as the screenshot
    // key. The two zero cases differ: "zoom-in" is known but absent from the map, while "enter" is
    // a name for KeyEvents only.
    const Case cases[] = {{"back", 1073741883u},
                          {"zoom-out", 1073741885u},
                          {"screenshot", 1073741893u},
                          {"info", 1073741893u},
                          {"zoom-in", 0},
                          {"enter", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<WindowEvent> events = naviscript::HardwareKeyEvents(c.name, map, plat::HK_INFO);
        if (c.code == 0) {
            EXPECT_TRUE(events.empty());
            continue;
        }
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].type, WindowEvent::KeyDown);
        EXPECT_EQ(events[1].type, WindowEvent::KeyUp);
        EXPECT_EQ(events[0].code, c.code);
        // The release must carry the code as well, since hardware keys are told apart by the code
        // and not by the window key.
        EXPECT_EQ(events[1].code, c.code);
    }
}

} // namespace
