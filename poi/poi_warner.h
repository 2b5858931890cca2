#pragma once
// The POI warner: while the vehicle moves it looks for points of interest of chosen types and
// for traffic messages of chosen event codes ahead, keeps the current warnings, hands every
// new list to its listeners and has a new warning announced. Its worker thread is woken by
// each position; the scan areas (the speed rectangle ahead, the route links around the
// current one and the matched link) are queried once after they are set, from the POIs of
// the area around the vehicle, which is read from the map only when an area reaches beyond
// it (or the types or the map change).
//
// Locks: the position copy has a lock of its own, so a position never waits for a pass; the
// pass holds the state lock only while it scans, never while listeners run or the speech
// output speaks; the current warnings have a short lock of their own for the drawing thread.
// Order: state lock, then notify lock, then warnings lock; listeners run under the notify
// lock alone and may call the setters.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/basic_comp.h"
#include "base/geo.h"
#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "base/worker_thread.h"
#include "mapdata/map_object.h"
#include "poi/result_item.h"
#include "routing/position_info.h"
#include "routing/route_item_sequence.h"

class DrawingSurface;
class IMapControl;
class IRetrievalEngine;
class ITmcManager;

// What the warner reaches of the core above it; the core implements it. None of these makes
// a component.
class IPoiWarnerCore {
public:
    virtual ~IPoiWarnerCore() = default;
    // The navigation library's "NaviLib.ini"; empty when there is none.
    virtual std::wstring GetNaviLibIniPath() = 0;
    // False when routing does not exist.
    virtual bool IsGuidanceActive() = 0;
    // Null when the TMC manager does not exist.
    virtual std::shared_ptr<ITmcManager> GetTmcManager() = 0;
};

struct POIWarnerConfig {
    std::vector<int32_t> typeIds{610};
    bool typeRanges = false;        // the ids are pairs [from, to)
    float scanWidthInTown = 15.0f;  // metres
    float scanWidthOutTown = 50.0f; // metres
    bool issueVoiceWarnings = true;
    float lookAheadSeconds = 18.0f;
    int32_t demoLevel = 0;
    int32_t demoModeLevel = 1;      // the configured level, at least 1
    float courseDifference = 40.0f; // degrees, 1 to 180
    float warningDistance = -1.0f;  // metres; 0 or less: follows from the speed
    bool simpleCache = false;
    bool useRouteInfo = true;
    bool useSpeedRectangle = true;
    bool useMatchedRectangle = true;
    double directionMarginCos = 0.8660254037844387; // cosine of 30 degrees
    std::set<uint16_t> tmcEventIds{1477};
    bool processTmc = false;
};

// "%d" of every non-empty piece between commas; pieces without a number or with a negative
// one are skipped.
std::vector<int32_t> ParsePoiWarnerIdList(const std::wstring& text);

// Whether the bearing (degrees) lies within the course plus or minus the difference.
bool PoiWarnerHeadingAccepts(float course, float difference, float bearing);
// Whether a POI facing angle (degrees; below 0: any) is passed at the course: against it
// within the margin, or also along it when it counts both ways.
bool PoiWarnerDirectionAccepts(float course, float angle, bool bothWays, double marginCos);

// The configuration from section "POIWarner" of the ini file, brought into range; the
// defaults when the file or a key is missing.
POIWarnerConfig ReadPoiWarnerConfig(const std::wstring& iniPath);

// Which ids were announced lately: the last four (ring mode) or those of the last duration
// (timed mode). The timed mode counts on the 64-bit tick, so it keeps working when the
// 32-bit tick wraps.
class RecentWarningIds {
public:
    static constexpr uint32_t kDefaultDuration = 120000; // ms

    // Clears the memory first; a duration is taken only above 1000 ms.
    void SetMode(bool timed, uint32_t durationMs = kDefaultDuration);
    void Clear();
    void Add(int32_t id);
    bool IsKnown(int32_t id) const;
    bool IsTimed() const { return timed_; }

private:
    bool timed_ = false;
    uint32_t duration_ = kDefaultDuration;
    int32_t ring_[4] = {-1, -1, -1, -1};
    int32_t ringIndex_ = -1;
    std::map<int32_t, uint64_t> expiry_; // id -> tick (ms) at which it is forgotten
    uint64_t prunedAt_ = UINT64_MAX;     // the tick the forgotten ids were last dropped at
};

struct PoiScanArea {
    int32_t mapId = -1; // the link whose rectangle is scanned; -1 fixed rectangle or none
    std::vector<MapObjectPtr> found;
    // What it found before it was set again, until it is scanned: the same objects found
    // again are moved back, not counted anew.
    std::vector<MapObjectPtr> foundBefore;
    GeoRect rect;
    bool used = false;
    bool queried = false;
    bool fixedRect = false;
};

// Index 0 the speed rectangle ahead, 1 the route link before the current one, 2 the current
// route link, 3 the one after it, 4 the matched link. Indexes outside 0 to 4 are ignored.
class PoiScanAreaTable {
public:
    static constexpr int kCount = 5;
    static constexpr int kSpeed = 0, kPrevious = 1, kCurrent = 2, kNext = 3, kMatched = 4;

    void Clear();
    void SwitchOff(int index);
    void SetLink(int index, int32_t id);
    void SetFixedRect(int index, const GeoRect& rect);
    // The index of a used area holding the id, or -1 (never for the id -1).
    int FindUsed(int32_t id) const;
    // A used area that holds the id exchanges places with area index (found objects go along).
    void MoveInto(int index, int32_t id);
    PoiScanArea* At(int index) { return index >= 0 && index < kCount ? &areas_[index] : nullptr; }
    const PoiScanArea* At(int index) const { return index >= 0 && index < kCount ? &areas_[index] : nullptr; }

private:
    PoiScanArea areas_[kCount];
};

// A warned POI's element: the POI as a type 15 element with its distance and address, made
// the first time it is read. Looking the address up costs more than the pass that found the
// POI, and a list may hold thousands of warnings of which a reader shows few. Any thread may
// read it first; copies share what was made.
class PoiWarningElement {
public:
    class Source;
    class Maker;

    PoiWarningElement() = default;
    // An element made already.
    PoiWarningElement(const ResultItemPtr& item); // NOLINT(google-explicit-constructor)
    explicit PoiWarningElement(six::RefCntPtr<Maker> maker) : maker_(std::move(maker)) {}

    // Made on the first call. Empty for traffic messages, without the library, when out of
    // memory, and once the map the POI was found on has closed.
    ResultItemPtr Get() const;
    // Whether there is an element to make (or one made); makes nothing.
    explicit operator bool() const { return static_cast<bool>(maker_); }
    // The POI's extended attribute text, the element's value 7, without making the element.
    std::wstring InfoText() const;
    // Whether both are the same element, made or not.
    bool IsSameAs(const PoiWarningElement& other) const { return maker_.Get() == other.maker_.Get(); }
    void Reset() { maker_.Reset(); }

private:
    six::RefCntPtr<Maker> maker_;
};

class PoiWarning {
public:
    PoiWarningElement resultItem; // empty for traffic messages
    float distance = 0.0f;        // metres to the nearest point of the POI
    GeoPoint position;            // the last point of the POI
    bool isTmc = false;
    GeoRect tmcRect;
    std::wstring text;
    int32_t tmcId = 0;
};
using PoiWarningPtr = six::RefCntPtr<PoiWarning>;

class PoiWarnings {
public:
    std::vector<PoiWarningPtr> warnings;
    bool isNew = false;
    bool hasWarnings = false;
};
using PoiWarningsPtr = six::RefCntPtr<PoiWarnings>;

class IPOIWarner {
public:
    virtual ~IPOIWarner() = default;
    // Category elements (types 13 and 14) become type ranges.
    virtual void SetInterestingTypes(const std::vector<ResultItemPtr>& categories) = 0;
    virtual void SetInterestingTypeIds(const std::vector<int32_t>& ids, bool ranges) = 0;
    virtual void SetInterestingTypeIds(const std::wstring& ids, bool ranges) = 0;
    virtual void SetInterestingTMCEventIds(const std::set<uint16_t>& codes) = 0;
    virtual void SetInterestingTMCEventIds(const std::wstring& codes) = 0;
    virtual void SetActive(bool active) = 0;
    virtual bool IsActive() = 0;
    virtual void SetProcessTMC(bool process) = 0;
    virtual bool GetProcessTMC() = 0;
    virtual void SetIssueVoiceWarnings(bool issue) = 0;
    virtual bool GetIssueVoiceWarnings() = 0;
    virtual void SetDemoMode(bool demo) = 0;
    virtual bool IsDemoMode() = 0;
    // 0 or less: 10 seconds.
    virtual void SetLookAheadSeconds(float seconds) = 0;
    virtual float GetLookAheadSeconds() = 0;
};

class POIWarnerImpl : public IPOIWarner, public BasicComp {
public:
    // core may be null (no configuration file, no routing, no TMC manager).
    POIWarnerImpl(const six::IntfPtr<IComponentContext>& context, std::shared_ptr<IPoiWarnerCore> core);
    ~POIWarnerImpl() override;

    void SetInterestingTypes(const std::vector<ResultItemPtr>& categories) override;
    void SetInterestingTypeIds(const std::vector<int32_t>& ids, bool ranges) override;
    void SetInterestingTypeIds(const std::wstring& ids, bool ranges) override;
    void SetInterestingTMCEventIds(const std::set<uint16_t>& codes) override;
    void SetInterestingTMCEventIds(const std::wstring& codes) override;
    void SetActive(bool active) override;
    bool IsActive() override { return active_.load(); }
    void SetProcessTMC(bool process) override;
    bool GetProcessTMC() override { return processTmc_.load(); }
    void SetIssueVoiceWarnings(bool issue) override;
    bool GetIssueVoiceWarnings() override { return issueVoice_.load(); }
    void SetDemoMode(bool demo) override;
    bool IsDemoMode() override { return demoLevel_.load() > 0; }
    void SetLookAheadSeconds(float seconds) override;
    float GetLookAheadSeconds() override { return lookAhead_.load(); }

    // Null: none.
    void SetMapControl(std::shared_ptr<IMapControl> control);
    void OnPosition(const PositionInfo* position);
    // links: the route's links, at the link of the notified advice (empty: none).
    void OnAdvice(const RouteItemSequencePtr& links);
    void OnRoute();
    // The map control's canvas after each frame; draws the warned points in demo mode.
    void OnDrawMap(DrawingSurface* canvas);

    // Listeners get a PoiWarningsPtr (const PoiWarningsPtr&).
    ListenerSlot warningsList;

    // One pass over the latest position, on the calling thread (the worker runs it).
    void ProcessPosition();
    // The list handed out last; empty at first.
    PoiWarningsPtr GetCurrentWarnings();
    bool HasWarnings() { return hasWarnings_.load(); }
    POIWarnerConfig GetConfig();
    // A copy of the scan areas as they stand.
    PoiScanAreaTable GetScanAreas();
    // Metres the kept area around the vehicle reaches beyond the scan areas it was read for.
    static constexpr float kKeptAreaMargin = 1000.0f;
    // keep: the scan areas take their POIs from those of the area around the vehicle, read
    // once and read anew only when a scan area reaches beyond it (the default); otherwise each
    // area queries the map, as the tests compare.
    void KeepPoisBetweenPasses(bool keep, float marginMetres = kKeptAreaMargin);
    // How often the kept area was read from the map.
    uint32_t KeptAreaReads();

private:
    static uint32_t ThreadMain(void* self);
    void Run();
    void ResetMemories();
    void UpdateMatchedArea(int32_t link);
    void UpdateSpeedArea(const PositionInfo& position, float linkWidth);
    void CheckRoute();
    // The type ranges of the configuration, [first, end) each, in the order they are queried.
    std::vector<std::pair<int32_t, int32_t>> TypeRanges() const;
    // Sets a link area's rectangle from its link, grown by margin (degrees).
    void PlaceArea(PoiScanArea& area, float margin, IRetrievalEngine* engine);
    // Makes the kept area cover the rectangle (micro-degrees), reading it anew, grown by the
    // kept margin, when it does not; link: an object of the map, which tells when it changed.
    void KeepAreaAround(const IntRect& needed, IRetrievalEngine& engine, int32_t link);
    void ScanArea(PoiScanArea& area, IRetrievalEngine* engine);
    // Appends the area's traffic warnings; false when the warner went inactive.
    bool EvaluateTmc(const PoiScanArea& area, const PositionInfo& position, const std::shared_ptr<ITmcManager>& tmc,
                     std::vector<PoiWarning>& list, bool& tmcNew);
    // What a pass reads of a POI that does not change while it stays in view: its shape, and
    // once it is ahead within the warning distance its facing and what its address element is
    // made from. Kept for the POIs of the last pass only.
    struct PoiFacts {
        std::vector<GeoPoint> points;
        bool read = false; // the shape was read
        bool bothWays = false;
        float angle = -1.0f;
        bool detailed = false; // the facing and the address were read
        bool resolved = false; // the address was looked up (the library was open)
        // What its elements are made from; empty: no address.
        six::RefCntPtr<PoiWarningElement::Source> element;
        // The warning element handed out last, with its distance in whole metres: a list
        // keeps it as it was handed out, so the next warning at the same distance shares it.
        PoiWarningElement warned;
        int32_t warnedMetres = -1;
        // The one handed out before it: a distance that wavers between two metres (a car
        // creeping, a position jittering) shares both.
        PoiWarningElement warnedBefore;
        int32_t warnedBeforeMetres = -1;
        uint64_t pass = 0; // the last pass that met the POI
    };
    // Reads the shape into facts unless they hold it already (all anew when the library
    // opened or closed since the details were read).
    PoiFacts& FactsOf(const MapObjectPtr& object, PoiFacts& facts);
    // Reads the facing once, and whether the POI has an address.
    void ReadDetails(const MapObjectPtr& object, PoiFacts& facts);
    // from: the matched position.
    bool EvaluatePoi(const MapObjectPtr& object, PoiFacts& facts, const PositionInfo& position,
                     const GeoFromPoint& from, float linkWidthMetres, PoiWarning& candidate);
    // Metres (degrees when inDegrees) of the link's scan width; 0 for no link or no map.
    float LinkScanWidth(int32_t link, bool inDegrees);
    void NotifyWarnings(const PoiWarningsPtr& list, bool poiNew, bool tmcNew);
    // A list and the block its warnings stand in, empty for the pass to fill; the list is
    // empty when out of memory.
    struct MadeList {
        PoiWarningsPtr list;
        six::RefCntPtr<std::vector<PoiWarning>> block;
        void swap(MadeList& other) noexcept
        {
            list.Swap(other.list);
            block.Swap(other.block);
        }
    };
    MadeList& NextMadeList();

    std::shared_ptr<IPoiWarnerCore> core_;

    CountedMutex lock_; // the state below up to the position lock
    std::shared_ptr<IMapControl> mapControl_;
    GeoPoint demoCorners_[4];
    GeoPoint demoLines_[2];
    PoiScanAreaTable areas_;
    GeoPoint lastProcessed_{-1000.0f, -1000.0f};
    RecentWarningIds recentPois_;
    RecentWarningIds recentTmc_;
    POIWarnerConfig config_;
    std::unordered_map<int32_t, PoiFacts> facts_; // by POI id, of the last pass and the running one
    // The POIs of the watched types meeting rect, in the order the map's queries gave them
    // (range by range); an area within rect takes those meeting it, as its query would.
    struct KeptPoi {
        MapObjectPtr object;
        IntRect rect; // the rectangle the map's query tests
        uint32_t range = 0;
    };
    struct KeptArea {
        bool valid = false;
        IntRect rect;
        IRetrievalEngine* engine = nullptr;
        MapObjectPtr probe; // no longer current once the map has closed
        std::vector<KeptPoi> pois;
    };
    KeptArea kept_;
    bool keepPois_ = true;
    float keptMargin_ = kKeptAreaMargin;
    uint32_t keptReads_ = 0;
    uint64_t pass_ = 0; // the running pass
    // The lists of this pass and the one before (the state lock).
    MadeList made_;
    MadeList madeBefore_;
    // Mirrors of flags the getters and the other threads read without waiting for a pass.
    std::atomic<bool> active_{false};
    std::atomic<bool> processTmc_{false};
    std::atomic<bool> issueVoice_{true};
    std::atomic<int32_t> demoLevel_{0};
    std::atomic<float> lookAhead_{18.0f};
    std::atomic<bool> hasMapControl_{false};

    CountedMutex positionLock_; // latest_
    PositionInfo latest_;

    CountedMutex notifyLock_; // serialises hand-outs, so the last list listeners get is current

    CountedMutex warningsLock_; // current_
    PoiWarningsPtr current_;
    std::atomic<bool> hasWarnings_{false};

    CNavWorkerThread thread_;
    std::shared_ptr<plat::Event> workEvent_;
    bool threadStarted_ = false;
};
