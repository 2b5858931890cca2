/*
 * Copies a fixed table of settings and configuration files from a host data folder to device
 * paths, filling in the program folder on the way. InstallSettings normalises the folder once,
 * then takes each table row through reading, token replacement, target resolution and writing.
 * Host files are read with a standard stream, while targets go through the platform layer, so the
 * device root must be set before the call. The first failure ends the run.
 */
#include "tools/demoroot/demo_root.h"

#include <fstream>
#include <iterator>

#include "platform/file.h"
#include "platform/text.h"

namespace demoroot {
namespace {

struct InstalledFile {
    const char* source;    // under the data folder
    const wchar_t* target; // device path; a leading "." stands for the program folder
};

// The first two documents serve as both the .xml and its .default, so an edit to one source
// changes both targets; the user documents have a separate source for each.
constexpr InstalledFile kFiles[] = {
    {"settings/ApplicationSettingsPathes.xml", L"./Settings/ApplicationSettingsPathes.xml"},
    {"settings/ApplicationSettingsPathes.xml", L"./Settings/ApplicationSettingsPathes.default"},
    {"settings/ApplicationSettings.xml", L"./Settings/ApplicationSettings.xml"},
    {"settings/ApplicationSettings.xml", L"./Settings/ApplicationSettings.default"},
    {"settings/UserSettings.xml", L"./Settings/UserSettings.xml"},
    {"settings/UserSettings.default", L"./Settings/UserSettings.default"},
    {"settings/UserSettingsLanguage.xml", L"./Settings/UserSettingsLanguage.xml"},
    {"settings/UserSettingsLanguage.default", L"./Settings/UserSettingsLanguage.default"},
    {"settings/UserSettingsOrientation.xml", L"./Settings/UserSettingsOrientation.xml"},
    {"settings/UserSettingsOrientation.default", L"./Settings/UserSettingsOrientation.default"},
    {"config/spgps.ini", L"./spgps.ini"},
    {"config/NaviLib.ini", L"./NaviLib.ini"},
    {"config/Drelk.ini", L"\\Windows\\Drelk.ini"},
    {"config/Registry.txt", L"\\Registry.txt"},
};

bool ReadHostFile(const std::filesystem::path& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with)
{
    // The search resumes behind the inserted text, so a replacement that itself contains the token
    // is not expanded again.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// Every folder on the way, so a fresh root takes the files.
void MakeFolders(const std::wstring& path)
{
    // Starts at index 1 to skip the leading separator: "\Orvanta\Settings/a.xml" makes "\Orvanta",
    // then "\Orvanta\Settings". Results are ignored; a folder that is really missing shows when
    // the file is opened.
    for (size_t at = path.find_first_of(L"\\/", 1); at != std::wstring::npos; at = path.find_first_of(L"\\/", at + 1))
        plat::CreateFolder(path.substr(0, at));
}

// Written beside the target and moved over it, so a failed write keeps the previous file.
bool WriteDeviceFile(const std::wstring& path, const std::string& bytes)
{
    MakeFolders(path);
    const std::wstring temp = path + L".tmp";
    bool ok = false;
    {
        auto file = plat::File::Open(temp, plat::Access::Write, plat::Disposition::CreateAlways);
        if (!file)
            return false;
        // A short write counts as failure too. The enclosing block closes the file before it is
        // moved or deleted.
        ok = file->Write(bytes.data(), bytes.size()) == static_cast<int64_t>(bytes.size()) && file->Flush();
    }
    ok = ok && plat::ReplaceFile(temp, path);
    if (!ok)
        plat::DeleteFile(temp);
    return ok;
}

} // namespace

bool InstallSettings(const std::filesystem::path& dataFolder, const std::wstring& programFolder, std::wstring& error)
{
    // The configuration files hold device paths with the device's separator.
    std::wstring folder = programFolder;
    for (wchar_t& c : folder)
        if (c == L'/')
            c = L'\\';
    // "/Orvanta/" becomes "\Orvanta", and "\" becomes empty, which puts the program folder at the
    // device root.
    while (!folder.empty() && folder.back() == L'\\')
        folder.pop_back();
    const std::string folderText = plat::WideToUtf8(folder);
    for (const InstalledFile& file : kFiles) {
        std::string bytes;
        if (!ReadHostFile(dataFolder / file.source, bytes)) {
            error = L"cannot read " + plat::Utf8ToWide((dataFolder / file.source).string());
            return false;
        }
        ReplaceAll(bytes, kProgramFolderToken, folderText);
        std::wstring target = file.target;
        if (target[0] == L'.')
            target = folder + L"\\" + target.substr(2);
        // For "./Settings/UserSettings.xml" the substr(2) above drops "./", giving
        // "\Orvanta\Settings/UserSettings.xml"; MakeFolders splits at either separator.
        if (!WriteDeviceFile(target, bytes)) {
            error = L"cannot write " + target;
            return false;
        }
    }
    return true;
}

} // namespace demoroot
