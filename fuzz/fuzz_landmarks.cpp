// Landmarks: LMK object files (primitives, vertices, texture table) and "Landmarks.ini" with
// its counted sections, loaded as a list and prepared for a view that shows every record.
// Input: the object file as a part (16-bit length first), then "Landmarks.ini"; the seeds'
// lists name the object "Lmk\a.lmk".
// Checked: the list holds every counted section, or nothing and a format error; its first
// records hold what single reads of their sections give.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/component_error.h"
#include "base/ini_file.h"
#include "fuzz/fuzz_support.h"
#include "mapstyle/bitmap_renderer.h"
#include "mapstyle/landmarks/landmark_list.h"
#include "mapstyle/landmarks/landmark_loader.h"
#include "mapstyle/map_style.h"
#include "mapstyle/testsupport/flat_view_transform.h"

namespace {

const std::wstring kIni = L"\\Fuzz\\Map\\Landmarks.ini";
constexpr int32_t kRecordsCompared = 4; // each value read alone costs a pass over the file

std::wstring Single(const std::wstring& section, const wchar_t* key)
{
    std::wstring value;
    IniGetString(value, section, key, kIni, L"");
    return value;
}

void CheckAgainstSingleReads(const LandmarkList& list, int32_t loaded)
{
    const int32_t count = IniGetInt(L"OBJECT_COUNT", L"OBJECT_COUNT", kIni, 0);
    if (loaded == 0) {
        // A count it could not read whole is the file's error, never a silent empty list.
        const ComponentError* error = GetLastComponentError();
        if (count > 0 &&
            (!error || error->GetComponent() != kComponentMapStyles || error->GetCode() != kMapStyleFileFormat))
            std::abort();
        return;
    }
    if (loaded != std::min(count, LandmarkList::kMaxObjects) || static_cast<size_t>(loaded) != list.GetRecords().size())
        std::abort();
    const std::wstring folder = L"\\Fuzz\\Map\\";
    for (int32_t i = 0; i < std::min(loaded, kRecordsCompared); ++i) {
        const LandmarkRecord& record = *list.GetRecords()[static_cast<size_t>(i)];
        const std::wstring section = std::to_wstring(i);
        const std::wstring model = Single(section, L"OBJECT_NAME");
        const std::wstring icon = Single(section, L"ICON_NAME");
        if (record.country != Single(section, L"COUNTRY") || record.city != Single(section, L"CITY") ||
            record.localName != Single(section, L"ORIG_NAME") ||
            record.modelPath != (model.empty() ? model : folder + model) ||
            record.iconPath != (icon.empty() ? icon : folder + icon) ||
            record.position.x != IniGetInt(section, L"OBJECT_POS_X", kIni, 0) ||
            record.position.y != IniGetInt(section, L"OBJECT_POS_Y", kIni, 0))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Start();
    fuzzsupport::ByteReader in(data, size);
    const std::wstring object = L"\\Fuzz\\Map\\Lmk\\a.lmk";
    if (!fuzzsupport::PutFile(object, in.TakePart()) ||
        !fuzzsupport::PutFile(L"\\Fuzz\\Map\\Landmarks.ini", in.Rest(), in.RestSize()))
        return 0;
    LandmarkModel model;
    LandmarkObkectLoader(object, &model, 1 << 16, kLandmarkReadTextures);
    LandmarkModel scaled;
    LandmarkObkectLoader(object, &scaled, 3 << 15, kLandmarkNoTextures);

    LandmarkList list;
    ClearComponentError();
    const int32_t loaded = list.Load(L"\\Fuzz\\Map\\Town.map", L"Landmarks.ini");
    CheckAgainstSingleReads(list, loaded);
    if (loaded > 0) {
        FlatViewTransform view({0, 0}, 1.0f, 400, 400);
        BitmapRenderer renderer(nullptr, &view, 1.0f);
        list.Prepare(renderer);
        list.Draw(renderer);
    }
    list.Clear();
    return 0;
}
