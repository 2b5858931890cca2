// The duplicate removal of the house-number places list over 5,000 hits of one number in 50
// places (a street's search at its limit), beside a plain walk that reads each hit's place
// once and compares its text. The places answer from a table, as a map's area index would.
// A removal that compared every pair, restarting after each removal and looking both places up
// each time, took millions of look-ups here; the ratio of the two stays small.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "platform/text.h"
#include "poi/house_number_place_list.h"

namespace {

constexpr int kHits = 5000;
constexpr int kPlaces = 50;

class TablePlaces : public IHouseNumberPlaceLookup {
public:
    TablePlaces()
    {
        for (int32_t id = 0; id < kPlaces; ++id)
            places_[id] = HouseNumberPlace{true, L"", {id % 2 ? -1 : id}, {id}};
    }
    bool LookUpPlace(int32_t placeId, HouseNumberPlace& out) override
    {
        const auto found = places_.find(placeId);
        out = found == places_.end() ? HouseNumberPlace() : found->second;
        return out.found;
    }

private:
    std::map<int32_t, HouseNumberPlace> places_;
};

std::vector<HouseNumberPlaceHit> Hits()
{
    std::vector<HouseNumberPlaceHit> hits;
    for (int i = 0; i < kHits; ++i) {
        HouseNumberPlaceHit hit;
        hit.text = i % 3 ? L"12a" : L"12A";
        hit.placeId = i % kPlaces;
        hit.position = GeoPoint{static_cast<float>(i), 0};
        hits.push_back(hit);
    }
    return hits;
}

void BM_RemoveDuplicates(benchmark::State& state)
{
    const std::vector<HouseNumberPlaceHit> source = Hits();
    TablePlaces places;
    size_t kept = 0;
    for (auto _ : state) {
        std::vector<HouseNumberPlaceHit> hits = source;
        RemoveDuplicateHouseNumberHits(hits, places);
        kept = hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["kept"] = static_cast<double>(kept);
    state.SetItemsProcessed(state.iterations() * kHits);
}

void BM_PlainWalk(benchmark::State& state)
{
    const std::vector<HouseNumberPlaceHit> source = Hits();
    TablePlaces places;
    for (auto _ : state) {
        std::vector<HouseNumberPlaceHit> hits = source;
        size_t names = 0;
        for (const HouseNumberPlaceHit& hit : hits) {
            HouseNumberPlace place;
            places.LookUpPlace(hit.placeId, place);
            names += plat::ToUpperWide(hit.text).size() + place.level1.size();
        }
        benchmark::DoNotOptimize(names);
    }
    state.SetItemsProcessed(state.iterations() * kHits);
}

} // namespace

BENCHMARK(BM_RemoveDuplicates);
BENCHMARK(BM_PlainWalk);
BENCHMARK_MAIN();
