// Names matched per second: the name matcher set at the street lists' class mask (every
// grade of the name prefix, word prefixes and word starts without accents) beside plain
// folding and strncmp over the same 20,000 street names. The last benchmark times one
// pathological name, which the matcher's work cap bounds.
#include "addresssearch/name_matcher_set.h"
#include "addresssearch/name_matcher.h"
#include "mapdata/char_tables.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Times two ways of testing street names against typed text, and one worst-case name. MakeNames
// builds the list and Names keeps it for the whole run, so the matcher and its peer walk identical
// strings in the same order. Both prepare the typed text before the timed loop and report a
// "taken" count per pass beside the speed, which shows how much more or less each accepts. The
// worst-case benchmark builds its own single name and uses none of the list.
constexpr uint32_t kWordStartsMask = 295;
constexpr size_t kNames = 20000;

const char* const kTyped[] = {"HAUPT", "MUEHLEN", "tor bahnhof", "AM ALT"};

// Street names as a map stores them: Windows-1252, mixed case, umlauts and ß.
std::vector<std::string> MakeNames()
{
    // Three of the ten entries are empty, so about 30 percent of the names start directly with the
    // core. Literals are split after \xDF or \xFC where the next letter is a hex digit, because
    // "\xDFe" would be read as one overlong escape.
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
    // With a fixed seed and plain remainders, every run and standard library gives the same names.
    // The lists allow at most 8 * 21 * 12 = 2016 different names, so the 20,000 contain many
    // repeats.
    std::mt19937 random(53);
    std::vector<std::string> names;
    names.reserve(kNames);
    for (size_t i = 0; i < kNames; ++i) {
        std::string name = heads[random() % std::size(heads)];
        name += cores[random() % std::size(cores)];
        name += tails[random() % std::size(tails)];
        names.push_back(name);
    }
    return names;
}

const std::vector<std::string>& Names()
{
    // Built on the first call, which both benchmarks make ahead of their timed loops.
    static const std::vector<std::string> names = MakeNames();
    return names;
}

void BM_NameMatcherSet(benchmark::State& state)
{
    // The argument indexes kTyped; DenseRange includes both ends, so 0 to 3 must follow the length
    // of that array.
    const char* typed = kTyped[state.range(0)];
    NameMatcherSet set(typed, kWordStartsMask, true);
    const std::vector<std::string>& names = Names();
    CharSet256 highlight;
    CharSet256 next;
    int64_t taken = 0;
    for (auto _ : state) {
        for (const std::string& name : names)
            taken += set.Match(name.c_str(), highlight, &next) >= 0;
        benchmark::DoNotOptimize(next);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
    // taken adds up over all passes, so dividing by the iterations gives names accepted per pass.
    state.counters["taken"] = static_cast<double>(taken) / static_cast<double>(state.iterations());
    state.SetLabel(typed);
}
BENCHMARK(BM_NameMatcherSet)->DenseRange(0, 3);

// The peer: fold each name as the matcher folds the typed text, then strncmp the prefix.
void BM_FoldAndStrncmp(benchmark::State& state)
{
    InitCharTables();
    const char* typed = kTyped[state.range(0)];
    const std::string query = FoldQueryText(typed);
    const std::vector<std::string>& names = Names();
    // At most 256 characters are copied, so the terminator lands at index 256 at the latest.
    char folded[260];
    int64_t taken = 0;
    for (auto _ : state) {
        for (const std::string& name : names) {
            size_t n = 0;
            // The cast to uint8_t matters where char is signed: ß (0xDF) would otherwise index the
            // table at -33.
            for (; n < 256 && name[n] != 0; ++n)
                folded[n] = static_cast<char>(FoldUpperTable[static_cast<uint8_t>(name[n])]);
            folded[n] = 0;
            // Comparing only query.size() characters makes this a prefix test; a shorter name
            // fails at its terminating zero.
            taken += std::strncmp(folded, query.c_str(), query.size()) == 0;
        }
        benchmark::DoNotOptimize(taken);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
    state.counters["taken"] = static_cast<double>(taken) / static_cast<double>(state.iterations());
    state.SetLabel(typed);
}
BENCHMARK(BM_FoldAndStrncmp)->DenseRange(0, 3);

// Six one-letter words against 256 characters of one-letter words: stops at the work cap.
void BM_PathologicalName(benchmark::State& state)
{
    std::string name;
    // 127 times "A " is 254 characters, and "XY" makes 256.
    for (int i = 0; i < 127; ++i)
        name += "A ";
    name += "XY";
    // No word of the name starts with Z, so the last typed word never finds a place. Trying every
    // ordered choice of five different A words first would mean 127 * 126 * 125 * 124 * 123, about
    // 30 billion attempts.
    NameMatcherSet set("A A A A A Z", 2343, true); // every typed word anywhere
    CharSet256 highlight;
    CharSet256 next;
    for (auto _ : state)
        benchmark::DoNotOptimize(set.Match(name.c_str(), highlight, &next));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PathologicalName)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
