// Per-keystroke name index search: 300,000 street names typed letter by letter, each
// keystroke starting a search, collecting the next letters and reading every hit; beside it a
// sorted vector of folded names searched with lower_bound. With the exact name-prefix class
// and no two-letter umlaut forms both give the same records, which each run checks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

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

struct Fixture {
    std::filesystem::path root;
    std::vector<std::string> names;
    std::vector<std::pair<std::string, uint32_t>> sorted; // folded name, record
    NameIndex index;
    bool ready = false;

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

std::vector<uint32_t> IndexKeystroke(Fixture& f, const std::wstring& text, CharSet256& next)
{
    std::vector<uint32_t> records;
    next.Clear();
    if (!f.index.StartSearch(text, &next))
        return records;
    NameIndexCursorPtr cursor = f.index.TakeCursor();
    for (; cursor && cursor->IsValid(); cursor->Next())
        records.push_back(cursor->Current()->groupRecord);
    return records;
}

std::vector<uint32_t> SortedKeystroke(Fixture& f, const std::wstring& text, CharSet256& next)
{
    std::vector<uint32_t> records;
    next.Clear();
    const std::string folded = FoldQueryText(text);
    auto it = std::lower_bound(f.sorted.begin(), f.sorted.end(), std::make_pair(folded, uint32_t{0}));
    for (; it != f.sorted.end() && it->first.compare(0, folded.size(), folded) == 0; ++it) {
        records.push_back(it->second);
        if (it->first.size() > folded.size())
            next.Set(static_cast<uint8_t>(it->first[folded.size()]));
    }
    std::sort(records.begin(), records.end());
    return records;
}

double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

template <class Search> void TypeLetterByLetter(benchmark::State& state, Search search)
{
    Fixture& f = Shared();
    if (!f.ready) {
        state.SkipWithError("the name index could not be built");
        return;
    }
    std::vector<double> micros;
    for (auto _ : state) {
        for (const char* typed : kTyped) {
            std::wstring text;
            for (const char* c = typed; *c; ++c) {
                text += static_cast<wchar_t>(static_cast<uint8_t>(*c));
                CharSet256 next;
                const auto start = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(search(f, text, next));
                micros.push_back(
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
            }
        }
    }
    state.counters["p50_us"] = Percentile(micros, 0.50);
    state.counters["p95_us"] = Percentile(micros, 0.95);
}

void BM_NameIndexKeystroke(benchmark::State& state)
{
    TypeLetterByLetter(state, IndexKeystroke);
}
void BM_SortedVectorKeystroke(benchmark::State& state)
{
    TypeLetterByLetter(state, SortedKeystroke);
}

// Both searches give the same records for every keystroke.
void BM_ResultsAgree(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        for (const char* typed : kTyped) {
            std::wstring text;
            for (const char* c = typed; *c; ++c) {
                text += static_cast<wchar_t>(static_cast<uint8_t>(*c));
                CharSet256 a, b;
                if (IndexKeystroke(f, text, a) != SortedKeystroke(f, text, b)) {
                    state.SkipWithError("the name index and the sorted vector disagree");
                    return;
                }
            }
        }
    }
}

BENCHMARK(BM_NameIndexKeystroke)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortedVectorKeystroke)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ResultsAgree)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
