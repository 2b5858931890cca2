/*
 * Carries a picked search result through the session: the picked handle is stored as the selected
 * index, looked up in the result table, made the selected result, and from there may become the
 * target and a stop of the route plan. The commands share no object with each other; they hand
 * over through the session manager and the session state, so they have to run in that order. A
 * house number or crossing needs its place first: if the chain holds one the next search starts at
 * once, otherwise the places are counted and the count decides between going on, a list and a
 * message.
 */
#include "navmgmt/search/search_result_cmds.h"

#include "appcore/dialog_history.h"
#include "appcore/hub_event.h"
#include "appcore/message_box_style.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "navilib/map_control_impl.h"
#include "navilib/routing_impl.h"
#include "navmgmt/frame/interface_services.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/frame/poi_info_text.h"
#include "navmgmt/search/city_search_models.h"
#include "navmgmt/search/result_list_formatters.h"
#include "navmgmt/search/search_models.h"
#include "navmgmt/search/search_session_manager.h"
#include "navmgmt/frame/localised_text.h"
#include "poi/address_search_models.h"
#include "poi/geo_result_proxy.h"

namespace {

// Payload value of a crossing: 0 when it still has to be resolved on its street.
constexpr int32_t kValueCrossingResolved = 12;
// Places counted for a house number or crossing without its place; 2 to 6 are offered in a
// list, more (or none) give the address-not-found message.
constexpr uint32_t kPlaceListLimit = 30;
constexpr int kMostPlacesListed = 6;
// The selection runs in the search dialogs' own context: no message there.
constexpr int32_t kSilentSearchContext = 1;

using navmgmt::Localised;

using navmgmt::NameOf;

// Empty once the manager has been released, so the commands here test the pointer before they use
// it.
six::RefCntPtr<CSearchSessionManager> Manager()
{
    return CSearchSessionManager::Instance();
}

// The message box's button: runs the search dialog's fillers again.
class CRefillSearchDialogCmd : public CNavCommand {
public:
    explicit CRefillSearchDialogCmd(int32_t handle) : handle_(handle) {}

protected:
    void Execute() override { navmgmt::RefillSearchDialog(handle_, 0); }

private:
    // Fixed when the message is built, so the button refills the dialog that was current at that
    // moment, even if the history has moved on since.
    int32_t handle_;
};

// Without a dialog history the handle of index 0 is used.
int32_t SearchDialogHandle()
{
    const std::shared_ptr<CDialogHistory> history = CDialogHistory::Instance();
    return navmgmt::GetDialogObjectHandle(history ? history->GetCurrentIndex() : 0);
}

} // namespace

namespace navmgmt {

// Copies the text character by character and treats only "%" specially. With the argument
// "Lindenweg", "%ls: 100%%" becomes "Lindenweg: 100%". The argument is appended, not scanned
// again, so a "%" inside it comes through unchanged.
std::wstring SubstituteTextArgument(const std::wstring& format, const std::wstring& argument)
{
    std::wstring out;
    bool substituted = false;
    for (size_t i = 0; i < format.size(); ++i) {
        // A "%" as the last character has nothing after it to form a placeholder and is copied as
        // it stands.
        if (format[i] != L'%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        // Steps over the second "%" as well; otherwise it would be read as the start of a new
        // placeholder.
        if (format[i + 1] == L'%') {
            out += L'%';
            ++i;
            continue;
        }
        // Looks past one length letter: for "%ls" starting at i, end moves from i + 1 to i + 2,
        // where the "s" is tested.
        size_t end = i + 1;
        if (format[end] == L'l' || format[end] == L'h')
            ++end;
        if (!substituted && end < format.size() && (format[end] == L's' || format[end] == L'S')) {
            out += argument;
            substituted = true;
            // The loop's own increment then moves past the "s" or "S".
            i = end;
            continue;
        }
        // An unknown sequence or a second placeholder loses nothing: the "%" is copied here and
        // its letters follow in the next rounds.
        out += format[i];
    }
    return out;
}

} // namespace navmgmt

void CSetSelectedIndexCmd::Execute()
{
    if (six::RefCntPtr<CSearchSessionManager> manager = Manager())
        manager->SetSelectedIndex(m_handle);
}

ResultItemPtr CSelectSearchResultCmd::GetSelectedHandleResult()
{
    six::RefCntPtr<CSearchSessionManager> manager = Manager();
    // Index 0 stands for no choice, which is why Execute writes 0 when it has finished.
    const int32_t handle = manager ? manager->GetSelectedIndex() : 0;
    six::RefCntPtr<GeoResultProxy> table = GeoResultProxy::Instance();
    ResultItemPtr chain;
    if (handle == 0 || !table || !table->Lookup(static_cast<uint32_t>(handle), chain))
        return ResultItemPtr();
    return chain;
}

// Replaces the selected result first and then looks at its type, because the follow-up searches
// and lists build on the new selection.
void CSelectSearchResultCmd::Execute()
{
    six::RefCntPtr<CSearchSessionManager> manager = Manager();
    const ResultItemPtr chosen = GetSelectedHandleResult();
    // A handle of a list a newer search replaced: nothing happens, the index stays.
    if (!manager || !chosen)
        return;
    // Has to be read before the next line overwrites it; OpenList passes it to the list's command.
    m_previous = manager->GetSelectedResult();
    manager->SetSelectedResult(chosen);

    const bool federalStates = navmgmt::MapHasGeoStreets();
    ResultItemPtr last;
    manager->GetLastCountryFederalState(last);
    const bool lastHasState = static_cast<bool>(FindResultItemOfType(last, kResultFederalState));
    const int32_t type = chosen->GetType();
    // A country is handed on whatever the map holds, a federal state only on a map with the flag
    // set, and a place only if the remembered chain already contains a federal state.
    if (type == kResultCountry || (federalStates && type == kResultFederalState) ||
        (federalStates && type == kResultPlace && lastHasState))
        manager->StoreLastCountryFederalState(chosen);

    int32_t resolved = -1;
    six::IntfPtr<IResultValues> values = chosen->GetPayload();
    // With no payload or no such number the value is -1, not 0, so a crossing without the entry
    // does not count as one still to be resolved.
    if (!values || !values->GetNumber(kValueCrossingResolved, resolved))
        resolved = -1;
    if (type == kResultHouseNumber || (type == kResultCrossing && resolved == 0)) {
        if (FindResultItemOfType(chosen, kResultCity) || FindResultItemOfType(chosen, kResultPlace))
            StartNextStep(type);
        else
            ResolvePlaceFirst(type);
    }
    // Comes last because StartNextStep and ResolvePlaceFirst look the chosen result up again
    // through this index.
    manager->SetSelectedIndex(0);
}

void CSelectSearchResultCmd::OpenList(int32_t title, std::unique_ptr<CNavFormatter> formatter,
                                      std::unique_ptr<CSearchResultModel> model)
{
    // Stays null when no factory is installed; the list is shown all the same.
    CGUICommand* choice = nullptr;
    if (const std::shared_ptr<IResultChoiceCommandFactory> factory = ServiceSlot<IResultChoiceCommandFactory>::Get())
        choice = factory->Create(m_previous);
    navmgmt::ShowList(Localised(title), Localised(kSelectListText), CTextString(), choice, std::move(formatter),
                      std::move(model));
}

void CSelectSearchResultCmd::StartNextStep(int32_t type)
{
    six::RefCntPtr<CSearchSessionManager> manager = Manager();
    if (!manager)
        return;
    if (type == kResultHouseNumber) {
        auto model = std::make_unique<AddressSearchResultModel>(std::wstring(), 0);
        // Exactly one hit is taken over without asking. Any other count, zero included, opens the
        // list, which then owns the model.
        if (model->CountResults() == 1) {
            manager->SetSelectedResult(model->GetFirstResult());
            return;
        }
        OpenList(kHouseNumberListTitle, std::make_unique<CHouseNumberListFormatter>(), std::move(model));
        return;
    }
    // A crossing search needs the chosen entry's name, so the handle is looked up again; if the
    // table no longer holds it, the step ends here.
    const ResultItemPtr chosen = GetSelectedHandleResult();
    if (!chosen)
        return;
    auto model = std::make_unique<CCrossingSearchModel>(NameOf(chosen), 0);
    if (model->CountResults() == 1) {
        ResultItemPtr single;
        model->GetFirstResult(single);
        manager->SetSelectedResult(single);
        return;
    }
    OpenList(kCrossingListTitle, std::make_unique<CCrossingListFormatter>(), std::move(model));
}

// Four outcomes by count: 1 goes on to StartNextStep, a negative count ends silently, 2 to 6 open
// a list, and 0 or 7 and more lead to the message.
void CSelectSearchResultCmd::ResolvePlaceFirst(int32_t type)
{
    six::RefCntPtr<CSearchSessionManager> manager = Manager();
    if (!manager)
        return;
    CCitySearchModel places(std::wstring(), kPlaceListLimit);
    const int count = places.CountPlaces();
    if (count == 1) {
        // The place has to be the selection before the next step starts, since the manager's
        // selected result is what ties the following search to it.
        manager->SetSelectedResult(places.GetSingleResult());
        StartNextStep(type);
        return;
    }
    if (count < 0)
        return;
    if (count >= 2 && count <= kMostPlacesListed) {
        if (type == kResultHouseNumber) {
            OpenList(kHouseNumberListTitle, std::make_unique<CHouseNumberListFormatter>(),
                     std::make_unique<NestedCriteriaResultModel>());
        } else if (const ResultItemPtr chosen = GetSelectedHandleResult()) {
            OpenList(kCrossingListTitle, std::make_unique<CCrossingListFormatter>(),
                     std::make_unique<NestedListResultModel>(NameOf(chosen)));
        }
        return;
    }
    if (manager->GetSearchContext() == kSilentSearchContext)
        return;
    // The name is map data: it is put in place of the text's placeholder, never handed to a
    // formatting function, and kept whole.
    const ResultItemPtr chosen = GetSelectedHandleResult();
    // A house number "12" on the street "Lindenweg" gives "12 Lindenweg", which then replaces the
    // placeholder of the language text.
    const std::wstring argument = NameOf(chosen) + L" " + NameOf(FindResultItemOfType(chosen, kResultStreet));
    const std::wstring message = navmgmt::SubstituteTextArgument(ToWString(Localised(kAddressNotFoundText)), argument);
    INavRequesters::Flags flags;
    flags.values[0] = 1;
    flags.values[2] = 1;
    navmgmt::ShowMessage(CTextString(message.c_str()), MessageBoxIcon::kInformation,
                         Localised(kAddressNotFoundButtonText), new CRefillSearchDialogCmd(SearchDialogHandle()),
                         flags);
}

void CSetSelectedResultAsTargetCmd::Execute()
{
    six::RefCntPtr<CSearchSessionManager> manager = Manager();
    // A missing manager and an empty selection are handled alike: the target stays as it was.
    const ResultItemPtr selected = manager ? manager->GetSelectedResult() : ResultItemPtr();
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    if (selected && session)
        session->SetTargetFromResult(selected);
}

void CAddTargetToRouteCmd::Execute()
{
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
    const TargetPtr target = session ? session->GetTarget() : TargetPtr();
    if (!plan || !target)
        return;
    // An ordinary index and kRoutePositionEnd (-1) go to Insert unchanged; only the two relative
    // positions are worked out here. With a current index of 2, "after next" becomes 3 and "before
    // next" 2.
    int32_t index = m_position;
    if (m_position == kRoutePositionAfterNext)
        index = plan->GetCurrentIndex() + 1;
    else if (m_position == kRoutePositionBeforeNext)
        index = plan->GetCurrentIndex();
    // The plan keeps its own copy; an index beyond its end is refused and the command goes on.
    plan->Insert(target->Clone(), index);
    // Without a core the map and routing steps are skipped, but the plan has already been changed
    // and the event below is still sent.
    if (IsNaviLibCoreCreated()) {
        six::RefCntPtr<NaviLibCoreImpl> core = GetNaviLibCoreImpl();
        if (std::shared_ptr<MapControlImpl> map = core ? core->GetWholeMapControl(true) : nullptr)
            map->SetRoutePlan(plan);
        // The blocks are lifted whether or not the plan took the target.
        if (six::RefCntPtr<ICoreRouting> routing = core ? core->GetRouting(true) : six::RefCntPtr<ICoreRouting>())
            if (auto* full = dynamic_cast<IRouting*>(routing.Get()))
                full->ClearAvoidances(false);
    }
    navmgmt::FireEvent(HubEvent::RoutePlan);
}
