#pragma once
// The TMC manager's tuner control, as the settings use it, and its messages as the POI warner
// reads them.
#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/geo.h"

class TmcMessageInfo;

// What a message record asks the TMC manager that made it. Records outlive their manager in
// the lists that hold them, so they reach it only through a weak reference to this.
class ITmcMessageSource {
public:
    virtual ~ITmcMessageSource() = default;
    // The sign table: the message's sign id, -1 none.
    virtual int32_t LookUpSignId(int32_t messageId) = 0;
    // Metres along the route when the message lies on it, else from the current position;
    // -1 without a position.
    virtual int32_t MeasureDistance(const TmcMessageInfo& message) = 0;
};

// One traffic message as the TMC manager hands it out. A record once handed out is never
// written again (a change is a new record); only its two caches are, atomically.
class TmcMessageInfo {
public:
    TmcMessageInfo() = default;
    TmcMessageInfo(const TmcMessageInfo& other);
    TmcMessageInfo& operator=(const TmcMessageInfo&) = delete;
    virtual ~TmcMessageInfo() = default;
    // The event text, a line feed and the location text.
    virtual std::wstring GetText() const { return eventText + L"\n" + locationText; }
    // The sign table's id for the message, asked once unless forced; -1 without a manager.
    virtual int32_t GetSignId(bool force) const;
    // Metres, recomputed when forced; -1 unknown or without a manager.
    virtual int32_t GetDistance(bool force) const;

    int32_t state = 2; // avoidance: 0 avoided, 1 not avoided, 2 no decision
    int32_t messageId = 0;
    int32_t country = 0;
    std::wstring eventText;
    std::wstring countryCode;
    int32_t roadClass = 2; // 0 motorway, 1 main road, 2 other
    int32_t decision = 2;  // 0 avoided by default, 1 ignored by default, 2 none (off the route)
    int32_t textKind = 0;  // 2: only the free text
    // The seven texts.
    std::wstring roadNumber;
    std::wstring locationTexts[4];
    std::wstring freeText;
    std::wstring locationText; // composed
    bool detour = false;       // the event asks for a detour
    std::vector<std::wstring> signPictures;
    std::wstring extraText;
    GeoRect rect; // the message's area, degrees
    uint16_t eventCode = 0;
    uint8_t flags = 0; // shown as it is
    std::weak_ptr<ITmcMessageSource> source;

private:
    static constexpr int32_t kNotMeasured = INT32_MIN;
    mutable std::atomic<int32_t> signId_{-1};
    mutable std::atomic<int32_t> distance_{kNotMeasured};
};
inline TmcMessageInfo::TmcMessageInfo(const TmcMessageInfo& o)
    : state(o.state), messageId(o.messageId), country(o.country), eventText(o.eventText), countryCode(o.countryCode),
      roadClass(o.roadClass), decision(o.decision), textKind(o.textKind),
      roadNumber(o.roadNumber), locationTexts{o.locationTexts[0], o.locationTexts[1], o.locationTexts[2],
                                              o.locationTexts[3]},
      freeText(o.freeText), locationText(o.locationText), detour(o.detour), signPictures(o.signPictures),
      extraText(o.extraText), rect(o.rect), eventCode(o.eventCode), flags(o.flags), source(o.source),
      signId_(o.signId_.load())
{
    // The distance is measured anew for the copy's own state.
}

inline int32_t TmcMessageInfo::GetSignId(bool force) const
{
    std::shared_ptr<ITmcMessageSource> manager = source.lock();
    if (!manager)
        return -1;
    int32_t id = signId_.load();
    if (force || id == -1) {
        id = manager->LookUpSignId(messageId);
        signId_.store(id);
    }
    return id;
}

inline int32_t TmcMessageInfo::GetDistance(bool force) const
{
    std::shared_ptr<ITmcMessageSource> manager = source.lock();
    if (!manager)
        return -1;
    int32_t metres = distance_.load();
    if (force || metres == kNotMeasured) {
        metres = manager->MeasureDistance(*this);
        distance_.store(metres);
    }
    return metres;
}

using TmcMessageInfoPtr = std::shared_ptr<const TmcMessageInfo>;

class ITmcMessageIterator {
public:
    virtual ~ITmcMessageIterator() = default;
    virtual bool HasCurrent() = 0;
    virtual TmcMessageInfoPtr Current() = 0;
    virtual void Next() = 0;
};

// An iterator over messages collected beforehand: a snapshot of shared records, read without
// any lock of the manager's.
class TmcMessageList : public ITmcMessageIterator {
public:
    explicit TmcMessageList(std::vector<TmcMessageInfoPtr> messages) : messages_(std::move(messages)) {}
    bool HasCurrent() override { return index_ < messages_.size(); }
    bool IsValid() { return HasCurrent(); }
    // 1-based.
    int32_t Position() const { return int32_t(index_ + 1); }
    int32_t Count() const { return int32_t(messages_.size()); }
    TmcMessageInfoPtr Current() override { return HasCurrent() ? messages_[index_] : nullptr; }
    void Next() override
    {
        if (HasCurrent())
            ++index_;
    }

private:
    std::vector<TmcMessageInfoPtr> messages_;
    size_t index_ = 0;
};

// An entry of the TMC manager's application list.
struct TmcMessageEntry {
    int32_t kind = 0; // 0 new or changed, 1 withdrawn
    TmcMessageInfoPtr message;
};

// Message categories of GetMessageList's mask.
constexpr int32_t kTmcOnRoute = 1;
constexpr int32_t kTmcJam = 2;
constexpr int32_t kTmcObstruction = 4;
constexpr int32_t kTmcWeather = 8;

// What the TMC manager's status list reports: the first word is the status.
struct TmcStatusRecord {
    int32_t status = 0;     // 0 no working tuner, 1 a tuner without TMC data, 2 TMC data received
    int32_t count = 0;      // the messages held when the status was set
    int32_t tunerState = 0; // 0 stopped, 1 running
};

// What the TMC manager's station list reports.
struct TmcStationRecord {
    int32_t frequency = 0; // units of 100 kHz, 0 unknown
    std::wstring name;     // the programme service name, empty before one was decoded
    int32_t pi = 0;        // programme identification, 0 before one was decoded
};

class ITmcManager {
public:
    virtual ~ITmcManager() = default;
    // Command and its two arguments for the tuner driver; the driver's result, or 0 while
    // the tuner is not running (the command is then kept pending).
    virtual int32_t ControlTuner(int32_t command, int32_t a, int32_t b) = 0;
    // Re-initialises the tuner when the TMC engine is there and restarts the pending work;
    // the GPS manager calls it whenever it stops positioning.
    virtual void ReinitTuner() {}
    // Re-initialises the tuner and opens the TMC receiver on the port (0: replay of the
    // recorded RDS file); log: the GPS settings' log flag; prefix: the port's name prefix.
    virtual bool OpenTuner(uint16_t /*port*/, bool /*log*/, const wchar_t* /*prefix*/) { return false; }
    // Plays the recorded RDS file instead of the tuner.
    virtual bool StartSimulation(const std::wstring& /*path*/) { return false; }
    // Not simulating and the tuner driver answers.
    virtual bool HasTuner() { return false; }
    // The status as the tuner last set it (TmcStatusRecord) and the count stored with it.
    virtual void GetStatus(int32_t& status, int32_t& count)
    {
        status = 0;
        count = 0;
    }
    // The station the receiver is on: frequency in 100 kHz units, quality 0 to 10.
    virtual void GetStationInfo(int32_t& frequency, int32_t& quality, std::wstring& name, int32_t& pi)
    {
        frequency = 0;
        quality = 0;
        name.clear();
        pi = 0;
    }
    // The message with the id (a new reference), null when there is none.
    virtual TmcMessageInfoPtr GetMessage(int32_t /*id*/) { return nullptr; }
    // The messages of the categories in the mask; null without the TMC engine.
    virtual std::unique_ptr<TmcMessageList> GetMessageList(int32_t /*mask*/) { return nullptr; }
    // Only in mode 2: the message avoided (state 0) or not (state 1); IncludeMessage gives
    // true when the route is to be recalculated.
    virtual bool AvoidMessage(int32_t /*id*/) { return false; }
    virtual bool IncludeMessage(int32_t /*id*/) { return false; }
    // 1 automatic, 2 ask.
    virtual int32_t GetRecalculationMode() { return 1; }
    virtual void SetRecalculationMode(int32_t /*mode*/) {}
    // The messages whose location lies in the rectangle and whose event code is in the set;
    // null when the manager holds none.
    virtual std::unique_ptr<ITmcMessageIterator> GetMessagesInRect(const GeoRect& /*rect*/,
                                                                   const std::set<uint16_t>& /*eventCodes*/)
    {
        return nullptr;
    }
};
