#pragma once
// The formatter base of every dialog formatter that shows parts of a search result (the POI
// search dialogs, the destination input dialogs, the stored route and destination lists): two
// option bytes and the text a dialog shows for one element of a result chain.
#include <cstdint>

#include "base/text_string.h"
#include "navmgmt/frame/nav_formatter.h"
#include "navmgmt/search/search_dialog_settings.h"
#include "poi/result_item.h"

class CNavSearchItemRequester : public CNavFormatter {
public:
    // firstUse: seen set only by the first GetData after construction. setFocus: false keeps
    // the dialog's focus as it is (the record's focus is never written).
    CNavSearchItemRequester(bool firstUse, bool setFocus) : m_firstUse(firstUse), m_setFocus(setFocus) {}
    ~CNavSearchItemRequester() override = default;

    // Fills the search dialog filler's record; interface thread only.
    virtual bool GetData(SearchDialogSettings& out) = 0;

    // The text of the chain's element of that type into out. item: the chain (a holder of its
    // own, dropped here); empty: the search session's selected result, and then a stored last
    // country or federal state comes first for types 0 and 2. A missing chain, element or name
    // gives the empty text.
    virtual CTextString& GetElementText(CTextString& out, int32_t elementType, ResultItemPtr item);

protected:
    // The first-use byte, cleared by reading it.
    bool TakeFirstUse()
    {
        const bool first = m_firstUse;
        m_firstUse = false;
        return first;
    }
    bool SetsFocus() const { return m_setFocus; }
    // Writes the focus only with the focus byte set.
    void SetFocus(SearchDialogSettings& out, int32_t focus) const
    {
        if (m_setFocus)
            out.focus = focus;
    }
    // The element text as a value.
    CTextString ElementText(int32_t elementType, ResultItemPtr item = ResultItemPtr())
    {
        CTextString text;
        return GetElementText(text, elementType, std::move(item));
    }

private:
    bool m_firstUse;
    bool m_setFocus;
};
