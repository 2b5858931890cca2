#pragma once
// The body of the info popup's page shown: contact data of a point of interest, the names of
// a place's result elements, the information on a country, or the text blocks an external POI
// set supplies for its point.
#include <cstdint>
#include <vector>

#include "appcore/filler_data_source.h"
#include "base/ref_cnt_ptr.h"
#include "base/text_string.h"
#include "extcomp/gui/core/gui_text.h"
#include "navmgmt/frame/nav_formatter.h"
#include "poi/poi_page_reader.h"
#include "poi/result_item.h"

// The record the popup's body filler owns.
struct InfoPopupData {
    enum Kind : int32_t { kNothing = 0, kContact = 1, kElementTexts = 2, kCountry = 3, kExtPoi = 4 };

    int32_t kind = kNothing;
    int32_t mapContext = 1; // 0 when the popup was opened over the map dialog
    CTextString www;
    CTextString fax; // filled, never shown
    CTextString address;
    CGUIStringList elementTexts; // from the country up
    int32_t countryId = 0;
    int32_t unitKind = 0; // 2 for the countries 49 and 10, else 1
    CTextString motorwaySpeed;
    CTextString outsideTownSpeed;
    CTextString townSpeed;
    CTextString countryTextA;
    CTextString countryTextB;
    std::vector<int32_t> equipmentIcons; // image ids
    CTextString alcoholLimit;
    six::RefCntPtr<PoiPage> extPoiBlocks;
    CTextString pageText;
    uint8_t callable = 0; // the phone number can be dialled

    // Also clears the process-wide current phone number.
    void Reset();
};

// The phone number of the contact page shown, which the body filler shows beside the record.
// Interface thread; locked all the same, as any thread may ask.
CTextString GetCurrentPhoneNumber();
void SetCurrentPhoneNumber(const CTextString& number);

class CInfoPopupFormatter : public CNavFormatter, public IFillerDataSource<InfoPopupData> {
public:
    // pageHandle: a result handle (mode 2) or a route plan point from 1 (mode 6); pageNumber
    // from 0: the fixed page (mode 7) or the ExtPoi entry. Modes: 2 a stored result, 3 the
    // selected result, 4 the current target, 5 the country at the position, 6 a route plan
    // point, 7 a fixed text; 1 becomes 2 while a search runs, else 3, once, here.
    CInfoPopupFormatter(int32_t pageHandle, int32_t pageNumber, int32_t mode);

    // True when a page could be built.
    bool GetData(InfoPopupData& out) override;

    int32_t GetMode() const { return m_mode; }

private:
    ResultItemPtr ChainOfPlace();
    static bool FillContactPage(ResultItemPtr chain, InfoPopupData& out);
    static void FillAddress(const ResultItemPtr& chain, InfoPopupData& out);
    // The chain after the core's target checked it: its areas named. The chain itself without a core.
    static ResultItemPtr CheckedChain(const ResultItemPtr& chain);
    static bool FillElementTexts(const ResultItemPtr& chain, InfoPopupData& out);
    static bool FillCountryPage(const ResultItemPtr& chain, InfoPopupData& out);
    bool FillExtPoiPage(const ResultItemPtr& chain, const std::wstring& key, InfoPopupData& out) const;

    int32_t m_pageHandle;
    int32_t m_pageNumber;
    int32_t m_mode;
};
