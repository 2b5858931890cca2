// Advices at the vehicle's position along routes of 2,000 and 20,000 items: the time of one
// CreateAdvices call at each of the first 1,000 items of a drive, beside a plain walk of the
// same route item sequence from the vehicle's item to the route's end. And the whole advice
// list of a route description of 1,000, 10,000 and 50,000 items beside a walk of the route. The route is a
// staircase of 20 m streets; every fifth turn is a T-junction with a side street (an advice),
// the other turns have no other street. Counters: microseconds per call for both, their
// ratio, and the share of the 1 s fix period one call takes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "advisor/advisor.h"
#include "advisor/tests/support/described_map.h"
#include "base/sfs.h"
#include "platform/file.h"

namespace {

constexpr int kDriven = 1000;

struct Drive {
    advisortest::DescribedMap map;
    six::RefCntPtr<MapDataset> dataset;
    RouteItemSequencePtr route;
};

std::string StaircaseText(int items)
{
    std::string text;
    std::string route = "route";
    int x = 0, y = 0;
    for (int i = 0; i < items; ++i) {
        const bool east = i % 2 == 0;
        const int nx = east ? x + 20 : x, ny = east ? y : y + 20;
        text += "road S" + std::to_string(i) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                std::to_string(nx) + "," + std::to_string(ny) + "\n";
        // At the end of every fifth street a side street opposite the turn.
        if (i % 5 == 4 && i + 1 < items) {
            const int sx = east ? nx : nx - 20, sy = east ? ny - 20 : ny;
            text += "road X" + std::to_string(i) + " " + std::to_string(nx) + "," + std::to_string(ny) + " " +
                    std::to_string(sx) + "," + std::to_string(sy) + "\n";
        }
        route += " S" + std::to_string(i);
        x = nx;
        y = ny;
    }
    return text + route + "\n";
}

void PutLines(const std::filesystem::path& file, const std::vector<std::string>& lines)
{
    std::ofstream out(file, std::ios::binary);
    for (const std::string& line : lines)
        out << line << "\r\n";
}

void PutConfig(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    PutLines(folder / "Version.txt", {"6.2.12"});
    PutLines(folder / "General.properties",
             {"Crossings;2", "minAngleStraightAhead;-5", "maxAngleStraightAhead;5", "minAngleSlightRight;5",
              "maxAngleSlightRight;45", "minAngleToTheRight;45", "maxAngleToTheRight;135", "minAngleHardRight;135",
              "maxAngleHardRight;170", "minAngleReturn;-170", "maxAngleReturn;170", "minAngleHardLeft;-135",
              "maxAngleHardLeft;-170", "minAngleToTheLeft;-45", "maxAngleToTheLeft;-135", "minAngleSlightLeft;-5",
              "maxAngleSlightLeft;-45"});
    PutLines(folder / "SOA.csv", {"TurnLeft;Links abbiegen;Turn left"});
    PutLines(folder / "SpokenDistances.csv", {"D100;In 100 Metern;In 100 metres"});
    PutLines(folder / "RouteNumbers.csv", {"RN_A;Autobahn;motorway"});
    PutLines(folder / "SOD.csv", {"Announce1;800;0.5"});
    PutLines(folder / "DecisionTables.csv",
             {"Module;T_Street", "Condition;Relative_Direction_Of_TS", "Value;Left;TurnLeft", "Value;Right;TurnRight",
              "Module;Destination", "Condition;Kind_Of_Approaching_Destination",
              "Value;IS_Is_Part_Of_DS;Arrive+approaching_destination"});
}

// The device root for the whole run, with the configuration and one map per route length.
class Bench {
public:
    Bench()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "advicesbench.XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        root_ = pattern;
        plat::SetDeviceRoot(root_);
        SFS_Init();
        PutConfig(root_ / "Cfg");
    }
    ~Bench()
    {
        drives_.clear();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    Drive& For(int items)
    {
        std::unique_ptr<Drive>& drive = drives_[items];
        if (!drive) {
            drive = std::make_unique<Drive>();
            const std::wstring name = L"Stairs" + std::to_wstring(items);
            if (!drive->map.Parse(StaircaseText(items)) || !drive->map.Write(root_ / "Maps" / name))
                std::abort();
            drive->dataset = drive->map.Open(L"\\Maps\\" + name + L"\\Town.lvl");
            drive->route = drive->map.MakeRoute();
            if (!drive->dataset || !drive->route)
                std::abort();
        }
        return *drive;
    }

private:
    std::filesystem::path root_;
    std::map<int, std::unique_ptr<Drive>> drives_;
};

Bench& TheBench()
{
    static Bench bench;
    return bench;
}

PositionInfo On(IRouteItemSequence& at)
{
    const ItemKey item = CurrentItemKey(at);
    PositionInfo position;
    position.linkNumber = item.itemId;
    position.matchedPosition = item.position;
    return position;
}

void BM_CreateAdvices(benchmark::State& state)
{
    Drive& drive = TheBench().For(static_cast<int>(state.range(0)));
    RouteResult result(kRouteStatusUsable);
    result.route = drive.route;
    double advisorSeconds = 0, walkSeconds = 0;
    int64_t calls = 0, answered = 0, walked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const AdvisorPtr advisor = CreateAdvisor(six::IntfPtr<IRetrievalEngine>(drive.dataset), result, L"\\Cfg", {});
        RouteItemSequencePtr vehicle = drive.route->CreateFromStart();
        state.ResumeTiming();
        for (int i = 0; i < kDriven && vehicle->IsValid(); ++i, vehicle->Next()) {
            const PositionInfo position = On(*vehicle);
            const auto t0 = std::chrono::steady_clock::now();
            const AdviceIteratorPtr advices = advisor->CreateAdvices(position, vehicle, false);
            const auto t1 = std::chrono::steady_clock::now();
            RouteItemSequencePtr walk = vehicle->Clone();
            int64_t sum = 0;
            for (; walk->IsValid(); walk->Next())
                sum += CurrentItemKey(*walk).length;
            const auto t2 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(sum);
            advisorSeconds += std::chrono::duration<double>(t1 - t0).count();
            walkSeconds += std::chrono::duration<double>(t2 - t1).count();
            ++calls;
            answered += advices ? 1 : 0;
            walked += sum > 0;
        }
    }
    const double perCall = advisorSeconds / static_cast<double>(calls);
    const double perWalk = walkSeconds / static_cast<double>(calls);
    state.counters["advices_us"] = perCall * 1e6;
    state.counters["walk_us"] = perWalk * 1e6;
    state.counters["ratio"] = perWalk > 0 ? perCall / perWalk : 0;
    state.counters["of_fix_period"] = perCall / 1.0;
    state.counters["answered"] = static_cast<double>(answered) / static_cast<double>(calls);
}
BENCHMARK(BM_CreateAdvices)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole advice list of a route description (a new advisor walks the route at once),
// beside a plain walk of the route's items.
void BM_BuildAdviceList(benchmark::State& state)
{
    Drive& drive = TheBench().For(static_cast<int>(state.range(0)));
    RouteResult result(kRouteStatusUsable);
    result.route = drive.route;
    GuidanceSettings settings;
    settings.purpose = 3;
    double listSeconds = 0, walkSeconds = 0;
    int64_t advices = 0, runs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const AdvisorPtr advisor =
            CreateAdvisor(six::IntfPtr<IRetrievalEngine>(drive.dataset), result, L"\\Cfg", settings);
        const auto t1 = std::chrono::steady_clock::now();
        int64_t sum = 0;
        for (RouteItemSequencePtr walk = drive.route->CreateFromStart(); walk->IsValid(); walk->Next())
            sum += CurrentItemKey(*walk).length;
        const auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(sum);
        listSeconds += std::chrono::duration<double>(t1 - t0).count();
        walkSeconds += std::chrono::duration<double>(t2 - t1).count();
        const AdviceIteratorPtr all = advisor->BuildAdvices();
        for (; all && all->IsValid(); all->Next())
            ++advices;
        ++runs;
    }
    state.counters["list_ms"] = listSeconds / static_cast<double>(runs) * 1e3;
    state.counters["walk_ms"] = walkSeconds / static_cast<double>(runs) * 1e3;
    state.counters["ratio"] = walkSeconds > 0 ? listSeconds / walkSeconds : 0;
    state.counters["advices"] = static_cast<double>(advices) / static_cast<double>(runs);
}
BENCHMARK(BM_BuildAdviceList)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
