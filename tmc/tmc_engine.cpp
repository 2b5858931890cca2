/*
 * Keeps the current traffic messages and places them on the map. Decoded data enters through
 * OnDecodedData, which looks up event and location in the tables, lets Locate work out the
 * affected links and then adds, changes or removes a message. One lock guards the tables, the
 * messages and their reception times, as data may come from a job's thread while others read.
 * Changes are gathered under the lock and reported to the listeners after it is released. Stored
 * messages are replaced and not modified, so a pointer handed out earlier keeps its content.
 */
#include "tmc/tmc_engine.h"

#include <algorithm>
#include <optional>
#include <span>

#include "base/component_error.h"
#include "platform/clock.h"
#include "platform/text.h"

namespace {

// Decides whether a repeated message is news to the listeners. Only received values are compared,
// as the links and texts follow from them and from the tables, which stay the same while the
// engine is open.
bool SameContent(const TmcMessage& a, const TmcMessage& b)
{
    return a.event == b.event && a.extent == b.extent && a.duration == b.duration && a.diversion == b.diversion &&
           a.bothDirections == b.bothDirections && a.additionalEvents == b.additionalEvents;
}

// Two messages are about the same thing when place, direction and update class agree. The event
// may differ, so 101 can replace 108 at one location, while a message of another class there
// stands beside it. The sending station plays no part.
bool SameKey(const TmcMessage& a, const TmcMessage& b)
{
    return a.location == b.location && a.negative == b.negative && a.updateClass == b.updateClass;
}

} // namespace

TmcEngine::~TmcEngine()
{
    // Disconnects the engine before its members are destroyed, so that no list can call a listener
    // that is half gone.
    DisconnectAll();
}

int32_t TmcEngine::GetTableNumber()
{
    MutexGuard guard(lock_);
    // The value -1 stands for a closed engine.
    return tables_.IsOpen() ? tables_.Version().table : -1;
}

bool TmcEngine::IsOpen()
{
    MutexGuard guard(lock_);
    return tables_.IsOpen();
}

int32_t TmcEngine::GetLanguage()
{
    MutexGuard guard(lock_);
    return tables_.Language();
}

uint16_t TmcEngine::GetPi()
{
    MutexGuard guard(lock_);
    return pi_;
}

// Returns a copy made under the lock, because a station message may replace the name at any
// moment.
std::string TmcEngine::GetStationName()
{
    MutexGuard guard(lock_);
    return stationName_;
}

bool TmcEngine::Open(const std::wstring& tmcFolder, const std::wstring& programTmcFolder,
                     six::IntfPtr<IRetrievalEngine> engine, six::RefCntPtr<Onboard::IServerStreetIndex>,
                     int32_t language)
{
    // Closing first means that a failed open leaves the engine closed and not on the previous map.
    Close();
    if (!engine) {
        RaiseComponentError(kTmcComponent, kTmcNoRetrievalEngine, 2, L"");
        return false;
    }
    // The files are read into a local object without holding the lock, so other callers do not
    // wait for the disk; the finished tables are then moved in at once.
    TmcTables tables;
    if (!tables.Open(tmcFolder, programTmcFolder, language))
        return false;
    MutexGuard guard(lock_);
    tables_ = std::move(tables);
    engine_ = std::move(engine);
    return true;
}

void TmcEngine::Close()
{
    // These shared pointers keep the messages alive until the listeners, who get plain pointers,
    // have been told. The id counter is not reset, so a message stored after reopening never takes
    // an id used before.
    std::vector<std::shared_ptr<const TmcMessage>> removed;
    {
        MutexGuard guard(lock_);
        for (auto& [id, message] : messages_)
            removed.push_back(message);
        messages_.clear();
        received_.clear();
        tables_.Close();
        engine_.Reset();
    }
    // The messages were located on the closed map: everyone who knows them forgets them.
    for (const auto& message : removed)
        NotifyListeners(messageRemovedList, message.get());
}

// Returns null for an unknown id. The shared pointer stays valid even if the message is removed
// meanwhile.
std::shared_ptr<const TmcMessage> TmcEngine::GetMessage(uint32_t id)
{
    MutexGuard guard(lock_);
    const auto it = messages_.find(id);
    return it == messages_.end() ? nullptr : it->second;
}

size_t TmcEngine::GetMessageCount()
{
    MutexGuard guard(lock_);
    return messages_.size();
}

std::vector<std::shared_ptr<const TmcMessage>> TmcEngine::GetMessages()
{
    MutexGuard guard(lock_);
    std::vector<std::shared_ptr<const TmcMessage>> list;
    for (auto& [id, message] : messages_)
        list.push_back(message);
    return list;
}

// Turns the duration code into minutes, with 0 meaning that the message does not expire by time.
// The mask keeps any input within the eight entries: code 3 gives 60 minutes, and 11 would give
// the same.
uint32_t TmcEngine::PersistenceMinutes(uint8_t duration)
{
    static constexpr uint32_t kMinutes[8] = {15, 15, 30, 60, 120, 180, 240, 0};
    return kMinutes[duration & 7];
}

void TmcEngine::ExpireMessages()
{
    std::vector<std::shared_ptr<const TmcMessage>> removed;
    {
        MutexGuard guard(lock_);
        const uint64_t now = plat::GetTickCount64();
        for (auto it = messages_.begin(); it != messages_.end();) {
            const uint64_t minutes = PersistenceMinutes(it->second->duration);
            // The age counts from the last reception, not the first. A message with code 2 goes
            // once 30 * 60000 = 1800000 milliseconds have passed without a repeat.
            if (minutes != 0 && now - received_[it->first] >= minutes * 60000) {
                removed.push_back(it->second);
                // The reception time is erased first, because the iterator that supplies the id is
                // no longer valid once the message is erased.
                received_.erase(it->first);
                it = messages_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto& m : removed)
        NotifyListeners(messageRemovedList, m.get());
}

// Fills in the links, the bounding box and the texts of a message. For location 5 with extent 2 in
// positive direction and neighbours 3, 4 and 5, the walk collects 5, 4, 3 and turns them into 3,
// 4, 5. The secondary location is then 3, and the links are the positive ones of 3 and 4. An
// unknown location leaves the message without links.
void TmcEngine::Locate(const TmcTables& tables, TmcMessage& m)
{
    m.links.clear();
    const std::optional<TmcLocation> primary = tables.FindLocation(m.location);
    if (!primary)
        return;
    // The queue lies upstream of the primary location: walk against the direction of
    // travel to the secondary location (an extent of 0 still covers the step arriving at
    // the primary one); a missing neighbour ends the walk.
    const uint32_t steps = std::max<uint32_t>(m.extent, 1);
    std::vector<TmcLocation> chain{*primary};
    for (uint32_t i = 0; i < steps; ++i) {
        const TmcLocation& last = chain.back();
        const std::optional<TmcLocation> next = tables.FindLocation(m.negative ? last.positive : last.negative);
        // The search for a code already in the chain ends the walk on a ring road, where a large
        // extent would otherwise go round and add links again.
        if (!next ||
            std::any_of(chain.begin(), chain.end(), [&](const TmcLocation& l) { return l.code == next->code; }))
            break;
        chain.push_back(*next);
    }
    std::reverse(chain.begin(), chain.end()); // in driving order, secondary first
    // With extent 0 the walk still took one step to find the arriving links, but the message
    // itself covers only its own location.
    m.secondary = m.extent == 0 ? m.location : chain.front().code;
    // The box starts at the first location and grows over the rest; the chain holds at least the
    // primary one, so index 0 exists.
    float west = float(chain[0].lon), east = west, south = float(chain[0].lat), north = south;
    for (const TmcLocation& l : chain) {
        west = std::min(west, float(l.lon));
        east = std::max(east, float(l.lon));
        south = std::min(south, float(l.lat));
        north = std::max(north, float(l.lat));
    }
    m.rect[0] = west;
    m.rect[1] = south;
    m.rect[2] = east;
    m.rect[3] = north;
    auto add = [&](std::span<const uint32_t> words) {
        for (uint32_t w : words) {
            AvoidedLink link;
            link.link = w;
            m.links.push_back(link);
        }
    };
    // Each location lists the links towards its neighbour, so a chain of n locations gives n - 1
    // steps and the last one adds nothing. A chain of one, with no neighbour found, gives no
    // links.
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        add(m.negative ? chain[i].negativeLinks : chain[i].positiveLinks);
    if (m.bothDirections)
        for (size_t i = chain.size() - 1; i > 0; --i)
            add(m.negative ? chain[i].positiveLinks : chain[i].negativeLinks);
    m.locationText = plat::Utf8ToWide(primary->name);
    m.roadNumber = plat::Utf8ToWide(primary->roadNumber);
    for (size_t i = 0; i < m.locationTexts.size(); ++i)
        m.locationTexts[i] = plat::Utf8ToWide(primary->texts[i]);
    m.roadClass = TmcRoadClass(tables.Version(), m.roadNumber);
    m.country = tables.Version().country;
    m.countryCode = tables.Version().countryCode;
}

void TmcEngine::OnDecodedData(const Onboard::TmcDecodedData* data)
{
    if (!data)
        return;
    // Has to come before the guard below, since it takes the lock itself. Old messages thus go
    // whenever data arrives, even if it is only a station name.
    ExpireMessages();
    std::vector<std::shared_ptr<const TmcMessage>> added, removed;
    std::vector<TmcMessageChange> changed;
    {
        MutexGuard guard(lock_);
        // Station data is accepted even while no tables are open, as it needs none.
        if (data->kind == Onboard::TmcDecodedData::Kind::Station) {
            pi_ = data->pi;
            stationName_ = data->stationName;
            return;
        }
        // Location codes mean something only within their own table, so messages coded for another
        // table are dropped.
        if (!tables_.IsOpen() || data->tableNumber != tables_.Version().table)
            return;
        const TmcEvent* event = tables_.FindEvent(data->event);
        if (!event || !tables_.FindLocation(data->location))
            return; // neither to be told nor placed
        auto message = std::make_shared<TmcMessage>();
        message->pi = data->pi;
        message->event = data->event;
        message->location = data->location;
        message->extent = data->extent;
        message->negative = data->negative;
        // The comparison flips the event's usual setting: an event for both directions that
        // arrives with the change mark applies to one only, and a one-way event to both.
        message->bothDirections = event->bothDirections != data->directionalityChanged;
        message->diversion = data->diversion;
        message->duration = data->duration;
        message->updateClass = event->updateClass;
        message->additionalEvents = data->additionalEvents;
        message->flag = event->detour || data->diversion;
        message->avoidance = event->avoidance;
        message->eventText = event->text;
        // A cancelling event removes everything with its key, whatever the extent, and is itself
        // neither stored nor reported. If nothing matches, nothing happens.
        if (event->cancels) {
            for (auto it = messages_.begin(); it != messages_.end();) {
                if (SameKey(*it->second, *message)) {
                    removed.push_back(it->second);
                    received_.erase(it->first);
                    it = messages_.erase(it);
                } else {
                    ++it;
                }
            }
        } else {
            Locate(tables_, *message);
            auto it = std::find_if(messages_.begin(), messages_.end(),
                                   [&](const auto& entry) { return SameKey(*entry.second, *message); });
            if (it == messages_.end()) {
                message->id = nextId_++;
                messages_[message->id] = message;
                added.push_back(message);
            } else if (!SameContent(*it->second, *message)) {
                // The changed message keeps its id, so listeners can follow it; they get the old
                // and the new object together, both still alive.
                message->id = it->first;
                changed.push_back({it->second, message});
                it->second = message;
            }
            // Identical repeats also renew the time, though no listener hears of them; a message
            // that is still being sent therefore does not expire.
            received_[it == messages_.end() ? message->id : it->first] = plat::GetTickCount64();
        }
    }
    // The lock is free by now, so a listener can call back into the engine, for example to fetch
    // the list of messages.
    for (const auto& m : removed)
        NotifyListeners(messageRemovedList, m.get());
    for (const auto& m : added)
        NotifyListeners(messageAddedList, m.get());
    for (const TmcMessageChange& c : changed)
        NotifyListeners(messageChangedList, &c);
}

six::RefCntPtr<Onboard::ITmcEngine> CreateTmcEngine()
{
    // If the allocation fails, the caller gets a null pointer and has to check for it.
    return six::RefCntPtr<Onboard::ITmcEngine>(new (std::nothrow) TmcEngine);
}
