/*
 * Builds the run's opening sequence as a chain of commands and runs its head on the first
 * activation. Construction goes backwards: the step built last runs first, and a step takes the
 * chain made so far as the command to post when it passes. Popups are made when their link
 * executes, while the commands behind their buttons exist from the building on. Settings, session
 * and installed services are looked up at the time of use and may be null. The event reactions are
 * separate from the chain's progress and read the current state whenever they fire.
 */
#include "navmgmt/start/start_flow.h"

#include <cwchar>
#include <functional>
#include <random>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "appcore/app_core_services.h"
#include "appcore/dialog_history_entries.h"
#include "appcore/hub_event.h"
#include "appcore/message_box_style.h"
#include "appcore/nav_app_core.h"
#include "appcore/post_command.h"
#include "appcore/ui_names.h"
#include "base/service_slot.h"
#include "base/services/tmc_manager.h"
#include "base/xml_path.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "navmgmt/device/pin_protection.h"
#include "navmgmt/frame/interface_services.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"
#include "navmgmt/start/map_check.h"
#include "navmgmt/start/start_lists.h"
#include "navmgmt/start/start_services.h"
#include "navmgmt/frame/localised_text.h"
#include "platform/file.h"
#include "platform/nav_time.h"

namespace {

constexpr int32_t kTargetSelectionDialog = ui::DLG_TARGET_SELECTION;
constexpr int32_t kTextListButton = ui::TXT_SELECT;
constexpr int32_t kTextDistanceUnitTitle = ui::TXT_OPTION_DISTANCE_UNIT;
constexpr int32_t kTextOk = ui::TXT_OK;
constexpr int32_t kTextDecline = ui::TXT_CANCEL;
constexpr int32_t kTextSafetyNotice = ui::TXT_SAFETY_NOTICE;
constexpr int32_t kTextLanguageTitle = ui::TXT_OPTION_LANGUAGE;
constexpr int32_t kTextMapUpdate = ui::TXT_CHECK_DATE;
constexpr int32_t kTextSettingsNotWritable = ui::TXT_SETTINGS_NOT_WRITABLE;
// Used when the application settings give no TimeSpan.
constexpr int32_t kDefaultReminderDays = 450;
constexpr int32_t kFixedStationScan = 2;
constexpr int32_t kTuneStation = 1;
const INavRequesters::Flags kMessageFlags{{1, 0, 1}};
// Return on the safety notice accepts it: declining ends the program.
const INavRequesters::Flags kNoticeFlags{{1, 0, 1}, true};

// Process-wide: the chain runs on the first activation of the run only.
bool g_firstActivation = true;

using navmgmt::Localised;

using appcore::Post;

// Looked up on every call and possibly null, so callers test the result before making a command.
std::shared_ptr<IStartFlowCommands> Commands()
{
    return ServiceSlot<IStartFlowCommands>::Get();
}

std::shared_ptr<IAppCoreFillerFactory> Fillers()
{
    return ServiceSlot<IAppCoreFillerFactory>::Get();
}

// A popup as a link of the chain: shown when the link before it posts it; its buttons own the
// commands until one is pressed.
class CShowPopupCmd : public CNavCommand {
public:
    // No follow-up goes to the base class: the chain continues through the popup's button, so the
    // link itself must not post anything.
    explicit CShowPopupCmd(std::function<void()> show) : m_show(std::move(show)) {}

protected:
    void Execute() override
    {
        // The function is moved out before it is called, so a second run shows nothing and the
        // captured commands reach one popup only.
        if (m_show)
            std::exchange(m_show, nullptr)();
    }

private:
    std::function<void()> m_show;
};

// The text is resolved inside the closure, when the message appears; resolved at build time it
// would miss a language chosen in an earlier link.
CGUICommand* MessageLink(int32_t text, CGUICommand* command)
{
    return new CShowPopupCmd([text, command] {
        navmgmt::ShowMessage(Localised(text), MessageBoxIcon::kInformation, Localised(kTextOk), command, kMessageFlags);
    });
}

// Formatter and model are created when the list is shown. The result command is made beforehand by
// the caller and carries the rest of the chain.
template <class Formatter, class Model> CGUICommand* ListLink(int32_t title, CGUICommand* resultCommand)
{
    return new CShowPopupCmd([title, resultCommand] {
        navmgmt::ShowList(Localised(title), Localised(kTextListButton), CTextString(), resultCommand,
                          std::make_unique<Formatter>(), std::make_unique<Model>());
    });
}

// False covers a missing store as well as a missing key; without a store, value keeps what the
// caller put in.
bool GetInt(int32_t document, const wchar_t* key, int32_t& value)
{
    const six::RefCntPtr<CSettingsManager> settings = navmgmt::Settings();
    return settings && settings->GetInt(document, key, value);
}

bool GetBool(int32_t document, const wchar_t* key, bool fallback)
{
    const six::RefCntPtr<CSettingsManager> settings = navmgmt::Settings();
    bool value = fallback;
    if (settings)
        settings->GetBool(document, key, value);
    return value;
}

// Due only with the Active flag on, ShowMessage not cleared, a readable date and a span of at
// least one day. The comparison is strict: with a span of 450 days, a date exactly 450 days back
// is not yet due, an older one is.
bool IsMapUpdateReminderDue()
{
    const six::RefCntPtr<CSettingsManager> settings = navmgmt::Settings();
    if (!settings || !GetBool(kSettingsApplication, L"/Settings/MapUpdateFlag/Active", false) ||
        !GetBool(kSettingsUser, L"/Settings/MapUpdateFlag/ShowMessage", true))
        return false;
    std::wstring text;
    if (!settings->GetString(kSettingsUser, L"/Settings/MapUpdateFlag/Date", text))
        return false;
    int32_t days = kDefaultReminderDays;
    settings->GetInt(kSettingsApplication, L"/Settings/MapUpdateFlag/TimeSpan", days);
    const plat::CNavTimeSpan span(days, 0, 0, 0);
    if (span.GetDays() < 1)
        return false;
    plat::CNavTime date;
    if (!date.deserialize(text))
        return false;
    return date + span < plat::GetGMTNavTime();
}

// The id of the dialog on top: the root's last child.
ui::ObjectId TopDialogId()
{
    // Without a root or children the id is empty; testing count first matters because count - 1
    // would wrap for an unsigned 0.
    CGUI* root = CGUI::GetInstance();
    const uint32_t count = root ? root->GetNumberOfObjects() : 0;
    CGUIObject* top = count ? root->GetObjectByIndex(count - 1) : nullptr;
    return top ? ui::IdOf(*top) : ui::ObjectId{};
}

bool IsPinSet()
{
    CPinProtection pin;
    bool isSet = false;
    return pin.IsPinSet(&isSet) && isSet;
}

// With nothing stored, several voice languages and a PIN set, the links run as language, PIN,
// distance unit, settings test, map, safety notice, reminder if due, start done, target selection,
// battery. A step placed further down here runs earlier. The subscriptions of step 9 and the
// single-language case act during the building, before any link has run.
CGUICommand* BuildChain()
{
    const std::shared_ptr<IStartFlowCommands> commands = Commands();
    const std::shared_ptr<IAppCoreFillerFactory> fillers = Fillers();
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const six::RefCntPtr<CSettingsManager> settings = navmgmt::Settings();

    // 1. Battery warnings.
    CGUICommand* battery = nullptr;
    // No configured warnings means no subscription, and the chain's tail is then null. As the last
    // link, the subscription waits until everything before it has passed.
    std::vector<XmlStringMap> warnings;
    if (settings)
        settings->GetMapList(kSettingsApplication, L"/Settings/ACWarning/PowerState", warnings);
    if (!warnings.empty()) {
        if (session)
            session->SetPowerWarnings(warnings);
        battery = new CSubscribeEventCmd(HubEvent::PowerState, new CPowerWarningCheckCmd(), 0);
    }

    // 2. Start done, then the target selection's map-dependent functions.
    CGUICommand* chain = fillers ? fillers->MakeTargetSelectionCheckMapFiller(battery) : battery;
    // A null answer leaves the chain as it was, so the start goes on without this step.
    if (CGUICommand* done = commands ? commands->MakeStartUpDone(chain) : nullptr)
        chain = done;

    // 3. Map update reminder.
    if (IsMapUpdateReminderDue()) {
        chain = MessageLink(kTextMapUpdate, chain);
        // The reminder is never due without a settings store, so settings needs no test here. The
        // flag is cleared while building, not when the message is closed.
        settings->SetBool(kSettingsUser, L"/Settings/MapUpdateFlag/ShowMessage", false);
    }

    // 4. Safety notice: accepting connects the device's listeners.
    {
        // The chain so far becomes the follow-up of accept, so steps 1 to 3 are reached through
        // the OK button only.
        CGUICommand* accept = new CConnectHardwareListenersCmd(chain);
        CGUICommand* decline = navmgmt::MakeQuitProgram();
        chain = new CShowPopupCmd([accept, decline] {
            navmgmt::ShowQuestion(Localised(kTextSafetyNotice), MessageBoxIcon::kInformation, Localised(kTextDecline),
                                  decline, Localised(kTextOk), accept, kNoticeFlags);
        });
    }

    // 5. Map check; 6. settings write test.
    chain = new CCheckMapCmd(chain, navmgmt::MakeQuitProgram());
    // Each link gets a quit command of its own, because a link hands its command on and forgets
    // it. Wrapped in this order, the settings test runs before the map check.
    chain = new CCheckSettingsWritableCmd(chain, navmgmt::MakeQuitProgram());

    // 7. Distance unit, only when none is stored.
    int32_t unit = 0;
    // The value read is not used; whether one is stored decides.
    if (!GetInt(kSettingsLanguage, L"/Settings/DistanceUnit", unit))
        chain = ListLink<CDistanceUnitListFormatter, CDistanceUnitListModel>(
            kTextDistanceUnitTitle, new CSelectDistanceUnitResultCmd(chain, navmgmt::MakeQuitProgram()));

    // 8. PIN: the chain goes on after a correct PIN only.
    if (IsPinSet()) {
        // The parent is the dialog on top now, while the chain is built, not the one on top when
        // the popup opens.
        if (CGUICommand* popup = commands ? commands->MakePinPopup(TopDialogId(), chain) : nullptr)
            chain = popup;
    }

    // 9. Resume reactions, subscribed at once.
    if (CGUICommand* pinCheck = commands ? commands->MakePinCheckOnResume() : nullptr)
        Post(new CSubscribeEventCmd(HubEvent::DeviceResumed, pinCheck, 0));
    Post(new CSubscribeEventCmd(HubEvent::DeviceResumed, new CRetuneTmcOnResumeCmd(), 0));

    // 10. Language: the only voice language is taken at once; else asked when none is stored.
    const std::vector<std::wstring> languages = session ? session->GetVoiceLanguages() : std::vector<std::wstring>();
    // A single language is applied during the building, so the chain's popups, which look up their
    // texts later, appear in it; the true keeps a voice stored for that language. An empty list
    // takes the other branch, which asks only when no language is stored.
    if (languages.size() == 1) {
        navmgmt::ApplyLanguage(XmlPath::ParseInt(languages.front()), true);
        navmgmt::ApplySoundSettings();
    } else {
        int32_t language = 0;
        if (!GetInt(kSettingsLanguage, L"/Settings/Language", language))
            chain = ListLink<CLanguageListFormatter, CLanguageListModel>(
                kTextLanguageTitle, new CSelectLanguageResultCmd(chain, navmgmt::MakeQuitProgram()));
    }
    return chain;
}

// Tests by doing: a file is created in the settings folder and removed, then the user settings
// file's read-only attribute is looked at. No settings store counts as not writable.
bool SettingsWritable()
{
    const six::RefCntPtr<CSettingsManager> settings = navmgmt::Settings();
    if (!settings)
        return false;
    const std::wstring folder = settings->GetSettingsPath();
    // A start killed between its probe's create and remove left it behind: only one program
    // runs at a time, so every probe there is a stale one of ours and would otherwise fail
    // each later start.
    for (const plat::FindEntry& stale : plat::FindFiles(folder + L"/check*.tmp"))
        if ((stale.attributes & plat::kAttrDirectory) == 0)
            plat::DeleteFile(folder + L"/" + stale.name);
    // A name of its own, created new only: a probe that could not be removed (read-only)
    // is never taken for this one.
    wchar_t unique[16];
    // Eight hex digits and the terminator fit the 16 characters. The number 0x1a2b gives
    // check.00001a2b.tmp, a name the pattern above finds again after an aborted start.
    std::swprintf(unique, sizeof unique / sizeof unique[0], L"%08x", static_cast<unsigned>(std::random_device{}()));
    const std::wstring probe = folder + L"/check." + unique + L".tmp";
    std::unique_ptr<plat::File> file = plat::File::Open(probe, plat::Access::Write, plat::Disposition::CreateNew);
    if (!file)
        return false;
    // Closed first, so that this program has no handle open on the probe when it is deleted.
    file.reset();
    plat::DeleteFile(probe);
    const uint32_t attributes = plat::GetFileAttributes(folder + L"/UserSettings.xml");
    // A missing UserSettings.xml passes, since the probe has just shown that the folder accepts
    // new files.
    return attributes == plat::kAttrInvalid || (attributes & plat::kAttrReadOnly) == 0;
}

} // namespace

void CCheckSettingsWritableCmd::Execute()
{
    // Both pointers are cleared before either path is taken, so a second run cannot use the same
    // command again. On failure the follow-up is not posted and the chain ends at the message.
    CGUICommand* followUp = std::exchange(m_followUp, nullptr);
    CGUICommand* quit = std::exchange(m_quitCommand, nullptr);
    if (SettingsWritable())
        Post(followUp);
    else if (quit)
        navmgmt::ShowMessage(Localised(kTextSettingsNotWritable), MessageBoxIcon::kInformation, Localised(kTextOk),
                             quit, kMessageFlags);
}

void CConnectHardwareListenersCmd::Execute()
{
    // A missing application core only skips the connection; the follow-up was given to the base
    // class and is not touched here.
    if (const std::shared_ptr<CNavAppCore> app = CNavAppCore::Instance())
        app->ConnectHardwareListeners();
}

void CPowerWarningCheckCmd::Do()
{
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const six::RefCntPtr<CSettingsManager> settings = navmgmt::Settings();
    if (!session || !settings)
        return;
    int32_t level = 0;
    int32_t external = 0;
    session->GetPowerState(level, external);
    // Level 100 with external 0 goes on to the lookup; level 101, or any other external value,
    // ends the check.
    if (level > 100 || external != 0)
        return;
    int32_t warnState = 0;
    if (!settings->GetBatteryWarnState(level, warnState))
        return;
    if (const std::shared_ptr<IStartFlowCommands> commands = Commands())
        commands->ExecuteCommand(commands->MakePowerWarningPopup(warnState));
}

void CRetuneTmcOnResumeCmd::Do()
{
    const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    const std::shared_ptr<ITmcManager> tmc = core ? core->GetTMCManager(true) : nullptr;
    if (!tmc || !tmc->HasTuner())
        return;
    // Starts at 0, which differs from the fixed-station mode, so without a settings store the
    // tuner is left alone.
    int32_t scan = 0;
    GetInt(kSettingsUser, L"/Settings/TMC/RadioStationScan", scan);
    if (scan != kFixedStationScan)
        return;
    int32_t frequency = 0;
    GetInt(kSettingsUser, L"/Settings/TMC/Freq", frequency);
    tmc->ControlTuner(kTuneStation, 0, frequency);
}

namespace navmgmt {

void ExecuteCommand(CGUICommand* command)
{
    // Callers pass the result of a Make call directly, so null is accepted and ignored.
    if (!command)
        return;
    if (const std::shared_ptr<IStartFlowCommands> commands = Commands()) {
        commands->ExecuteCommand(command);
        return;
    }
    // Removing right after adding leaves the command to the handler, which deletes it after its
    // pass, so it does not stay registered as the event reactions do.
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance()) {
        handler->AddCommand(command);
        handler->RemoveCommand(command);
    }
}

CGUICommand* MakeQuitProgram()
{
    const std::shared_ptr<IStartFlowCommands> commands = Commands();
    return commands ? commands->MakeQuitProgram() : nullptr;
}

bool RunStartFlow(CDialogHistoryEntry& entry)
{
    // On the first activation this runs at once and without a follow-up; the chain runs the same
    // filler again near its end, after the map check may have opened a map.
    if (entry.GetType() == kTargetSelectionDialog && !IsDialogHistoryGoingBack()) {
        if (const std::shared_ptr<IAppCoreFillerFactory> fillers = Fillers())
            ExecuteCommand(fillers->MakeTargetSelectionCheckMapFiller(nullptr));
    }
    if (const std::shared_ptr<CNavSessionState> session = Session())
        session->SetDestinationReached(false);
    if (!g_firstActivation)
        return true;
    // Cleared before the chain is built and run, so an activation arriving while its popups are
    // open does not start a second chain.
    g_firstActivation = false;
    ExecuteCommand(BuildChain());
    return true;
}

void InstallStartFlow()
{
    SetStartFlow(RunStartFlow);
}

void ResetStartFlowForTesting()
{
    // Resets the flag alone: what an earlier chain subscribed or stored is not undone here.
    g_firstActivation = true;
}

} // namespace navmgmt
