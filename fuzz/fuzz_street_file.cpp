// The street index engine's area block file "ExStreet.stre" in both of its versions (the
// version is the map's "ExStreetsVersion"): the block chain or the index read as the engine
// opens, then every indexed area's block read and the area's streets searched. Input: a byte
// choosing the version (its lowest bit), then the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "addresssearch/candidate_collector.h"
#include "addresssearch/candidate_list.h"
#include "addresssearch/street_index_engine.h"
#include "fuzz/fuzz_support.h"
#include "mapdata/map_dataset.h"
#include "tools/fuzzseeds/fuzz_seeds.h"
#include "tools/mapgen/town_folder.h"

namespace {

constexpr size_t kMaxAreas = 16;
constexpr int kMaxHits = 40;

struct Map {
    std::wstring folder;
    MapFileCachePtr cache;
    MapDatasetPtr dataset;
    StreetIndexEnginePtr engine;
};

// The fuzz town once per street file version, opened for the run.
Map& TheMap(int version)
{
    static Map* maps = [] {
        auto* made = new Map[2];
        for (int v = 0; v < 2; ++v) {
            Map& map = made[v];
            map.folder = v == 0 ? L"\\Maps\\Streets0\\" : L"\\Maps\\Streets1\\";
            mapgen::MapFileOptions options;
            options.fileVersions = {{L"ExStreetsVersion", v}};
            mapgen::MapFiles files;
            if (!mapgen::WriteTownFolder(fuzzseeds::FuzzTownNetwork(), options, fuzzsupport::Host(map.folder), files))
                std::abort();
            map.cache = MapFileCache::Create(1024);
            map.dataset = MapDataset::Create(map.cache);
            if (!map.dataset->Open(map.folder + fuzzseeds::kFuzzTownProfile, 0))
                std::abort();
            map.engine = StreetIndexEngine::CreateStreetIndex(map.dataset.Get());
            if (map.engine.IsEmpty())
                std::abort();
        }
        return made;
    }();
    return maps[version];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Start();
    if (size < 1)
        return 0;
    Map& map = TheMap(data[0] & 1);
    if (!fuzzsupport::PutFile(map.folder + L"ExStreet.stre", data + 1, size - 1))
        return 0;
    StreetIndexEngine& engine = *map.engine;
    if (!engine.Open(map.folder + fuzzseeds::kFuzzTownProfile))
        return 0;
    std::vector<int32_t> codes;
    for (const auto& [code, offset] : engine.GetStreetFileIndex().offsets) {
        if (codes.size() == kMaxAreas)
            break;
        codes.push_back(code);
    }
    for (int32_t code : codes) {
        CandidateList list;
        std::vector<CandidateEntry> entries;
        LoadAreaBlock(engine.GetStreetFileIndex(), code, list, entries, StreetQuery());
        StreetIteratorPtr it = engine.FindStreetsOfArea(code, L"", nullptr);
        for (int hits = 0; !it.IsEmpty() && it->IsValid() && hits < kMaxHits; ++hits, it->Next())
            it->Current()->GetName();
    }
    engine.Close();
    return 0;
}
