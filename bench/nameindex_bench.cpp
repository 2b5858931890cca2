// Per-keystroke name index search: 300,000 street names typed letter by letter, each
// keystroke starting a search and collecting the next letters, then reading the list's first
// page (what the user waits for) or every hit; beside it a sorted vector of folded names
// searched with lower_bound. With the exact name-prefix class and no two-letter umlaut forms
// both give the same records and letters, which each run checks. The counters are percentiles
// of the keystrokes in wall and thread CPU time, and the CPU time a hit takes in keystrokes of
// many hits. NAV_BENCH_REGION_ROOT adds the region's town and street fields.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "addresssearch/name_index.h"
#include "addresssearch/prefix_compare.h"
#include "mapdata/char_tables.h"
#include "platform/file.h"
#include "tools/address/name_index_writer.h"

namespace {

constexpr size_t kNames = 300000;
const char* const kTyped[] = {"Hauptstra\xDF"
                              "e",
                              "Am Rosenweg", "M\xFChlendamm", "Goetheplatz 12", "Zzz"};

std::vector<std::string> MakeNames()
{
    const char* const heads[] = {"",
                                 "",
                                 "",
                                 "Am ",
                                 "An der ",
                                 "Bad ",
                                 "Alte ",
                                 "Gro\xDF"
                                 "e ",
                                 "Kleine ",
                                 "Obere "};
    const char* const cores[] = {"Haupt",
                                 "Bahnhof",
                                 "M\xFChlen",
                                 "Kirch",
                                 "Schul",
                                 "Garten",
                                 "M\xFCnchener",
                                 "Berliner",
                                 "Linden",
                                 "Rosen",
                                 "Feld",
                                 "Wald",
                                 "Berg",
                                 "Markt",
                                 "Schlo\xDF",
                                 "Hafen",
                                 "Br\xFC"
                                 "cken",
                                 "K\xF6nigs",
                                 "Stra\xDF"
                                 "burger",
                                 "Goethe",
                                 "Alt"};
    const char* const tails[] = {"stra\xDF"
                                 "e",
                                 "strasse",
                                 "weg",
                                 "platz",
                                 "allee",
                                 "gasse",
                                 "ring",
                                 "damm",
                                 " Tor",
                                 "ufer",
                                 "-Nord",
                                 " 1"};
    std::mt19937 random(55);
    std::vector<std::string> names;
    for (size_t i = 0; i < kNames; ++i) {
        std::string name = heads[random() % std::size(heads)];
        name += cores[random() % std::size(cores)];
        name += tails[random() % std::size(tails)];
        if (random() % 2) {
            name += ' ';
            name += std::to_string(random() % 100);
        }
        names.push_back(name);
    }
    return names;
}

// An index and the sorted vector of its names.
struct Searched {
    std::vector<std::pair<std::string, uint32_t>> sorted; // folded name, record
    NameIndex index;
    bool ready = false;
};

struct Fixture : Searched {
    std::filesystem::path root;
    std::vector<std::string> names;

    Fixture()
    {
        InitCharTables();
        names = MakeNames();
        root = std::filesystem::temp_directory_path() / ("nameindex_bench." + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Bench");
        plat::SetDeviceRoot(root);
        addresswriter::NameIndexGroupInput group;
        for (uint32_t i = 0; i < names.size(); ++i) {
            addresswriter::NameIndexRecord r;
            r.name = names[i];
            r.reference = i;
            group.records.push_back(r);
            sorted.emplace_back(FoldQueryText(names[i]), i);
        }
        std::sort(sorted.begin(), sorted.end());
        addresswriter::NameIndexOptions options;
        options.bucketSize = 4;
        options.trie = true;
        addresswriter::NameIndexFiles files;
        if (!addresswriter::BuildNameIndex({group}, options, files))
            return;
        auto put = [&](const std::string& name, const addresswriter::Bytes& bytes) {
            std::ofstream(root / "Bench" / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        };
        put("Names.stb", files.stb);
        for (size_t i = 0; i < files.blockFiles.size(); ++i)
            put("Names.stc_" + std::to_string(i), files.blockFiles[i]);
        put("Names.trie", files.trie);
        index.SetMatchOptions(0, 0x001, 0);
        ready = index.LoadPlain(L"\\Bench\\Names");
    }
    ~Fixture()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

// With NAV_BENCH_REGION_ROOT naming a region's device root (./run.sh --region writes one),
// its town and street indexes and the south-west town and street of the demo-region.txt
// beside it; the sorted vectors hold the names the index gives for every first letter.
struct RegionIndex : Searched {
    std::string typed;
    uint32_t groups = 0;

    RegionIndex(const char* base, const char* key)
    {
        const char* rootText = std::getenv("NAV_BENCH_REGION_ROOT");
        if (!rootText)
            return;
        InitCharTables();
        const std::filesystem::path root(rootText);
        std::ifstream addresses(root.parent_path() / "demo-region.txt");
        for (std::string line; typed.empty() && std::getline(addresses, line);) {
            if (line.rfind(key, 0) == 0)
                typed = line.substr(std::strlen(key));
        }
        plat::SetDeviceRoot(root);
        if (typed.empty() ||
            !index.LoadPlain(std::wstring(L"\\Maps\\Town\\maps\\") + std::wstring(base, base + std::strlen(base))))
            return;
        groups = index.GetGroupCount();
        index.SetMatchOptions(0, 0x001, 0);
        std::vector<bool> seen;
        for (uint32_t c = 1; c < 256; ++c) {
            if (!index.StartSearch(std::wstring(1, static_cast<wchar_t>(c)), nullptr))
                continue;
            for (NameIndexCursorPtr cursor = index.TakeCursor(); cursor && cursor->IsValid(); cursor->Next()) {
                const NameIndexHitPtr& hit = cursor->Current();
                if (hit->groupRecord >= seen.size())
                    seen.resize(hit->groupRecord + 1);
                if (seen[hit->groupRecord])
                    continue;
                seen[hit->groupRecord] = true;
                sorted.emplace_back(FoldQueryText(hit->name), hit->groupRecord);
            }
        }
        std::sort(sorted.begin(), sorted.end());
        ready = !sorted.empty();
    }
};

RegionIndex& RegionTowns()
{
    static RegionIndex towns("Cities", "town=");
    return towns;
}
RegionIndex& RegionStreets()
{
    static RegionIndex streets("CStreets", "street=");
    return streets;
}

// The records of a keystroke, at most limit of them (a page of the list, or every hit).
constexpr size_t kAll = static_cast<size_t>(-1);
constexpr size_t kPage = 10;

std::vector<uint32_t> IndexKeystroke(Searched& f, const std::wstring& text, CharSet256& next, size_t limit)
{
    std::vector<uint32_t> records;
    next.Clear();
    if (!f.index.StartSearch(text, &next))
        return records;
    NameIndexCursorPtr cursor = f.index.TakeCursor();
    for (; cursor && cursor->IsValid() && records.size() < limit; cursor->Next())
        records.push_back(cursor->Current()->groupRecord);
    return records;
}

// The sorted vector's next letters hop from one letter's names to the next one's, so a page
// costs a few searches per letter offered; every hit is read only for the whole list.
std::vector<uint32_t> SortedKeystroke(Searched& f, const std::wstring& text, CharSet256& next, size_t limit)
{
    std::vector<uint32_t> records;
    next.Clear();
    const std::string folded = FoldQueryText(text);
    const auto key = [](const std::string& s) { return std::make_pair(s, uint32_t{0}); };
    const auto first = std::lower_bound(f.sorted.begin(), f.sorted.end(), key(folded));
    const auto matches = [&](auto it) {
        return it != f.sorted.end() && it->first.compare(0, folded.size(), folded) == 0;
    };
    if (limit == kAll) {
        for (auto it = first; matches(it); ++it) {
            records.push_back(it->second);
            if (it->first.size() > folded.size())
                next.Set(static_cast<uint8_t>(it->first[folded.size()]));
        }
        std::sort(records.begin(), records.end());
        return records;
    }
    for (auto it = first; matches(it) && records.size() < limit; ++it)
        records.push_back(it->second);
    for (auto it = first; matches(it);) {
        if (it->first.size() == folded.size()) {
            ++it;
            continue;
        }
        const uint8_t c = static_cast<uint8_t>(it->first[folded.size()]);
        next.Set(c);
        if (c == 0xFF)
            break;
        it = std::lower_bound(it, f.sorted.end(), key(folded + static_cast<char>(c + 1)));
    }
    return records;
}

double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// The thread's CPU time: the machine may be shared while the benchmark runs.
double CpuMicros()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

template <class Search>
void TypeLetterByLetter(benchmark::State& state, Searched& f, const std::vector<std::string>& words, Search search,
                        size_t limit)
{
    if (!f.ready) {
        state.SkipWithError("the name index could not be built or read");
        return;
    }
    std::vector<double> micros, cpu;
    double hits = 0, hitCpu = 0;
    for (auto _ : state) {
        for (const std::string& word : words) {
            const char* typed = word.c_str();
            std::wstring text;
            for (const char* c = typed; *c; ++c) {
                text += static_cast<wchar_t>(static_cast<uint8_t>(*c));
                CharSet256 next;
                const double cpuStart = CpuMicros();
                const auto start = std::chrono::steady_clock::now();
                const std::vector<uint32_t> records = search(f, text, next, limit);
                benchmark::DoNotOptimize(records.data());
                micros.push_back(
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
                cpu.push_back(CpuMicros() - cpuStart);
                // The keystrokes of many hits tell what one hit costs.
                if (records.size() >= 1000) {
                    hits += static_cast<double>(records.size());
                    hitCpu += cpu.back();
                }
            }
        }
    }
    state.counters["p50_us"] = Percentile(micros, 0.50);
    state.counters["p95_us"] = Percentile(micros, 0.95);
    state.counters["cpu_p50_us"] = Percentile(cpu, 0.50);
    state.counters["cpu_p95_us"] = Percentile(cpu, 0.95);
    if (hits > 0)
        state.counters["cpu_ns_per_hit"] = hitCpu * 1000.0 / hits;
}

const std::vector<std::string> kWords(std::begin(kTyped), std::end(kTyped));

// Every hit read, as a list that is counted or scrolled to its end.
void BM_NameIndexKeystroke(benchmark::State& state)
{
    TypeLetterByLetter(state, Shared(), kWords, IndexKeystroke, kAll);
}
void BM_SortedVectorKeystroke(benchmark::State& state)
{
    TypeLetterByLetter(state, Shared(), kWords, SortedKeystroke, kAll);
}
// What the user waits for: the next letters and the list's first page.
void BM_NameIndexLettersAndPage(benchmark::State& state)
{
    TypeLetterByLetter(state, Shared(), kWords, IndexKeystroke, kPage);
}
void BM_SortedVectorLettersAndPage(benchmark::State& state)
{
    TypeLetterByLetter(state, Shared(), kWords, SortedKeystroke, kPage);
}

// The region's town and street fields, letter by letter: state.range(0) 0 the towns, 1 the
// streets; range(1) 1 the whole list; range(2) 1 the index with the program's own classes
// (the name start, also through the two-letter umlaut forms and without accents).
template <class Search> void RegionField(benchmark::State& state, Search search)
{
    RegionIndex& f = state.range(0) == 0 ? RegionTowns() : RegionStreets();
    const bool program = state.range(2) != 0;
    f.index.SetMatchOptions(0, program ? 0x007 : 0x001, program ? 1 : 0);
    TypeLetterByLetter(state, f, {f.typed}, search, state.range(1) ? kAll : kPage);
    f.index.SetMatchOptions(0, 0x001, 0);
    state.counters["names"] = static_cast<double>(f.sorted.size());
    state.counters["groups"] = f.groups;
}
void BM_RegionNameIndexKeystroke(benchmark::State& state)
{
    RegionField(state, IndexKeystroke);
}
void BM_RegionSortedVectorKeystroke(benchmark::State& state)
{
    RegionField(state, SortedKeystroke);
}

// The letters as typed: the index offers a name's own letters ("-", "\xDF"), the sorted
// vector their folded forms (" ", "S").
CharSet256 Folded(const CharSet256& letters)
{
    CharSet256 folded;
    for (uint32_t c = 1; c < 256; ++c) {
        if (!letters.Test(c))
            continue;
        const std::string f = FoldQueryText(std::string(1, static_cast<char>(c)));
        if (!f.empty())
            folded.Set(static_cast<uint8_t>(f[0]));
    }
    return folded;
}

// Both searches give the same records and the same next letters for every keystroke, and the
// first page is the start of the whole list with the whole list's letters.
void BM_ResultsAgree(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        for (const char* typed : kTyped) {
            std::wstring text;
            for (const char* c = typed; *c; ++c) {
                text += static_cast<wchar_t>(static_cast<uint8_t>(*c));
                CharSet256 a, b, pageNext, sortedPageNext;
                const std::vector<uint32_t> all = IndexKeystroke(f, text, a, kAll);
                const std::vector<uint32_t> page = IndexKeystroke(f, text, pageNext, kPage);
                SortedKeystroke(f, text, sortedPageNext, kPage);
                if (all != SortedKeystroke(f, text, b, kAll) || !(pageNext == a) || !(Folded(a) == b) ||
                    !(sortedPageNext == b) ||
                    !std::equal(page.begin(), page.end(), all.begin(), all.begin() + std::min(all.size(), kPage))) {
                    state.SkipWithError("the name index and the sorted vector disagree");
                    return;
                }
            }
        }
    }
}

BENCHMARK(BM_NameIndexKeystroke)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortedVectorKeystroke)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NameIndexLettersAndPage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortedVectorLettersAndPage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ResultsAgree)->Iterations(1);
// Only with a region root named.
[[maybe_unused]] const bool kRegionRegistered = [] {
    if (!std::getenv("NAV_BENCH_REGION_ROOT"))
        return false;
    benchmark::RegisterBenchmark("BM_RegionNameIndexKeystroke", BM_RegionNameIndexKeystroke)
        ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
        ->Iterations(20);
    benchmark::RegisterBenchmark("BM_RegionSortedVectorKeystroke", BM_RegionSortedVectorKeystroke)
        ->ArgsProduct({{0, 1}, {0, 1}, {0}})
        ->Iterations(20);
    return true;
}();

} // namespace

BENCHMARK_MAIN();
