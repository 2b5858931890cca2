#pragma once
// Checks a demo root: every file of the start list is there and its reader takes it, and the
// town's data files are the ones the tool writes for the town. The
// readers write into their root (the settings store makes "UserData.xml"), so the check runs
// on a copy beside the root and the root stays as it was.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace demoroot {

// Opens the dialogs of the pack at a device path; one line per dialog that does not load. The
// program's factories lie above this library: the command installs the check of
// dialog_check.h.
using PackDialogCheck = std::function<std::vector<std::string>(const std::wstring& packPath)>;

// One line per missing or damaged file, "<device path>: <what>"; true when there is none. With
// a dialog check, a pack that opens has its dialogs opened too.
bool CheckDemoRoot(const std::filesystem::path& root, std::vector<std::string>& problems,
                   const PackDialogCheck& dialogs = {});

} // namespace demoroot
