// Landmarks: LMK object files (primitives, vertices, texture table) and "Landmarks.ini" with
// its counted sections, loaded as a list and prepared for a view that shows every record.
// Input: the object file as a part (16-bit length first), then "Landmarks.ini"; the seeds'
// lists name the object "Lmk\a.lmk".
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "mapstyle/bitmap_renderer.h"
#include "mapstyle/landmarks/landmark_list.h"
#include "mapstyle/landmarks/landmark_loader.h"
#include "mapstyle/testsupport/flat_view_transform.h"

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
    if (list.Load(L"\\Fuzz\\Map\\Town.map", L"Landmarks.ini") > 0) {
        FlatViewTransform view({0, 0}, 1.0f, 400, 400);
        BitmapRenderer renderer(nullptr, &view, 1.0f);
        list.Prepare(renderer);
        list.Draw(renderer);
    }
    list.Clear();
    return 0;
}
