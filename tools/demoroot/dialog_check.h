#pragma once
// Opens every dialog of a root's resource pack as the program does: at each block of its
// "BinaryConfig.xml", with that block's lists, the program's factories and the builders of the
// commands the streams name. The factories and builders lie above the rest of the tool, so
// this check is a library of its own that only the command links.
#include <string>
#include <vector>

namespace demoroot {

// The pack at the device path, in the current device root; one line per dialog or block that
// does not load, "<block>: <dialog file> (dialog <number>): <why>". A dialog that loads while
// the interface reports an error (a picture of it that does not decode) counts as not loaded.
std::vector<std::string> CheckPackDialogs(const std::wstring& packPath);

} // namespace demoroot
