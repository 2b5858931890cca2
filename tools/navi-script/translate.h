#pragma once
// What the script's input commands put into the window's event queue, as the user would make
// them: the real dispatch of the window's input source runs on them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/device_listeners.h"
#include "platform/window.h"

namespace naviscript {

// A press and a release of the left button at the centre of a screen rectangle given in 16.16
// pixels (the geometry after the block's scale).
std::vector<plat::WindowEvent> ClickEvents(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// A key's press and release with its key and the host's code; none for a name the script
// language does not know.
std::vector<plat::WindowEvent> KeyEvents(const std::string& name);
// The UTF-8 text as typed text, one character event each after the input source splits it.
std::vector<plat::WindowEvent> TypeEvents(const std::string& utf8);
// The press and release of the host key the map gives the hardware key named ("back",
// "zoom-in", "zoom-out", or "screenshot": the key the screenshot service takes); none when the
// map has no host key for it.
std::vector<plat::WindowEvent> HardwareKeyEvents(const std::string& name,
                                                 const std::map<unsigned long, plat::eHardwareKey>& map,
                                                 plat::eHardwareKey screenshotKey);

} // namespace naviscript
