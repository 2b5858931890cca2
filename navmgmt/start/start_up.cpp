#include "navmgmt/start/start_up.h"

#include <string>

#include "appcore/nav_app_core.h"
#include "appcore/nav_command_factory.h"
#include "appcore/nav_event_hub.h"
#include "appcore/nav_session_state.h"
#include "appcore/plugin_host.h"
#include "appcore/poi_info_texts.h"
#include "appcore/power_key_switch.h"
#include "appcore/application_cmds.h"
#include "base/service_slot.h"
#include "base/services/app_functionality.h"
#include "base/services/command_factory.h"
#include "base/services/command_queue_interface.h"
#include "base/speed_volume_table.h"
#include "base/settings_manager.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navilib/log_facility.h"
#include "navilib/map_functionality_impl.h"
#include "navilib/navilib_core_impl.h"
#include "navilib/routing_impl.h"
#include "navmgmt/map/map_view_manager.h"
#include "navmgmt/search/search_session_manager.h"
#include "navmgmt/start/map_check.h"
#include "platform/clock.h"
#include "platform/debug.h"
#include "platform/device_services.h"
#include "platform/nav_time.h"
#include "platform/process.h"
#include "poi/geo_result_proxy.h"
#include "poi/poi_overmap_data.h"
#include "positioning/gps_manager.h"
#include "platform/text.h"

namespace {

bool StartsWithDot(const std::wstring& text)
{
    return !text.empty() && text[0] == L'.';
}

// "tts" in any case selects text-to-speech.
bool IsTtsType(const std::wstring& type)
{
    return plat::CompareNoCase(type, L"tts") == 0;
}

void ApplySound(CSettingsManager& settings, IAppFunctionality* speech)
{
    int32_t table = 0;
    settings.GetInt(kSettingsUser, L"/Settings/Sound/SpeedDependent", table);
    int32_t outputMode = 1;
    settings.GetInt(kSettingsApplication, L"/Settings/Sound/OutputMode", outputMode);
    if (speech)
        speech->SetOutputMode(outputMode);
    int32_t volume = 100;
    settings.GetInt(kSettingsUser, L"/Settings/Sound/Volume", volume);
    if (!speech)
        return;
    if (table != 0) {
        speech->SetSpeedDependentVolume(true);
        std::wstring text;
        settings.GetString(kSettingsApplication,
                           (L"/Settings/Sound/SpeedDependent@ID='" + std::to_wstring(table) + L"'").c_str(), text);
        speech->SetSpeedVolumeTable(SpeedVolumeTable::Parse(text));
        speech->SetVolume(volume > 60 ? 60 : volume);
    } else {
        speech->SetSpeedDependentVolume(false);
        speech->SetVolume(volume);
    }
}

// Only a complete receiver setting replaces the GPS manager's own configuration.
void ApplyGpsReceiver(CSettingsManager& settings, GPSManagerImpl* gps)
{
    int32_t type = 1;
    int32_t port = 0;
    int32_t baudRate = 4800;
    if (!settings.GetInt(kSettingsUser, L"/Settings/GPS/Type", type) ||
        !settings.GetInt(kSettingsUser, L"/Settings/GPS/GPSPort", port) ||
        !settings.GetInt(kSettingsUser, L"/Settings/GPS/Baudrate", baudRate))
        return;
    GpsPortSetting setting(type, static_cast<uint16_t>(port), 0, static_cast<uint16_t>(baudRate), nullptr);
    int32_t tmcPort = 0;
    if (settings.GetInt(kSettingsUser, L"/Settings/GPS/TMCPort", tmcPort))
        setting.tmcPort = static_cast<uint16_t>(tmcPort);
    std::wstring prefix;
    // SetPrefix keeps three characters and the terminator, so a longer text stays terminated.
    if (settings.GetString(kSettingsUser, L"/Settings/GPS/DRVPrefix", prefix) && !prefix.empty())
        setting.SetPrefix(prefix.c_str());
    if (gps)
        gps->Start(setting);
}

void Post(CGUICommand* command)
{
    CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
    if (!command)
        return;
    if (!handler) {
        delete command; // nothing would ever run or free it
        return;
    }
    handler->AddCommand(command);
}

} // namespace

void CStartUpCmd::Do()
{
    // 1, 2: the singletons and the core.
    CNavSessionState::Create();
    CNavEventHub::Create();
    if (auto services = ServiceSlot<IStartUpServices>::Get())
        services->CreatePoiOvermapData();
    six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance();
    std::shared_ptr<CNavAppCore> appCore = CNavAppCore::Instance();
    if (!settings || !appCore)
        return;
    const std::wstring base = settings->GetBasePath();
    six::RefCntPtr<NaviLibCoreImpl> core = GetNaviLibCoreImpl();
    std::shared_ptr<IAppFunctionality> speech = core ? core->GetAppFunctionality() : nullptr;
    auto session = CNavSessionState::Instance();
    auto hub = CNavEventHub::Instance();

    // 3, 4: settings and the first start.
    settings->LoadSettings();
    bool stored = false;
    const bool firstStart = !settings->GetBool(kSettingsUser, L"Settings/FirstStartup", stored);
    if (session)
        session->SetFirstStart(firstStart);
    if (firstStart)
        settings->SetBool(kSettingsUser, L"Settings/FirstStartup", true);

    // 5 to 7.
    int32_t warner = 1;
    settings->GetInt(kSettingsUser, L"/Settings/POIWarner/Active", warner);
    if (warner == -1) {
        settings->DeleteStorageFiles();
        settings->SetInt(kSettingsUser, L"/Settings/POIWarner/Active", 0);
    }
    plat::StartResetIdleTimer();
    bool split = false;
    settings->GetBool(kSettingsApplication, L"/Settings/MemoryManagement/UseMemorySplit", split);
    if (split)
        plat::SetMemorySplit(5);

    // 8 to 11: language, sound folder, voice and POI categories before the core opens.
    int32_t language = 1;
    settings->GetInt(kSettingsLanguage, L"/Settings/Language", language);
    appCore->LoadLanguageFile(language);
    const std::wstring soundFolder = settings->GetSoundPath();
    if (speech)
        speech->SetSoundFolder(soundFolder.c_str());
    appCore->ScanVoices(soundFolder);
    std::wstring voiceName = L"standard";
    std::wstring voiceType;
    settings->GetString(kSettingsLanguage, L"/Settings/SfsSound/Sound", voiceName);
    settings->GetString(kSettingsLanguage, L"/Settings/SfsSound/Type", voiceType);
    VoiceSelection voice;
    voice.language = language;
    voice.textLanguage = language;
    voice.voiceName = voiceName;
    voice.options = {IsTtsType(voiceType) ? 1 : 0, 2, 2};
    appCore->SetVoice(voice);
    if (speech)
        speech->LoadPoiCategories(nullptr);

    // 12, 13: open the core, then connect the application side in this order.
    if (core)
        core->Open();
    OpenHeldBackMapOnceChecked();
    auto mapView = CMapViewManager::Instance();
    auto pluginHost = CPluginHost::Instance();
    if (pluginHost)
        pluginHost->Connect();
    if (mapView)
        mapView->Connect();
    appCore->ConnectListeners();
    auto search = CSearchSessionManager::Instance();
    if (search)
        search->ConnectListeners();
    if (hub)
        hub->Connect();
    if (session)
        session->Connect();

    // 14 to 18.
    int32_t timeFormat = 1;
    settings->GetInt(kSettingsUser, L"/Settings/TimeFormat", timeFormat);
    plat::CNavTime::set24Hours(timeFormat != 0);
    // The page's step, as the settings store applies it; the default 8 is the brightest.
    int32_t day = 8;
    settings->GetInt(kSettingsUser, L"/Settings/Display/BrightnessDay", day);
    plat::SetBrightness(CSettingsManager::BrightnessOfLevel(day), 100);
    ApplySound(*settings, speech.get());
    bool mute = false;
    settings->GetBool(kSettingsUser, L"/Settings/Sound/Mute", mute);
    if (speech)
        speech->SetMute(mute);
    int32_t distanceUnit = 0;
    settings->GetInt(kSettingsLanguage, L"/Settings/DistanceUnit", distanceUnit);
    if (speech)
        speech->SetDistanceUnit(distanceUnit);

    // 19 to 22: GPS receiver, GPS and TMC simulations, the station scan.
    navmgmt::StartPositionSources();
    settings->ResetTmcRadioScan();

    // 23 to 26.
    bool animation = false;
    settings->GetBool(kSettingsUser, L"/Settings/TessaroMenueAnmiation", animation);
    if (auto commands = ServiceSlot<ICommandFactory>::Get()) {
        if (auto handler = ServiceSlot<IGuiCommandHandler>::Get()) {
            if (auto command = commands->MakeStoreGlobalPropertyCommand(animation))
                handler->AddCommand(std::move(command));
        }
    }
    if (hub)
        hub->LoadTargetInfoResolution();
    if (mapView)
        mapView->LoadSchematicSettings();
    CPowerKeySwitch::Instance().Activate(true);

    // 27 to 29: the logbook file and the junction view.
    std::wstring logFile = L"./QX6DriversLog.bin";
    settings->GetString(kSettingsApplication, L"/Settings/LogBook/DizeFile", logFile);
    if (StartsWithDot(logFile))
        logFile = base + logFile.substr(1);
    bool junctionView = true;
    settings->GetBool(kSettingsUser, L"/Settings/JunctionViewActive", junctionView);
    if (session)
        session->SetJunctionViewActive(junctionView);
    if (auto log = core ? core->GetWholeLogFacility(true) : nullptr)
        log->SetLogFile(true, &logFile);

    // 30 to 32: map styles, then the follow-ups; the handler deletes this command after the pass.
    std::wstring styles = L"/MapStyles";
    settings->GetString(kSettingsApplicationPaths, L"/Settings/MapStyles", styles);
    if (mapView)
        mapView->SetMapStylesFolder(base + styles);
    Post(new CApplyMapStyleCmd(std::wstring()));
    CGUICommandHandler::GetInstance()->RemoveCommand(this);
}

namespace navmgmt {

void StartPositionSources()
{
    six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance();
    six::RefCntPtr<NaviLibCoreImpl> core = GetNaviLibCoreImpl();
    if (!settings)
        return;
    const std::wstring base = settings->GetBasePath();
    six::RefCntPtr<GPSManagerImpl> gps = core ? core->GetGPSManager(true) : six::RefCntPtr<GPSManagerImpl>();
    ApplyGpsReceiver(*settings, gps.Get());
    std::wstring gpsSimulation;
    if (settings->GetString(kSettingsUser, L"/Settings/GPS/AutoStartSimulation", gpsSimulation) &&
        !gpsSimulation.empty()) {
        if (StartsWithDot(gpsSimulation))
            gpsSimulation = base + gpsSimulation.substr(1);
        // The replay stands for the receiver: it comes back after a simulated route.
        if (gps && gps->StartSimulation(gpsSimulation))
            gps->SetConfiguredReplay(gpsSimulation);
    }
    std::wstring tmcSimulation;
    if (settings->GetString(kSettingsUser, L"/Settings/TMC/AutoStartSimulation", tmcSimulation)) {
        if (auto tmc = core ? core->GetTMCManager(true) : nullptr)
            tmc->StartSimulation(base + tmcSimulation);
    }
}

void ShutdownNavigation(uint32_t routeJobWaitMs)
{
    // 1: nothing to end before the start-up made and opened the core.
    if (!IsNaviLibCoreCreated())
        return;
    six::RefCntPtr<NaviLibCoreImpl> core = GetNaviLibCoreImpl();
    if (!core || !core->IsOpen())
        return;

    // 2 to 4: the trip, guidance, the simulation and the GPS.
    if (auto log = core->GetWholeLogFacility(true); log && log->IsTripActive())
        log->EndTrip(nullptr, nullptr);
    if (auto routing = core->GetWholeRouting(true); routing && routing->IsGuidanceActive())
        routing->StopGuidance(true);
    if (auto gps = core->GetGPSManager(true)) {
        if (gps->IsSimulating())
            gps->StopSimulation();
        gps->SetActive(false);
    }

    // 5: a selected map makes the next start a first start again.
    six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance();
    std::shared_ptr<MapFunctionality> maps = core->GetMapFunctionalityImpl();
    if (settings && maps && maps->IsMapOpen(nullptr))
        settings->SetBool(kSettingsUser, L"Settings/FirstStartup", true);

    // A route job still running uses the map and the core: wait for it, bounded, before the
    // map closes. Held to the end, so no job starts while everything goes.
    CountedMutex& jobLock = CNavAppCore::RouteJobLock();
    const uint64_t deadline = plat::GetTickCount64() + routeJobWaitMs;
    bool jobLockHeld = jobLock.TryEnter();
    while (!jobLockHeld && plat::GetTickCount64() < deadline) {
        plat::Sleep(10);
        jobLockHeld = jobLock.TryEnter();
    }
    if (!jobLockHeld)
        plat::DebugOutputW(L"Shutdown: a route job still runs after the wait; closing anyway\n");

    // 6, 7: close the map, then disconnect the application side. The plug-in host's command
    // thread reaches the session state and the core, so it ends right after its disconnection.
    if (maps)
        maps->CloseMap();
    if (auto pluginHost = CPluginHost::Existing()) {
        pluginHost->Disconnect();
        pluginHost.reset();
        CPluginHost::Stop();
    }
    if (auto hub = CNavEventHub::Instance())
        hub->Disconnect();
    if (auto session = CNavSessionState::Instance())
        session->Disconnect();
    std::shared_ptr<CNavAppCore> appCore = CNavAppCore::Instance();
    if (appCore)
        appCore->DisconnectListeners();
    if (auto mapView = CMapViewManager::Instance())
        mapView->Disconnect();
    if (auto search = CSearchSessionManager::Instance())
        search->DisconnectListeners();

    // 8 to 10: close the core, stop the device listeners, release the singletons for good.
    core->Close();
    if (appCore)
        appCore->DisconnectHardwareListeners();
    appCore.reset();
    plat::StopResetIdleTimer();
    CNavEventHub::Release();
    CNavSessionState::Release();
    CPoiInfoTexts::Release();
    PoiOvermapData::DeleteInstance();
    CSearchSessionManager::ReleaseInstance();
    CMapViewManager::ReleaseInstance();
    CNavAppCore::Release();
    GeoResultProxy::Shutdown();
    CNavCommandFactory::Instance();
    CNavCommandFactory::Release();

    // 11 to 13: the user settings, the core, the settings store.
    int32_t exitBehaviour = 0;
    if (settings) {
        settings->SaveUserSettings();
        settings->GetInt(kSettingsApplication, L"/Settings/ExitBehaviour/", exitBehaviour);
    }
    maps.reset();
    core.Reset();
    ReleaseNaviLibCore();
    settings.Reset();
    CSettingsManager::ReleaseInstance();

    // 14, 15: the worker threads may still run, so the process ends without static destructors.
    if (exitBehaviour == 1)
        plat::ResetDevice();
    plat::EndProcess(plat::ShutdownExitStatus());
}

} // namespace navmgmt
