/*
 * Drives a MapDrawListener through a frame without a map file, so that tests can check what a
 * drawer asks of its readers and in what order. Tests set the public fields beforehand to choose
 * the classes of the frame, a failure or an action in the middle of a draw. Calls worth checking
 * add a line to log, and the name in front tells several readers with one log apart.
 */
#pragma once
// A map reader that draws a fixed frame and records what it is asked.
#include <atomic>
#include <string>
#include <vector>

#include "base/component_error.h"
#include "mapdata/map_drawer.h"
#include "mapdata/map_draw_listener.h"
#include "mapdata/map_layer.h"

class FakeMapReader : public MapDrawer::IMapDrawerCore {
public:
    // Class keys of a frame; each class not skipped has one object of type 5.
    std::vector<uint32_t> classes{3, 10, MapDrawListener::kClassKeyRoads, MapDrawListener::kClassKeyEnd};
    // Not owned, and null turns logging off. The vector has to outlive the calls made on the
    // reader.
    std::vector<std::wstring>* log = nullptr;
    std::wstring name = L"map";
    bool open = false;
    bool failNight = false;
    std::function<void()> onDraw;  // runs inside Draw, before the frame
    MapDrawer::MapObjectPtr found; // what FindObject finds

    const wchar_t* GetVersion() override { return L"6.1.3"; }
    const ComponentError* GetLastError() override { return GetLastComponentError(); }
    bool Open(const std::wstring& path, int32_t) override
    {
        Log(L"open " + path);
        // The error is raised before returning false, so GetLastError can report it. A failed open
        // leaves the flag as it was: a reader that was open still says so.
        if (path.find(L"bad") != std::wstring::npos) {
            RaiseComponentError(kComponentMapStyles, 6, kSeverityError, L"no level");
            return false;
        }
        open = true;
        return true;
    }
    bool IsOpen() override { return open; }
    void Close() override
    {
        Log(L"close");
        open = false;
    }
    bool LoadLandmarks(const std::wstring&) override { return false; }
    bool HasLandmarks() override { return false; }
    void UnloadLandmarks() override {}
    bool Draw(const six::IntfPtr<MapLayer>& layer, float, MapDrawListener* listener) override
    {
        if (onDraw)
            onDraw();
        MapLayer* target = layer.Get();
        const uint32_t begin = listener->OnBegin(target);
        for (uint32_t key : classes) {
            int32_t filter = 0;
            // A listener that did not ask for classes in OnBegin is not consulted; the answer 0
            // has no skip bit, so the class is drawn. With the default four keys and 10 skipped,
            // three classes are logged and OnObjectType runs three times.
            const uint32_t answer =
                (begin & MapDrawListener::kBeginWantClasses) ? listener->OnClass(target, key, filter) : 0;
            if (answer & MapDrawListener::kClassSkip)
                continue;
            Log(L"drew class " + std::to_wstring(key));
            listener->OnObjectType(target, 5);
        }
        listener->OnEnd(target);
        return true;
    }
    void FindObject(MapDrawer::MapObjectPtr& out, const GeoRect&, float, int32_t) override { out = found; }
    six::IntfPtr<IRetrievalEngine>& GetRetrievalEngine(six::IntfPtr<IRetrievalEngine>& out, float, float*) override
    {
        out.Reset();
        return out;
    }
    std::wstring GetStyleFile(float, bool night) override { return night ? L"night" : L"day"; }
    bool SetNightStyle(float, bool night) override
    {
        // Logged before the failure check, so a refused switch leaves a line too. The flag prints
        // as a number, giving "night 1" or "night 0".
        Log(L"night " + std::to_wstring(night));
        if (failNight) {
            RaiseComponentError(kComponentMapStyles, 5, kSeverityError, L"style");
            return false;
        }
        return true;
    }
    bool LoadStyleConfiguration(const wchar_t*) override { return true; }
    bool DrawPolyline(const std::vector<GeoPoint>&, int32_t) override { return true; }
    bool HighlightObjects(const uint32_t* ids, int32_t count, int32_t, int32_t) override
    {
        // Ids 7 and 9 give "highlight 7 9". A count of 0 logs the bare word and does not touch
        // ids.
        std::wstring text = L"highlight";
        for (int32_t i = 0; i < count; ++i)
            text += L" " + std::to_wstring(ids[i]);
        Log(text);
        return true;
    }

private:
    void Log(const std::wstring& text)
    {
        if (log)
            log->push_back(name + L": " + text);
    }
};
