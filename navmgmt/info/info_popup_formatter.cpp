/*
 * Builds the body of a single info page from the handle, page number and mode given to the
 * constructor. GetData resets the record, answers fixed pages directly, and otherwise asks
 * ChainOfPlace for a result chain whose type picks the filler: country, contact, external POI or
 * element texts. The contact filler writes the phone number to a process-wide variable under its
 * own lock, not to the record. InfoPopupData::Reset clears that variable, so resetting any record
 * also drops the number. A false return can leave parts of the record filled.
 */
#include "navmgmt/info/info_popup_formatter.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "appcore/dialog_history.h"
#include "appcore/target_formatter.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "navilib/gps_target_maker.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/frame/poi_info_text.h"
#include "navmgmt/info/ext_poi_pages.h"
#include "navmgmt/search/search_session_manager.h"
#include "navmgmt/frame/localised_text.h"
#include "poi/geo_result_proxy.h"

using namespace navmgmt;

namespace {

constexpr int32_t kFixedPageFirstText = ui::TXT_HELP_PAGE_1;
// Page numbers 0 to 4 are valid, matching the five fixed pages the page formatter counts out; the
// two constants have to change together.
constexpr int32_t kFixedPageCount = 5;
constexpr int32_t kContactText = 7;
constexpr int32_t kAddressText = 10;
// Contact lines of the POI's address.
constexpr uint32_t kAddressLines = 3;
constexpr int32_t kCountryTextA = 398;
constexpr int32_t kCountryTextB = 470;
constexpr int32_t kAlcoholIcon = ui::IMG_REQUIREMENT_3;

std::mutex g_phoneLock;
CTextString g_phone; // guarded by g_phoneLock

CTextString Text(int32_t id)
{
    return navmgmt::Localised(id);
}

using navmgmt::NameOf;

// False when the element, its payload or the text under the key is missing.
bool PayloadText(const ResultItemPtr& element, int32_t key, std::wstring& out)
{
    const six::IntfPtr<IResultValues> values = element ? element->GetPayload() : six::IntfPtr<IResultValues>();
    return values && values->GetText(key, out);
}

// For id 49 and "vest" the key is /Settings/CountryInfo/Country@ID='49'/vest.
std::wstring CountryKey(int32_t id, const wchar_t* rest)
{
    return L"/Settings/CountryInfo/Country@ID='" + std::to_wstring(id) + L"'/" + rest;
}

// A localised text that is a lone underscore counts as no text and gives an empty string.
CTextString CountryText(int32_t id)
{
    const CTextString text = Text(id);
    return ToWString(text) == L"_" ? CTextString() : text;
}

} // namespace

// Each field is reset by name, so a field added to the record needs a line here too, or its value
// carries over from the page before.
void InfoPopupData::Reset()
{
    kind = kNothing;
    mapContext = 1;
    www = CTextString();
    fax = CTextString();
    address = CTextString();
    elementTexts.Clear();
    countryId = 0;
    unitKind = 0;
    motorwaySpeed = CTextString();
    outsideTownSpeed = CTextString();
    townSpeed = CTextString();
    countryTextA = CTextString();
    countryTextB = CTextString();
    equipmentIcons.clear();
    alcoholLimit = CTextString();
    extPoiBlocks = six::RefCntPtr<PoiPage>();
    pageText = CTextString();
    callable = 0;
    // Keeps a number from outliving its contact page; FillContactPage sets the new one after
    // GetData has reset the record.
    SetCurrentPhoneNumber(CTextString());
}

// The returned string is made while the lock is still held, so it cannot mix with a number being
// set on another thread.
CTextString GetCurrentPhoneNumber()
{
    std::lock_guard<std::mutex> guard(g_phoneLock);
    return g_phone;
}

void SetCurrentPhoneNumber(const CTextString& number)
{
    std::lock_guard<std::mutex> guard(g_phoneLock);
    g_phone = number;
}

CInfoPopupFormatter::CInfoPopupFormatter(int32_t pageHandle, int32_t pageNumber, int32_t mode)
    : m_pageHandle(pageHandle), m_pageNumber(pageNumber), m_mode(mode)
{
    // A search that starts or ends later does not move this page to another source. Without a
    // manager the mode becomes 3.
    if (m_mode == 1) {
        const six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
        m_mode = manager && manager->HasCurrentSearch() ? 2 : 3;
    }
}

bool CInfoPopupFormatter::GetData(InfoPopupData& out)
{
    // Nothing pushes into this formatter: holding its queue's lock while asking the search
    // session manager takes no lock in the producers' order.
    const auto lock = LockQueue();
    out.Reset();
    // Done before the page is chosen, so it holds for each kind of page. Without a history the
    // value 1 from the reset stays.
    if (const std::shared_ptr<CDialogHistory> history = CDialogHistory::Instance())
        if (history->GetCurrentIndex() == ui::DLG_MAP)
            out.mapContext = 0;

    if (m_mode == 7) {
        if (m_pageNumber < 0 || m_pageNumber >= kFixedPageCount)
            return false;
        // Of the texts, a fixed page fills pageText alone, and kind stays kNothing.
        out.pageText = Text(kFixedPageFirstText + m_pageNumber);
        return true;
    }
    const ResultItemPtr chain = ChainOfPlace();
    if (!chain)
        return false;
    // The type of the chain's first element picks the page; a federal state gets the page of its
    // country.
    switch (chain->GetType()) {
    case kResultCountry:
    case kResultFederalState:
        return FillCountryPage(chain, out);
    case kResultPoi: {
        // A POI with an external key is shown from the text blocks of its set, one without a key
        // from its contact data.
        const std::wstring key = ExtPoiPages()->GetExtPoiKey(chain);
        return key.empty() ? FillContactPage(chain, out) : FillExtPoiPage(chain, key, out);
    }
    default:
        return FillElementTexts(CheckedChain(chain), out);
    }
}

ResultItemPtr CInfoPopupFormatter::CheckedChain(const ResultItemPtr& chain)
{
    // The place's check names the areas its elements lie in (the federal state among them).
    // Done here, the page shows them every time, not only when a search worker happened to
    // complete the shared elements before the page was filled.
    if (!IsNaviLibCoreCreated())
        return chain;
    const six::RefCntPtr<NaviLibCoreImpl> core = Core();
    const std::shared_ptr<ITarget> target = core ? core->CreateTarget() : nullptr;
    if (!target)
        return chain;
    // The order matters: the chain goes in, IsValid runs for its effect on the elements while its
    // answer is dropped, and only then is the chain read back. If nothing comes back, the original
    // chain is used, so the page still has names.
    target->SetResultChain(chain);
    (void)target->IsValid();
    const ResultItemPtr checked = target->GetResultChain(false);
    return checked ? checked : chain;
}

// Modes 2 to 6 use the same sources as the page formatter's kinds, so a handle from there means
// the same here. The result is empty for another mode or when a step on the way finds nothing, and
// GetData then returns false.
ResultItemPtr CInfoPopupFormatter::ChainOfPlace()
{
    const std::shared_ptr<CNavSessionState> session = Session();
    switch (m_mode) {
    case 2: {
        ResultItemPtr chain;
        if (const six::RefCntPtr<GeoResultProxy> table = GeoResultProxy::Instance())
            table->Lookup(static_cast<uint32_t>(m_pageHandle), chain);
        return chain;
    }
    case 3: {
        const six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
        return manager ? manager->GetSelectedResult() : ResultItemPtr();
    }
    case 4: {
        const TargetPtr target = session ? session->GetTarget() : TargetPtr();
        return target ? target->GetResultChain(true) : ResultItemPtr();
    }
    case 5: {
        const GpsPositionPtr position = session ? session->GetPosition() : GpsPositionPtr();
        const std::shared_ptr<ITarget> target = GetPositionTarget(position.Get());
        const ResultItemPtr chain = target ? target->GetResultChain(false) : ResultItemPtr();
        // Cut to the country element, which makes GetData choose the country page.
        return chain ? FindResultItemOfType(chain, kResultCountry) : ResultItemPtr();
    }
    case 6: {
        const std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
        TargetPtr point;
        // Handle 0 stands for no item and would ask the plan for index -1, so it is left out.
        if (plan && m_pageHandle >= 1)
            plan->GetAt(point, m_pageHandle - 1);
        return point ? point->GetResultChain(false) : ResultItemPtr();
    }
    default:
        return ResultItemPtr();
    }
}

// The chain is taken by value because the core's version may replace it; if none comes back, the
// one passed in stays in use.
bool CInfoPopupFormatter::FillContactPage(ResultItemPtr chain, InfoPopupData& out)
{
    out.kind = InfoPopupData::kContact;
    // The core's target completes the chain as the route would see it.
    if (IsNaviLibCoreCreated()) {
        const six::RefCntPtr<NaviLibCoreImpl> core = Core();
        if (const std::shared_ptr<ITarget> target = core ? core->CreateTarget() : nullptr) {
            target->SetResultChain(chain);
            if (ResultItemPtr loaded = target->GetResultChain(false))
                chain = loaded;
        }
    }
    std::wstring contact;
    if (PayloadText(chain, kContactText, contact)) {
        // Of several tokens of one kind the last counts.
        size_t begin = 0;
        // Tokens are split at '|'. In "phone=555|fax=556" the first ends at 9 and begin moves to
        // 10; the second ends at 17, the size, and begin becomes 18, which ends the loop. An empty
        // text gives one empty token that matches nothing.
        while (begin <= contact.size()) {
            size_t end = contact.find(L'|', begin);
            if (end == std::wstring::npos)
                end = contact.size();
            const std::wstring token = contact.substr(begin, end - begin);
            // Searching backwards from position 0 tests the prefix alone, so "phone=" further
            // inside a token does not count. The offsets 6 and 4 are the prefix lengths.
            if (token.rfind(L"phone=", 0) == 0)
                SetCurrentPhoneNumber(CTextString(token.substr(6).c_str()));
            else if (token.rfind(L"www=", 0) == 0)
                out.www = CTextString(token.substr(4).c_str());
            else if (token.rfind(L"fax=", 0) == 0)
                out.fax = CTextString(token.substr(4).c_str());
            begin = end + 1;
        }
    } else {
        SetCurrentPhoneNumber(CTextString());
        out.www = CTextString();
    }
    FillAddress(chain, out);
    return true;
}

void CInfoPopupFormatter::FillAddress(const ResultItemPtr& chain, InfoPopupData& out)
{
    std::wstring address;
    PayloadText(chain, kAddressText, address);
    // A missing address text is no error: the line breaks are written all the same, and the POI's
    // entries follow them.
    std::wstring text = L"\n \n" + address + L"\n";
    if (const ResultItemPtr poi = FindResultItemOfType(chain, kResultPoi)) {
        CGUIStringList lines;
        CTargetFormatter(poi).GetEntries(lines, kAddressLines);
        // The page shows the place's name above its address ("Quinashton Street / Street Fuel 1
        // / 10007" named it twice).
        const wchar_t* ownName = poi->GetName();
        bool firstLine = true;
        for (auto line = lines.GetFirst(); line.IsValid(); ++line) {
            // A skipped line leaves firstLine as it was, so dropping the name at the front leaves
            // no blank line. A null or empty name drops nothing.
            if (ownName && *ownName && ToWString(*line) == ownName)
                continue;
            if (!firstLine)
                text += L"\n";
            text += ToWString(*line);
            firstLine = false;
        }
    }
    out.address = CTextString(text.c_str());
}

bool CInfoPopupFormatter::FillElementTexts(const ResultItemPtr& chain, InfoPopupData& out)
{
    out.kind = InfoPopupData::kElementTexts;
    // Set once an address point with a name of its own has been met; streets and objects after it
    // in the chain are then dropped.
    bool addressPointNamed = false;
    std::vector<std::wstring> lines; // from the top element down
    for (ResultItemPtr element = chain; element; element = element->GetNext()) {
        std::wstring line = NameOf(element);
        // Inside this switch a continue moves on to the next element and so drops the line, while
        // a break keeps it.
        switch (element->GetType()) {
        case kResultCity:
            // A city shows the first text of the chain before its name (the district's).
            // A district named as its city is named once ("Rostorford Rostorford").
            for (ResultItemPtr walk = chain; walk; walk = walk->GetNext()) {
                // The first text that is not null ends the search, even when it is empty. With the
                // text "Eastend" the city "Rostorford" becomes "Eastend Rostorford".
                if (const wchar_t* text = walk->GetText()) {
                    if (*text && line != text)
                        line = std::wstring(text) + L" " + line;
                    break;
                }
            }
            break;
        case kResultAddressPoint: {
            // An address point named by its house number names no place of its own: the
            // house number below says it, and the street stays.
            const ResultItemPtr below = element->GetNext();
            // Leaving before the flag is set is what keeps the street: for address point "12",
            // house number "12" and "Hill Road", the last two remain.
            if (below && below->GetType() == kResultHouseNumber && NameOf(below) == line)
                continue;
            addressPointNamed = addressPointNamed || !line.empty();
            break;
        }
        case kResultObject:
        case kResultStreet:
            if (addressPointNamed)
                continue;
            break;
        case kResultPosition: {
            const ResultItemPtr below = element->GetNext();
            // Plain names are compared here because a city's line may gain a district in front;
            // the check for equal neighbours at the end would then miss the repeat.
            if (below && NameOf(below) == line)
                continue;
            break;
        }
        case kResultCountry:
            if (line == L"Usa")
                line = L"USA";
            break;
        default:
            break;
        }
        lines.push_back(std::move(line));
    }
    // An area named as the element below it (the town's area of the town) shows once.
    for (size_t i = 0; i < lines.size(); ++i)
        if (i + 1 == lines.size() || lines[i] != lines[i + 1])
            out.elementTexts.PushFront(CTextString(lines[i].c_str()));
    return true;
}

bool CInfoPopupFormatter::FillCountryPage(const ResultItemPtr& chain, InfoPopupData& out)
{
    const ResultItemPtr country = FindResultItemOfType(chain, kResultCountry);
    const six::IntfPtr<IResultValues> values = country ? country->GetPayload() : six::IntfPtr<IResultValues>();
    int32_t id = 0;
    // Tested before kind is set, so a country without a number leaves the record at kNothing.
    if (!values || !values->GetNumber(kValueCountryNumber, id))
        return false;
    out.kind = InfoPopupData::kCountry;
    out.countryId = id;
    out.unitKind = id == 49 || id == 10 ? 2 : 1;

    // Without settings the page still gets its id, unit kind and the two country texts; speeds,
    // alcohol limit and icons stay empty.
    if (const six::RefCntPtr<CSettingsManager> settings = Settings()) {
        const auto text = [&](const wchar_t* rest, CTextString& field) {
            std::wstring value;
            if (settings->GetString(kSettingsApplication, CountryKey(id, rest).c_str(), value) && !value.empty())
                field = CTextString(value.c_str());
        };
        text(L"SpeedRestriction/city", out.townSpeed);
        text(L"SpeedRestriction/open", out.outsideTownSpeed);
        text(L"SpeedRestriction/highwaycar", out.motorwaySpeed);
        text(L"alcohol", out.alcoholLimit);
        // Added before the equipment, which goes in at the front, so this icon ends up last: with
        // vest and tow present the list is 242, 245, then this one.
        if (out.alcoholLimit.GetLength() > 0)
            out.equipmentIcons.push_back(kAlcoholIcon);
        // Each present piece goes to the front: the list reads bulb, tow, fire, light, vest.
        static constexpr struct {
            const wchar_t* key;
            int32_t icon;
        } kEquipment[] = {{L"vest", 245}, {L"light", 247}, {L"fire", 243}, {L"tow", 242}, {L"bulb", 246}};
        for (const auto& piece : kEquipment) {
            bool present = false;
            if (settings->GetBool(kSettingsApplication, CountryKey(id, piece.key).c_str(), present) && present)
                out.equipmentIcons.insert(out.equipmentIcons.begin(), piece.icon);
        }
    }
    // Country 49 reads text 519 here and text 447 for the other field.
    out.countryTextB = CountryText(kCountryTextB + id);
    out.countryTextA = CountryText(kCountryTextA + id);
    return true;
}

bool CInfoPopupFormatter::FillExtPoiPage(const ResultItemPtr& chain, const std::wstring& key, InfoPopupData& out) const
{
    out.kind = InfoPopupData::kExtPoi;
    const int32_t id = ReadExtPoiId(chain);
    FillAddress(chain, out);
    // Page numbers count from 0 but the blocks are asked for from 1, so page number 0 asks for 1.
    // Kind and address are already filled if this returns false.
    return ExtPoiPages()->GetExtPoiBlocks(key, id, m_pageNumber + 1, out.extPoiBlocks);
}
