#pragma once
// The body of the information popup (object 320): the page of the entry its header shows,
// built in the page view 347 from the body formatter's record. By the popup's header kind:
// 7 a long text; 2 to 6 by the record's info type a POI page or a text list (dialog 53), a
// country page (dialog 54) or a page of text, image and row blocks with a button bar
// (dialog 55). The header's cyclic control builds one filler per entry it shows, through the
// builder InstallInfoPopupFillerBuilders installs. One-shot; interface thread only.
//
// A dialog loaded for a page belongs to the filler until the page takes it: a run that stops
// on a missing object deletes it and leaves the page empty.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/fillers/filler_cmd.h"
#include "appcore/ui_names.h"
#include "base/text_string.h"
#include "navmgmt/info/info_popup_formatter.h"

class CGUICompositeObject;
class CGUIObject;
class CGUITextField;
class CNavGenericButton;
class CNavPageView;
class CNavRepositionCompositeObject;
struct PoiPage;

class CInfoPopupBodyFillerCmd : public CFillerCmdOf<InfoPopupData> {
public:
    static constexpr ui::ObjectId kPopupId = ui::OBJ_INFO_POPUP_ROOT;
    static constexpr ui::ObjectId kPageViewId = ui::OBJ_INFO_PAGE_VIEW;
    static constexpr ui::ObjectId kCyclicControlId = ui::OBJ_INFO_HEADER;
    static constexpr ui::DialogId kPoiBodyDialog = ui::DLG_POI_BODY;
    static constexpr ui::DialogId kCountryDetailDialog = ui::DLG_COUNTRY_DETAIL;
    static constexpr ui::DialogId kButtonBarDialog = ui::DLG_INFO_BUTTON_BAR;
    static constexpr int32_t kLongTextBodyId = 546;

    // The entry key is the header entry's (result handle, sub id); the header kind is the body
    // formatter's mode (0 for a source that is no body formatter).
    CInfoPopupBodyFillerCmd(int32_t entryKey, int32_t entrySubKey, ui::ObjectId targetId,
                            std::unique_ptr<IFillerDataSource<InfoPopupData>> formatter);
    ~CInfoPopupBodyFillerCmd() override;

    void Do() override;

    // The country page into dialog 54's objects, found by Do; the country code is not shown.
    // Failures are reported, not passed on.
    void ShowCountryInfo(int32_t countryCode, const CTextString& highwaySpeed, const CTextString& openRoadSpeed,
                         int32_t speedUnit, const CTextString& citySpeed, const CTextString& extendedSpeedText,
                         const CTextString& extendedRequirementsText, const CTextString& alcoholText,
                         const std::vector<int32_t>& requirementImages);
    // The blocks of the document and the button bar into the block container Do built.
    void CreateBlockPage(const PoiPage& document, bool withShowOnMap);

    int32_t GetHeaderKind() const { return m_headerKind; }
    int32_t GetEntryKey() const { return m_entryKey; }
    int32_t GetEntrySubKey() const { return m_entrySubKey; }

    // The width (16.16) of the next column of a container or row holding its children so far,
    // for a row of that many columns: the last column takes what the others left, each other
    // one its share less the gaps. A count below 1 counts as 1, and no width falls below 0.
    static int32_t ColumnWidth(CGUICompositeObject& container, int32_t columns);
    // The search mode of the show-on-map handler for a header kind: 4 → 5, 5 → 2, 6 → 4,
    // 1 to 3 → 1, others 0.
    static int32_t SearchModeOfHeaderKind(int32_t headerKind);

private:
    void BuildLongTextPage(const InfoPopupData& record);
    void BuildPoiBody(const InfoPopupData& record);
    void ShowPoiPage(const CTextString& name, const CTextString& phone, const CTextString& link,
                     const CTextString& longText, bool callable);
    void ShowTextListPage(const CGUIStringList& lines);
    void BuildCountryPage(const InfoPopupData& record);
    void BuildBlockPage(const InfoPopupData& record);
    void AddTextBlock(CGUICompositeObject& container, const CTextString& text, bool largeFont, int32_t columns);
    void AddImageBlock(CGUICompositeObject& container, int32_t imageId, int32_t columns);
    // Button 395 and its text 399 belong to the header kinds that select a result.
    void ShowSelectButton();
    // Places 402 below the button column and makes the root as high as 402 reaches.
    void PlaceLongTextAndAdd();
    // Hands the object to the page view; the filler no longer owns it when it was loaded here.
    void AddPageObject(CGUIObject* object);
    // A dialog by number from the dialog folder; none when it does not load.
    static std::unique_ptr<CGUIObject> LoadDialog(int32_t number);

    CGUIObject* m_popup = nullptr;
    CNavPageView* m_pageView = nullptr;
    CGUIObject* m_poiContent = nullptr;
    CNavGenericButton* m_button395 = nullptr;
    CGUIObject* m_button396 = nullptr;
    CGUIObject* m_button397 = nullptr;
    CNavRepositionCompositeObject* m_buttonColumn = nullptr; // 394
    CNavRepositionCompositeObject* m_textColumn = nullptr;   // 398
    CGUITextField* m_text399 = nullptr;
    CGUITextField* m_text400 = nullptr;
    CGUITextField* m_text401 = nullptr;
    CGUITextField* m_longText = nullptr;  // 402
    CGUITextField* m_nameField = nullptr; // 403
    CGUIObject* m_phoneObject = nullptr;  // 645, may be absent
    CGUIObject* m_countryDetail = nullptr;
    CGUITextField* m_speedTitle = nullptr;                       // 407
    CNavRepositionCompositeObject* m_speedSigns = nullptr;       // 409
    CGUITextField* m_speedText = nullptr;                        // 412
    CGUITextField* m_requirementsTitle = nullptr;                // 413
    CNavRepositionCompositeObject* m_requirementSigns = nullptr; // 414
    CGUITextField* m_requirementsText = nullptr;                 // 415
    CNavRepositionCompositeObject* m_blockBody = nullptr;
    int32_t m_entryKey;
    int32_t m_entrySubKey;
    int32_t m_headerKind;
    // What the name's lines take above both columns (16.16).
    int32_t m_nameRoom = 0;
    // Loaded or built here and not yet on the page; deleted at the end of Do.
    std::unique_ptr<CGUIObject> m_pending;
};

// Fills the frame's builder of the body filler (the header's cyclic control builds it), with
// the body formatter made from the entry key and the popup's mode.
void InstallInfoPopupFillerBuilders();
