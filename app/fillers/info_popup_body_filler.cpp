/*
 * Builds the page inside the info popup's page view from one record of the data source. Do empties
 * the view, then the header kind and the record's kind choose a builder: a plain long text, the
 * POI body of dialog 53, the country page of dialog 54, or a stack of text and picture blocks
 * under the button bar. Each builder parks its page in m_pending while it is unfinished, measures
 * texts before it places what lies below them, and hands the page over through AddPageObject. The
 * object pointers kept in members point into that page or the popup and are set anew by the run
 * that uses them.
 */
#include "app/fillers/info_popup_body_filler.h"

#include <algorithm>
#include <limits>
#include <string>

#include "app/builders.h"
#include "app/config_reader.h"
#include "app/controls/generic_button.h"
#include "app/controls/horizontal_cyclic_control.h"
#include "app/controls/page_view.h"
#include "app/controls/reposition_composite_object.h"
#include "app/controls/scroll_bar.h"
#include "app/dialog_table.h"
#include "app/gui_scaled_factory.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/route/route_cmds.h"
#include "poi/poi_page_reader.h"

namespace {

constexpr int32_t kOne = 0x10000;
// A text laid out in this height keeps every line; small enough that no position plus it
// leaves the 16.16 range.
constexpr int32_t kUnbounded = 8192 * kOne;
constexpr int32_t kTextTop = 2 * kOne;
// Serves both directions: it separates the blocks stacked on a page and the columns of a row, and
// ColumnWidth subtracts it when it shares out a row's width.
constexpr int32_t kBlockGap = 10 * kOne;

// Dialog 53.
constexpr ui::ObjectId kButtonColumnId = ui::OBJ_POI_BODY_BUTTONS;
constexpr ui::ObjectId kSelectButtonId = ui::OBJ_POI_BODY_SELECT;
constexpr ui::ObjectId kPhoneButtonId = ui::OBJ_POI_BODY_PHONE;
constexpr ui::ObjectId kLinkButtonId = ui::OBJ_POI_BODY_LINK;
constexpr ui::ObjectId kTextColumnId = ui::OBJ_POI_BODY_TEXTS;
constexpr ui::ObjectId kSelectTextId = ui::OBJ_POI_BODY_SELECT_TEXT;
constexpr ui::ObjectId kPhoneTextId = ui::OBJ_POI_BODY_PHONE_TEXT;
constexpr ui::ObjectId kLinkTextId = ui::OBJ_POI_BODY_LINK_TEXT;
constexpr ui::ObjectId kLongTextId = ui::OBJ_POI_BODY_LONG_TEXT;
constexpr ui::ObjectId kNameFieldId = ui::OBJ_POI_BODY_NAME;
constexpr ui::ObjectId kPhoneObjectId = ui::OBJ_POI_BODY_PHONE_OBJECT;
// Dialog 54.
constexpr ui::ObjectId kSpeedTitleId = ui::OBJ_COUNTRY_SPEED_TITLE;
constexpr ui::ObjectId kSpeedSignsId = ui::OBJ_COUNTRY_SPEED_SIGNS;
constexpr ui::ObjectId kSpeedTextId = ui::OBJ_COUNTRY_SPEED_TEXT;
constexpr ui::ObjectId kRequirementsTitleId = ui::OBJ_COUNTRY_REQUIREMENTS_TITLE;
constexpr ui::ObjectId kRequirementSignsId = ui::OBJ_COUNTRY_REQUIREMENT_SIGNS;
constexpr ui::ObjectId kRequirementsTextId = ui::OBJ_COUNTRY_REQUIREMENTS_TEXT;
constexpr int32_t kSpeedTitleText = ui::TXT_COUNTRY_SPEED_LIMITS;
constexpr int32_t kRequirementsTitleText = ui::TXT_COUNTRY_REQUIREMENTS;
// The one requirement image that carries a text: ShowCountryInfo draws it as a text field holding
// the alcohol limit, and the other images as plain pictures.
constexpr int32_t kAlcoholSign = 244;
// Dialog 55.
constexpr ui::ObjectId kShowOnMapButtonId = ui::OBJ_INFO_SHOW_ON_MAP;
constexpr ui::ObjectId kStopSpeechButtonId = ui::OBJ_INFO_STOP_READING;
constexpr ui::ObjectId kReadAloudButtonId = ui::OBJ_INFO_READ_ALOUD;
// What the show-on-map button opens: the info popup, over no parent, faded by object 2, with
// the show-on-map button's value.
constexpr ui::ObjectId kFadeRectangleId = ui::OBJ_FADE_RECTANGLE;
constexpr int32_t kShowOnMapButton = 2;

constexpr int32_t Px(int32_t pixels)
{
    // Pixels to 16.16 fixed point, so 3 becomes 0x30000; the argument must stay below 32768 to fit
    // the 32 bits.
    return pixels * kOne;
}
constexpr int32_t WholePixels(int32_t value)
{
    // Drops the fraction, so 2.75 pixels (0x2C000) become 2 (0x20000).
    return value & ~(kOne - 1);
}

// Traces the text and returns the exception without throwing it; the caller writes the throw.
CGUIException Report(const char* text)
{
    return CGUITrace::ReportError("ERROR: ", CTextString(text));
}

// A null parent, an unknown id and an object of another type all end in the same throw, so callers
// use the result without a check of their own.
template <class T> T* Find(CGUIObject* parent, int32_t id, const char* missing)
{
    T* found = parent ? dynamic_cast<T*>(parent->GetObjectByID(id)) : nullptr;
    if (!found)
        throw Report(missing);
    return found;
}

void MoveY(CGUIObject& object, int32_t y)
{
    object.Reposition(object.GetX(), y, object.GetWidth(), object.GetHeight(), nullptr);
}

void SetHeight(CGUIObject& object, int32_t height)
{
    object.Reposition(object.GetX(), object.GetY(), object.GetWidth(), height, nullptr);
}

int32_t Bottom(const CGUIObject& object)
{
    return object.GetY() + object.GetHeight();
}

// The summed height of the field's lines, laid out with room for all of them; the field then
// takes that height plus the room above its text.
int32_t FitToLines(CGUITextField& field, int32_t top)
{
    // The order matters: the field is opened to its full height before the lines are measured,
    // then closed to fit. The room above the text goes into the field but not into the result:
    // three lines of 16 pixels with a top of 2 make the field 50 pixels high and return 48. A
    // field without a label returns 0.
    field.SetHeight(kUnbounded);
    int32_t width = 0;
    int32_t height = 0;
    if (CGUIText* label = field.GetLabel())
        label->GetLinesExtent(width, height);
    field.SetHeight(height + top);
    return height;
}

void SetTextTop(CGUITextField& field, int32_t top)
{
    if (CGUIText* label = field.GetLabel())
        label->SetOffset(label->GetOffsetX(), top);
}

CTextString Text(const std::wstring& text)
{
    return CTextString(text.c_str());
}

} // namespace

CInfoPopupBodyFillerCmd::CInfoPopupBodyFillerCmd(int32_t entryKey, int32_t entrySubKey, ui::ObjectId targetId,
                                                 std::unique_ptr<IFillerDataSource<InfoPopupData>> formatter)
    : CFillerCmdOf<InfoPopupData>(targetId, std::move(formatter)), m_entryKey(entryKey), m_entrySubKey(entrySubKey),
      m_headerKind(0)
{
    // The header kind comes from the formatter's mode. With a source of any other class it stays
    // 0, which Do rejects as an unexpected search mode.
    if (const auto* body = dynamic_cast<const CInfoPopupFormatter*>(Source()))
        m_headerKind = body->GetMode();
}

CInfoPopupBodyFillerCmd::~CInfoPopupBodyFillerCmd() = default;

void CInfoPopupBodyFillerCmd::Do()
{
    RunDo("CInfoPopupBodyFillerCmd", {.needs = DoFrame::kNothing, .caught = "An exception was raised.\n"}, [&] {
        // The frame checks nothing before this body, so a missing target does not end the run
        // here; the popup is looked up by its own id below.
        if (!Source())
            return;
        InfoPopupData record;
        // Destroying the record releases its document and the phone text it stood for.
        struct RecordEnd {
            // Runs on every way out of the body, a throw included. Declared after the record, it
            // is destroyed before it and so still finds it alive.
            InfoPopupData& record;
            ~RecordEnd() { record.Reset(); }
        } end{record};
        // With no data the run ends before the view is touched, and the page shown so far stays.
        if (!Source()->GetData(record))
            return;

        CGUI* root = CGUI::GetInstance();
        m_popup = root ? root->GetObjectByID(kPopupId) : nullptr;
        if (!m_popup)
            throw Report("CInfoPopupBodyFillerCmd::Do: Pointer to pop-up is NULL.\n");
        m_pageView =
            Find<CNavPageView>(m_popup, kPageViewId, "CInfoPopupBodyFillerCmd::Do: Pointer to page view is NULL.\n");
        // The old page goes before the new one is built, so a build that fails does not leave the
        // previous entry's page under the new header.
        if (m_pageView->GetContentObject())
            m_pageView->SetContentObject(nullptr);
        // The new page starts at its top.
        if (CNavScrollBar* bar = m_pageView->GetScrollBar())
            if (CNavGenericButton* up = bar->GetUpButton())
                up->SetGrayedOut(true);

        // The header kind decides first: 7 takes the long text whatever the record's kind says,
        // while 2 to 6 leave the choice to the record. An unknown record kind is only reported,
        // but any other header kind throws into the frame's catch-all, which also clears the
        // target.
        switch (m_headerKind) {
        case 7:
            BuildLongTextPage(record);
            break;
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
            switch (record.kind) {
            case InfoPopupData::kContact:
            case InfoPopupData::kElementTexts:
                BuildPoiBody(record);
                break;
            case InfoPopupData::kCountry:
                BuildCountryPage(record);
                break;
            case InfoPopupData::kExtPoi:
                BuildBlockPage(record);
                break;
            default:
                ReportFailure("CInfoPopupBodyFillerCmd::Do: Invalid info type.\n");
                break;
            }
            break;
        default:
            throw Report("CInfoPopupBodyFillerCmd::Do: Unexpected search mode.\n");
        }
    });
    // A dialog loaded for a page that was never shown would otherwise belong to nobody.
    m_pending.reset();
}

// Answers null both without a factory and after a failed load, so each caller decides how serious
// that is: the POI body and the country page throw, while the block page reports it and goes on
// without its buttons. The caller owns the result.
std::unique_ptr<CGUIObject> CInfoPopupBodyFillerCmd::LoadDialog(int32_t number)
{
    try {
        CGUIFactory* factory = CGUIFactory::GetInstance();
        if (!factory)
            return nullptr;
        const CTextString file = DialogFolder + GetDialogTable().GetDialogFilename(number);
        return std::unique_ptr<CGUIObject>(factory->LoadDialogFromFile(file));
    } catch (...) {
        // Reported where it failed; the caller tells what is missing.
        return nullptr;
    }
}

void CInfoPopupBodyFillerCmd::AddPageObject(CGUIObject* object)
{
    m_pageView->SetContentObject(object);
    // Ownership is given up only after the view has accepted the object. Should SetContentObject
    // throw, m_pending still holds the page and the end of Do deletes it.
    if (m_pending.get() == object)
        (void)m_pending.release();
}

void CInfoPopupBodyFillerCmd::BuildLongTextPage(const InfoPopupData& record)
{
    auto body = std::make_unique<CGUICompositeObject>(0, 0, Px(215), kUnbounded, nullptr, kLongTextBodyId);
    auto* field = new CGUITextField(Px(3), Px(4), Px(215), kUnbounded, body.get(), CTextString(""), nullptr, 0, 0);
    // Font and line mode are set before the text is measured, because both change the extent that
    // FitToLines reads.
    field->GetLabel()->SetFont(7);
    field->GetLabel()->SetSingleLine(false);
    field->SetLabelText(record.pageText);
    const int32_t height = FitToLines(*field, 0);
    // The field starts 4 pixels down, so the body needs that much more than the text: 180 pixels
    // of lines give a body of 184.
    body->SetHeight(height + Px(4));
    // Taken before the move, which leaves body empty.
    CGUIObject* page = body.get();
    m_pending = std::move(body);
    AddPageObject(page);
}

void CInfoPopupBodyFillerCmd::BuildPoiBody(const InfoPopupData& record)
{
    std::unique_ptr<CGUIObject> content = LoadDialog(kPoiBodyDialog);
    if (!content)
        throw Report("CInfoPopupBodyFillerCmd::Do: Pointer to POI body content is NULL.\n");
    m_poiContent = content.get();
    // The dialog is parked before the lookups below, since each of them may throw; the end of Do
    // then frees the half-prepared page.
    m_pending = std::move(content);
    // ShowPoiPage adds to this value, so a persistent filler's second run would otherwise push the
    // columns down by the earlier name as well.
    m_nameRoom = 0;

    m_nameField = Find<CGUITextField>(m_poiContent, kNameFieldId,
                                      "CInfoPopupBodyFillerCmd::Do: Pointer to name text field is NULL.\n");
    m_buttonColumn = Find<CNavRepositionCompositeObject>(
        m_poiContent, kButtonColumnId, "CInfoPopupBodyFillerCmd::Do: Pointer to button reposition object is NULL.\n");
    m_button395 = dynamic_cast<CNavGenericButton*>(m_buttonColumn->GetObjectByID(kSelectButtonId));
    m_button396 = m_buttonColumn->GetObjectByID(kPhoneButtonId);
    m_button397 = m_buttonColumn->GetObjectByID(kLinkButtonId);
    m_phoneObject = m_buttonColumn->GetObjectByID(kPhoneObjectId);
    // The three buttons are required, and the first must also be a generic button. The phone
    // object is left out of this check: it may be missing, and ShowPoiPage tests it before each
    // use.
    if (!m_button395 || !m_button396 || !m_button397)
        throw Report("CInfoPopupBodyFillerCmd::Do: At least one pointer to a button of the body is NULL.\n");
    m_button395->SetScaledValue(kOne, kOne);

    m_textColumn = Find<CNavRepositionCompositeObject>(
        m_poiContent, kTextColumnId, "CInfoPopupBodyFillerCmd::Do: Pointer to text reposition object is NULL.\n");
    m_text399 = dynamic_cast<CGUITextField*>(m_textColumn->GetObjectByID(kSelectTextId));
    m_text400 = dynamic_cast<CGUITextField*>(m_textColumn->GetObjectByID(kPhoneTextId));
    m_text401 = dynamic_cast<CGUITextField*>(m_textColumn->GetObjectByID(kLinkTextId));
    if (!m_text399 || !m_text400 || !m_text401)
        throw Report("CInfoPopupBodyFillerCmd::Do: At least one pointer to the associated text of a button of the body "
                     "is NULL.\n");
    m_longText = Find<CGUITextField>(m_poiContent, kLongTextId,
                                     "CInfoPopupBodyFillerCmd::Do: Pointer to long info text is NULL.\n");

    // This kind needs neither a name nor a phone number, so it leaves before the cyclic control is
    // required.
    if (record.kind == InfoPopupData::kElementTexts) {
        ShowTextListPage(record.elementTexts);
        return;
    }
    // Searched in the popup and not in the loaded dialog: the control belongs to the header and
    // holds the entries the user pages through.
    auto* cyclic = dynamic_cast<CNavHorizontalCyclicControl*>(m_popup->GetObjectByID(kCyclicControlId));
    if (!cyclic)
        throw Report("CInfoPopupBodyFillerCmd::Do: Pointer to horizontal cyclic control is NULL.\n");
    CTextString name;
    for (const CNavHorizontalCyclicControl::Entry& entry : cyclic->GetEntries()) {
        // Both keys must match. When the control no longer holds the entry, the name stays empty
        // and ShowPoiPage reserves no room for it.
        if (entry.resultHandle == m_entryKey && entry.subId == m_entrySubKey) {
            name = cyclic->GetEntrySecondText(m_entryKey, m_entrySubKey);
            break;
        }
    }
    // The phone number comes from GetCurrentPhoneNumber and not from a field of the record. It is
    // read here, inside the body, because the record's reset at the end of the run releases the
    // phone text.
    ShowPoiPage(name, GetCurrentPhoneNumber(), record.www, record.address, record.callable != 0);
}

void CInfoPopupBodyFillerCmd::ShowSelectButton()
{
    // Only header kinds 2 and 3 offer the button; its text follows it, so the two columns stay in
    // step.
    const bool selects = m_headerKind == 2 || m_headerKind == 3;
    m_button395->SetInvisible(!selects);
    m_text399->SetInvisible(!selects);
}

void CInfoPopupBodyFillerCmd::ShowPoiPage(const CTextString& name, const CTextString& phone, const CTextString& link,
                                          const CTextString& longText, bool callable)
{
    // Everything is made visible first and the parts without data are hidden afterwards; the other
    // way round, these recursive calls would show them again.
    m_buttonColumn->SetInvisibleRecursively(false, false);
    m_textColumn->SetInvisibleRecursively(false, false);

    if (name.GetLength() > 0) {
        m_nameField->SetHeight(kUnbounded);
        m_nameField->SetLabelText(name);
        m_nameField->SetInvisible(false);
        SetTextTop(*m_nameField, kTextTop);
        // The room excludes the 2 pixels above the text: a name of two 18-pixel lines makes the
        // field 38 pixels high and moves the columns by 36. An empty name leaves the field and the
        // room as they are.
        m_nameRoom += FitToLines(*m_nameField, kTextTop);
    }

    if (phone.GetLength() > 0) {
        m_button396->SetInvisible(false);
        m_text400->SetInvisible(false);
        m_text400->SetLabelText(phone);
        // A number the device can dial gets the call button, any other the plain phone sign.
        if (m_phoneObject)
            m_phoneObject->SetInvisible(callable);
        // Has the last word over the call above: for a number that cannot be dialled the button is
        // hidden again, while its text stays beside the phone sign. Button and sign are therefore
        // not shown together, and without a number both are hidden.
        m_button396->SetInvisible(!callable);
    } else {
        m_button396->SetInvisible(true);
        m_text400->SetInvisible(true);
        if (m_phoneObject)
            m_phoneObject->SetInvisible(true);
    }

    m_button397->SetInvisible(link.GetLength() == 0);
    m_text401->SetInvisible(link.GetLength() == 0);
    if (link.GetLength() > 0)
        m_text401->SetLabelText(link);

    // An empty text leaves the label as the dialog file filled it, and the field is then fitted to
    // that content.
    if (longText.GetLength() > 0)
        m_longText->SetLabelText(longText);
    ShowSelectButton();
    // The field needs its final height before PlaceLongTextAndAdd, which derives the page's height
    // from its bottom edge.
    FitToLines(*m_longText, 0);
    PlaceLongTextAndAdd();
}

void CInfoPopupBodyFillerCmd::ShowTextListPage(const CGUIStringList& lines)
{
    // Unlike in ShowPoiPage these calls are not recursive: of the buttons and texts in the
    // columns, only the select pair gets its visibility decided here.
    m_buttonColumn->SetInvisible(false);
    m_textColumn->SetInvisible(false);
    CTextString joined;
    bool first = true;
    for (auto line = lines.GetFirst(); line.IsValid(); ++line) {
        // The line break goes in front of every line but the first, so "A" and "B" give "A\nB"
        // with no empty line at the end. The flag, and not the length of the joined text, marks
        // the first line, so a leading empty line is kept.
        if (!first)
            joined += CTextString("\n");
        joined += *line;
        first = false;
    }
    if (joined.GetLength() > 0)
        m_longText->SetLabelText(joined);
    ShowSelectButton();
    SetTextTop(*m_longText, kTextTop);
    // The result is not needed here: this page has no name, the name room is still 0, and the
    // columns keep their place.
    FitToLines(*m_longText, kTextTop);
    PlaceLongTextAndAdd();
}

void CInfoPopupBodyFillerCmd::PlaceLongTextAndAdd()
{
    // Each step uses the positions settled by the one before: arrange the columns, shift them,
    // hang the long text below, size the page. With the button column at 10 and 60 high, a name
    // room of 36 and a long text of 100, the column moves to 46, the text to 106, and the page
    // becomes 206 pixels high.
    m_buttonColumn->RepositionElements();
    m_textColumn->RepositionElements();
    // The control keeps no extra height of its own: the name's lines push both columns down,
    // so 402 lies below the buttons at the columns' place plus the name's room.
    MoveY(*m_buttonColumn, m_buttonColumn->GetY() + m_nameRoom);
    // Moved by the same amount as the button column, so each text stays level with its button. The
    // long text is placed by the button column alone.
    MoveY(*m_textColumn, m_textColumn->GetY() + m_nameRoom);
    MoveY(*m_longText, Bottom(*m_buttonColumn));
    SetHeight(*m_poiContent, Bottom(*m_longText));
    AddPageObject(m_poiContent);
}

void CInfoPopupBodyFillerCmd::BuildCountryPage(const InfoPopupData& record)
{
    std::unique_ptr<CGUIObject> detail = LoadDialog(kCountryDetailDialog);
    if (!detail)
        throw Report("CInfoPopupBodyFillerCmd::Do: Pointer to country detail is NULL.\n");
    m_countryDetail = detail.get();
    m_pending = std::move(detail);
    // All six parts are resolved before anything is filled in, so ShowCountryInfo can use the
    // pointers unchecked.
    m_speedTitle =
        Find<CGUITextField>(m_countryDetail, kSpeedTitleId,
                            "CInfoPopupBodyFillerCmd::Do: Pointer to the country speed limit text is NULL.\n");
    m_speedSigns = Find<CNavRepositionCompositeObject>(
        m_countryDetail, kSpeedSignsId, "CInfoPopupBodyFillerCmd::Do: Pointer to speed limit object is NULL.\n");
    m_speedText =
        Find<CGUITextField>(m_countryDetail, kSpeedTextId,
                            "CInfoPopupBodyFillerCmd::Do: Pointer to the extended speed limit text is NULL.\n");
    m_requirementsTitle =
        Find<CGUITextField>(m_countryDetail, kRequirementsTitleId,
                            "CInfoPopupBodyFillerCmd::Do: Pointer to the special requirement text is NULL.\n");
    m_requirementSigns = Find<CNavRepositionCompositeObject>(
        m_countryDetail, kRequirementSignsId,
        "CInfoPopupBodyFillerCmd::Do: Pointer to special requirements object is NULL.\n");
    m_requirementsText = Find<CGUITextField>(
        m_countryDetail, kRequirementsTextId,
        "CInfoPopupBodyFillerCmd::Do: Pointer to the country extended special requirements text is NULL.\n");
    ShowCountryInfo(record.countryId, record.motorwaySpeed, record.outsideTownSpeed, record.unitKind, record.townSpeed,
                    record.countryTextA, record.countryTextB, record.alcoholLimit, record.equipmentIcons);
}

void CInfoPopupBodyFillerCmd::ShowCountryInfo(int32_t /*countryCode*/, const CTextString& highwaySpeed,
                                              const CTextString& openRoadSpeed, int32_t speedUnit,
                                              const CTextString& citySpeed, const CTextString& extendedSpeedText,
                                              const CTextString& extendedRequirementsText,
                                              const CTextString& alcoholText,
                                              const std::vector<int32_t>& requirementImages)
{
    // Lays the page out from top to bottom, each part placed from the bottom edge of the one above
    // it. Parts without data are hidden and set to height 0 but stay in this chain, so the parts
    // below move up. A failure is reported here and does not reach the frame's catch-all; the
    // unfinished page is then still in m_pending and Do deletes it.
    try {
        const bool anySpeed =
            citySpeed.GetLength() > 0 || highwaySpeed.GetLength() > 0 || openRoadSpeed.GetLength() > 0;
        // The section appears for a single speed or for the extended text alone.
        if (anySpeed || extendedSpeedText.GetLength() > 0) {
            m_speedTitle->SetLabel(kSpeedTitleText);
            // Any other unit draws no signs, even when speeds are given; title and extended text
            // are still shown.
            if (speedUnit == 1 || speedUnit == 2) {
                const bool kmh = speedUnit == 1;
                const int32_t width = WholePixels(ScaleFixed(Px(34), ScaleX));
                const int32_t height = WholePixels(ScaleFixed(Px(67), ScaleY));
                // The number sits in the sign's ring, lower on the taller mph sign.
                const int32_t shift = ScaleFixed(Px(kmh ? 43 : 53), ScaleY);
                // The order of the rows is the order of the signs: town, outside town, motorway.
                // The entries refer to the parameters, so the table must not outlive the call.
                const struct {
                    const CTextString& speed;
                    int32_t kmhSign;
                    int32_t mphSign;
                } signs[] = {{citySpeed, 238, 241}, {openRoadSpeed, 237, 239}, {highwaySpeed, 236, 240}};
                for (const auto& sign : signs) {
                    // A missing speed creates no field at all, so the remaining signs are arranged
                    // without a gap for it.
                    if (sign.speed.GetLength() == 0)
                        continue;
                    auto* field = new CGUITextField(0, 0, width, height, m_speedSigns, sign.speed, nullptr, 0,
                                                    kmh ? sign.kmhSign : sign.mphSign);
                    CGUIText* label = field->GetLabel();
                    label->SetFont(6);
                    label->SetHorizontalAlignment(1);
                    label->SetVerticalAlignment(0);
                    label->SetOffset(label->GetOffsetX(), shift);
                    label->SetColors(0, 0, 0, 0);
                }
                // Comes after the loop because the recursive calls must reach the fields just
                // created.
                m_speedSigns->SetInvisibleRecursively(false, false);
                m_speedSigns->SetPassiveRecursively(false, false);
                m_speedSigns->RepositionElements();
            }
            // With only the extended text the empty sign row would still keep its height from the
            // dialog; at 0 the text moves up under the title.
            if (!anySpeed)
                m_speedSigns->SetHeight(0);
            if (extendedSpeedText.GetLength() > 0) {
                m_speedText->SetLabelText(extendedSpeedText);
                FitToLines(*m_speedText, 0);
            } else {
                m_speedText->SetHeight(0);
            }
            MoveY(*m_speedText, Bottom(*m_speedSigns) + Px(3));
        } else {
            m_speedTitle->SetInvisible(true);
            m_speedTitle->SetHeight(0);
            m_speedSigns->SetInvisibleRecursively(true, true);
            m_speedSigns->SetHeight(0);
            // Signs and text collapse onto the top edge, so the text's bottom is 0 and the
            // requirements title below starts 5 pixels from the top of the page.
            MoveY(*m_speedSigns, 0);
            m_speedText->SetInvisible(true);
            m_speedText->SetHeight(0);
            MoveY(*m_speedText, 0);
        }

        if (requirementImages.empty() && extendedRequirementsText.GetLength() == 0) {
            m_requirementsTitle->SetInvisible(true);
            m_requirementsTitle->SetHeight(0);
            // The gaps remain although nothing is shown: with the speed text ending at 120, the
            // title goes to 125, the signs to 128 and the text to 131, which is also the height of
            // the page.
            MoveY(*m_requirementsTitle, Bottom(*m_speedText) + Px(5));
            m_requirementSigns->SetInvisibleRecursively(true, true);
            m_requirementSigns->SetHeight(0);
            MoveY(*m_requirementSigns, Bottom(*m_requirementsTitle) + Px(3));
            m_requirementsText->SetInvisible(true);
            m_requirementsText->SetHeight(0);
        } else {
            m_requirementsTitle->SetLabel(kRequirementsTitleText);
            MoveY(*m_requirementsTitle, Bottom(*m_speedText) + Px(5));
            for (int32_t image : requirementImages) {
                // The images keep the order of the list, the alcohol sign included, since both
                // kinds of object are added to the same container as they come.
                if (image != kAlcoholSign) {
                    new CGUIImage(0, 0, m_requirementSigns, nullptr, 0, image, false);
                    continue;
                }
                auto* field = new CGUITextField(0, 0, ScaleFixed(Px(35), ScaleX), ScaleFixed(Px(35), ScaleY),
                                                m_requirementSigns, alcoholText, nullptr, 0, kAlcoholSign);
                CGUIText* label = field->GetLabel();
                label->SetFont(2);
                label->SetHorizontalAlignment(1);
                label->SetVerticalAlignment(0);
                label->SetOffset(label->GetOffsetX(), WholePixels(ScaleFixed(Px(24), ScaleY)));
                label->SetColors(0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF);
            }
            m_requirementSigns->SetInvisibleRecursively(false, false);
            m_requirementSigns->SetPassiveRecursively(false, false);
            MoveY(*m_requirementSigns, Bottom(*m_requirementsTitle) + Px(3));
            // Invalidated before and after the rearrangement, so that both the area the signs
            // leave and the one they take are redrawn.
            m_requirementSigns->InvalidateArea();
            m_requirementSigns->RepositionElements();
            m_requirementSigns->InvalidateArea();
            // Reached when there is an extended text but no image: the empty row gives up its
            // height and the text moves up to the title.
            if (m_requirementSigns->GetNumberOfObjects() == 0)
                m_requirementSigns->SetHeight(0);
            m_requirementsText->SetLabelText(extendedRequirementsText);
            FitToLines(*m_requirementsText, 0);
        }

        // Common to both branches, and only correct once the signs have their final position and
        // height.
        MoveY(*m_requirementsText, Bottom(*m_requirementSigns) + Px(3));
        SetHeight(*m_countryDetail, Bottom(*m_requirementsText));
        AddPageObject(m_countryDetail);
    } catch (...) {
        ReportFailure("CInfoPopupBodyFillerCmd::ShowCountryInfo: An exception occurred.\n");
    }
}

void CInfoPopupBodyFillerCmd::BuildBlockPage(const InfoPopupData& record)
{
    const CNavScrollBar* bar = m_pageView->GetScrollBar();
    // The page stands 10 pixels in from the left and keeps 10 free on the right: a view of 240
    // with a bar of 25 leaves 195. A view narrower than that gives 0 and not a negative width.
    const int32_t width = std::max(0, m_pageView->GetWidth() - (bar ? bar->GetWidth() : 0) - Px(20));
    auto body = std::make_unique<CNavRepositionCompositeObject>(Px(10), Px(10), width, m_pageView->GetHeight(), nullptr,
                                                                0, CNavRepositionCompositeObject::kTopDown, kBlockGap);
    m_blockBody = body.get();
    m_pending = std::move(body);
    // Stands in when the record has no document, so the page still gets its button bar, with no
    // blocks under it. Being static, it can be passed by reference like a real one.
    static const PoiPage kNoDocument;
    CreateBlockPage(record.extPoiBlocks ? *record.extPoiBlocks.Get() : kNoDocument, record.mapContext != 0);
    // Only now are all blocks present with their final heights, from which the stack is arranged.
    m_blockBody->RepositionElements();
    AddPageObject(m_blockBody);
}

void CInfoPopupBodyFillerCmd::CreateBlockPage(const PoiPage& document, bool withShowOnMap)
{
    if (!m_blockBody)
        throw Report("CInfoPopupBodyFillerCmd::Do: Could not create block body.\n");
    if (std::unique_ptr<CGUIObject> loaded = LoadDialog(kButtonBarDialog)) {
        CGUIObject* buttons = loaded.get();
        // The body takes the bar over, and m_pending owns the body, so a later throw frees both.
        // The plain pointer was taken before because release leaves loaded empty.
        m_blockBody->AddObject(loaded.release());
        // Each of the three buttons is optional: one that the dialog lacks is passed over, and the
        // others are still set up.
        if (auto* showOnMap = dynamic_cast<CGUIButton*>(buttons->GetObjectByID(kShowOnMapButtonId))) {
            if (withShowOnMap)
                showOnMap->SetCommand(GetAppBuilders().navHandleInfoPopupCmd(ui::DLG_INFO_POPUP, ui::ObjectId{},
                                                                             kFadeRectangleId, kShowOnMapButton,
                                                                             SearchModeOfHeaderKind(m_headerKind), -1));
            else
                showOnMap->SetInvisible(true);
        }
        auto* stop = dynamic_cast<CGUIButton*>(buttons->GetObjectByID(kStopSpeechButtonId));
        auto* readAloud = dynamic_cast<CGUIButton*>(buttons->GetObjectByID(kReadAloudButtonId));
        // What a page reads aloud is its sound, found in the page's archive.
        if (!document.soundFile.empty()) {
            if (stop)
                stop->SetCommand(new CStopSpeechCmd());
            if (readAloud)
                readAloud->SetCommand(new CSpeakTextCmd(Text(document.soundFile), Text(document.archivePath)));
        } else {
            if (stop)
                stop->SetGrayedOut(true);
            if (readAloud)
                readAloud->SetGrayedOut(true);
        }
    } else {
        ReportFailure("CInfoPopupBodyFillerCmd::CreateBlockPage  Could not load Button Bar!");
    }

    for (const six::RefCntPtr<PoiOvermapElement>& element : document.blocks) {
        // A document may hold empty references; they are skipped here and in the cells of a block
        // below.
        if (!element)
            continue;
        // The kind decides which class the element is cast to without a further check, so GetKind
        // must match the actual class. Text and pictures directly on the page count as one column
        // and may use its full width.
        switch (element->GetKind()) {
        case PoiOvermapElement::kText: {
            const auto& text = static_cast<const PoiTextElement&>(*element.Get());
            AddTextBlock(*m_blockBody, Text(text.text), text.style == PoiTextElement::kBold, 1);
            break;
        }
        case PoiOvermapElement::kBitmap:
            AddImageBlock(*m_blockBody, static_cast<const PoiBitmapElement&>(*element.Get()).imageId, 1);
            break;
        case PoiOvermapElement::kBlock: {
            const auto& block = static_cast<const PoiBlockElement&>(*element.Get());
            // Each picture and the text of a block take a column of their own.
            const auto columns = static_cast<int32_t>(block.elements.size());
            // The row starts with height 0, because its height is known only after its cells have
            // been measured.
            auto* row = new CNavRepositionCompositeObject(0, 0, m_blockBody->GetWidth(), 0, m_blockBody, 0,
                                                          CNavRepositionCompositeObject::kLeftToRight, kBlockGap);
            for (const six::RefCntPtr<PoiOvermapElement>& cell : block.elements) {
                if (!cell)
                    continue;
                if (cell->GetKind() == PoiOvermapElement::kText) {
                    const auto& text = static_cast<const PoiTextElement&>(*cell.Get());
                    AddTextBlock(*row, Text(text.text), text.style == PoiTextElement::kBold, columns);
                } else if (cell->GetKind() == PoiOvermapElement::kBitmap) {
                    AddImageBlock(*row, static_cast<const PoiBitmapElement&>(*cell.Get()).imageId, columns);
                }
            }
            int32_t tallest = 0;
            for (uint32_t i = 0; i < row->GetNumberOfObjects(); ++i)
                tallest = std::max(tallest, row->GetObjectByIndex(i)->GetHeight());
            // The row must be as high as its tallest cell before the page is arranged, or the next
            // block would be placed over it.
            row->SetHeight(tallest);
            row->RepositionElements();
            break;
        }
        default:
            break;
        }
    }
}

void CInfoPopupBodyFillerCmd::AddTextBlock(CGUICompositeObject& container, const CTextString& text, bool largeFont,
                                           int32_t columns)
{
    // Asked before the field exists: creating the field adds it to the container, and ColumnWidth
    // recognises the last column by the number of objects already there.
    const int32_t width = ColumnWidth(container, columns);
    // The height of 1000 pixels is only room for laying out the lines; the field shrinks to their
    // measured height at the end.
    auto* field = new CGUITextField(0, 0, width, Px(1000), &container, CTextString(""), nullptr, 0, 0);
    field->GetLabel()->SetFont(largeFont ? 12 : 7);
    field->GetLabel()->SetSingleLine(false);
    field->SetLabelText(text);
    int32_t lineWidth = 0;
    int32_t height = 0;
    field->GetLabel()->GetLinesExtent(lineWidth, height);
    field->SetHeight(height);
}

void CInfoPopupBodyFillerCmd::AddImageBlock(CGUICompositeObject& container, int32_t imageId, int32_t columns)
{
    const int32_t column = ColumnWidth(container, columns);
    // Held in 64 bits because the product of two 16.16 values below does not fit in 32. Without a
    // graphics wrapper the size is 0 by 0.
    int64_t width = CurrentGfxWrap ? static_cast<int64_t>(CurrentGfxWrap->GetImgWidth(imageId)) * kOne : 0;
    int64_t height = CurrentGfxWrap ? static_cast<int64_t>(CurrentGfxWrap->GetImgHeight(imageId)) * kOne : 0;
    // Only wider pictures shrink, keeping their proportions; a picture of width 0 keeps its size.
    if (column < width) {
        // The height is computed while width still holds the original value: a picture of 400 by
        // 300 in a column of 100 becomes 100 by 75. The division cannot meet a zero, since the
        // column is at least 0 and width is greater than it.
        height = height * column / width;
        width = column;
    }
    new CGUIImage(0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height), &container, nullptr, 0, imageId,
                  true);
}

int32_t CInfoPopupBodyFillerCmd::ColumnWidth(CGUICompositeObject& container, int32_t columns)
{
    // A count from the map data below 1 would divide by zero; as one column it takes the row.
    const int64_t n = std::max(columns, 1);
    const int64_t k = container.GetNumberOfObjects();
    int64_t width = container.GetWidth();
    // True when one column is still to be added: it takes what the earlier ones left, with their
    // actual widths and a gap each. A row of 300 pixels in three columns gives 300 / 3 - 2 * 10 =
    // 80 for the first and second, then 300 - 90 - 90 = 120 for the last, which together with the
    // two gaps fills the row. If an earlier picture was narrower than its column, the last column
    // gains the difference. A single column gets the full width either way.
    if (n == k + 1) {
        for (uint32_t i = 0; i < container.GetNumberOfObjects(); ++i)
            width -= static_cast<int64_t>(container.GetObjectByIndex(i)->GetWidth()) + kBlockGap;
    } else {
        width = width / n - kBlockGap * (n - 1);
    }
    // More columns than the row can hold leave the others no room, never a negative width.
    return static_cast<int32_t>(std::clamp<int64_t>(width, 0, std::numeric_limits<int32_t>::max()));
}

int32_t CInfoPopupBodyFillerCmd::SearchModeOfHeaderKind(int32_t headerKind)
{
    // Translates the popup's header kind into the search mode that the show-on-map command
    // expects. The block page is built only for kinds 2 to 6, which give 1, 1, 5, 2 and 4; kinds
    // without a mode give 0.
    switch (headerKind) {
    case 4:
        return 5;
    case 5:
        return 2;
    case 6:
        return 4;
    case 1:
    case 2:
    case 3:
        return 1;
    default:
        return 0;
    }
}

void InstallInfoPopupFillerBuilders()
{
    GetAppBuilders().infoPopupBodyFillerCmd.Install(
        [](int32_t handle, int32_t subId, ui::ObjectId targetId, int32_t mode) -> CGUICommand* {
            // The two keys go to both objects: the formatter fetches the record with them, and the
            // filler finds the entry's name in the cyclic control. The mode goes only to the
            // formatter, from which the filler's constructor reads it back as the header kind.
            return new CInfoPopupBodyFillerCmd(handle, subId, targetId,
                                               std::make_unique<CInfoPopupFormatter>(handle, subId, mode));
        });
}
