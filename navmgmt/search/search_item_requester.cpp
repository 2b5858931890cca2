/*
 * Produces the text a dialog shows for one part of a search result. The chain comes from the
 * caller or, if none is given, from the search session's selection, and the element type decides
 * whether a payload value, the element's text or its name is used.
 */
#include "navmgmt/search/search_item_requester.h"

#include <string>

#include "navmgmt/search/search_model_access.h"
#include "navmgmt/search/search_session_manager.h"
#include "platform/text.h"
#include "poi/result_text.h"

namespace {

CTextString NameOf(const ResultItemPtr& element)
{
    const wchar_t* name = element ? element->GetName() : nullptr;
    return name ? CTextString(name) : CTextString();
}

} // namespace

CTextString& CNavSearchItemRequester::GetElementText(CTextString& out, int32_t elementType, ResultItemPtr item)
{
    out.Clear();
    // Noted before the item is moved away below; it later decides whether stored session values
    // may be used.
    const bool passed = static_cast<bool>(item);
    six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
    ResultItemPtr chain = std::move(item);
    if (!passed && manager)
        chain = manager->GetSelectedResult();
    if (!chain)
        return out;

    if (elementType == kResultCountry || elementType == kResultFederalState) {
        ResultItemPtr source = chain;
        ResultItemPtr stored;
        // The stored chain replaces the selection only for this lookup. If it lacks the element,
        // the code falls through to the end and tries the selection's own name.
        if (!passed && manager && manager->GetLastCountryFederalState(stored))
            source = stored;
        if (const ResultItemPtr element = FindResultItemOfType(source, elementType)) {
            std::wstring text;
            if (six::IntfPtr<IResultValues> values = element->GetPayload()) {
                const bool country = elementType == kResultCountry;
                // The country code is shown as delivered, while a state name such as "Bayern"
                // becomes "BAYERN".
                if (values->GetText(country ? kValueCountryCode : kValueStateName, text)) {
                    // The fixed table, never the machine's locale.
                    out = CTextString(country ? text.c_str() : plat::ToUpperWide(text).c_str());
                }
            }
            return out;
        }
    } else if (elementType == kResultPlace) {
        const ResultItemPtr place = FindResultItemOfType(chain, kResultPlace);
        const wchar_t* text = place ? place->GetText() : nullptr;
        if (text)
            out = CTextString(text);
        return out;
    } else if (elementType == kResultAddressPoint) {
        // On a map with geo streets, number "12" and a chain whose first element is named
        // "Rathaus" give "12 Rathaus"; otherwise the number stands alone.
        const ResultItemPtr number = FindResultItemOfType(chain, kResultHouseNumber);
        out = NameOf(number);
        // A house number found in a place is named by that number: it adds nothing to it.
        if (navmgmt::MapHasGeoStreets() && !RepeatsText(chain->GetName(), number ? number->GetName() : nullptr)) {
            out += " ";
            out += NameOf(chain);
        }
        return out;
    }
    out = NameOf(FindResultItemOfType(chain, elementType));
    return out;
}
