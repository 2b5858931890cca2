// The address search data of a generated town with one file replaced: the city and street
// name indexes with their block files and tries, the area table, the street area and
// crossing lists with their representatives, and the house number ranges, searched by the
// beginnings of the town's own names. Input: a byte choosing the file (by its position in
// the town's file list, modulo its length), then the file's new bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "addresssearch/address_data_reader.h"
#include "base/component_error.h"
#include "fuzz/fuzz_support.h"
#include "platform/text.h"
#include "tools/fuzzseeds/fuzz_seeds.h"
#include "tools/mapgen/map_writer.h"

namespace {

const std::wstring kFolder = L"\\Maps\\Town";
constexpr int kMaxHits = 40;

struct Town {
    mapgen::RoadNetwork network;
    mapgen::MapFiles files;
};

const Town& TheTown()
{
    static const Town* town = [] {
        auto* made = new Town{fuzzseeds::FuzzTownNetwork(), {}};
        if (!fuzzseeds::BuildFuzzTown(made->files) || made->files.files.empty() ||
            !mapgen::WriteMapFolder(made->files, fuzzsupport::Host(kFolder)))
            std::abort();
        return made;
    }();
    return *town;
}

void Drain(const AddressHitIteratorPtr& it)
{
    for (int hits = 0; it && it->IsValid() && hits < kMaxHits; ++hits, it->Next()) {
        if (AddressHitPtr hit = it->Current())
            hit->GetName();
    }
}

void Search(AddressDataReader& reader, const Town& town)
{
    CharSet256 next;
    for (size_t c = 0; c < town.network.cities.size() && c < 4; ++c)
        Drain(reader.FindCities(plat::CodePageToWide(town.network.cities[c].name.substr(0, 2)), &next));
    for (size_t s = 0; s < town.network.streets.size() && s < 6; ++s) {
        AddressHitIteratorPtr it =
            reader.FindStreets(plat::CodePageToWide(town.network.streets[s].name.substr(0, 2)), &next);
        for (int hits = 0; it && it->IsValid() && hits < 4; ++hits, it->Next()) {
            const auto* street = dynamic_cast<const StreetHit*>(it->Current().Get());
            if (!street)
                continue;
            const StreetRef& ref = street->GetStreetRef();
            uint32_t count = 0;
            Drain(reader.FindHouseNumbers(ref, L"", &next));
            Drain(reader.FindCrossingStreets(ref, L"", &next));
            Drain(reader.FindCitiesOfStreet(ref, L"", count, &next));
            Drain(reader.FindCitiesOfHouseNumber(ref, 1, L"", count, &next));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Start();
    const Town& town = TheTown();
    if (size < 1)
        return 0;
    const mapgen::MapFile& replaced = town.files.files[data[0] % town.files.files.size()];
    const std::wstring path = kFolder + L"\\" + replaced.name;
    if (!fuzzsupport::PutFile(path, data + 1, size - 1))
        return 0;
    {
        AddressDataReader reader(kFolder, nullptr);
        Search(reader, town);
    }
    fuzzsupport::PutFile(path, replaced.bytes);
    ClearComponentError();
    return 0;
}
