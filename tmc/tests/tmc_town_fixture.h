#pragma once
// The generated town with its TMC tables, routing data and a calculated route, a TMC engine
// open on it and a decoder that feeds it the groups a station sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "mapdata/map_dataset.h"
#include "mapdata/tests/kwa_dataset_fixture.h"
#include "routing/route_planner.h"
#include "tmc/rds_decoder.h"
#include "tmc/tmc_engine.h"
#include "tools/mapgen/tmc_files.h"

constexpr uint16_t kPi = 0xD3C2;
constexpr int32_t kTable = 5;

// The engine's list events, in order; they may come from a job's thread.
struct Recorder : ListenerTarget {
    ~Recorder() { DisconnectAll(); }
    // Entries are appended piece by piece: a literal added to a temporary string draws a false
    // overlap warning from the optimised build.
    void Added(const TmcMessage* m) { Add(Entry("+", m->id)); }
    void Removed(const TmcMessage* m) { Add(Entry("-", m->id)); }
    void Changed(const TmcMessageChange* c)
    {
        std::string entry = Entry("~", c->before->id);
        entry += ':';
        entry += std::to_string(c->before->event);
        entry += '>';
        entry += std::to_string(c->after->event);
        Add(entry);
    }
    static std::string Entry(const char* mark, uint32_t id)
    {
        std::string entry = mark;
        entry += std::to_string(id);
        return entry;
    }
    void Add(const std::string& entry)
    {
        std::lock_guard<std::mutex> guard(lock);
        log.push_back(entry);
    }
    std::vector<std::string> Log()
    {
        std::lock_guard<std::mutex> guard(lock);
        return log;
    }
    std::mutex lock;
    std::vector<std::string> log;
};

class TmcEngineOnTown : public TownRouting {
protected:
    void SetUp() override
    {
        TownRouting::SetUp();
        std::string error;
        ASSERT_TRUE(mapgen::WriteTmcFiles(*town_, files_->roadIds, {kTable, 0}, root_ / "Town", &error)) << error;
        locations = mapgen::TownLocations(*town_, files_->roadIds);
        maps = MapDataset::Create(MapFileCache::Create(1024));
        ASSERT_TRUE(maps->Open(L"\\Town\\Town.lvl", 0));
        planner = CreateRoutePlanner(six::IntfPtr<IRetrievalEngine>(maps));
        ASSERT_TRUE(planner->Open(RdPath()));
        ASSERT_TRUE(engine.Open(L"\\Town\\tmc", L"", six::IntfPtr<IRetrievalEngine>(maps), {}, -1));
        ConnectListener(engine.messageAddedList, &recorder, &Recorder::Added);
        ConnectListener(engine.messageRemovedList, &recorder, &Recorder::Removed);
        ConnectListener(engine.messageChangedList, &recorder, &Recorder::Changed);
        decoder.SetTableNumber(engine.GetTableNumber());
        Send(tmcwriter::NameGroups(kPi, "TOWN FM"));
        Send({tmcwriter::SystemInfoGroup(kPi, kTable)});
    }
    void TearDown() override
    {
        engine.Close();
        planner.reset();
        maps.Reset();
        TownRouting::TearDown();
    }
    void Send(const std::vector<plat::TunerRecord>& groups)
    {
        std::vector<Onboard::TmcDecodedData> out;
        for (const auto& g : groups)
            decoder.Decode(g, out);
        for (const auto& d : out)
            engine.OnDecodedData(&d);
    }
    void Message(uint16_t event, uint16_t location, uint8_t extent, bool negative = false)
    {
        tmcwriter::MessageFields m;
        m.event = event;
        m.location = location;
        m.extent = extent;
        m.negative = negative;
        Send(tmcwriter::MessageGroups(kPi, m));
        // Another group between two sends, as a station sends its messages.
        Send({tmcwriter::NameGroup(kPi, "TOWN FM", 0)});
    }
    // Four locations in a row along one street, each linked to the next by one road.
    std::vector<const tmcwriter::LocationRow*> Chain(size_t skip = 0) const
    {
        for (const auto& l : locations) {
            std::vector<const tmcwriter::LocationRow*> chain{&l};
            while (chain.size() < 4 && chain.back()->positive != 0 && chain.back()->positiveLinks.size() == 1)
                chain.push_back(&locations[chain.back()->positive - 1]);
            if (chain.size() == 4 && skip-- == 0)
                return chain;
        }
        return {};
    }
    size_t RoadIndex(uint32_t id) const
    {
        return size_t(std::find(files_->roadIds.begin(), files_->roadIds.end(), int32_t(id)) - files_->roadIds.begin());
    }
    RoutePointListPtr OnRoad(uint32_t id) const
    {
        const auto& p = town_->roads[RoadIndex(id)].points;
        return planner->ProjectPointOnLink(MicroDegreesToDegrees(p[p.size() / 2]), int32_t(id));
    }
    // The links of the route with the direction code they are driven in.
    std::vector<uint32_t> Route(uint32_t from, uint32_t to)
    {
        RouteResult r;
        planner->CalculateRoute(r, OnRoad(from), OnRoad(to), nullptr);
        std::vector<uint32_t> words;
        for (RouteItemSequencePtr s = r.GetObject(); s && s->IsValid(); s->Next())
            words.push_back(
                MakeLinkWord((s->Current().routeFlags >> 27 & 1) ? kLinkAgainst : kLinkAlong, s->Current().linkId));
        return words;
    }
    static bool OnRoute(const TmcMessage& m, const std::vector<uint32_t>& route)
    {
        for (const AvoidedLink& l : m.links)
            if (std::find(route.begin(), route.end(), l.link) != route.end())
                return true;
        return false;
    }

    std::vector<tmcwriter::LocationRow> locations;
    MapDatasetPtr maps;
    RoutePlannerPtr planner;
    TmcEngine engine;
    RdsDecoder decoder;
    Recorder recorder;
};
