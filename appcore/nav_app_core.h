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
#include "base/services/nav_app_core.h"
#include "base/services/tmc_manager.h"
#include "base/xml_path.h"
#include "navilib/route_description.h"
#include "platform/device_listeners.h"
#include "platform/nav_time.h"
#include "poi/result_item.h"
#include "positioning/gps_position.h"

class StorageCardListener;

// A voice of the sound folder: "DisplayName", "Name", "Language" and "SpeakerType".
using VoiceEntry = XmlStringMap;

// A sound folder entry that may hold a voice: its name contains "_tts" or "_sound".
bool IsVoiceFolderName(const std::wstring& name);

class CNavAppCore : public ListenerTarget, public INavAppCore, public IFatalExit {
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
    // The settings store's INavAppCore, the settings pages' ISettingsAppCore and the storage
    // card's IFatalExit: the process-wide object while there is one.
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

    // Handlers of the component lists.
    void OnPosition(six::IntfPtr<IGPSPosition> position);
    void ApplyMapChange(const std::wstring* path);
    void OnMapChanged();
    void OnTmcMessages(const std::vector<TmcMessageEntry>* entries);
    void OnLogbookQuery(bool* answer);
    // Until the route jobs come: the Routing target list has nobody to tell.
    void OnRouteEvent(bool /*finalDestination*/) {}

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
    // Belongs to the route jobs.
    void StartRecalculation();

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
    void RaiseTmcQuestionLocked();
    void PostTmcRecalculation();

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
    bool recalculationWanted_ = false;

    CountedMutex favoritesLock_; // the map threads refill, the interface thread copies
    std::vector<ResultItemPtr> favoritePois_;

    RouteDescriptionPtr routeTargets_; // interface thread only
};
