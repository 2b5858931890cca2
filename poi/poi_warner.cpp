/*
 * Looks for points of interest and traffic messages ahead of the matched position and hands the
 * listeners a list of warnings. OnPosition stores the newest position and sets an event; the
 * worker thread wakes in Run and makes one pass in ProcessPosition, so of several positions
 * arriving during a pass the last one counts. A pass places the scan areas, queries those still
 * open, tests the POIs found and publishes through NotifyWarnings. lock_ guards the configuration,
 * scan areas and memories, positionLock_ the stored position, warningsLock_ the published list,
 * and notifyLock_ keeps the notifications in order.
 */
#include "poi/poi_warner.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <mutex>

#include "addresssearch/street_index_engine.h"
#include "base/comma_list.h"
#include "base/ini_profile_reader.h"
#include "base/services/app_functionality.h"
#include "base/services/map_control.h"
#include "base/services/tmc_manager.h"
#include "base/system.h"
#include "mapdata/object_shape.h"
#include "mapdata/retrieval_engine.h"
#include "mapview/drawing_surface.h"
#include "platform/clock.h"
#include "poi/place_result_items.h"

namespace {

constexpr double kDegreeFactor = 0.017453292519944444;
// Length in degrees of a step of 0.0001 in both x and y, which is 0.0001 times the square root of
// two. DegreesPerMetre divides it by the distance of that very step, so the two must change
// together.
constexpr double kDiagonalStep = 0.0001414213562373095;
constexpr int32_t kAnnouncementRadar = 5; // "[Attention][Radar]"

// Corrects by a single turn: 370 gives 10 and -30 gives 330, but 725 gives 365. Callers must
// therefore stay within one turn of the range. 360 itself is left as it is and does not become 0,
// which the closed ranges in PoiWarnerHeadingAccepts allow for.
float NormalizeAngle(float a)
{
    if (a > 360.0f)
        a -= 360.0f;
    else if (a < 0.0f)
        a += 360.0f;
    return a;
}

// Clockwise by the course, in single precision as the demo geometry is drawn.
GeoPoint Rotate(float x, float y, float course)
{
    // The angle is counted backwards from 360 to turn clockwise. With course 90 it is 270 degrees,
    // cosine 0 and sine -1, so the point (0, 1) straight ahead becomes (1, 0), to the east.
    const float t = static_cast<float>((360.0f - NormalizeAngle(course)) * kDegreeFactor);
    const float c = std::cos(t);
    const float s = std::sin(t);
    return GeoPoint{x * c - y * s, y * c + x * s};
}

// Measures a short diagonal step at the given place, so the result blends the scales of x and y.
// If the step measures 14 metres, a metre is about 0.0000101 degrees. When the distance comes out
// as zero, the step is taken to be 100 metres long, which avoids the division by zero.
double DegreesPerMetre(const GeoPoint& at)
{
    const double d = FlatDistance(at, at.x + 0.0001f, at.y + 0.0001f);
    return d > 0.0 ? kDiagonalStep / d : 0.01 * kDiagonalStep;
}

// Four zeros stand for an area without a known rectangle. ScanArea answers such an area with no
// POIs instead of querying, and PlaceArea adds no margin to it, since that would turn it into a
// real rectangle around the origin.
bool IsZeroRect(const GeoRect& r)
{
    return r.x1 == 0.0f && r.y1 == 0.0f && r.x2 == 0.0f && r.y2 == 0.0f;
}

void Normalise(GeoRect& r)
{
    if (r.x1 > r.x2)
        std::swap(r.x1, r.x2);
    if (r.y1 > r.y2)
        std::swap(r.y1, r.y2);
}

// The matched link's map object; -1 when the position is not on a link.
int32_t MatchedLink(const PositionInfo& position)
{
    return position.linkNumber == -1 ? -1 : position.linkObject;
}

// Edges that coincide count as inside, so a rectangle contains itself.
bool Contains(const IntRect& outer, const IntRect& inner)
{
    return outer.left <= inner.left && outer.bottom <= inner.bottom && outer.right >= inner.right &&
           outer.top >= inner.top;
}

bool InClosed(float v, float lo, float hi)
{
    return v >= lo && v <= hi;
}

} // namespace

// Accepts a bearing within the difference on either side of the course, both ends included, and
// splits the window where it crosses north. Course 350 with difference 40 accepts 310 to 360 and 0
// to 30; course 10 accepts 0 to 50 and 330 to 360. The difference must not exceed 180, as the
// configuration ensures: then the window crosses north on one side at most, and at 180 it takes in
// the full circle.
bool PoiWarnerHeadingAccepts(float course, float difference, float bearing)
{
    const float c = NormalizeAngle(course);
    const float b = NormalizeAngle(bearing);
    const float lo = c - difference;
    const float hi = c + difference;
    if (hi > 360.0f)
        return InClosed(b, lo, 360.0f) || InClosed(b, 0.0f, hi - 360.0f);
    if (lo < 0.0f)
        return InClosed(b, 0.0f, hi) || InClosed(b, lo + 360.0f, 360.0f);
    return InClosed(b, lo, hi);
}

bool PoiWarnerDirectionAccepts(float course, float angle, bool bothWays, double marginCos)
{
    if (angle < 0.0f)
        return true;
    const float difference = NormalizeAngle(course - angle);
    const double k = std::cos((360.0 - difference) * kDegreeFactor);
    return k <= -marginCos || (bothWays && k >= marginCos);
}

namespace {

std::wstring ReadIniText(IniProfileReader& ini, const std::wstring& path, const wchar_t* key, const wchar_t* def)
{
    std::wstring out;
    ini.GetString(out, path, L"POIWarner", key, def);
    return out;
}

} // namespace

// Pieces that do not begin with a number, and negative numbers, are dropped without an error, and
// text after the digits is ignored: "610,-3,abc,12x" gives 610 and 12. The order and duplicates
// are kept, which matters when the list is later read as pairs.
std::vector<int32_t> ParsePoiWarnerIdList(const std::wstring& text)
{
    std::vector<int32_t> ids;
    for (const std::wstring& piece : SplitAtCommas(text)) {
        int value = 0;
        if (!piece.empty() && std::swscanf(piece.c_str(), L"%d", &value) == 1 && value >= 0)
            ids.push_back(value);
    }
    return ids;
}

// With an empty path, or when the reader cannot open the file, the result is the default
// configuration as the struct sets it up. Otherwise the values are first read into locals, the
// file is closed, and then they are checked and converted, so an out-of-range entry falls back or
// is clamped instead of failing the whole reading.
POIWarnerConfig ReadPoiWarnerConfig(const std::wstring& iniPath)
{
    POIWarnerConfig config;
    six::RefCntPtr<IniProfileReader> reader =
        iniPath.empty() ? six::RefCntPtr<IniProfileReader>() : IniProfileReader::GetInstance();
    if (!reader || !reader->Open(iniPath, L""))
        return config;
    IniProfileReader& ini = *reader;
    const std::wstring& p = iniPath;
    const wchar_t* s = L"POIWarner";
    const int32_t inTown = ini.GetInt(p, s, L"PreferedScanWidthCityMeters", 15);
    const int32_t outTown = ini.GetInt(p, s, L"PreferedScanWidthOutCityMeters", 50);
    const double lookAhead = ini.GetDouble(p, s, L"PreferedSpeedLookAheadSeconds", 18.0);
    const std::wstring types = ReadIniText(ini, p, L"InterestingTypeIds", L"610");
    const std::wstring events = ReadIniText(ini, p, L"InterestingTMCEventIds", L"1477");
    const int32_t demo = ini.GetInt(p, s, L"DemoLevel", 0);
    const int32_t course = ini.GetInt(p, s, L"PreferedWarningCourseDiffernce", 40);
    const int32_t distance = ini.GetInt(p, s, L"PreferedWarningDistance", -1);
    const int32_t ranges = ini.GetInt(p, s, L"TreatTypedIdsAsRanges", 0);
    const int32_t simple = ini.GetInt(p, s, L"SimpleCache", 0);
    const int32_t route = ini.GetInt(p, s, L"UseRouteInfo", 1);
    const int32_t speed = ini.GetInt(p, s, L"UseSpeedRectangle", 1);
    const int32_t matched = ini.GetInt(p, s, L"UseMatchedRectangle", 1);
    const int32_t tmc = ini.GetInt(p, s, L"ProcessTMC", 0);
    const int32_t voice = ini.GetInt(p, s, L"IssueVoiceWarnings", 1);
    const int32_t margin = ini.GetInt(p, s, L"DirectionMarginInDegrees", 30);
    ini.Close(iniPath);

    config.scanWidthInTown = inTown > 0 ? static_cast<float>(inTown) : 15.0f;
    config.scanWidthOutTown = outTown > 0 ? static_cast<float>(outTown) : 50.0f;
    config.lookAheadSeconds = lookAhead > 0.0 ? static_cast<float>(lookAhead) : 18.0f;
    config.typeIds = ParsePoiWarnerIdList(types);
    config.tmcEventIds.clear();
    for (int32_t id : ParsePoiWarnerIdList(events))
        config.tmcEventIds.insert(static_cast<uint16_t>(id));
    config.demoLevel = demo;
    // The level that SetDemoMode switches to. It is at least 1, so demo mode can be turned on at
    // run time even though the ini file has it at 0.
    config.demoModeLevel = std::max(demo, 1);
    // The sign is dropped and the result is held between 1 and 180: -40 gives 40, 270 gives 180
    // and 0 gives 1. The upper bound is what PoiWarnerHeadingAccepts needs for its split at north.
    float difference = std::fabs(static_cast<float>(course));
    if (difference > 180.0f)
        difference = 180.0f;
    if (difference <= 1.0f)
        difference = 1.0f;
    config.courseDifference = difference;
    // Zero or less, as with the default -1, means no fixed distance; EvaluatePoi then derives the
    // limit from the speed and the look-ahead time.
    config.warningDistance = static_cast<float>(distance);
    config.typeRanges = ranges != 0;
    config.simpleCache = simple != 0;
    config.useRouteInfo = route != 0;
    config.useSpeedRectangle = speed != 0;
    config.useMatchedRectangle = matched != 0;
    config.processTmc = tmc != 0;
    config.issueVoiceWarnings = voice != 0;
    // The cap at 80 degrees keeps the cosine above zero, so the sectors for facing against and
    // facing along the course in PoiWarnerDirectionAccepts never meet. The default 30 gives about
    // 0.866.
    const int32_t degrees = std::min(std::abs(margin), 80);
    config.directionMarginCos = std::cos(degrees * kDegreeFactor);
    return config;
}

// Recent ids.

void RecentWarningIds::SetMode(bool timed, uint32_t durationMs)
{
    Clear();
    timed_ = timed;
    // A duration of one second or less is ignored, and the earlier one stays in force.
    if (durationMs > 1000)
        duration_ = durationMs;
}

// The value -1 marks a free slot, which works because Add refuses that id. The prune mark is set
// to a tick the clock will not show, so the next timed Add does its clean-up.
void RecentWarningIds::Clear()
{
    for (int32_t& slot : ring_)
        slot = -1;
    ringIndex_ = -1;
    expiry_.clear();
    prunedAt_ = UINT64_MAX;
}

// Remembers an id in one of two ways. Untimed, slots 0 to 3 are filled in turn, so a fifth id
// replaces the first. Timed, the id gets an expiry of now plus the duration, and adding it again
// renews that expiry.
void RecentWarningIds::Add(int32_t id)
{
    if (id == -1)
        return;
    if (!timed_) {
        ringIndex_ = ringIndex_ >= 3 ? 0 : ringIndex_ + 1;
        ring_[ringIndex_] = id;
        return;
    }
    const uint64_t now = plat::GetTickCount64();
    // Once per tick: a pass adding a POI after another would walk the whole memory for each.
    // IsKnown tests the expiry itself, so an entry left until the next tick changes nothing.
    if (now != prunedAt_) {
        prunedAt_ = now;
        for (auto it = expiry_.begin(); it != expiry_.end();)
            it = it->second <= now ? expiry_.erase(it) : std::next(it);
    }
    expiry_[id] = now + duration_;
}

// The id -1 counts as known, so an invalid id never makes a warning new. In timed mode an entry
// ends exactly at its expiry tick, the same boundary the clean-up in Add uses. Asking does not
// renew an entry: a POI that stays in view becomes new again once its time has run out.
bool RecentWarningIds::IsKnown(int32_t id) const
{
    if (id == -1)
        return true;
    if (!timed_)
        return std::find(std::begin(ring_), std::end(ring_), id) != std::end(ring_);
    const auto it = expiry_.find(id);
    return it != expiry_.end() && plat::GetTickCount64() < it->second;
}

// Scan areas.

void PoiScanAreaTable::Clear()
{
    for (PoiScanArea& area : areas_)
        area = PoiScanArea();
}

// Clears just the flag. The id, the rectangle and the POIs found stay behind, so readers must test
// used first, as FindUsed and ScanArea do.
void PoiScanAreaTable::SwitchOff(int index)
{
    if (PoiScanArea* area = At(index))
        area->used = false;
}

// Hands the area to another link and marks it as not queried, so that the next pass places and
// scans it. The rectangle still belongs to the former link until PlaceArea runs. The old hits move
// to foundBefore, where ScanArea can take over pointers to the same objects, and the swap keeps
// the memory of both vectors in use.
void PoiScanAreaTable::SetLink(int index, int32_t id)
{
    if (PoiScanArea* area = At(index)) {
        area->mapId = id;
        area->queried = false;
        area->fixedRect = false;
        area->foundBefore.swap(area->found);
        area->found.clear();
        area->used = true;
    }
}

// The fixedRect flag keeps PlaceArea from replacing this rectangle with that of a link, and the id
// -1 keeps FindUsed from ever returning the area. Setting it again reopens the query even if the
// rectangle is unchanged.
void PoiScanAreaTable::SetFixedRect(int index, const GeoRect& rect)
{
    if (PoiScanArea* area = At(index)) {
        area->mapId = -1;
        area->rect = rect;
        area->fixedRect = true;
        area->queried = false;
        area->foundBefore.swap(area->found);
        area->found.clear();
        area->used = true;
    }
}

int PoiScanAreaTable::FindUsed(int32_t id) const
{
    if (id == -1)
        return -1;
    for (int i = 0; i < kCount; ++i)
        if (areas_[i].used && areas_[i].mapId == id)
            return i;
    return -1;
}

// Swapping instead of copying lets a link that changes its role keep its finished query, while the
// area it displaces lives on in the other slot. Nothing happens when no used area holds the id.
void PoiScanAreaTable::MoveInto(int index, int32_t id)
{
    const int from = FindUsed(id);
    if (from >= 0 && At(index) && from != index)
        std::swap(areas_[from], areas_[index]);
}

// The warner.

POIWarnerImpl::POIWarnerImpl(const six::IntfPtr<IComponentContext>& context, std::shared_ptr<IPoiWarnerCore> core)
    : BasicComp(context), core_(std::move(core)), workEvent_(plat::Event::Create(false, false))
{
    ListenerList::Create(warningsList);
    areas_.Clear();
    recentPois_.Clear();
    recentTmc_.Clear();
    DebugTrace("Constructor POIWarnerImpl\n");
    // Without an open NaviLib the constructor ends here: no ini file is read and no thread starts,
    // so positions handed in later are not processed.
    if (!IsNaviLibOpen(context))
        return;
    config_ = ReadPoiWarnerConfig(core_ ? core_->GetNaviLibIniPath() : std::wstring());
    // These members repeat configuration values so that they can be read without lock_, as
    // OnDrawMap does with the demo level. The setters have to update both places.
    processTmc_ = config_.processTmc;
    issueVoice_ = config_.issueVoiceWarnings;
    demoLevel_ = config_.demoLevel;
    lookAhead_ = config_.lookAheadSeconds;
    recentPois_.SetMode(!config_.simpleCache, RecentWarningIds::kDefaultDuration);
    recentTmc_.SetMode(false);
    // The thread comes last because Run may use everything set up above as soon as it starts.
    threadStarted_ = workEvent_ && thread_.Start(&POIWarnerImpl::ThreadMain, this);
}

// The order matters. Switching off first makes a running pass stop at its next test and gives the
// listeners an empty list; then both events are set and the thread is joined. The listener list is
// deleted after that, when no pass can notify through it any more.
POIWarnerImpl::~POIWarnerImpl()
{
    SetActive(false);
    if (threadStarted_) {
        workEvent_->Set();
        thread_.GetEvent()->Set();
        thread_.Join();
    }
    DebugTrace("Destructor POIWarnerImpl\n");
    ListenerList::Delete(warningsList);
}

uint32_t POIWarnerImpl::ThreadMain(void* self)
{
    static_cast<POIWarnerImpl*>(self)->Run();
    return 0;
}

void POIWarnerImpl::Run()
{
    // No time limit: the stop event is one of the two waited on, and it wins when both are set.
    plat::WaitObject* events[2] = {thread_.GetEvent(), workEvent_.get()};
    for (;;) {
        const uint32_t woken = plat::WaitForObjects(events, plat::kInfinite);
        // Whatever is not the work event ends the thread, so a failed wait leaves the loop too
        // instead of spinning in it.
        if (woken != plat::kWaitObject0 + 1)
            return;
        ProcessPosition();
    }
}

// The caller must hold lock_. Forgetting the recent ids means that POIs still in view count as new
// in the next pass. The two made lists are let go here, but a list already published lives on
// through its other holders.
void POIWarnerImpl::ResetMemories()
{
    facts_.clear();
    kept_ = KeptArea();
    made_ = MadeList();
    madeBefore_ = MadeList();
    for (int i = 0; i < PoiScanAreaTable::kCount; ++i)
        areas_.SwitchOff(i);
    recentPois_.Clear();
    recentTmc_.Clear();
}

// Translates chosen categories into type ranges with an exclusive end, which SetInterestingTypeIds
// then stores. Items of other kinds or with an invalid key are passed over. If nothing usable
// remains the list is empty, and the passes then query no POIs at all.
void POIWarnerImpl::SetInterestingTypes(const std::vector<ResultItemPtr>& categories)
{
    std::vector<int32_t> pairs;
    for (const ResultItemPtr& item : categories) {
        if (!item || (item->GetType() != kResultPoiCategory && item->GetType() != kResultPoiSubcategory))
            continue;
        const auto* category = dynamic_cast<const ResultItemKind13*>(AsResultItemImpl(item));
        if (!category)
            continue;
        const MapObjectKey& key = category->GetObjectKey();
        if (!key.IsValid())
            continue;
        if (key.types.empty()) {
            pairs.push_back(key.rangeLow);
            pairs.push_back(key.rangeHigh);
            continue;
        }
        // Runs of consecutive ids become one range each (the set is ordered).
        auto it = key.types.begin();
        // The types 5, 6, 7 and 9 become the pairs 5, 8 and 9, 10. Each end is one past the last
        // id of its run, and the final run is closed after the loop.
        int32_t first = *it, last = *it;
        for (++it; it != key.types.end(); ++it) {
            if (*it == last + 1) {
                last = *it;
                continue;
            }
            pairs.push_back(first);
            pairs.push_back(last + 1);
            first = last = *it;
        }
        pairs.push_back(first);
        pairs.push_back(last + 1);
    }
    SetInterestingTypeIds(pairs, true);
}

void POIWarnerImpl::SetInterestingTypeIds(const std::vector<int32_t>& ids, bool ranges)
{
    // Inactive meanwhile, so a running pass stops at its next test instead of finishing first.
    const bool wasActive = active_.exchange(false);
    {
        // Waits until a running pass has let go of the lock. The memories must go together with
        // the old ids, because scan areas already queried and the kept POIs answer for the former
        // types and would not be read again.
        MutexGuard guard(lock_);
        ResetMemories();
        config_.typeIds = ids;
        config_.typeRanges = ranges;
    }
    active_ = wasActive;
}

void POIWarnerImpl::SetInterestingTypeIds(const std::wstring& ids, bool ranges)
{
    SetInterestingTypeIds(ParsePoiWarnerIdList(ids), ranges);
}

// An empty set also turns traffic processing off, and a filled one turns it on, whatever
// SetProcessTMC chose before. Clearing the recent ids lets messages still in force count as new.
void POIWarnerImpl::SetInterestingTMCEventIds(const std::set<uint16_t>& codes)
{
    MutexGuard guard(lock_);
    config_.tmcEventIds = codes;
    config_.processTmc = !codes.empty();
    processTmc_ = config_.processTmc;
    recentTmc_.Clear();
}

void POIWarnerImpl::SetInterestingTMCEventIds(const std::wstring& codes)
{
    std::set<uint16_t> set;
    for (int32_t id : ParsePoiWarnerIdList(codes))
        set.insert(static_cast<uint16_t>(id));
    SetInterestingTMCEventIds(set);
}

// The flag changes before lock_ is taken, so a pass under way sees it at its next test and does
// not keep this call waiting until its end. The memories are reset in both directions, hence a
// restart begins without old hits. Switching off also publishes an empty list, which tells
// listeners to drop what they show.
void POIWarnerImpl::SetActive(bool active)
{
    active_ = active;
    {
        MutexGuard guard(lock_);
        ResetMemories();
    }
    if (active)
        return;
    PoiWarningsPtr empty(new (std::nothrow) PoiWarnings);
    if (!empty)
        return;
    // NotifyWarnings tests active_ under this same lock. A pass that finishes late is therefore
    // either notified before the empty list or not at all, and the empty list stays last. Both
    // places take notifyLock_ before warningsLock_; keep that order.
    MutexGuard notify(notifyLock_);
    {
        MutexGuard guard(warningsLock_);
        current_ = empty;
        hasWarnings_ = false;
    }
    NotifyListeners(warningsList, empty);
}

void POIWarnerImpl::SetProcessTMC(bool process)
{
    MutexGuard guard(lock_);
    config_.processTmc = process;
    processTmc_ = process;
    recentTmc_.Clear();
}

void POIWarnerImpl::SetIssueVoiceWarnings(bool issue)
{
    MutexGuard guard(lock_);
    config_.issueVoiceWarnings = issue;
    issueVoice_ = issue;
}

void POIWarnerImpl::SetDemoMode(bool demo)
{
    MutexGuard guard(lock_);
    config_.demoLevel = demo ? config_.demoModeLevel : 0;
    demoLevel_ = config_.demoLevel;
}

// Zero or less gives 10 seconds here, while the reading of the ini file falls back to 18.
void POIWarnerImpl::SetLookAheadSeconds(float seconds)
{
    MutexGuard guard(lock_);
    config_.lookAheadSeconds = seconds <= 0.0f ? 10.0f : seconds;
    lookAhead_ = config_.lookAheadSeconds;
}

void POIWarnerImpl::SetMapControl(std::shared_ptr<IMapControl> control)
{
    MutexGuard guard(lock_);
    mapControl_ = std::move(control);
    hasMapControl_ = static_cast<bool>(mapControl_);
}

POIWarnerConfig POIWarnerImpl::GetConfig()
{
    MutexGuard guard(lock_);
    return config_;
}

PoiScanAreaTable POIWarnerImpl::GetScanAreas()
{
    MutexGuard guard(lock_);
    return areas_;
}

// A negative margin becomes 0. What was kept so far is thrown away, since it was read with the
// former margin; the next pass that needs it reads again.
void POIWarnerImpl::KeepPoisBetweenPasses(bool keep, float marginMetres)
{
    MutexGuard guard(lock_);
    keepPois_ = keep;
    keptMargin_ = std::max(marginMetres, 0.0f);
    kept_ = KeptArea();
}

uint32_t POIWarnerImpl::KeptAreaReads()
{
    MutexGuard guard(lock_);
    return keptReads_;
}

PoiWarningsPtr POIWarnerImpl::GetCurrentWarnings()
{
    MutexGuard guard(warningsLock_);
    return current_;
}

// Never takes lock_, so the caller does not wait for a pass to finish. The position is stored
// before the event is set; the other way round the worker could wake and process the former one.
void POIWarnerImpl::OnPosition(const PositionInfo* position)
{
    if (!active_ || !position)
        return;
    {
        MutexGuard guard(positionLock_);
        latest_ = *position;
    }
    workEvent_->Set();
}

// A changed route makes the three route links meaningless. Their areas stay off until OnAdvice
// names new links.
void POIWarnerImpl::OnRoute()
{
    if (!active_)
        return;
    MutexGuard guard(lock_);
    if (!config_.useRouteInfo)
        return;
    areas_.SwitchOff(PoiScanAreaTable::kCurrent);
    areas_.SwitchOff(PoiScanAreaTable::kPrevious);
    areas_.SwitchOff(PoiScanAreaTable::kNext);
}

// Takes the current, next and previous link from the sequence and gives each its scan area. It
// steps through a clone because it has to go forward and back. An empty or finished sequence
// switches the three areas off, and a single missing neighbour, marked by the id -1, switches off
// just its own.
void POIWarnerImpl::OnAdvice(const RouteItemSequencePtr& links)
{
    if (!active_)
        return;
    MutexGuard guard(lock_);
    if (!config_.useRouteInfo)
        return;
    RouteItemSequencePtr it = links ? links->Clone() : RouteItemSequencePtr();
    if (!it || !it->IsValid()) {
        areas_.SwitchOff(PoiScanAreaTable::kCurrent);
        areas_.SwitchOff(PoiScanAreaTable::kPrevious);
        areas_.SwitchOff(PoiScanAreaTable::kNext);
        return;
    }
    const int32_t current = static_cast<int32_t>(it->Current().linkId);
    const bool hasNext = it->Next();
    const int32_t next = hasNext ? static_cast<int32_t>(it->Current().linkId) : -1;
    // Back over the current link to the one before; a step on past the end that did not move
    // needs one step less.
    if (hasNext || !it->IsValid())
        it->Prev();
    const int32_t previous = it->Prev() ? static_cast<int32_t>(it->Current().linkId) : -1;

    const bool known[3] = {areas_.FindUsed(current) >= 0, areas_.FindUsed(next) >= 0, areas_.FindUsed(previous) >= 0};
    // Driving on from links A, B, C to B, C, D, with B and then C as the current link: C is
    // swapped into the current slot, B into the previous one, and both keep their POIs. D is
    // unknown, so the loop below sets it in the next slot over what was left there, and one new
    // query is enough.
    areas_.MoveInto(PoiScanAreaTable::kCurrent, current);
    areas_.MoveInto(PoiScanAreaTable::kPrevious, previous);
    areas_.MoveInto(PoiScanAreaTable::kNext, next);

    six::IntfPtr<IRetrievalEngine> engine;
    if (IsNaviLibOpen(GetContext()))
        GetContext()->GetRetrievalEngine(engine);
    if (!engine)
        return;
    const struct {
        int index;
        int32_t id;
        bool known;
    } moves[3] = {{PoiScanAreaTable::kCurrent, current, known[0]},
                  {PoiScanAreaTable::kNext, next, known[1]},
                  {PoiScanAreaTable::kPrevious, previous, known[2]}};
    for (const auto& move : moves) {
        if (move.id == -1)
            areas_.SwitchOff(move.index);
        else if (!move.known)
            areas_.SetLink(move.index, move.id);
    }
}

// Zero means that the width is unknown: no link, no engine or an object without points. PlaceArea
// then adds no margin to the link's rectangle. The conversion to degrees is made at the link's
// first point and holds for its surroundings only. Reads the configuration, so lock_ must be held.
float POIWarnerImpl::LinkScanWidth(int32_t link, bool inDegrees)
{
    if (link == -1 || !IsNaviLibOpen(GetContext()))
        return 0.0f;
    six::IntfPtr<IRetrievalEngine> engine;
    GetContext()->GetRetrievalEngine(engine);
    if (!engine)
        return 0.0f;
    MapObjectPtr object;
    engine->GetObject(object, link);
    if (!object || object->GetPointCount() <= 0)
        return 0.0f;
    // The map data here carries no attribute records that tell town links from others, so
    // every link gets the out-of-town width.
    const float metres = config_.scanWidthOutTown;
    if (!inDegrees)
        return metres;
    GeoPoint first;
    object->GetPoint(first, 0);
    return static_cast<float>(metres * DegreesPerMetre(first));
}

// A link that already has an area, for instance as a route link, is not scanned a second time; the
// matched area is switched off instead. If the matched area itself holds the link, it is left
// alone with its finished query.
void POIWarnerImpl::UpdateMatchedArea(int32_t link)
{
    const int holder = areas_.FindUsed(link);
    if (link == -1 || (holder >= 0 && holder != PoiScanAreaTable::kMatched))
        areas_.SwitchOff(PoiScanAreaTable::kMatched);
    else if (holder < 0)
        areas_.SetLink(PoiScanAreaTable::kMatched, link);
}

// Lays a rectangle as wide as the link's scan width ahead of the vehicle and uses the upright box
// around its turned corners as the area. ProcessPosition must have set lastProcessed_ to the
// current position before, because the scale is taken there. If the matched area has been queried
// and encloses the box, the speed area adds nothing and is switched off.
void POIWarnerImpl::UpdateSpeedArea(const PositionInfo& position, float linkWidth)
{
    const float p = linkWidth;
    const float h = p / 2.0f;
    // The speed is in kilometres per hour, so 3.6 turns it into metres per second: at 90 with 18
    // seconds the rectangle reaches 25 times 18, or 450 metres, expressed in degrees. It is never
    // shorter than the link width.
    const double f = DegreesPerMetre(lastProcessed_) * config_.lookAheadSeconds / 3.6;
    float length = static_cast<float>(position.matchedSpeed * f);
    if (length < p)
        length = p;
    const float course = static_cast<float>(position.matchedCourse);
    const GeoPoint at = position.matchedPosition;
    // Local frame with the vehicle at the origin and y pointing ahead; Rotate then turns it to the
    // course before the position is added.
    const GeoPoint local[4] = {{-h, 0.0f}, {h, 0.0f}, {h, length}, {-h, length}};
    GeoPoint corners[4];
    // Starts inside out, so that the first corner sets all four edges.
    GeoRect rect{1e9f, 1e9f, -1e9f, -1e9f};
    for (int i = 0; i < 4; ++i) {
        const GeoPoint r = Rotate(local[i].x, local[i].y, course);
        corners[i] = GeoPoint{r.x + at.x, r.y + at.y};
        rect.x1 = std::min(rect.x1, corners[i].x);
        rect.y1 = std::min(rect.y1, corners[i].y);
        rect.x2 = std::max(rect.x2, corners[i].x);
        rect.y2 = std::max(rect.y2, corners[i].y);
    }
    if (config_.demoLevel > 0) {
        std::copy(std::begin(corners), std::end(corners), demoCorners_);
        // The two demo lines show the edges of the heading window, in whole degrees to the left
        // and right of the course.
        const float d = std::trunc(config_.courseDifference);
        const GeoPoint left = Rotate(0.0f, length, course - d);
        const GeoPoint right = Rotate(0.0f, length, course + d);
        demoLines_[0] = GeoPoint{left.x + at.x, left.y + at.y};
        demoLines_[1] = GeoPoint{right.x + at.x, right.y + at.y};
    }
    // A matched area set to a new link holds its old rectangle until it is queried.
    const PoiScanArea* matched = areas_.At(PoiScanAreaTable::kMatched);
    if (matched->used && matched->queried && matched->rect.x1 <= rect.x1 && matched->rect.y1 <= rect.y1 &&
        matched->rect.x2 >= rect.x2 && matched->rect.y2 >= rect.y2)
        areas_.SwitchOff(PoiScanAreaTable::kSpeed);
    else
        areas_.SetFixedRect(PoiScanAreaTable::kSpeed, rect);
}

// Route areas are of use during guidance only. A missing core counts as no guidance.
void POIWarnerImpl::CheckRoute()
{
    if (core_ && core_->IsGuidanceActive())
        return;
    areas_.SwitchOff(PoiScanAreaTable::kCurrent);
    areas_.SwitchOff(PoiScanAreaTable::kPrevious);
    areas_.SwitchOff(PoiScanAreaTable::kNext);
}

// Gives pairs of first type and exclusive end. With ranges on, the ids 610, 615, 700 give 610 to
// 615 and, as the last one has no partner, 700 to 701. With ranges off the same ids give three
// ranges of one type each.
std::vector<std::pair<int32_t, int32_t>> POIWarnerImpl::TypeRanges() const
{
    std::vector<std::pair<int32_t, int32_t>> ranges;
    const std::vector<int32_t>& ids = config_.typeIds;
    if (config_.typeRanges) {
        for (size_t i = 0; i < ids.size(); i += 2)
            ranges.emplace_back(ids[i], i + 1 < ids.size() ? ids[i + 1] : ids[i] + 1);
    } else {
        for (int32_t id : ids)
            ranges.emplace_back(id, id + 1);
    }
    return ranges;
}

// Gives a link area its rectangle from the link's bounding box; areas already queried or fixed are
// left as they are. When the link cannot be fetched, no box is filled in and no margin is added.
void POIWarnerImpl::PlaceArea(PoiScanArea& area, float margin, IRetrievalEngine* engine)
{
    if (!area.used || area.queried || area.fixedRect)
        return;
    GeoRect rect;
    MapObjectPtr link;
    if (engine)
        engine->GetObject(link, area.mapId);
    if (link)
        link->GetBoundingRect(rect);
    // A side narrower than the margin is widened twice, so that a link running straight along an
    // axis does not leave a thin strip. With margin 2, a side from 10 to 11 becomes 6 to 15, while
    // one from 10 to 13 becomes 8 to 15.
    if (margin > 0.0f && !IsZeroRect(rect)) {
        if (std::fabs(rect.x2 - rect.x1) < margin) {
            rect.x1 -= margin;
            rect.x2 += margin;
        }
        if (std::fabs(rect.y2 - rect.y1) < margin) {
            rect.y1 -= margin;
            rect.y2 += margin;
        }
        rect.x1 -= margin;
        rect.y1 -= margin;
        rect.x2 += margin;
        rect.y2 += margin;
        Normalise(rect);
    }
    area.rect = rect;
}

// Reads the POIs of a larger rectangle once, so that the scan areas of this and later passes can
// be answered from memory while they stay inside it. What is kept serves as long as the engine is
// the same, the probe object says its map is still current and the needed rectangle fits.
// Otherwise it is read again with the margin added on each side.
void POIWarnerImpl::KeepAreaAround(const IntRect& needed, IRetrievalEngine& engine, int32_t link)
{
    if (kept_.valid && kept_.engine == &engine && kept_.probe && kept_.probe->IsCurrent() &&
        Contains(kept_.rect, needed))
        return;
    // Dropped before anything else, so each early return below leaves the area invalid and
    // ScanArea queries the map itself.
    kept_ = KeptArea();
    engine.GetObject(kept_.probe, link);
    if (!kept_.probe)
        return; // nothing tells when the map changes: every area queries it
    // The edges are in millionths of a degree; dividing their sum by 2e6 gives the middle in
    // degrees, for example 8000000 and 8200000 give 8.1.
    const GeoPoint centre{static_cast<float>((needed.left + needed.right) / 2e6),
                          static_cast<float>((needed.bottom + needed.top) / 2e6)};
    const int32_t grow = static_cast<int32_t>(std::lround(keptMargin_ * DegreesPerMetre(centre) * 1e6));
    // Adds in 64 bits and clamps, because a large margin could carry an edge past the 32-bit
    // range.
    const auto add = [](int32_t v, int32_t d) {
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t{v} + d, INT32_MIN, INT32_MAX));
    };
    const IntRect rect{add(needed.left, -grow), add(needed.bottom, -grow), add(needed.right, grow),
                       add(needed.top, grow)};
    const GeoRect query = GeoRect::FromMicroDegrees(rect);
    // The rectangle the queries test, which the areas within it must stay within.
    kept_.rect = DegreesToMicroDegrees(query);
    ++keptReads_;
    const std::vector<std::pair<int32_t, int32_t>> ranges = TypeRanges();
    for (uint32_t r = 0; r < ranges.size(); ++r) {
        if (ranges[r].first >= ranges[r].second)
            continue;
        ObjectIteratorPtr objects;
        engine.QueryObjects(objects, query, ranges[r].first, ranges[r].second);
        for (; objects && objects->IsValid(); objects->Next()) {
            MapObjectPtr object;
            objects->GetCurrent(object);
            if (!object)
                continue;
            // An object that is no record of this map (an overmap's) keeps the rectangle its
            // query tested to itself: the areas query the map as before.
            if (object->GetPointCount() > 0 && !object->GetShapeRecord().points) {
                kept_ = KeptArea();
                return;
            }
            // The number of the type range is stored too, so that ScanArea can list the POIs in
            // the same order as separate queries would. A POI that falls into two ranges is kept
            // twice for the same reason.
            kept_.pois.push_back({object, object->GetShapeRecord().rect, r});
        }
    }
    kept_.engine = &engine;
    // The conversion to degrees and back may shift the edges, so the rectangle is compared with
    // the needed one once more before it is declared valid.
    kept_.valid = Contains(kept_.rect, needed);
}

// Fills the area's POIs once, until SetLink or SetFixedRect opens it again; that is why a link
// that stays the same costs one query over many passes. The area counts as queried even when there
// is no engine or no rectangle, and then has no POIs.
void POIWarnerImpl::ScanArea(PoiScanArea& area, IRetrievalEngine* engine)
{
    if (!area.used || area.queried)
        return;
    area.found.clear();
    area.queried = true;
    Normalise(area.rect);
    if (!engine || IsZeroRect(area.rect)) {
        area.foundBefore.clear();
        return;
    }
    const std::vector<std::pair<int32_t, int32_t>> ranges = TypeRanges();
    const IntRect micro = DegreesToMicroDegrees(area.rect);
    if (keepPois_ && kept_.valid && kept_.engine == engine && Contains(kept_.rect, micro)) {
        // What the queries below would give: the kept POIs meeting the rectangle, range by range.
        std::vector<MapObjectPtr>& before = area.foundBefore;
        for (uint32_t r = 0; r < ranges.size(); ++r) {
            for (const KeptPoi& poi : kept_.pois) {
                if (poi.range != r || !RectOverlaps(poi.rect, micro))
                    continue;
                // Position k is the next place to fill. If the former scan had the same object
                // there, its pointer is moved over instead of copied. As k grows with each push, a
                // place in the former list is taken once at most, so a moved-out pointer is not
                // used again.
                const size_t k = area.found.size();
                if (k < before.size() && before[k].Get() == poi.object.Get())
                    area.found.push_back(std::move(before[k]));
                else
                    area.found.push_back(poi.object);
            }
        }
        before.clear();
        return;
    }
    area.foundBefore.clear();
    for (const auto& [first, end] : ranges) {
        if (first >= end)
            continue; // the engine would take it as every type
        ObjectIteratorPtr objects;
        engine->QueryObjects(objects, area.rect, first, end);
        for (; objects && objects->IsValid(); objects->Next()) {
            MapObjectPtr object;
            objects->GetCurrent(object);
            if (object)
                area.found.push_back(object);
        }
    }
}

// Warning elements.

// What the elements of one POI are made from, for all its distances: its address element is
// looked up once.
class PoiWarningElement::Source {
public:
    // undescribed: the POI has no description; otherwise its text is the element's value 7.
    Source(MapObjectPtr object, six::IntfPtr<IComponentContext> context, std::wstring infoText, bool undescribed)
        : object_(std::move(object)), context_(std::move(context)), infoText_(std::move(infoText)),
          undescribed_(undescribed)
    {}
    const std::wstring& InfoText() const { return infoText_; }
    // Without its distance; empty when it cannot be made.
    six::RefCntPtr<ResultItemKind15> Element();

private:
    const MapObjectPtr object_;
    const six::IntfPtr<IComponentContext> context_;
    const std::wstring infoText_;
    const bool undescribed_;
    // Several makers, one per distance, share this source and may ask from different threads.
    std::mutex lock_;
    bool made_ = false;
    six::RefCntPtr<ResultItemKind15> element_;
};

// Looks up the address and builds the element on the first request, on the thread of whoever reads
// it. Callers get the shared element and must clone it before changing it, as Maker::Get does.
six::RefCntPtr<ResultItemKind15> PoiWarningElement::Source::Element()
{
    std::lock_guard guard(lock_);
    if (made_)
        return element_;
    // Set before the tests, so a failed attempt is final: later calls return the empty element
    // without another lookup.
    made_ = true;
    // The map the POI was found on may have closed since.
    if (!IsNaviLibOpen(context_) || !object_->IsCurrent())
        return element_;
    six::RefCntPtr<StreetIndexEngine> index;
    context_->GetStreetIndex(index);
    if (!index)
        return element_;
    const std::wstring name = object_->GetName();
    StreetElementPtr address = index->GetStreetOfObject(static_cast<uint32_t>(object_->GetObjectId()), name, -1, -1);
    if (!address)
        return element_;
    six::RefCntPtr<ResultItemKind15> poi(new (std::nothrow) ResultItemKind15());
    if (!poi)
        return element_;
    poi->SetFilter(context_);
    poi->SetPoiObject(address);
    poi->SetPoiType(object_->GetTypeCode());
    // The element stands where the POI is, for the map and the demo drawing, and carries the
    // POI's own text: the address may be keyed by a neighbour of the same name.
    poi->SetMapObjectWithPosition(object_);
    if (undescribed_)
        poi->Values().Remove(ResultAttributeExtended);
    else
        poi->Values().SetText(ResultAttributeExtended, infoText_);
    if (poi->Name().empty())
        poi->SetName(name.c_str());
    poi->GetPayload(); // reads what it reads on first use once, not in every copy
    element_ = poi;
    return element_;
}

// One element of a POI at a distance.
class PoiWarningElement::Maker {
public:
    Maker(six::RefCntPtr<Source> source, int32_t metres) : source_(std::move(source)), metres_(metres) {}
    // A maker given a finished item has no source and counts as made from the start.
    explicit Maker(const ResultItemPtr& item) : item_(item) { made_ = true; }
    const six::RefCntPtr<Source>& GetSource() const { return source_; }
    ResultItemPtr Get()
    {
        // The acquire here pairs with the release below: whoever sees made_ set also sees item_
        // completely written and needs no lock. The second test under the lock keeps two readers
        // from both making the item. A failure sets made_ as well, and the item then stays empty.
        if (made_.load(std::memory_order_acquire))
            return item_;
        std::lock_guard guard(lock_);
        if (!made_.load(std::memory_order_relaxed)) {
            if (six::RefCntPtr<ResultItemKind15> element =
                    source_ ? source_->Element() : six::RefCntPtr<ResultItemKind15>())
                if (six::RefCntPtr<ResultItemImpl> poi = element->Clone()) {
                    poi->Values().SetNumber(kValuePoiValue, metres_);
                    item_ = MakeResultItemPtr(poi);
                }
            made_.store(true, std::memory_order_release);
        }
        return item_;
    }

private:
    const six::RefCntPtr<Source> source_;
    const int32_t metres_ = 0;
    std::mutex lock_;
    std::atomic<bool> made_{false};
    ResultItemPtr item_; // written once, before made_
};

PoiWarningElement::PoiWarningElement(const ResultItemPtr& item)
{
    if (item)
        maker_ = six::RefCntPtr<Maker>(new (std::nothrow) Maker(item));
}

ResultItemPtr PoiWarningElement::Get() const
{
    return maker_ ? maker_->Get() : ResultItemPtr();
}

// With a source the text is at hand and no address lookup is needed. An element built from a
// finished item has to read it from the payload instead.
std::wstring PoiWarningElement::InfoText() const
{
    if (!maker_)
        return {};
    if (const six::RefCntPtr<Source>& source = maker_->GetSource())
        return source->InfoText();
    std::wstring text;
    if (const ResultItemPtr item = maker_->Get())
        if (six::IntfPtr<IResultValues> values = item->GetPayload())
            values->GetText(ResultAttributeExtended, text);
    return text;
}

// Returns the remembered facts unless their details were read while NaviLib was in the other
// state, open or closed; then they are built again.
POIWarnerImpl::PoiFacts& POIWarnerImpl::FactsOf(const MapObjectPtr& object, PoiFacts& facts)
{
    if (facts.read && (!facts.detailed || facts.resolved == IsNaviLibOpen(GetContext())))
        return facts;
    // The pass mark survives the rebuilding. ProcessPosition has just set it, and without it the
    // POI could be evaluated again in the next area and its facts would be erased at the end of
    // the pass.
    const uint64_t pass = facts.pass;
    facts = PoiFacts();
    facts.pass = pass;
    facts.read = true;
    object->GetPoints(facts.points);
    return facts;
}

// Reads facing and address source once per set of facts. EvaluatePoi calls it after the heading
// and distance tests, so POIs that fail those never cost the reading of a description.
void POIWarnerImpl::ReadDetails(const MapObjectPtr& object, PoiFacts& facts)
{
    if (facts.detailed)
        return;
    facts.detailed = true;
    PoiDescriptionPtr description;
    object->GetPoiDescription(description);
    std::wstring text;
    if (description) {
        description->GetText(text);
        // Nothing but the exact value 1 opens both directions. A missing angle leaves the field as
        // the fresh facts have it, while a text that is not a number is read as 0.
        facts.bothWays = FindSectionValue(text, L"POIWarner", L"Direction", L"", L'~') == L"1";
        const std::wstring value = FindSectionValue(text, L"POIWarner", L"Angle", L"", L'~');
        if (!value.empty())
            facts.angle = static_cast<float>(std::wcstod(value.c_str(), nullptr));
    }
    if (IsNaviLibOpen(GetContext())) {
        facts.resolved = true;
        six::RefCntPtr<StreetIndexEngine> index;
        GetContext()->GetStreetIndex(index);
        // The street index gives every id it takes an address; the element is made from it
        // when a reader first asks.
        const auto id = static_cast<uint32_t>(object->GetObjectId());
        if (index && id != 0 && id != 0xFFFFFFFFu)
            facts.element = six::RefCntPtr<PoiWarningElement::Source>(new (std::nothrow) PoiWarningElement::Source(
                object, GetContext(), description ? std::move(text) : std::wstring(), description.IsEmpty()));
    }
}

// Tests a POI from cheap to costly: heading, distance, then facing and address. A false result may
// leave the candidate partly filled; that is harmless because the caller does not count the slot
// and offers it to the next POI.
bool POIWarnerImpl::EvaluatePoi(const MapObjectPtr& object, PoiFacts& entry, const PositionInfo& position,
                                const GeoFromPoint& from, float linkWidthMetres, PoiWarning& candidate)
{
    if (!object || object->GetObjectId() == -1 || object->GetPointCount() <= 0)
        return false;
    // The candidate may be a warning of an earlier pass, filled anew.
    candidate.isTmc = false;
    candidate.tmcRect = GeoRect();
    candidate.text.clear();
    candidate.tmcId = 0;
    PoiFacts& facts = FactsOf(object, entry);
    if (facts.points.empty())
        return false;
    // The value -1 stands for no distance yet. The distance test uses the nearest point, while the
    // bearing is taken to the first one.
    double nearest = -1.0;
    double first = 0.0;
    for (const GeoPoint& p : facts.points) {
        const double d = from.Distance(p.x, p.y);
        if (&p == &facts.points.front())
            first = d;
        if (nearest < 0.0 || std::fabs(d) < nearest)
            nearest = std::fabs(d);
    }
    const float bearing = static_cast<float>(from.Bearing(facts.points.front(), first));
    const float course = static_cast<float>(position.matchedCourse);
    if (!PoiWarnerHeadingAccepts(course, config_.courseDifference, bearing))
        return false;
    // Without a configured distance the limit is the way covered in the look-ahead time: 72 km/h
    // over 18 seconds is 360 metres. At 5 km/h that would be 25 metres, and a link width of 50
    // takes its place.
    const float limit =
        config_.warningDistance > 0.0f
            ? config_.warningDistance
            : std::max(static_cast<float>(static_cast<float>(position.matchedSpeed) * config_.lookAheadSeconds / 3.6),
                       linkWidthMetres);
    if (!(nearest < limit))
        return false;
    // Its facing and address only for a POI ahead within the distance.
    ReadDetails(object, facts);
    if (!PoiWarnerDirectionAccepts(course, facts.angle, facts.bothWays, config_.directionMarginCos))
        return false;
    if (facts.resolved) {
        // No street index or no address: no warning.
        if (!facts.element)
            return false;
        // Whole metres, rounded down, decide whether an element can be used again. The last two
        // are remembered: with distances 120, 119 and 120 the third pass swaps the first element
        // back in instead of making another.
        const int32_t metres = static_cast<int32_t>(nearest);
        if (facts.warnedBeforeMetres == metres && facts.warnedMetres != metres) {
            std::swap(facts.warned, facts.warnedBefore);
            std::swap(facts.warnedMetres, facts.warnedBeforeMetres);
        } else if (facts.warnedMetres != metres) {
            six::RefCntPtr<PoiWarningElement::Maker> maker(new (std::nothrow)
                                                               PoiWarningElement::Maker(facts.element, metres));
            if (!maker)
                return false;
            facts.warnedBefore = facts.warned;
            facts.warnedBeforeMetres = facts.warnedMetres;
            facts.warned = PoiWarningElement(std::move(maker));
            facts.warnedMetres = metres;
        }
        // A copy of the pointer is a new holder: the same element stays as it is.
        if (!candidate.resultItem.IsSameAs(facts.warned))
            candidate.resultItem = facts.warned;
    } else {
        // The facts were read while NaviLib was closed, so no address could be looked up; the
        // warning goes out with distance and position alone.
        candidate.resultItem.Reset();
    }
    candidate.distance = static_cast<float>(nearest);
    candidate.position = facts.points.back();
    return true;
}

// Appends the traffic messages whose rectangle holds the vehicle. False means that the warner was
// switched off meanwhile and the pass must end; with traffic processing off or no manager the
// answer is true and the list stays as it is.
bool POIWarnerImpl::EvaluateTmc(const PoiScanArea& area, const PositionInfo& position,
                                const std::shared_ptr<ITmcManager>& tmc, std::vector<PoiWarning>& list, bool& tmcNew)
{
    if (!config_.processTmc || !tmc)
        return true;
    std::unique_ptr<ITmcMessageIterator> messages = tmc->GetMessagesInRect(area.rect, config_.tmcEventIds);
    const GeoPoint at = position.matchedPosition;
    for (; messages && messages->HasCurrent(); messages->Next()) {
        if (!active_)
            return false;
        TmcMessageInfoPtr message = messages->Current();
        if (!message)
            continue;
        const GeoRect& r = message->rect;
        // The lower edges belong to the rectangle and the upper ones do not, so a position on the
        // border of two adjoining messages falls into one of them.
        if (!(r.x1 <= at.x && at.x < r.x2 && r.y1 <= at.y && at.y < r.y2))
            continue;
        // A message met by two areas is one warning.
        bool listed = false;
        for (const PoiWarning& w : list)
            listed = listed || (w.isTmc && w.tmcId == message->messageId);
        if (listed)
            continue;
        PoiWarning& warning = list.emplace_back();
        warning.isTmc = true;
        warning.tmcId = message->messageId;
        warning.tmcRect = r;
        warning.text = message->GetText();
        // This memory runs untimed and holds four ids. A message still in force is thus listed in
        // each pass that meets it but marked new just the first time, until four others have
        // displaced it.
        if (!recentTmc_.IsKnown(message->messageId)) {
            recentTmc_.Add(message->messageId);
            tmcNew = true;
        }
    }
    return true;
}

// Makes one pass on the worker thread. The position is copied under its own lock, then the state
// lock is held until the list is complete, and the notification follows after its release. The
// early returns publish nothing, so the list handed out last stays the current one.
void POIWarnerImpl::ProcessPosition()
{
    PositionInfo position;
    {
        MutexGuard guard(positionLock_);
        position = latest_;
    }
    PoiWarningsPtr list;
    bool poiNew = false;
    bool tmcNew = false;
    {
        MutexGuard guard(lock_);
        const int32_t link = MatchedLink(position);
        // Off the road network or standing still there is no direction of travel to judge by. The
        // matched and speed areas are dropped and will be set anew once the vehicle moves; the
        // route areas stay.
        if (link == -1 || position.matchedSpeed < 1) {
            areas_.SwitchOff(PoiScanAreaTable::kMatched);
            areas_.SwitchOff(PoiScanAreaTable::kSpeed);
            return;
        }
        const GeoPoint at = position.matchedPosition;
        // An unchanged position would give the same result, so the pass ends here.
        if (at.x == lastProcessed_.x && at.y == lastProcessed_.y)
            return;
        lastProcessed_ = at;
        const float widthDegrees = LinkScanWidth(link, true);
        const float widthMetres = LinkScanWidth(link, false);
        if (config_.useMatchedRectangle)
            UpdateMatchedArea(link);
        if (config_.useSpeedRectangle)
            UpdateSpeedArea(position, widthDegrees);
        if (config_.useRouteInfo)
            CheckRoute();

        MadeList& made = NextMadeList();
        list = made.list;
        six::IntfPtr<IRetrievalEngine> engine;
        if (IsNaviLibOpen(GetContext()))
            GetContext()->GetRetrievalEngine(engine);
        if (!list || !engine)
            return;
        const float margin = widthDegrees / 2.0f;
        std::shared_ptr<ITmcManager> tmc;
        if (config_.processTmc && core_)
            tmc = core_->GetTmcManager();
        ++pass_;
        // In the order they are listed. The block's warnings of two passes ago are filled
        // anew in place: a POI in the same place keeps its element without another copy.
        std::vector<PoiWarning>& found = *made.block;
        const GeoFromPoint from(position.matchedPosition); // the distances and bearings of the POIs
        // The first count places of found hold accepted warnings, and the place after them is the
        // one being tried. Whatever lies beyond is left from an earlier pass.
        size_t count = 0;
        size_t met = 0; // facts marked by this pass
        IntRect needed;
        bool any = false;
        // First round: places the areas and joins the rectangles of those still to be queried.
        // They must be known together before KeepAreaAround runs, so that one reading can serve
        // them all.
        for (int i = 0; i < PoiScanAreaTable::kCount; ++i) {
            PoiScanArea& area = *areas_.At(i);
            PlaceArea(area, margin, engine.Get());
            if (!area.used || area.queried)
                continue;
            Normalise(area.rect);
            if (IsZeroRect(area.rect))
                continue;
            const IntRect micro = DegreesToMicroDegrees(area.rect);
            needed = any ? IntRect{std::min(needed.left, micro.left), std::min(needed.bottom, micro.bottom),
                                   std::max(needed.right, micro.right), std::max(needed.top, micro.top)}
                         : micro;
            any = true;
        }
        if (keepPois_ && any)
            KeepAreaAround(needed, *engine, link);
        for (int i = 0; i < PoiScanAreaTable::kCount; ++i) {
            // Leaving here discards the half-made list. SetActive and SetInterestingTypeIds wait
            // for the lock and rely on this test to get it soon.
            if (!active_)
                return;
            PoiScanArea& area = *areas_.At(i);
            if (!area.used)
                continue;
            ScanArea(area, engine.Get());
            found.reserve(count + area.found.size());
            for (const MapObjectPtr& object : area.found) {
                if (!active_)
                    return;
                const int32_t id = object->GetObjectId();
                // Facts are kept by object id across passes. The pass mark also makes sure that a
                // POI lying in two areas is evaluated and listed once.
                PoiFacts& facts = facts_[id];
                if (facts.pass == pass_)
                    continue; // met in an area before
                facts.pass = pass_;
                ++met;
                if (count == found.size())
                    found.emplace_back();
                if (!EvaluatePoi(object, facts, position, from, widthMetres, found[count]))
                    continue;
                // An id still remembered is listed again but does not make the list new, so the
                // announcement is not repeated with each position.
                if (!recentPois_.IsKnown(id)) {
                    recentPois_.Add(id);
                    poiNew = true;
                }
                ++count;
            }
            // Traffic messages are asked for in each pass, also for areas whose POIs come from an
            // earlier query.
            if (config_.processTmc && tmc) {
                found.resize(count); // the traffic warnings follow the listed ones
                if (!EvaluateTmc(area, position, tmc, found, tmcNew))
                    return;
                count = found.size();
            }
        }
        // Cuts off the place tried last without success and the leftovers of the earlier pass.
        found.resize(count);
        // What this pass did not meet is read anew when it comes back into view.
        if (met != facts_.size()) {
            for (auto it = facts_.begin(); it != facts_.end();)
                it = it->second.pass == pass_ ? std::next(it) : facts_.erase(it);
        }
        // One block holds the list's warnings, each pointer sharing its count: a pass makes
        // and the list's end frees one allocation, not one per warning. The pointers of two
        // passes ago still point at their places unless the block's warnings moved.
        std::vector<PoiWarningPtr>& pointers = list->warnings;
        if (!pointers.empty() && (found.empty() || pointers.front().Get() != found.data()))
            pointers.clear();
        if (pointers.size() > found.size())
            pointers.resize(found.size());
        pointers.reserve(found.size());
        for (size_t i = pointers.size(); i < found.size(); ++i)
            pointers.push_back(PoiWarningPtr(made.block, &found[i]));
    }
    NotifyWarnings(list, poiNew, tmcNew);
}

// Two lists take turns: the one made last is normally still published, so the pass fills the one
// made before it. An empty list pointer on return means that memory ran out, and the caller ends
// the pass.
POIWarnerImpl::MadeList& POIWarnerImpl::NextMadeList()
{
    made_.swap(madeBefore_);
    MadeList& made = made_;
    // Only this warner holds what it made two passes ago once the list has been replaced and
    // no listener kept it: filled anew, it needs no new memory.
    const bool listFree = made.list && made.list.UseCount() == 1;
    if (listFree)
        made.list->isNew = made.list->hasWarnings = false;
    else
        made.list = PoiWarningsPtr(new (std::nothrow) PoiWarnings);
    // The block is free when nothing but the list above points into it. Its warnings stay for
    // the pass to fill in place, and the list's pointers to them stay where they still point.
    const size_t pointers = listFree ? made.list->warnings.size() : 0;
    // With a reusable list of three warnings the count must be four: the block's own holder and
    // the three pointers. A higher number shows that somebody still keeps a single warning, and a
    // new block is needed so that it does not change under its reader.
    if (!(made.block && static_cast<size_t>(made.block.UseCount()) == 1 + pointers)) {
        if (made.list)
            made.list->warnings.clear();
        made.block = six::RefCntPtr<std::vector<PoiWarning>>(new (std::nothrow) std::vector<PoiWarning>);
    }
    if (!made.block)
        made.list.Reset();
    return made;
}

// Completes and publishes the list of a pass. The caller must have released lock_. The current
// list is replaced before the listeners run, so one that asks for the current warnings finds this
// list or a later one, and warningsLock_ is free again by then.
void POIWarnerImpl::NotifyWarnings(const PoiWarningsPtr& list, bool poiNew, bool tmcNew)
{
    // Outside the state lock: positions and drawing go on while listeners run and the
    // announcement is queued.
    MutexGuard notify(notifyLock_);
    if (!active_)
        return; // switched off meanwhile: its empty list stays the last one handed out
    list->isNew = poiNew || tmcNew;
    if (list->isNew && issueVoice_)
        if (std::shared_ptr<IAppFunctionality> app = GetContext() ? GetContext()->GetAppFunctionality() : nullptr)
            app->Announce(kAnnouncementRadar);
    list->hasWarnings = !list->warnings.empty();
    {
        MutexGuard guard(warningsLock_);
        current_ = list;
        hasWarnings_ = list->hasWarnings;
    }
    NotifyListeners(warningsList, list);
}

// Marks the POIs of the current list on the map in demo mode. The flags are tested without lock_,
// so drawing never waits for a pass. The published list is held by its pointer here, which keeps
// NextMadeList from filling it anew while it is drawn.
void POIWarnerImpl::OnDrawMap(DrawingSurface* canvas)
{
    if (!canvas || !active_ || demoLevel_ <= 0 || !hasMapControl_)
        return;
    PoiWarningsPtr warnings = GetCurrentWarnings();
    if (!warnings || !warnings->hasWarnings)
        return;
    for (const PoiWarningPtr& warning : warnings->warnings) {
        canvas->SetColour(255);
        canvas->SetOutlineColour(0);
        // The first reader of a warning makes its element here. Traffic warnings carry none and
        // are skipped, as are POIs whose element could not be made.
        const ResultItemPtr poi = warning->resultItem.Get();
        if (!poi)
            continue;
        six::IntfPtr<IResultValues> values = poi->GetPayload();
        GeoPoint at;
        if (values && values->GetPoint(ResultAttributePosition, at.x, at.y))
            canvas->DrawSymbol(
                IntPoint{static_cast<int32_t>(std::lround(at.x * 1e6)), static_cast<int32_t>(std::lround(at.y * 1e6))},
                5, 36);
    }
}
