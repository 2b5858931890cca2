#include "base/datasets_impl.h"

#include <new>

#include "base/file_finder.h"
#include "base/ini_file.h"
#include "base/path_functions.h"

namespace {

constexpr wchar_t kDbSection[] = L"DB";
constexpr wchar_t kFileNameKey[] = L"FileName";
constexpr wchar_t kSoundsSection[] = L"Sounds";
constexpr wchar_t kPathKey[] = L"Path";

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// folder + "\" + the name of the first file in folder matching the mask; empty when none.
std::wstring FirstFileIn(const std::wstring& folder, const std::wstring& mask)
{
    for (CFileFinder finder(folder, mask, false); finder.HasMatch(); finder.Next()) {
        if (!finder.IsDirectory())
            return folder + L"\\" + finder.GetName();
    }
    return {};
}

} // namespace

const wchar_t DatasetsImpl::kChooseMapTitle[] = L"Please select .map or .lvl file.";
const wchar_t DatasetsImpl::kChooseSoundsTitle[] = L"Please select folder that contains \"SENTENCES.SRC\" file.";

std::wstring DatasetsImpl::ChooseMapFilter()
{
    std::wstring filter = L"Maps ";
    filter += L'\0';
    filter += L"*.map;*.lvl";
    filter += L'\0';
    return filter;
}

std::wstring DatasetsImpl::ChooseSoundsFilter()
{
    std::wstring filter = L"All files";
    filter += L'\0';
    filter += L"*.*";
    filter += L'\0';
    return filter;
}

DatasetsImpl::DatasetsImpl(const std::wstring& iniPath, const std::wstring& positioningConfigPath)
    : iniPath_(iniPath), positioningConfigPath_(positioningConfigPath)
{
    std::wstring dataPath;
    IniGetString(dataPath, kDbSection, kFileNameKey, iniPath_, L"");
    SetDataPath(dataPath.c_str());
    IniGetString(soundsPath_, kSoundsSection, kPathKey, iniPath_, L"");
    userValue_ = 0;
}

bool DatasetsImpl::UseMapFile(const std::wstring& path)
{
    mapFile_ = path;
    const size_t slash = path.rfind(L'\\');
    mapFolder_ = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
    routingDataPath_ = mapFile_;
    mapLevelPath_ = mapFile_;
    dataPath_ = path;
    tmcPath_ = mapFolder_;
    return true;
}

bool DatasetsImpl::SetDataPath(const wchar_t* path)
{
    if (!path || !*path)
        return false;
    dataPath_ = path;
    if (IsMapFile(dataPath_, true)) {
        const std::wstring mapPath = dataPath_;
        if (UseMapFile(mapPath) && saveFlag_)
            return IniSetString(kDbSection, kFileNameKey, mapPath, iniPath_);
        return true;
    }
    if (IsSeparator(dataPath_.back()))
        dataPath_.pop_back();
    if (LacksMapFolders(dataPath_))
        return false;
    // A data folder is written whatever the save flag.
    IniSetString(kDbSection, kFileNameKey, dataPath_, iniPath_);
    routingDataPath_ = FirstFileIn(dataPath_ + L"/kwa", L"*.rd");
    mapLevelPath_ = FirstFileIn(dataPath_ + L"/maps", L"*.lvl");
    tmcPath_ = dataPath_ + L"/tmc";
    return true;
}

bool DatasetsImpl::SelectMapFile(const wchar_t* path)
{
    if (!path || !*path)
        return false;
    selectedMapFile_ = path;
    if (!IsMapFile(selectedMapFile_, true))
        return false;
    return UseMapFile(selectedMapFile_);
}

bool DatasetsImpl::ChooseDataPath()
{
    FileChoiceRequest request;
    request.title = kChooseMapTitle;
    request.filter = ChooseMapFilter();
    std::wstring chosen;
    if (!ShowFileChoice(request, chosen))
        return false;
    if (chosen.find(L".map") == std::wstring::npos) {
        // A ".lvl" file in the "maps" subfolder: the data folder is two levels up.
        const wchar_t separator = chosen.find(L'\\') != std::wstring::npos ? L'\\' : L'/';
        const size_t last = chosen.rfind(separator);
        if (last == std::wstring::npos || last == 0)
            return false;
        const size_t previous = chosen.rfind(separator, last - 1);
        if (previous == std::wstring::npos)
            return false;
        chosen.resize(previous);
    }
    return SetDataPath(chosen.c_str());
}

const wchar_t* DatasetsImpl::GetSoundsPath()
{
    if (soundsPath_.empty()) {
        FileChoiceRequest request;
        request.title = kChooseSoundsTitle;
        request.filter = ChooseSoundsFilter();
        std::wstring chosen;
        if (ShowFileChoice(request, chosen)) {
            if (saveFlag_) {
                IniSetString(kSoundsSection, kPathKey, chosen, iniPath_);
                IniGetString(soundsPath_, kSoundsSection, kPathKey, iniPath_, L"");
            } else {
                soundsPath_ = chosen;
            }
        }
    }
    return soundsPath_.c_str();
}

bool DatasetsImpl::HasMapFolders()
{
    return ::HasMapFolders(dataPath_);
}

six::RefCntPtr<IDatasets> CreateDatasets(const std::wstring& iniPath, const std::wstring& positioningConfigPath)
{
    return six::RefCntPtr<IDatasets>(new (std::nothrow) DatasetsImpl(iniPath, positioningConfigPath));
}
