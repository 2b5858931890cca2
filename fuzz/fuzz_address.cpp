// The address search data of a generated town with one file replaced: the city and street
// name indexes with their block files and tries, the area table, the street area and
// crossing lists with their representatives, and the house number ranges, searched by the
// beginnings of the town's own names. Input: a byte choosing the file (by its position in
// the town's file list, modulo its length), then the file's new bytes.
// Checked: every city and street hit is a name of a data block that reads whole (a small
// reference reading of the blocks), and an iterator that has ended gives no further hit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "addresssearch/address_data_reader.h"
#include "addresssearch/name_index.h"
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

std::vector<uint8_t> HostBytes(const std::wstring& devicePath)
{
    std::ifstream in(fuzzsupport::Host(devicePath), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t Word(const std::vector<uint8_t>& b, uint64_t at)
{
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

// The names of the blocks of an index whose every name and reference word lies inside the
// block, as a hit shows them (cut at the name limit and at a zero byte); none when the index
// does not load.
std::set<std::wstring> WholeNames(const std::wstring& base)
{
    std::set<std::wstring> names;
    NameIndex index;
    if (!index.Load(base))
        return names;
    const NameIndexParameters& p = index.Parameters();
    std::vector<std::vector<uint8_t>> files;
    for (uint32_t f = 0; f < p.fileCount; ++f)
        files.push_back(HostBytes(base + L".stc_" + static_cast<wchar_t>(L'0' + f)));
    for (const NameIndexGroup& group : p.groups) {
        for (uint32_t k = 0; uint64_t{k} * p.blockRecords < group.Records(); ++k) {
            uint32_t file = 0, offset = 0, length = 0;
            if (!LocateBlock(p, group.first / p.blockRecords + k, file, offset, length) ||
                uint64_t{offset} + length > files[file].size())
                continue;
            const std::vector<uint8_t> block(files[file].begin() + offset, files[file].begin() + offset + length);
            const uint32_t records = std::min(p.blockRecords, group.Records() - k * p.blockRecords);
            std::vector<std::wstring> inBlock;
            uint64_t at = p.attributeAreaSize;
            for (uint32_t r = 0; r < records && at < length; ++r) {
                uint64_t size = block[at++];
                if (size == 0) {
                    if (at + 4 > length)
                        break;
                    size = Word(block, at);
                    at += 4;
                }
                if (at + size > length)
                    break;
                std::wstring name;
                for (uint64_t i = at; i < at + std::min<uint64_t>(size, p.nameLimit) && block[i] != 0; ++i)
                    name += static_cast<wchar_t>(block[i]);
                inBlock.push_back(name);
                at += size;
            }
            if (inBlock.size() == records && at + 4ull * records <= length)
                names.insert(inBlock.begin(), inBlock.end());
        }
    }
    return names;
}

void Drain(const AddressHitIteratorPtr& it, const std::set<std::wstring>* whole)
{
    int hits = 0;
    for (; it && it->IsValid() && hits < kMaxHits; ++hits, it->Next()) {
        if (AddressHitPtr hit = it->Current()) {
            if (whole && !whole->count(hit->GetName()))
                std::abort();
        }
    }
    if (!it || hits == kMaxHits)
        return;
    for (int asked = 0; asked < 2; ++asked)
        if (it->Next() || it->IsValid())
            std::abort();
}

void Search(AddressDataReader& reader, const Town& town)
{
    const std::set<std::wstring> cities = WholeNames(kFolder + L"\\Cities");
    const std::set<std::wstring> streets = WholeNames(kFolder + L"\\CStreets");
    // The town's streets form one group, keyed by its country and state.
    AddressFilter filter;
    filter.region = town.network.countryNumber;
    filter.regionKey = static_cast<uint32_t>(town.network.countryNumber) << 8 | town.network.stateNumber;
    reader.SetFilter(filter);
    CharSet256 next;
    for (size_t c = 0; c < town.network.cities.size() && c < 4; ++c)
        Drain(reader.FindCities(plat::CodePageToWide(town.network.cities[c].name.substr(0, 2)), &next), &cities);
    for (size_t s = 0; s < town.network.streets.size() && s < 6; ++s) {
        AddressHitIteratorPtr it =
            reader.FindStreets(plat::CodePageToWide(town.network.streets[s].name.substr(0, 2)), &next);
        for (int hits = 0; it && it->IsValid() && hits < 4; ++hits, it->Next()) {
            const auto* street = dynamic_cast<const StreetHit*>(it->Current().Get());
            if (!street)
                continue;
            if (!streets.count(street->GetName()))
                std::abort();
            const StreetRef& ref = street->GetStreetRef();
            uint32_t count = 0;
            Drain(reader.FindHouseNumbers(ref, L"", &next), nullptr);
            Drain(reader.FindCrossingStreets(ref, L"", &next), &streets);
            Drain(reader.FindCitiesOfStreet(ref, L"", count, &next), &cities);
            Drain(reader.FindCitiesOfHouseNumber(ref, 1, L"", count, &next), &cities);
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
