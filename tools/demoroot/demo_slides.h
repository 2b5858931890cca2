#pragma once
// The demonstration mode's slide show of the demo root: per screen size an archive holding
// "DemoPlayerConfig.xml", its pictures and a chime, where "ApplicationSettingsPathes.xml"
// names it. Without it the settings' Demo button shows nothing at all.
#include <filesystem>
#include <string>

namespace demoroot {

// The archives below "Demo" of the root: "WQVGA/Demo.sfs" (480x272) and "WVGA/Demo.sfs"
// (800x480), each with slides of its screen size.
bool WriteDemoSlides(const std::filesystem::path& demoFolder, std::string& error);

} // namespace demoroot
