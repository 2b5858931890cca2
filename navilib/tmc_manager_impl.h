#pragma once
// The TMC manager: the component through which the application, the settings, the GPS manager
// and the speech output reach the traffic receiver. It opens the tuner driver of the component
// context on the port the GPS manager gives (or replays a recording), keeps the tuner commands
// that come while no tuner runs and applies them when it starts, starts the onboard server's
// TMC jobs over the server's TMC engine, and reports the receiver's status and station.
//
// Its message side keeps one record per message of the engine (TmcMessageInfo), with the
// avoidance state the recalculation mode gives and the decision the route gives; a record
// once handed out is never changed: a change publishes a replacement. The messages that
// collide with the route go to the application list, on the worker.
//
// Threads: the interface thread (tuner commands), the GPS manager's (tuner open,
// re-initialisation), the tuner's reader (status, frequency) and the decoding jobs (station).
// Opening and closing the tuner are serialised by the tuner lock, which no listener takes; the
// state the threads share lies under the state lock, which is never held while the driver or
// the server is called nor while a list is notified.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/basic_comp.h"
#include "base/job_queue_thread.h"
#include "base/listener_list.h"
#include "navilib/core_components.h"
#include "navilib/onboard_server.h"
#include "tmc/tuner_driver.h"

class IRouteCalculationDrawer;

// Errors (the TMC subsystem's component).
constexpr int32_t kTmcStateNotSaved = 20; // NaviLib.ini could not be written; the old file stays

class TMCManagerImpl final : public ICoreTmcManager, public BasicComp {
public:
    static constexpr uint32_t kTunerBaudRate = 38400;
    static constexpr wchar_t kStateSection[] = L"TMC";

    TMCManagerImpl(const CoreContext& context, const std::wstring& naviLibIniPath);
    ~TMCManagerImpl() override;

    // ITmcManager.
    int32_t ControlTuner(int32_t command, int32_t a, int32_t b) override;
    void ReinitTuner() override;
    bool OpenTuner(uint16_t port, bool log, const wchar_t* prefix) override;
    bool StartSimulation(const std::wstring& path) override;
    bool HasTuner() override;
    void GetStatus(int32_t& status, int32_t& count) override;
    void GetStationInfo(int32_t& frequency, int32_t& quality, std::wstring& name, int32_t& pi) override;
    // ITmcLanguage: the language of the traffic message texts.
    void SetLanguage(int32_t language) override;
    // ICoreTmcManager.
    void SaveState() override;
    void SetMapChanging(bool changing) override;
    void OnGuidanceState(bool active) override;
    void PrepareGuidedCalculation() override;
    void ApplyTrafficMode() override;

    // The message side.
    TmcMessageInfoPtr GetMessage(int32_t id) override;
    std::unique_ptr<TmcMessageList> GetMessageList(int32_t mask) override;
    std::unique_ptr<ITmcMessageIterator> GetMessagesInRect(const GeoRect& rect,
                                                           const std::set<uint16_t>& eventCodes) override;
    bool AvoidMessage(int32_t id) override;
    bool IncludeMessage(int32_t id) override;
    int32_t GetRecalculationMode() override;
    void SetRecalculationMode(int32_t mode) override;
    // Recalculates the guided route around the avoided messages.
    void RecalculateAroundMessages(IRouteCalculationDrawer* progress);
    // The sign table: message id to the sign shown for it (-1 removes the entry). A message
    // takes its event's update class as its sign id when it comes and loses it when it ends.
    void SetSignId(int32_t messageId, int32_t signId);
    // The sign picture of a sign id under the sign picture folder ("tmc\Signs\").
    static std::wstring SignPictureName(int32_t signId);
    // The category of a message off the route by its event code: jam, obstruction or weather.
    static int32_t EventCategory(uint16_t event);

    ListenerSlot statusList;      // const TmcStatusRecord*
    ListenerSlot stationList;     // const TmcStationRecord*
    ListenerSlot applicationList; // const std::vector<TmcMessageEntry>*

private:
    class MessageSource;
    struct Command {
        int32_t command = 0;
        int32_t a = 0;
        int32_t b = 0;
    };

    six::RefCntPtr<Onboard::IOnboardServer> Server();
    six::RefCntPtr<Onboard::ITmcEngine> Engine();
    // Under the tuner lock: close the tuner, open it on the port last given and apply the
    // pending commands; the jobs are started first when the engine is there.
    void StopTuner();
    bool StartTuner();
    void StartJobs(bool stream);
    // The worker's job: a command found the tuner stopped after a tuner open gave a port.
    void InitialiseTuner();
    void Keep(const Command& command);
    void NotifyStatus();
    void NotifyStation();

    void OnTunerStatus(int32_t status);
    void OnTunerFrequency(uint16_t frequency);
    void OnDecodedData(const Onboard::TmcDecodedData* data);

    // The engine's lists and the server's.
    void OnMessageAdded(const TmcMessage* message);
    void OnMessageRemoved(const TmcMessage* message);
    void OnMessageChanged(const TmcMessageChange* change);
    void OnTrafficOnRoute(uint32_t id);
    void OnTrafficOffRoute(uint32_t id);
    void OnPosition(const PositionInfo* position);
    void OnRouteCalculated(const RouteResult* route, bool recalculated);
    // With the message lock held.
    int32_t StateForModeLocked(bool detour) const;
    int32_t DecisionLocked(uint32_t id, bool detour) const;
    TmcMessageInfoPtr MakeRecordLocked(const TmcMessage& message);
    // A replacement of the held record with the state and decision; null without one.
    TmcMessageInfoPtr ReplaceLocked(uint32_t id, int32_t state, int32_t decision);
    void ForgetRouteLocked();
    void PostEntries(std::vector<TmcMessageEntry> entries);
    bool SetAvoidance(int32_t id, bool avoid);
    int32_t LookUpSignId(int32_t messageId);
    int32_t MeasureDistance(const TmcMessageInfo& message);

    const std::wstring iniPath_;
    six::IntfPtr<ITunerDriver> driver_;
    std::unique_ptr<JobQueueThread> worker_;

    CountedMutex tunerLock_; // opening, closing and re-initialising the tuner; the jobs below
    six::RefCntPtr<Onboard::ITmcDecodingJob> decodingJob_;
    six::RefCntPtr<Onboard::ITunerJob> tunerJob_;

    CountedMutex lock_; // everything below
    six::RefCntPtr<Onboard::ITmcEngine> engine_;
    bool mapChanging_ = false;
    std::vector<Command> pending_; // commands that came while no tuner ran, in their order
    Command last_;                 // the last command and its a
    bool running_ = false;         // opened by us, the pending commands applied
    bool initPosted_ = false;
    bool portKnown_ = false;
    uint16_t port_ = 0;
    bool log_ = false;
    std::wstring prefix_; // empty: none
    bool simulating_ = false;
    std::wstring simulationPath_;
    int32_t status_ = 0;
    int32_t count_ = 0;
    TmcStatusRecord notified_; // the last record of the status list
    int32_t frequency_ = 0;    // the last tuned or reported frequency, 100 kHz units
    int32_t pi_ = 0;           // the last PI code commanded or decoded
    std::wstring stationName_;

    // What the records reach; detached first when the manager goes.
    std::shared_ptr<MessageSource> source_;
    // Kept so that the lists we listen to outlive our disconnection.
    six::RefCntPtr<Onboard::ITmcEngine> listenedEngine_;
    six::RefCntPtr<Onboard::IOnboardServer> listenedServer_;

    CountedMutex messageLock_; // everything below; never held while calling out
    std::map<uint32_t, std::shared_ptr<const TmcMessage>> engineMessages_;
    std::map<uint32_t, TmcMessageInfoPtr> records_;
    std::set<uint32_t> onRoute_;
    std::set<uint32_t> collided_; // told to the application as on the route, not yet withdrawn
    std::map<int32_t, int32_t> signs_;
    int32_t recalculationMode_ = 1;
    bool hasPosition_ = false;
    GeoPoint position_;
    RouteItemSequencePtr route_; // the guided route's items, for distances along it
};

six::RefCntPtr<ICoreTmcManager> CreateTMCManagerImpl(const CoreContext& context, const std::wstring& naviLibIniPath);
