// Overview maps: the grid file with its nested polygon records, opened and drawn whole at two
// scales, with the "Colors.ini" beside it. Input: the map file as a part (16-bit length
// first), then "Colors.ini".
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "mapdata/map_file_cache.h"
#include "mapstyle/bitmap_renderer.h"
#include "mapstyle/overview_map.h"
#include "mapstyle/testsupport/flat_view_transform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Start();
    fuzzsupport::ByteReader in(data, size);
    const std::vector<uint8_t> map = in.TakePart();
    if (!fuzzsupport::PutFile(L"\\Fuzz\\Overview\\input.ovl", map) ||
        !fuzzsupport::PutFile(L"\\Fuzz\\Overview\\Colors.ini", in.Rest(), in.RestSize()))
        return 0;
    OverviewMap overview(MapFileCache::Create(64));
    if (!overview.Open(L"\\Fuzz\\Overview\\input.ovl", false))
        return 0;
    FlatViewTransform whole({500, 500}, 10.0f, 200, 200);
    BitmapRenderer renderer(nullptr, &whole, 1.0f);
    overview.Draw(renderer, {0, 200, 200, 0}, &whole, false);
    FlatViewTransform corner({100, 100}, 1.0f, 100, 100);
    overview.Draw(renderer, {0, 0, 100, 100}, &corner, true);
    return 0;
}
