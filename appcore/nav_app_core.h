#pragma once
// The application's main object: the little state that outlives single interface commands,
// between the interface and the navigation library. One process-wide instance. Its handlers
// run on the notifying components' threads; everything else on the interface thread.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "appcore/app_services.h"
#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "base/services/app_core_interface.h"
#include "base/services/tmc_manager.h"
#include "base/xml_path.h"
#include "navilib/route_description.h"
#include "navilib/target.h"
#include "platform/device_listeners.h"
#include "platform/nav_time.h"
#include "poi/result_item.h"
#include "positioning/gps_position.h"

class StorageCardListener;

// A voice of the sound folder: "DisplayName", "Name", "Language" and "SpeakerType".
using VoiceEntry = XmlStringMap;

// A sound folder entry that may hold a voice: its name contains "_tts" or "_sound".
bool IsVoiceFolderName(const std::wstring& name);

class CNavAppCore : public ListenerTarget,
                    public INavAppCore,
                    public IFatalExit,
                    public ITmcQuestionState,
                    public std::enable_shared_from_this<CNavAppCore> {
public:
    CNavAppCore() = default;
    ~CNavAppCore() override;
    CNavAppCore(const CNavAppCore&) = delete;
    CNavAppCore& operator=(const CNavAppCore&) = delete;

    // Made on first use; empty for good after Release.
    static std::shared_ptr<CNavAppCore> Instance();
    // The last holder's release destroys the object.
    static void Release();
    // Tests only: Instance makes a new object again after Release.
    static void AllowRecreationForTests();
    // The settings store's INavAppCore, the settings pages' ISettingsAppCore, the storage
    // card's IFatalExit and the traffic command's ITmcRecalculationStarter: the process-wide
    // object while there is one.
    static void InstallServices();

    // The six lists of the navigation library it follows, through the core's getters.
    void ConnectListeners();
    void DisconnectListeners();

    // The TMC message list dialog's state, kept here between its commands.
    void SetState(int32_t state) { tmcListState.store(state); }
    int32_t GetState() const { return tmcListState.load(); }

    // The user's decisions on TMC messages; interface thread only.
    void ToggleTmcChoice(int32_t messageId);
    bool HasTmcChoice(int32_t messageId) const;
    // Flips the avoidance of every chosen message and forgets the choices; false without any.
    bool ReapplyTmcChoices();
    // After the TMC question: recalculates, or asks again while messages wait.
    void OnTmcQuestionAnswered();
    bool PopPendingTmcMessage(int32_t& messageId);
    bool IsTmcQuestionUnheard() override;

    // Handlers of the component lists.
    void OnPosition(six::IntfPtr<IGPSPosition> position);
    void ApplyMapChange(const std::wstring* path);
    void OnMapChanged();
    void OnTmcMessages(const std::vector<TmcMessageEntry>* entries);
    void OnLogbookQuery(bool* answer);
    // Routing's target list, on its worker: an intermediate target or the destination was
    // reached. Takes no job lock.
    void OnRouteEvent(bool finalDestination);

    // The favourite POI categories of the open map, read from the settings.
    bool LoadFavoritePois();
    // False, and nothing copied, while there are none.
    bool CopyStoredList(std::vector<ResultItemPtr>& out);
    bool IsPoiWarnerActive();
    // The POI warner on the categories of the open map's warner package, or off, as the
    // settings say.
    void ApplyPoiWarnerSettings();

    // The route of the current plan calculated again after its options changed.
    void RecalculateRoute() { StartRecalculation(); }
    void StartRecalculation();

    // Route jobs. The starters run on the interface thread and return at once; each job runs
    // on a thread of its own under the process-wide job lock, holding a reference to this
    // object, so at most one runs at a time.
    void StartRouteCalculation();
    void StartRouteSimulation();
    void StartDetourCalculation(int32_t value);
    void StartRoutePlanCalculation();
    void StartTmcRecalculation();
    int32_t GetDetourValue() const { return detourValue_.load(); }
    // Hands the route options of the plan (or of the user settings) to Routing and the TMC
    // manager.
    void ApplyRouteOptions();
    // Interface thread: posts the message of a calculation's result code; true exactly when
    // the code is 8 (a usable route, nothing shown).
    bool ShowRouteError(int32_t code, TargetPtr target);
    // Held by every route job from its first to its last step. Never destroyed: a job may
    // still run while the program ends.
    static CountedMutex& RouteJobLock();

    // The route targets of the current route plan, asked again when refresh is set or none
    // are cached.
    void GetRouteTargets(RouteDescriptionPtr& out, bool refresh);

    // The device key, screenshot and storage card listeners.
    bool RenewHardwareKeyListener();
    void ConnectHardwareListeners();
    void DisconnectHardwareListeners();
    plat::IHardwareKeyListener* GetHardwareKeyListener();

    // IFatalExit: shows the stop message and ends the program, or resets the device.
    void FatalExit(int32_t code) override;

    // Language and voice.
    void LoadLanguageFile(int32_t languageId);
    void ChangeLanguage(int32_t languageId);
    void SetLanguage(const VoiceSelection& selection) override;
    void SetVoice(VoiceSelection selection);
    void SetSpeechLanguage(int32_t languageId);
    // Rebuilds the session state's voice list from the sound folder.
    void ScanVoices(std::wstring folder);
    // An empty entry for a name outside the naming scheme "name_language_speaker".
    VoiceEntry ParseVoiceName(const std::wstring& text);

    // The file the localisation handler loads for a language id.
    static const wchar_t* LanguageFileOf(int32_t languageId);

private:
    enum class RouteJob { Route, Plan, Detour, Tmc, Simulation };
    void StartJob(RouteJob job);
    static uint32_t RunJob(void* start);
    void RouteCalculationJob();
    void RoutePlanCalculationJob();
    void DetourOrTmcJob(bool detour);
    void RouteSimulationJob();
    // The bracket of a calculation for the interface: calculating flag and hub kind 8.
    void BeginCalculation();

    void RaiseTmcQuestionLocked();
    void PostTmcRecalculation();

    std::atomic<int32_t> detourValue_{0};

    std::atomic<int32_t> tmcListState{0};
    std::vector<int32_t> tmcChoices; // interface thread only

    std::unique_ptr<StorageCardListener> cardListener_;
    std::unique_ptr<plat::IHardwareKeyListener> keyListener_;
    bool shotListenerConnected_ = false;

    CountedMutex stopLock_;  // FatalExit alone
    CountedMutex stateLock_; // the fields below up to the favourites' lock
    bool mapUpdateDateStored_ = false;
    plat::CNavTime lastClockSync_; // 1970: the first usable fix synchronises
    std::wstring fatalText_;
    std::wstring fatalCaption_;
    std::deque<int32_t> pendingTmcMessages_;
    bool tmcQuestionRaised_ = false;
    bool tmcQuestionHeard_ = false; // a message taken since the question was raised
    bool recalculationWanted_ = false;

    CountedMutex favoritesLock_; // the map threads refill, the interface thread copies
    std::vector<ResultItemPtr> favoritePois_;

    RouteDescriptionPtr routeTargets_; // interface thread only
};
