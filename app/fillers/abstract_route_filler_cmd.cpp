/*
 * Fills the abstract route dialog from one record, and greys out buttons according to a count or
 * state. Each command gets its data through an IFillerDataSource, with small adapters around the
 * formatters, and does its work in a lambda passed to RunDo. Fill writes the route texts first and
 * then walks the points of interest, placing a symbol on the bar and setting up the text and apply
 * button of the same index. Positions and sizes of objects are 16.16 fixed point, while image
 * sizes are whole pixels and have to be multiplied up.
 */
#include "app/fillers/abstract_route_filler_cmd.h"

#include <algorithm>

#include "app/builders.h"
#include "app/config_reader.h"
#include "app/controls/abstract_route_control.h"
#include "app/controls/generic_button.h"
#include "app/dialog_table.h"
#include "app/general_helper.h"
#include "appcore/nav_unblock_input_cmd.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/info/selection_state_formatters.h"

namespace {

// 1.0 in 16.16 fixed point.
constexpr int32_t kOne = 0x10000;
// Valid icons are the dynamic images of the POI pictures.
constexpr int32_t kFirstIcon = 880;
constexpr int32_t kLastIcon = 1880;
// The icon column at the left of a text button, in pixels.
constexpr int32_t kIconColumn = 44;

[[noreturn]] void Fail(const char* text)
{
    throw CGUITrace::ReportError("ERROR: ", CTextString(text));
}

[[noreturn]] void FailAt(const char* text, int32_t index)
{
    throw CGUITrace::ReportError("ERROR: ", CTextString(text) + CTextString(index) + ").\n");
}

// Null, a button without a label and an object of another type are passed over silently, so a
// layout may leave out a text without stopping the fill.
void SetText(CGUIObject* object, const CTextString& text)
{
    if (auto* field = dynamic_cast<CGUITextField*>(object)) {
        field->SetLabelText(text);
    } else if (auto* button = dynamic_cast<CGUIButton*>(object); button && button->GetLabel()) {
        button->SetLabelText(text);
    } else {
        return;
    }
    object->InvalidateArea();
}

// Without a graphics wrapper the size is 0, which still leaves a spacing of one pixel in Fill.
int32_t ImageHeight(int32_t imageId)
{
    return CurrentGfxWrap ? CurrentGfxWrap->GetImgHeight(imageId) : 0;
}
int32_t ImageWidth(int32_t imageId)
{
    return CurrentGfxWrap ? CurrentGfxWrap->GetImgWidth(imageId) : 0;
}

// 16.16 quotient.
int32_t Divide(int64_t numerator, int64_t denominator)
{
    // The product is formed in 64 bits, as a 16.16 numerator times kOne does not fit into 32. A
    // zero denominator gives 0.
    return denominator == 0 ? 0 : static_cast<int32_t>((numerator * kOne) / denominator);
}

int32_t SymbolKind(int32_t kind)
{
    return kind == 0 ? 1 : kind == 1 ? 2 : 3;
}

} // namespace

CAbstractRouteFillerCmd::CAbstractRouteFillerCmd(ui::ObjectId targetId,
                                                 std::unique_ptr<IFillerDataSource<AbstractRouteData>> formatter)
    : CFillerCmdOf<AbstractRouteData>(targetId, std::move(formatter))
{}

// A null formatter becomes a null source and not an adapter around null, since the adapter's
// GetData dereferences its formatter unchecked.
CAbstractRouteFillerCmd::CAbstractRouteFillerCmd(ui::ObjectId targetId,
                                                 std::unique_ptr<CAbstractRouteFormatter> formatter)
    : CAbstractRouteFillerCmd(targetId, formatter
                                            ? std::make_unique<CAbstractRouteFormatterSource>(std::move(formatter))
                                            : std::unique_ptr<IFillerDataSource<AbstractRouteData>>())
{}

void CAbstractRouteFillerCmd::Do()
{
    RunDo("CAbstractRouteFillerCmd", {.finishOnCatch = true}, [&] {
        AbstractRouteData record;
        // When the source has no data, the dialog keeps what it shows.
        if (Source()->GetData(record))
            Fill(record);
    });
    // The switch to the dialog blocked input; this run ends the block whatever it found.
    GetGeneralHelper().ExecuteCommand(new CNavUnblockInputCmd);
}

void CAbstractRouteFillerCmd::Fill(const AbstractRouteData& record)
{
    CGUI* root = CGUI::GetInstance();
    auto* bar = dynamic_cast<CNavAbstractRouteControl*>(root->GetObjectByID(kBarId));
    // The bar and both containers are checked before the first change, so a missing one leaves the
    // dialog untouched.
    if (!bar)
        Fail("CAbstractRouteFillerCmd::Do: The abstract route control pointer is NULL.\n");
    auto* texts = dynamic_cast<CGUICompositeObject*>(root->GetObjectByID(kTextButtonsId));
    auto* applies = dynamic_cast<CGUICompositeObject*>(root->GetObjectByID(kApplyButtonsId));
    if (!texts || !applies)
        Fail("CAbstractRouteFillerCmd::Do: A container pointer is NULL.\n");

    if (IsLandscapeScreen()) {
        SetText(root->GetObjectByID(ui::OBJ_ABSTRACT_DESTINATION), record.destination);
        SetText(root->GetObjectByID(ui::OBJ_ABSTRACT_DISTANCE), record.distance);
        SetText(root->GetObjectByID(ui::OBJ_ABSTRACT_DURATION), record.time);
        SetText(root->GetObjectByID(ui::OBJ_ABSTRACT_START), record.position);
    } else {
        // Portrait has one line for all: "Bonn", "12 km" and "0:20" become "Bonn 12 km, 0:20". The
        // start position is not shown there.
        SetText(root->GetObjectByID(ui::OBJ_ABSTRACT_DESTINATION),
                record.destination + " " + record.distance + ", " + record.time);
    }

    const int32_t height = bar->GetHeight();
    // Points closer than one symbol are pushed upwards so that their symbols do not overlap.
    const int32_t spacing = (ImageHeight(bar->GetThirdIcon()) + 1) * kOne;
    // Starting at the bottom edge pushes a point at 0 % up by one spacing too. With a bar of 400
    // pixels and a symbol of 19, spacing is 20 and that point lands at 380.
    int32_t previousY = height;
    const int32_t count = std::min<int32_t>(static_cast<int32_t>(texts->GetNumberOfObjects()), kMaxEntries);
    for (int32_t i = 0; i < count; ++i) {
        auto* text = dynamic_cast<CNavGenericButton*>(texts->GetObjectByIndex(static_cast<uint32_t>(i)));
        if (!text)
            FailAt("CAbstractRouteFillerCmd::Do: Did not find POI text button object #", i);
        auto* apply = dynamic_cast<CGUIButton*>(applies->GetObjectByIndex(static_cast<uint32_t>(i)));
        if (!apply)
            FailAt("CAbstractRouteFillerCmd::Do: Did not find apply button object #", i);
        const AbstractRoutePoi& poi = record.pois[i];
        // An unused entry is hidden and leaves previousY alone, so it takes no room on the bar.
        if (!poi.valid) {
            text->SetInvisible(true);
            apply->SetInvisible(true);
            continue;
        }

        // 0 % is the bottom of the bar, 100 % its top.
        const int64_t share = (static_cast<int64_t>(poi.progress) * kOne) / 100;
        int32_t barY = height - static_cast<int32_t>((share * height) / kOne);
        // After a point at 200, one that computes to about 192 is too close and moves to 180. A
        // point below its predecessor gives a negative gap and is moved above it as well, so the
        // order of the entries decides the order on the bar. The lower limit of 0 is the bar's top
        // edge.
        if (previousY - barY < spacing)
            barY = std::max(previousY - spacing, 0);
        // The middle of the text button, converted from the container's coordinates to the bar's.
        // A button at 60 with height 40, in a container at 100 beside a bar at 90, gives 60 + 20 +
        // 100 - 90 = 90.
        const int32_t labelY = text->GetY() + text->GetHeight() / 2 + texts->GetY() - bar->GetY();
        bar->AddElement(barY, labelY, SymbolKind(poi.kind));

        apply->SetInvisible(false);
        apply->SetCommand(GetAppBuilders().navNavigateToResultCmd(poi.handle));

        text->SetLabelText(poi.name);
        text->SetSecondLabelText(poi.distance);
        text->SetInvisible(false);
        text->InvalidateArea();

        // A picture of 0, which a failed image registration returns, is refused here too. The
        // throw ends the fill, and later entries keep their former state.
        if (poi.picture < kFirstIcon || poi.picture > kLastIcon)
            Fail("CAbstractRouteFillerCmd::Do: Invalid icon image ID was supplied by the formatter.\n");
        text->SetImages(poi.picture, poi.picture, poi.picture, poi.picture, poi.picture);
        // Centred in the icon column and vertically in the button; the button scales the
        // offset by the layout factors, so it is given unscaled.
        const int64_t iconX = int64_t{kIconColumn} * ScaleX - int64_t{ImageWidth(poi.picture)} * ImageScaleX;
        const int64_t iconY = int64_t{text->GetHeight()} - int64_t{ImageHeight(poi.picture)} * ImageScaleY;
        text->SetScaledValue(Divide(iconX, 2 * int64_t{ScaleX}), Divide(iconY, 2 * int64_t{ScaleY}));

        // The adjusted position, not the computed one, so that shifts add up along a run of close
        // points.
        previousY = barY;
    }
}

CTourSetCountSource::CTourSetCountSource(std::unique_ptr<CRIVOTourCountFormatter> formatter)
    : m_formatter(std::move(formatter))
{}

// Defined here because the header only declares the formatter class, and the unique_ptr needs the
// complete type to delete it.
CTourSetCountSource::~CTourSetCountSource() = default;

// Returns true whatever the formatter did; if it left count alone, the caller's initial value
// stands.
bool CTourSetCountSource::GetData(int32_t& count)
{
    m_formatter->GetData(&count);
    return true;
}

COvermapRouteCountSource::COvermapRouteCountSource(std::unique_ptr<CRIVOOvermapRouteFormatter> formatter)
    : m_formatter(std::move(formatter))
{}

COvermapRouteCountSource::~COvermapRouteCountSource() = default;

bool COvermapRouteCountSource::GetData(int32_t& count)
{
    m_formatter->GetData(&count);
    return true;
}

CRIVOOvermapRouteFillerCmd::CRIVOOvermapRouteFillerCmd(ui::ObjectId targetId,
                                                       std::unique_ptr<IFillerDataSource<int32_t>> formatter,
                                                       int32_t formatterType)
    : CFillerCmdOf<int32_t>(targetId, std::move(formatter)), m_formatterType(formatterType)
{}

void CRIVOOvermapRouteFillerCmd::Do()
{
    RunDo("CRIVOOvermapRouteFillerCmd", {.caught = "Caught an exception! \n"}, [&] {
        int32_t count = 0;
        if (m_formatterType == kTourSetCount) {
            Source()->GetData(count);
            // Tours only ever make the button available.
            if (count > 0)
                GetTarget()->SetGrayedOut(false);
        } else if (m_formatterType == kOvermapRouteCount) {
            Source()->GetData(count);
            // Unlike the tour count, this one works both ways: 0 greys the button out, and 1 or
            // more makes it available again.
            GetTarget()->SetGrayedOut(count < 1);
        } else {
            // Returns before the redraw, as nothing on the target has changed.
            ReportFailure("CRIVOOvermapRouteFillerCmd::Do: unknown formatter type! \n");
            return;
        }
        GetTarget()->InvalidateArea();
    });
}

CRIVOTourSetFillerCmd::CRIVOTourSetFillerCmd(ui::ObjectId targetId,
                                             std::unique_ptr<IFillerDataSource<int32_t>> formatter)
    : CFillerCmdOf<int32_t>(targetId, std::move(formatter))
{}

void CRIVOTourSetFillerCmd::Do()
{
    RunDo("CRIVOTourSetFillerCmd", {.caught = "Caught an exception! \n"}, [&] {
        CGUIObject* button = GetTarget()->GetObjectByID(kTourButtonId);
        // Checked before the source is asked, so a run without the button leaves m_lastState as it
        // was.
        if (!button)
            return;
        int32_t state = 0;
        if (!Source()->GetData(state))
            return;
        // The first state gets past this, because m_lastState starts at a value the formatter does
        // not give.
        if (!StateChanged(m_lastState, state))
            return;
        // State 2 alone makes the button available; every other value greys it out.
        button->SetGrayedOut(state != 2);
        button->InvalidateArea();
    });
}
