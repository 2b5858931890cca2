#pragma once
// Checks a demo root: every file of the start list is there and its reader takes it. The
// readers write into their root (the settings store makes "UserData.xml"), so the check runs
// on a copy beside the root and the root stays as it was.
#include <filesystem>
#include <string>
#include <vector>

namespace demoroot {

// One line per missing or damaged file, "<device path>: <what>"; true when there is none.
bool CheckDemoRoot(const std::filesystem::path& root, std::vector<std::string>& problems);

} // namespace demoroot
