#pragma once
// The system debug output. Writes nothing unless $ORVANTA_DEBUG is set (to anything but
// "0"); then each text goes to standard error.
#include <string_view>

namespace plat {

bool DebugOutputEnabled();
void DebugOutputW(std::wstring_view text);
void DebugOutputA(std::string_view text);

} // namespace plat
