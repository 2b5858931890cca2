#pragma once
// The TMC manager's tuner control, as the settings use it, and its messages as the POI warner
// reads them.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/geo.h"

// One traffic message as the TMC manager hands it out.
class TmcMessageInfo {
public:
    virtual ~TmcMessageInfo() = default;
    // The event text, a line feed and the location text.
    virtual std::wstring GetText() const { return eventText + L"\n" + locationText; }

    int32_t messageId = 0;
    GeoRect rect; // the message's area, degrees
    std::wstring eventText;
    std::wstring locationText;
};
using TmcMessageInfoPtr = std::shared_ptr<const TmcMessageInfo>;

class ITmcMessageIterator {
public:
    virtual ~ITmcMessageIterator() = default;
    virtual bool HasCurrent() = 0;
    virtual TmcMessageInfoPtr Current() = 0;
    virtual void Next() = 0;
};

// An iterator over messages collected beforehand.
class TmcMessageList : public ITmcMessageIterator {
public:
    explicit TmcMessageList(std::vector<TmcMessageInfoPtr> messages) : messages_(std::move(messages)) {}
    bool HasCurrent() override { return index_ < messages_.size(); }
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
    // The messages whose location lies in the rectangle and whose event code is in the set;
    // null when the manager holds none.
    virtual std::unique_ptr<ITmcMessageIterator> GetMessagesInRect(const GeoRect& /*rect*/,
                                                                   const std::set<uint16_t>& /*eventCodes*/)
    {
        return nullptr;
    }
};
