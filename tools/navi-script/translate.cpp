/*
 * Turns the names, rectangles and text of script commands into lists of window events, without
 * sending them. Keys and clicks become a press followed by a release copied from it, so the two
 * cannot differ in anything but type. An empty list is the only sign that a name is unknown, a key
 * has no host code in the map, or the text is empty.
 */
#include "tools/navi-script/translate.h"

#include "platform/text.h"

namespace naviscript {

namespace {

std::vector<plat::WindowEvent> PressAndRelease(plat::WindowKey key, uint32_t code)
{
    plat::WindowEvent down;
    down.type = plat::WindowEvent::KeyDown;
    down.key = key;
    down.code = code;
    plat::WindowEvent up = down;
    up.type = plat::WindowEvent::KeyUp;
    return {down, up};
}

} // namespace

std::vector<plat::WindowEvent> ClickEvents(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // Whole pixels: the window's events carry no fraction.
    const int32_t x = static_cast<int32_t>((int64_t{x1} + int64_t{x2}) / 2 >> 16);
    const int32_t y = static_cast<int32_t>((int64_t{y1} + int64_t{y2}) / 2 >> 16);
    plat::WindowEvent press;
    press.type = plat::WindowEvent::ButtonDown;
    press.x = x;
    press.y = y;
    plat::WindowEvent release = press;
    release.type = plat::WindowEvent::ButtonUp;
    return {press, release};
}

std::vector<plat::WindowEvent> KeyEvents(const std::string& name)
{
    static const std::map<std::string, plat::WindowKey> kKeys = {
        {"enter", plat::WindowKey::Enter},   {"escape", plat::WindowKey::Escape},
        {"left", plat::WindowKey::Left},     {"up", plat::WindowKey::Up},
        {"right", plat::WindowKey::Right},   {"down", plat::WindowKey::Down},
        {"f1", plat::WindowKey::F1},         {"backspace", plat::WindowKey::Backspace},
        {"delete", plat::WindowKey::Delete},
    };
    // The match is exact, so "Enter" finds nothing.
    const auto found = kKeys.find(name);
    if (found == kKeys.end())
        return {};
    return PressAndRelease(found->second, plat::HostCodeOfKey(found->second));
}

std::vector<plat::WindowEvent> TypeEvents(const std::string& utf8)
{
    const std::vector<uint8_t> bytes = plat::EncodeUtf16LE(plat::Utf8ToWide(utf8));
    plat::WindowEvent typed;
    typed.type = plat::WindowEvent::Text;
    // Each pair of bytes is joined low byte first: FC 00 becomes 0x00FC. Testing i + 1 against the
    // size, not i against size - 1, keeps empty input from wrapping below zero.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        typed.text.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
    if (typed.text.empty())
        return {};
    return {typed};
}

std::vector<plat::WindowEvent> HardwareKeyEvents(const std::string& name,
                                                 const std::map<unsigned long, plat::eHardwareKey>& map,
                                                 plat::eHardwareKey screenshotKey)
{
    // Set on each path that reaches the search; the last branch returns.
    plat::eHardwareKey wanted;
    if (name == "back")
        wanted = plat::HK_BACK;
    else if (name == "zoom-in")
        wanted = plat::HK_ZOOMIN;
    else if (name == "zoom-out")
        wanted = plat::HK_ZOOMOUT;
    else if (name == "info")
        wanted = plat::HK_INFO;
    else if (name == "screenshot")
        wanted = screenshotKey;
    else
        return {};
    // The map runs from host code to hardware key, so it is searched by value. Codes ascend, and
    // the lowest one wins when several give the same key.
    for (const auto& [code, key] : map)
        if (key == wanted)
            return PressAndRelease(plat::WindowKey::Other, static_cast<uint32_t>(code));
    return {};
}

} // namespace naviscript
