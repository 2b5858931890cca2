#pragma once
// What the map screen's tests put behind the map control bridge: a map view manager that
// hands out one frame (or none) and counts the gets and releases, and records the
// interaction calls.
#include <memory>
#include <string>
#include <vector>

#include "app/mapscreen/lib_map_interface.h"
#include "extcomp/gui/core/gui_command.h"

class FakeMapViews : public IMapScreenViews {
public:
    bool GetCurrentMapBitmap(eRGL_Bitmap*& out) override
    {
        ++gets;
        out = frame;
        return frame != nullptr;
    }
    void ReleaseCurrentMapBitmap() override { ++releases; }
    void BeginMapInteraction() override { calls.push_back("begin"); }
    void EndMapInteraction(bool redraw) override { calls.push_back(redraw ? "end redraw" : "end"); }
    void RedrawMap() override { calls.push_back("redraw"); }
    bool GetSchematicBitmap(int32_t kind, eRGL_Bitmap*& colour, eRGL_Bitmap*& alpha) override
    {
        schematicCalls.push_back("get " + std::to_string(kind));
        colour = schematic;
        alpha = schematicAlpha;
        return schematic != nullptr;
    }
    void ReleaseSchematicBitmap(int32_t kind) override { schematicCalls.push_back("release " + std::to_string(kind)); }
    bool GetSchematicArea(int32_t kind, Rect& area) override
    {
        schematicCalls.push_back("area " + std::to_string(kind));
        area = schematicArea;
        return true;
    }

    eRGL_Bitmap* frame = nullptr; // not owned
    int gets = 0;
    int releases = 0;
    std::vector<std::string> calls;
    // The schematic picture both kinds lend (not owned) and its used part.
    eRGL_Bitmap* schematic = nullptr;
    eRGL_Bitmap* schematicAlpha = nullptr;
    Rect schematicArea;
    std::vector<std::string> schematicCalls;
};

// Puts the fake behind the process's bridge for a scope, and drops the bridge's pending
// command before the handler that owns it goes.
class FakeMapViewsScope {
public:
    FakeMapViewsScope() { GetNavLibMapInterface().SetViews(views); }
    ~FakeMapViewsScope()
    {
        GetNavLibMapInterface().SetPendingCommand(nullptr);
        GetNavLibMapInterface().SetViews(nullptr);
    }
    FakeMapViewsScope(const FakeMapViewsScope&) = delete;
    FakeMapViewsScope& operator=(const FakeMapViewsScope&) = delete;

    std::shared_ptr<FakeMapViews> views = std::make_shared<FakeMapViews>();
};

// A command that writes its name into a log each time it runs.
class LoggedCommand : public CGUICommand {
public:
    LoggedCommand(std::vector<std::string>& log, std::string name) : CGUICommand(0), m_log(log), m_name(std::move(name))
    {}
    void Do() override { m_log.push_back(m_name); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};
