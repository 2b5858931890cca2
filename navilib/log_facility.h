#pragma once
// The driver's logbook: trips with a start entry, intermediate entries and an end entry. Each
// entry becomes a tab-separated line of the trip text file (the export path + ".tmp", UTF-8,
// every trip kept) and a signed, enciphered record of the log file; the end of a trip rebuilds
// the spreadsheet from the text file. Between entries the trip is measured from the GPS
// positions it receives.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/calendar_time.h"
#include "base/component_context.h"
#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "navilib/log_signature.h"

// What the logbook reads of one GPS position (the GPS manager's position object).
struct LogPositionSummary {
    float longitude = 0.0f; // degrees
    float latitude = 0.0f;
    int32_t speed = 0; // km/h
};

struct LogRoadNames {
    std::wstring street;
    std::wstring secondStreet; // used when the street has no name
    std::wstring place;
};

class ILogPosition {
public:
    virtual ~ILogPosition() = default;
    // 2: a valid fix; anything else none.
    virtual int32_t GetFixClass() = 0;
    virtual LogPositionSummary GetGPSInfo() = 0;
    virtual LogRoadNames GetRoadInfo() = 0;
};

// What the logbook asks of the routing component, and of the core that holds it.
class ILogRouting {
public:
    virtual ~ILogRouting() = default;
    virtual bool IsGuidanceActive() = 0;
};

class ILogRoutingSource {
public:
    virtual ~ILogRoutingSource() = default;
    // The routing component when the core holds one; never makes one.
    virtual std::shared_ptr<ILogRouting> GetExistingRouting() = 0;
};

// Seconds since 1970-01-01 00:00 of the device's local clock; the low 32 bits also to out.
int64_t GetCurrentTimeStamp(uint32_t* out = nullptr);
// The count as a time after 1601-01-01 00:00 (the device's file time origin) in a record of
// the calling thread, overwritten by its next call; null for null.
const CalendarTime* SecondsToCalendar(const uint32_t* seconds);
double AbsoluteDifference(uint32_t a, uint32_t b);

// The fixed-capacity byte buffer an entry record is built in. Write copies only what fits but
// always advances the position, so Size tells what the record needed.
class RecordBuffer {
public:
    explicit RecordBuffer(size_t capacity) : bytes_(capacity, 0) {}
    void Write(const void* data, size_t count);
    // 16-bit byte count (twice the UTF-16 units), then the text in UTF-16LE.
    void WriteText(const std::wstring& text);
    size_t Size() const { return position_; }
    uint8_t* Data() { return bytes_.data(); }

private:
    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
};

class ILogFacility {
public:
    ILogFacility();
    virtual ~ILogFacility();
    ILogFacility(const ILogFacility&) = delete;
    ILogFacility& operator=(const ILogFacility&) = delete;

    virtual bool StartTrip(const std::wstring* exportPath, const std::wstring* comment, int32_t mileage,
                           const std::wstring* purpose, int32_t startMode, bool updateAtDestinations,
                           int32_t purposeCode) = 0;
    virtual bool UpdateTrip(const std::wstring* comment, const std::wstring* purpose, int32_t purposeCode) = 0;
    virtual bool EndTrip(const std::wstring* comment, const std::wstring* purpose) = 0;
    virtual bool SetExportSettings(const std::vector<std::wstring>& titles) = 0;
    virtual bool GetTripInfo(std::wstring& comment, int32_t& mileage, std::wstring& purpose) = 0;
    virtual bool IsTripActive() = 0;
    virtual bool HasValidFix() = 0;
    virtual void SetLogFile(bool active, const std::wstring* path) = 0;
    virtual bool IsLogActive() = 0;

    // bool: the new position has a valid fix.
    ListenerSlot& FixStateChanged() { return fixStateChanged_; }
    // bool: true when a trip starts, false when logging resumes at a regained fix.
    ListenerSlot& TripStarted() { return tripStarted_; }
    // bool: true when a trip ends, false when logging pauses at a lost fix.
    ListenerSlot& TripEnded() { return tripEnded_; }
    // bool*: the answer, false on entry; a listener sets it to allow the start.
    ListenerSlot& StartQuery() { return startQuery_; }

protected:
    ListenerSlot fixStateChanged_;
    ListenerSlot tripStarted_;
    ListenerSlot tripEnded_;
    ListenerSlot startQuery_;
};

class LogFacilityImpl : public ILogFacility, public ListenerTarget {
public:
    enum StartMode : int32_t { kNone = -1, kAtOnce = 0, kAtFirstFix = 1, kAtGuidance = 2 };
    enum EntryKind : int32_t { kStartEntry = 0, kIntermediateEntry = 1, kEndEntry = 2 };
    static constexpr size_t kColumnCount = 19;
    // Texts of an entry are cut to this many characters: the record's length travels in 16 bits.
    static constexpr size_t kMaxEntryText = 1024;

    // key: the signature's key; tests hand in their own.
    LogFacilityImpl(const six::IntfPtr<IComponentContext>& context, std::shared_ptr<ILogRoutingSource> routing,
                    const ModPowKey& key = BuiltInLogKey());
    ~LogFacilityImpl() override;

    static void GetColumnNames(std::vector<std::wstring>& titles);

    bool StartTrip(const std::wstring* exportPath, const std::wstring* comment, int32_t mileage,
                   const std::wstring* purpose, int32_t startMode, bool updateAtDestinations,
                   int32_t purposeCode) override;
    bool UpdateTrip(const std::wstring* comment, const std::wstring* purpose, int32_t purposeCode) override;
    bool EndTrip(const std::wstring* comment, const std::wstring* purpose) override;
    bool SetExportSettings(const std::vector<std::wstring>& titles) override;
    bool GetTripInfo(std::wstring& comment, int32_t& mileage, std::wstring& purpose) override;
    bool IsTripActive() override { return tripActive_; }
    bool HasValidFix() override;
    void SetLogFile(bool active, const std::wstring* path) override;
    bool IsLogActive() override { return logActive_; }

    // Listener callbacks.
    void OnPosition(six::IntfPtr<ILogPosition> position);
    void OnGuidanceState(bool guidanceActive);
    void OnDestinationReached();

    // Signs and enciphers the record in place, then appends block and record to the log.
    bool SignFile(const std::wstring& logPath, uint8_t* record, uint16_t n);
    // Appends under the backup protocol: "<log without extension>.bak" marks an append in
    // progress and holds the log's lengths before and after it and the digest of the appended
    // bytes (older versions: the length before, or a whole copy of the log); at the next start
    // or append an append that reached the log whole is kept and any other undone.
    static bool AppendToLogFile(const std::wstring& logPath, const uint8_t* block, size_t blockSize,
                                const uint8_t* record, size_t n);
    static std::wstring BackupPath(const std::wstring& logPath);
    // The backup that marks an append to a log of the given length; made whole or not at all.
    static bool WriteBackupMarker(const std::wstring& backupPath, uint64_t logLength);

private:
    void ResetTripState();
    bool QueryGuardedStart();
    bool WriteEntry(const std::wstring& comment, int32_t mileage, const std::wstring& purpose, int32_t kind,
                    int32_t purposeCode);
    int32_t CurrentMileage() const;
    double MetresToUnit() const;

    CountedMutex lock_;
    int32_t startMode_ = kNone;
    std::atomic<bool> tripActive_{false};
    bool paused_ = false;
    six::IntfPtr<ILogPosition> lastGps_;
    float previousLon_ = 0.0f;
    float previousLat_ = 0.0f;
    double totalDistance_ = 0.0;
    double distanceAtLastEntry_ = 0.0;
    int32_t maxSpeed_ = 0;
    six::IntfPtr<IComponentContext> context_;
    std::shared_ptr<ILogRoutingSource> routing_;
    ModPowKey key_;
    std::wstring exportPath_;
    std::wstring comment_;
    int32_t mileage_ = 0;
    std::wstring purpose_;
    bool updateAtDestinations_ = true;
    int32_t purposeCode_ = 0;
    uint64_t tripStartTime_ = 0;
    uint64_t lastEntryTime_ = 0;
    std::vector<std::wstring> titles_;
    bool miles_ = false;
    std::atomic<bool> logActive_{false};
    std::wstring logPath_;
};
