#include "mapstyle/landmarks/landmark_list.h"

#include "base/component_error.h"
#include "base/file_manifest.h"
#include "base/ini_file.h"
#include "base/sfs.h"
#include "mapstyle/map_renderer.h"
#include "mapstyle/map_style.h"
#include "platform/file.h"

bool IsLandmarkInView(CMapRenderer& view, const IntPoint& position)
{
    IntPoint screen{};
    if (!view.MapToScreen(position, screen, 0))
        return false;
    const IntPoint pixel = RoundPointToInt(screen);
    const int32_t width = view.GetWidth();
    const int32_t height = view.GetHeight();
    return pixel.x >= -width / 2 && pixel.x <= width + width / 2 && pixel.y >= -height / 2 &&
           pixel.y <= height + height / 2;
}

LandmarkList::LandmarkList() : archives_(std::make_unique<SfsArchiveSet>()) {}

LandmarkList::~LandmarkList()
{
    Clear();
}

bool LandmarkList::Clear()
{
    records_.clear();
    // Unmounted also when nothing was read: a map whose list came out empty keeps no archive.
    return archives_->UnmountAll();
}

int32_t LandmarkList::Load(const std::wstring& mapPath, const std::wstring& fileName)
{
    Clear();
    const size_t separator = mapPath.find_last_of(L"\\/");
    if (separator == std::wstring::npos)
        return 0;
    const std::wstring folder = mapPath.substr(0, separator + 1);
    const std::wstring ini = folder + fileName;

    // The models and pictures are listed with the folder's files: a changed bit in one would
    // draw a wrong building with no word.
    if (CheckFolderManifest(mapPath.substr(0, separator)) == ManifestCheck::kDamaged) {
        RaiseComponentError(kComponentMapStyles, kMapStyleFileFormat, kSeverityError, folder + kManifestFileName);
        return 0;
    }
    bool archive = false;
    if (!plat::FileExists(ini)) {
        if (!archives_->Mount(mapPath)) {
            archives_->UnmountAll();
            return 0;
        }
        std::vector<std::wstring> names;
        archive = ListArchiveFolder(archives_.get(), mapPath, names);
    }

    // Read once: a value read costs a pass over the file, and a list asks seven per landmark.
    IniDocument document;
    if (!document.Load(ini, archive))
        return 0;
    const int32_t count = document.GetInt(L"OBJECT_COUNT", L"OBJECT_COUNT", 0);
    if (count <= 0)
        return 0;
    const int32_t sections = count < kMaxObjects ? count : kMaxObjects;
    // The file backs a count with as many sections beside the list's own two; a count beyond
    // them is damage, which would otherwise make landmarks out of nothing. A numbered section
    // missing among them still gives an empty record.
    const size_t own =
        (document.HasSection(L"OBJECT_COUNT") ? 1 : 0) + (document.HasSection(L"VISIBILITY_THRESHOLD") ? 1 : 0);
    if (document.SectionCount() - own < static_cast<size_t>(sections)) {
        RaiseComponentError(kComponentMapStyles, kMapStyleFileFormat, kSeverityError, ini);
        return 0;
    }
    threshold_ =
        static_cast<float>(document.GetDouble(L"VISIBILITY_THRESHOLD", L"VISIBILITY_THRESHOLD", kDefaultThreshold));
    records_.reserve(static_cast<size_t>(sections));
    for (int32_t i = 0; i < sections; ++i) {
        const std::wstring section = std::to_wstring(i);
        auto record = std::make_shared<LandmarkRecord>(archive);
        std::wstring text;
        auto read = [&](const wchar_t* key) {
            document.GetString(text, section, key, L"");
            return text;
        };
        record->country = read(L"COUNTRY");
        record->city = read(L"CITY");
        record->localName = read(L"ORIG_NAME");
        // A name that is not given stays empty rather than naming the map folder.
        if (!read(L"OBJECT_NAME").empty())
            record->modelPath = folder + text;
        if (!read(L"ICON_NAME").empty())
            record->iconPath = folder + text;
        record->position.x = document.GetInt(section, L"OBJECT_POS_X", 0);
        record->position.y = document.GetInt(section, L"OBJECT_POS_Y", 0);
        records_.push_back(std::move(record));
    }
    return static_cast<int32_t>(records_.size());
}

bool LandmarkList::Prepare(CMapRenderer& view)
{
    if (records_.empty() || view.GetScale() > threshold_)
        return false;
    bool any = false;
    for (const auto& record : records_) {
        if (IsLandmarkInView(view, record->position)) {
            record->Prepare(view, 0);
            any = true;
        } else {
            record->Release();
        }
    }
    return any;
}

bool LandmarkList::Draw(CMapRenderer& view)
{
    if (records_.empty() || view.GetScale() > threshold_)
        return false;
    bool any = false;
    for (const auto& record : records_) {
        if (IsLandmarkInView(view, record->position)) {
            record->Draw(view, 0);
            any = true;
        }
    }
    return any;
}
