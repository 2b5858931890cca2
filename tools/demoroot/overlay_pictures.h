#pragma once
// The map overlay's pictures of the demo root, drawn here: the position arrow in 24 headings and
// its perspective form, and the destination flags, as PNG files with alpha in each screen
// size's picture folder, under the names "ApplicationSettings.xml" gives them.
#include <filesystem>
#include <string>

namespace demoroot {

// The folder names below "Settings/Data" of "ApplicationSettingsPathes.xml".
bool WriteOverlayPictures(const std::filesystem::path& settingsData, std::string& error);

} // namespace demoroot
