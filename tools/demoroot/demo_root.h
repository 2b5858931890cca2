#pragma once
// Installs the program's authored settings documents and configuration files into the device
// root in force (plat::SetDeviceRoot): the documents into the program folder's "Settings",
// "spgps.ini" and "NaviLib.ini" beside the program, the core ini where the registry stand-in
// names it ("\Windows\Drelk.ini") and "\Registry.txt" itself.
#include <filesystem>
#include <string>

namespace demoroot {

// The program folder a demo root uses unless told otherwise (a device path).
inline constexpr const wchar_t* kDefaultProgramFolder = L"\\Orvanta";
// Stands for the program folder in the configuration files' device paths.
inline constexpr const char* kProgramFolderToken = "$(ProgramFolder)";

// dataFolder: the host folder holding "settings" and "config" (the repository's "data").
// False with a message in error at the first file that cannot be read or written; files
// written before it stay.
bool InstallSettings(const std::filesystem::path& dataFolder, const std::wstring& programFolder, std::wstring& error);

} // namespace demoroot
