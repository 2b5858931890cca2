/*
 * Steps shared by the destination input formatters: reading the session's selected result and
 * country chain, completing a country or region that leaves no choice, counting or reading a
 * result list at once, and showing a notice that refills the dialog. The completing steps write
 * their choice both to the caller's selected and to the session, so that later calls of
 * CountryChain and the element texts find the same element. Functions that need the manager or the
 * address search test for it and fall back to an empty or negative answer.
 */
#include "navmgmt/search/destination_input_steps.h"

#include <memory>

#include "appcore/dialog_history.h"
#include "appcore/message_box_style.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "navmgmt/frame/interface_services.h"
#include "navmgmt/frame/nav_command.h"
#include "navmgmt/frame/localised_text.h"

namespace {

// Covers optionEnabled 0 to 2; further options keep their value.
constexpr int32_t kFirstOptions = 3;

// The notice's button: runs the search dialog's fillers again.
class CRefillDestinationDialogCmd : public CNavCommand {
public:
    explicit CRefillDestinationDialogCmd(int32_t handle) : handle_(handle) {}

protected:
    void Execute() override { navmgmt::RefillSearchDialog(handle_, 0); }

private:
    int32_t handle_;
};

int32_t ShownDialogHandle()
{
    const std::shared_ptr<CDialogHistory> history = CDialogHistory::Instance();
    return navmgmt::GetDialogObjectHandle(history ? history->GetCurrentIndex() : 0);
}

} // namespace

namespace navmgmt::destinput {

six::RefCntPtr<CSearchSessionManager> Manager()
{
    return CSearchSessionManager::Instance();
}

ResultItemPtr SelectedResult()
{
    six::RefCntPtr<CSearchSessionManager> manager = Manager();
    return manager ? manager->GetSelectedResult() : ResultItemPtr();
}

ResultItemPtr CountryChain(const ResultItemPtr& selected)
{
    ResultItemPtr stored;
    six::RefCntPtr<CSearchSessionManager> manager = Manager();
    // The stored country or state wins over the selected result, which serves only when nothing is
    // stored.
    if (manager && manager->GetLastCountryFederalState(stored))
        return stored;
    return selected;
}

CTextString CountryText(CNavSearchItemRequester& requester, const ResultItemPtr& chain, bool countryOnly)
{
    if (!chain)
        return {};
    // The state replaces the country only if the map has geo streets and the chain holds one;
    // countryOnly overrules both.
    const bool state = !countryOnly && MapHasGeoStreets() && FindResultItemOfType(chain, kResultFederalState);
    CTextString text;
    return requester.GetElementText(text, state ? kResultFederalState : kResultCountry, chain);
}

// True means that the country list has to be opened and the caller stops there; false means it can
// go on, with selected possibly replaced.
bool CompleteCountry(SearchDialogSettings& out, ResultItemPtr& selected)
{
    if (FindResultItemOfType(selected, kResultCountry))
        return false;
    const ResultListPtr countries = SearchLists()->Countries(L"", 0, -1);
    // The limit 2 is enough to tell a single country from several. None, or a count of -1, also
    // leaves the choice to the user.
    if (CountOf(countries, 2) != 1) {
        out.openCountryList = true;
        return true;
    }
    if (const ResultItemPtr country = FirstOf(countries)) {
        if (six::RefCntPtr<CSearchSessionManager> manager = Manager()) {
            manager->SetSelectedResult(country);
            // Stored as well as selected, because CountryChain looks at the stored element first.
            manager->StoreLastCountryFederalState(country);
        }
        selected = country;
    }
    return false;
}

// Succeeds only if exactly one entry of the map's list holds a federal state. Nothing is written
// before the whole list has been read, so a false result leaves the session and selected
// unchanged.
bool CompleteRegion(ResultItemPtr& selected)
{
    six::RefCntPtr<IAddressSearch> search = SearchComponent();
    const ResultListPtr list = SearchLists()->CountriesAndStates(L"", 0, -1);
    if (!search || !list)
        return false;
    std::unique_ptr<AddressResultIterator> cursor;
    search->CreateResultIterator(cursor, AsSearchList(list));
    ResultItemPtr region;
    for (; cursor && cursor->IsValid(); cursor->Next()) {
        ResultItemPtr item;
        cursor->Current(item);
        // Entries for a country alone are passed over: one country entry and one state entry still
        // make a single region, while two state entries end the search with false.
        if (!FindResultItemOfType(item, kResultFederalState))
            continue;
        if (region)
            return false; // several: the user chooses
        region = item;
    }
    if (!region)
        return false;
    if (six::RefCntPtr<CSearchSessionManager> manager = Manager()) {
        manager->SetSelectedResult(region);
        manager->StoreLastCountryFederalState(region);
    }
    selected = region;
    return true;
}

// -1 means that nothing could be counted, as opposed to 0 for an empty list; callers test for > 0
// or for exactly 1.
int32_t CountOf(const ResultListPtr& list, uint32_t limit)
{
    six::RefCntPtr<IAddressSearch> search = SearchComponent();
    if (!search || !list)
        return -1;
    return search->CountResults(AsSearchList(list), limit);
}

// Empty both for a list without elements and for a missing list or search, so callers cannot tell
// these apart.
ResultItemPtr FirstOf(const ResultListPtr& list)
{
    six::RefCntPtr<IAddressSearch> search = SearchComponent();
    if (!search || !list)
        return {};
    std::unique_ptr<AddressResultIterator> cursor;
    search->CreateResultIterator(cursor, AsSearchList(list));
    ResultItemPtr out;
    if (cursor && cursor->IsValid())
        cursor->Current(out);
    return out;
}

// The city is preferred; a place's text is read only when the city's is empty.
CTextString PlaceText(CNavSearchItemRequester& requester)
{
    CTextString text;
    requester.GetElementText(text, kResultCity, ResultItemPtr());
    if (IsEmpty(text))
        requester.GetElementText(text, kResultPlace, ResultItemPtr());
    return text;
}

bool IsEmpty(const CTextString& text)
{
    return text.GetLength() == 0;
}

void ShowRefillNotice(int32_t textId, int32_t buttonTextId)
{
    INavRequesters::Flags flags;
    flags.values[0] = 1;
    flags.values[2] = 1;
    // The dialog's handle is taken now, while the notice is being shown, and not when its button
    // is pressed; the refill therefore goes to the dialog that raised the notice.
    ShowMessage(Localised(textId), MessageBoxIcon::kInformation, Localised(buttonTextId),
                new CRefillDestinationDialogCmd(ShownDialogHandle()), flags);
}

void DisableFirstOptions(SearchDialogSettings& out)
{
    for (int32_t i = 0; i < kFirstOptions; ++i)
        out.optionEnabled[i] = false;
}

} // namespace navmgmt::destinput
