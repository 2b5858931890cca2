#pragma once
// The map overlay's pictures of the demo root, drawn here: the position arrow in 24 headings and
// its perspective form, and the destination flags, as PNG files with alpha in each screen
// size's picture folder, under the names "ApplicationSettings.xml" gives them; and the traffic
// messages' sign pictures.
#include <filesystem>
#include <string>

namespace demoroot {

// The folder names below "Settings/Data" of "ApplicationSettingsPathes.xml".
bool WriteOverlayPictures(const std::filesystem::path& settingsData, std::string& error);

// The traffic messages' sign pictures, one for each update class of the demo's event table,
// named by it as the TMC manager names a message's sign ("<class>.png"), into the folder.
bool WriteTrafficSignPictures(const std::filesystem::path& folder, std::string& error);

} // namespace demoroot
