/*
 * Fills the map screen's fields from formatter records: sign post, info window, street footers,
 * speed warnings, schematics, junction view flag and volume bar. The navigation-mode fillers share
 * one path inside RunDo: they check the map's mode, read one record and change what is shown,
 * laying out the surroundings again where visibility changed. The from-street footer also depends
 * on the schematics' visibility, which the schematic filler sets, and on a label layout kept for
 * all its instances. The function at the end connects fillers to the application's builders, which
 * hand in raw formatters to be owned here.
 */
#include "app/fillers/map_field_fillers.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "app/builders.h"
#include "app/config_reader.h"
#include "app/controls/info.h"
#include "app/controls/reposition_composite_object.h"
#include "app/controls/sign_post_control.h"
#include "app/controls/volume.h"
#include "app/fillers/formatter_source.h"
#include "app/general_helper.h"
#include "app/mapscreen/intersection.h"
#include "app/mapscreen/map.h"
#include "app/mapscreen/schematic.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_image.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/mapscreen/map_state_formatters.h"

namespace {

// The from-street label's initial layout, shared by every instance: the first one measures it
// while the label still has it. Interface thread only.
struct FromStreetLayout {
    int32_t offset = 0; // 16.16
    int32_t width = 0;
    // An initial x offset of 0 is a real layout, so whether it was measured is kept apart.
    bool measured = false;
};
FromStreetLayout g_fromStreetLayout;

// Marked noreturn, so code after a failed check can use the pointer without a further test or
// return.
[[noreturn]] void Throw(const CTextString& text)
{
    throw CGUITrace::ReportError("ERROR: ", text);
}

CGUIObject* FindObject(int32_t id)
{
    // Null while there is no GUI, so a caller's one null test covers that and a missing object.
    CGUI* root = CGUI::GetInstance();
    return root ? root->GetObjectByID(id) : nullptr;
}

// The mode gate of the navigation-mode fields: true while the map control is in navigation
// mode. Without a map control nothing can be decided: reported and thrown.
bool InNavigationMode(const char* className)
{
    auto* map = dynamic_cast<CNavMap*>(FindObject(CNavMap::kObjectId));
    if (!map)
        Throw(CTextString(className) + "::Do: The map object pointer is NULL.\n");
    // Any other mode gives false, which ends the callers' runs before they read their source.
    return map->GetMode() == CNavMap::kNormalMode;
}

// Object 160 as the map control, looked up with the checked helper.
CNavMap& CheckedMap(const char* className)
{
    CGeneralHelper helper;
    auto* map = dynamic_cast<CNavMap*>(
        helper.GetAndCheckObjectByID(CGUI::GetInstance(), CNavMap::kObjectId, CTextString("Map Object")));
    if (!map)
        Throw(CTextString(className) + "::Do: The map object is no map control.\n");
    return *map;
}

// A dialog whose target is of another class cannot be filled: reported and thrown.
template <class T> T& TargetAs(CGUIObject* target, const char* className, const char* what)
{
    auto* typed = dynamic_cast<T*>(target);
    if (!typed)
        Throw(CTextString(className) + "::Do: The target object is no " + what + ".\n");
    return *typed;
}

// A container whose children changed: redrawn where it was, restacked, redrawn where it is.
void Relayout(CGUIObject& container)
{
    container.InvalidateArea();
    if (auto* stack = dynamic_cast<CNavRepositionCompositeObject*>(&container))
        stack->RepositionElements();
    container.InvalidateArea();
}

// The texts of the info window's fields: a text box has two, an icon box and a text field one.
CGUIText* FirstTextOf(CGUIObject& field)
{
    // The result may be null, also for a field of a class not listed here; SetTextIfAny then does
    // nothing.
    if (auto* texts = dynamic_cast<CNavTextInfo*>(&field))
        return texts->GetFirstText();
    if (auto* icon = dynamic_cast<CNavIconInfo*>(&field))
        return icon->GetText();
    if (auto* textField = dynamic_cast<CGUITextField*>(&field))
        return textField->GetLabel();
    return nullptr;
}

CGUIText* SecondTextOf(CGUIObject& field)
{
    auto* texts = dynamic_cast<CNavTextInfo*>(&field);
    return texts ? texts->GetSecondText() : nullptr;
}

void SetTextIfAny(CGUIText* text, const CTextString& value)
{
    if (text)
        text->SetText(value);
}

void SetLabelIfTextField(CGUIObject& target, const CTextString& text)
{
    if (auto* field = dynamic_cast<CGUITextField*>(&target))
        field->SetLabelText(text);
}

// The footer line: shown or hidden by the record, the footer box and its container laid out
// again when that changes, else only the text.
void ShowStreet(const char* className, CGUIObject& line, CNavIntersection& footer, const StreetFooterData& record)
{
    // Three outcomes follow: a change of visibility needs a new layout, a line that stays visible
    // needs its text and a redraw, and a line that stays hidden needs nothing.
    const bool hidden = record.hidden != 0;
    if (hidden != line.IsInvisible()) {
        line.SetInvisible(hidden);
        // The text goes in before the layout below, so that the box arranges the line with its new
        // content. A line being hidden keeps its old text.
        if (!hidden)
            SetLabelIfTextField(line, record.text);
        footer.LayoutInfoFieldTexts();
        CGUICompositeObject* container = footer.GetParent();
        if (!container)
            Throw(CTextString(className) + "::Do: The parent pointer is NULL.\n");
        // The footer box has arranged its own texts by now; its container is restacked after it,
        // not before.
        Relayout(*container);
    } else if (!hidden) {
        SetLabelIfTextField(line, record.text);
        line.InvalidateArea();
    }
}

CNavIntersection& CheckedFooter(CGUIObject& line, const char* className)
{
    // The line must be a direct child of the footer box; no box further up is searched for.
    auto* footer = dynamic_cast<CNavIntersection*>(line.GetParent());
    if (!footer)
        Throw(CTextString(className) + "::Do: The parent Intersection pointer does not exist.\n");
    return *footer;
}

void ShowImage(CGUIImage& image, int32_t imageId)
{
    image.SetInvisible(false);
    image.SetImage(imageId, false);
    image.InvalidateArea();
}

void HideImage(CGUIImage& image)
{
    // No redraw is asked for here: the caller's closing Relayout of the parent covers the area.
    image.SetInvisible(true);
}

// The speed sign's background and the label's distance from the top in screen pixels, which
// differ between the two sign styles.
void ShowSpeedSign(CGUITextField& sign, int32_t backgroundImage, int32_t labelTop)
{
    sign.SetInvisible(false);
    sign.SetBackgroundImage(backgroundImage);
    // Only the vertical offset changes; the horizontal one is written back as read. A sign without
    // a label still gets its background.
    if (CGUIText* label = sign.GetLabel())
        label->SetOffset(label->GetOffsetX(), labelTop * ScaleY);
}

// The gauge's share in whole per cent; a share no formatter gives (not finite, far out of
// range) shows an empty gauge rather than converting out of range.
int32_t PercentageOf(float fraction)
{
    const float share = fraction * 100.0f;
    // A share of 0.456 gives 45, since the cast cuts the fraction. The bound of 1.0e9 lies below
    // the largest int32_t, 2147483647, so the cast stays defined. Within the bound nothing is
    // clamped: 1.5 passes as 150.
    if (!std::isfinite(share) || std::fabs(share) > 1.0e9f)
        return 0;
    return static_cast<int32_t>(share);
}

// Takes the formatter over at once, so that it is freed however the filler's construction
// ends; none for none.
template <class Record, class Formatter> std::unique_ptr<IFillerDataSource<Record>> Wrap(Formatter* formatter)
{
    return WrapFormatter<Record>(std::unique_ptr<Formatter>(formatter));
}

template <class Filler, class Record, class Formatter>
void InstallWrapped(CBuilder<CGUICommand*(ui::ObjectId, Formatter*)>& builder)
{
    // The formatter is wrapped in a statement of its own before new runs: if the allocation
    // throws, source still frees it. The caller therefore gives up the raw pointer with the call.
    builder.Install([](ui::ObjectId id, Formatter* formatter) -> CGUICommand* {
        auto source = Wrap<Record>(formatter);
        return new Filler(id, std::move(source));
    });
}

} // namespace

CHeaderFillerCmd::CHeaderFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<HeaderSignData>> formatter)
    : CFillerCmdOf(targetId, std::move(formatter))
{}

// Separates a change of visibility, which restacks the parent, from a change of content, which
// redraws the sign alone.
void CHeaderFillerCmd::Do()
{
    static constexpr const char* kName = "CHeaderFillerCmd";
    RunDo(kName, [&] {
        // The gate comes before GetData, so outside navigation mode no record is taken from the
        // source.
        if (!InNavigationMode(kName))
            return;
        CGUICompositeObject* parent = CheckedParent(kName);
        auto& sign = TargetAs<CNavSignPostControl>(GetTarget(), kName, "sign post");
        HeaderSignData record;
        if (!Source()->GetData(record))
            return;
        const bool hidden = record.hidden != 0;
        const uint32_t colour = record.foreground;
        if (hidden != sign.IsInvisible()) {
            sign.SetInvisible(hidden);
            // A sign being hidden keeps its old content; it is filled again in full when it next
            // appears.
            if (!hidden) {
                sign.SetBackgroundColour(record.background);
                sign.SetFramedText(record.objectText);
                sign.SetText(record.nameLine);
                sign.SetTextColour(colour, colour, colour, colour);
            }
            Relayout(*parent);
        } else if (!hidden) {
            // Run on each position as well: a fix that changes nothing redraws nothing.
            const CGUIText* shown = sign.GetLabel();
            const CGUIText* framed = sign.GetFramedText();
            uint32_t normal = 0, focused = 0, grayed = 0, pressed = 0;
            if (shown)
                shown->GetColors(normal, focused, grayed, pressed);
            // Comparing the normal colour is enough, because this filler gives all four states the
            // same value. A missing label or framed text counts as changed, so the sign is then
            // written again.
            if (shown && framed && sign.m_boardColour == record.background && normal == colour &&
                shown->GetText() == record.nameLine && framed->GetText() == record.objectText)
                return;
            sign.SetBackgroundColour(record.background);
            sign.SetFramedText(record.objectText);
            // Another name is fitted again: in the font the first name took, a longer one (a
            // motorway's after a ramp's) was cut.
            CGUIText* label = sign.GetLabel();
            if (!label || label->GetText() != record.nameLine)
                sign.SetText(record.nameLine);
            // Colours are set on this path even if the name stayed the same, since a change of
            // colour alone also leads here.
            sign.SetTextColour(colour, colour, colour, colour);
            sign.InvalidateArea();
        }
    });
}

CInfoWindowFillerCmd::CInfoWindowFillerCmd(ui::ObjectId targetId,
                                           std::unique_ptr<IFillerDataSource<InfoWindowData>> formatter)
    : CFillerCmdOf(targetId, std::move(formatter))
{}

void CInfoWindowFillerCmd::Do()
{
    static constexpr const char* kName = "CInfoWindowFillerCmd";
    RunDo(kName, [&] {
        if (!InNavigationMode(kName))
            return;
        auto* window = dynamic_cast<CGUICompositeObject*>(GetTarget());
        CGUIObject* speed = window ? window->GetObjectByIndex(kSpeedFieldIndex) : nullptr;
        CGUIObject* altitude = window ? window->GetObjectByIndex(kAltitudeFieldIndex) : nullptr;
        // Checked before the read. It also covers a target that is no composite object, as both
        // lookups then give null, so window can be used without a test from here on.
        if (!speed || !altitude)
            Throw("CInfoWindowFillerCmd::Do(), the speed text info or the height icon info does not exist.\n");
        CGUICompositeObject* parent = CheckedParent(kName);
        InfoWindowData record;
        if (!Source()->GetData(record))
            return;
        const bool hidden = record.hidden != 0;
        // A window that stays hidden needs no layout; hiding a visible one goes on to the parent's
        // layout below.
        if (hidden && window->IsInvisible())
            return;
        window->SetInvisible(hidden);
        if (!hidden) {
            // A nonzero flag hides a field: flag belongs to the speed and flag32 to the altitude,
            // so either can vanish while the window stays. A hidden field keeps its old text.
            speed->SetInvisible(record.flag != 0);
            if (!speed->IsInvisible()) {
                SetTextIfAny(FirstTextOf(*speed), record.speedValue);
                SetTextIfAny(SecondTextOf(*speed), record.speedUnit);
            }
            altitude->SetInvisible(record.flag32 != 0);
            if (!altitude->IsInvisible())
                SetTextIfAny(FirstTextOf(*altitude), record.height);
            // The window's own fields are restacked before the parent is laid out around it.
            if (auto* stack = dynamic_cast<CNavRepositionCompositeObject*>(window))
                stack->RepositionElements();
        }
        Relayout(*parent);
    });
}

CFromStreetFooterFillerCmd::CFromStreetFooterFillerCmd(ui::ObjectId targetId,
                                                       std::unique_ptr<IFillerDataSource<StreetFooterData>> formatter)
    : CFillerCmdOf(targetId, std::move(formatter))
{}

// The label has two layouts, its initial one for use with a visible schematic and a centred one.
// The filler works out both on its first full run, picks one by the schematics' visibility on each
// run, and lets ShowStreet handle the line itself.
void CFromStreetFooterFillerCmd::Do()
{
    static constexpr const char* kName = "CFromStreetFooterFillerCmd";
    RunDo(kName, [&] {
        if (!InNavigationMode(kName))
            return;
        StreetFooterData record;
        record.hidden = 1; // a formatter that leaves it hides the line
        // A run without a record ends before anything is measured and leaves that to a later one.
        if (!Source()->GetData(record))
            return;
        auto* field = dynamic_cast<CGUITextField*>(GetTarget());
        CGUIText* label = field ? field->GetLabel() : nullptr;
        if (!label)
            Throw("CFromStreetFooterFillerCmd::Do: The street field has no label.\n");
        // Done once per filler, while the label itself is measured once for all of them until
        // ResetFromStreetFooterLayout: a later filler may find a label that an earlier one has
        // already moved.
        if (m_savedPending) {
            if (!g_fromStreetLayout.measured)
                g_fromStreetLayout = FromStreetLayout{label->GetOffsetX(), label->GetWidth(), true};
            m_savedOffset = g_fromStreetLayout.offset;
            m_savedWidth = g_fromStreetLayout.width;
            m_savedPending = false;
        }
        CNavIntersection& footer = CheckedFooter(*GetTarget(), kName);
        // The box has to be visible for its line to be seen. The reverse does not hold: a hidden
        // record leaves the box as it is.
        if (record.hidden == 0)
            footer.SetInvisible(false);
        CGeneralHelper helper;
        bool schematicShown = false;
        for (int32_t id : {CSchematicFillerCmd::kLowerPlainId, CSchematicFillerCmd::kLowerPictureId,
                           CSchematicFillerCmd::kLowerTextId, CSchematicFillerCmd::kUpperId}) {
            CGUIObject* schematic =
                helper.GetAndCheckObjectByID(CGUI::GetInstance(), id, CTextString("Intersection control lower line"));
            // One visible schematic is enough. The state is read as it stands now, so a schematic
            // that CSchematicFillerCmd shows after this run moves the label only on the next one.
            if (!schematic->IsInvisible())
                schematicShown = true;
        }
        if (m_centredPending) {
            // Both margins take the label's initial right margin, from the kept layout: the
            // label as found may be stretched to its line by the box's last layout.
            const int32_t margin = footer.GetWidth() - m_savedWidth - m_savedOffset;
            // With a box 300 wide and a label at 100 that is 180 wide, the right margin is 300 -
            // 180 - 100 = 20. Centred, the label starts at 20 and is 300 - 2 * 20 = 260 wide.
            m_centredOffset = margin;
            m_centredWidth = footer.GetWidth() - 2 * margin;
            // Not worked out again, so the centred layout keeps to the box's width as it was on
            // this run.
            m_centredPending = false;
        }
        const int32_t offset = schematicShown ? m_savedOffset : m_centredOffset;
        const int32_t width = schematicShown ? m_savedWidth : m_centredWidth;
        // The vertical offset is passed back unchanged. Both margins are set before ShowStreet, so
        // that its layout starts from the chosen ones.
        label->SetOffset(offset, label->GetOffsetY());
        label->SetWidth(width);
        ShowStreet(kName, *GetTarget(), footer, record);
        // The box's layout moves the line, which stretches its label to it: the margins again.
        label->SetWidth(width);
    });
}

void ResetFromStreetFooterLayout()
{
    // Makes the next new filler measure the label again. A filler that has already measured keeps
    // its saved values, since its pending marks are cleared. The label should have its initial
    // layout when that next filler first runs, because whatever it finds then becomes the kept
    // layout.
    g_fromStreetLayout = FromStreetLayout{};
}

CToStreetFooterFillerCmd::CToStreetFooterFillerCmd(ui::ObjectId targetId,
                                                   std::unique_ptr<IFillerDataSource<StreetFooterData>> formatter)
    : CFillerCmdOf(targetId, std::move(formatter))
{}

// Follows the from-street filler's path without the two label layouts, so the schematics have no
// influence on this line.
void CToStreetFooterFillerCmd::Do()
{
    static constexpr const char* kName = "CToStreetFooterFillerCmd";
    RunDo(kName, [&] {
        if (!InNavigationMode(kName))
            return;
        StreetFooterData record;
        record.hidden = 1;
        if (!Source()->GetData(record))
            return;
        CNavIntersection& footer = CheckedFooter(*GetTarget(), kName);
        if (record.hidden == 0)
            footer.SetInvisible(false);
        ShowStreet(kName, *GetTarget(), footer, record);
    });
}

CSpeedLimitFillerCmd::CSpeedLimitFillerCmd(ui::ObjectId targetId,
                                           std::unique_ptr<IFillerDataSource<SpeedLimitData>> formatter)
    : CFillerCmdOf(targetId, std::move(formatter))
{}

// Each of the four objects is driven by its own record field, and a value without a case leaves
// its object as the last run left it.
void CSpeedLimitFillerCmd::Do()
{
    static constexpr const char* kName = "CSpeedLimitFillerCmd";
    RunDo(kName, [&] {
        if (!InNavigationMode(kName))
            return;
        CGUICompositeObject* parent = CheckedParent(kName);
        auto* sign = dynamic_cast<CGUITextField*>(FindObject(kSpeedSignId));
        auto* source = dynamic_cast<CGUIImage*>(FindObject(kSourceIconId));
        auto* alert = dynamic_cast<CGUIImage*>(FindObject(kAlertIconId));
        auto* warning = dynamic_cast<CGUIImage*>(FindObject(kWarningIconId));
        // All four are required before the record is read, so one missing object leaves the other
        // three untouched.
        if (!sign || !source || !alert || !warning)
            Throw("CSpeedLimitFillerCmd::Do: One of the warning objects does not exist.\n");
        SpeedLimitData record; // its defaults hide every icon
        if (!Source()->GetData(record))
            return;

        switch (record.style) {
        case 0:
            ShowSpeedSign(*sign, 373, 17);
            break;
        case 1:
            ShowSpeedSign(*sign, 374, 28);
            break;
        case 2:
            sign->SetInvisible(true);
            break;
        default:
            break;
        }
        // Asks the sign and not the style: a style without a case leaves a visible sign visible,
        // and its text must still follow the record.
        if (!sign->IsInvisible()) {
            sign->SetLabelText(record.text);
            sign->InvalidateArea();
        }
        switch (record.source) {
        case 0:
            ShowImage(*source, 376);
            break;
        case 1:
            ShowImage(*source, 375);
            break;
        case 2:
            HideImage(*source);
            break;
        default:
            break;
        }
        // Styles 0 and 1 share one image, so a change between them alters nothing on the screen.
        switch (record.alertStyle) {
        case 0:
        case 1:
            ShowImage(*alert, 377);
            break;
        case 2:
            HideImage(*alert);
            break;
        default:
            break;
        }
        switch (record.signKind) {
        case 0:
            ShowImage(*warning, 627);
            break;
        case 1:
            ShowImage(*warning, 378);
            break;
        case 2:
            ShowImage(*warning, 626);
            break;
        case 3:
            ShowImage(*warning, 625);
            break;
        case 4:
            HideImage(*warning);
            break;
        default:
            break;
        }
        // Runs with every record: hiding an icon asks for no redraw of its own, and one that came
        // or went changes the parent's stack.
        Relayout(*parent);
    });
}

CSchematicFillerCmd::CSchematicFillerCmd(ui::ObjectId targetId,
                                         std::unique_ptr<IFillerDataSource<SchematicData>> formatter)
    : CFillerCmdOf(targetId, std::move(formatter))
{}

void CSchematicFillerCmd::Do()
{
    static constexpr const char* kName = "CSchematicFillerCmd";
    RunDo(kName, [&] {
        if (!InNavigationMode(kName))
            return;
        CGUIObject* upper = FindObject(kUpperId);
        CGUIObject* plain = FindObject(kLowerPlainId);
        CGUIObject* withTexts = FindObject(kLowerTextId);
        CGUIObject* withPicture = FindObject(kLowerPictureId);
        if (!upper || !plain || !withTexts || !withPicture)
            Throw("CSchematicFillerCmd::Do(): The upper schematic or at least one of the object for the lower "
                  "schematic does not exist.\n");
        SchematicData record;
        if (!Source()->GetData(record))
            return;

        // The three lower variants are hidden first, so at most one shows afterwards; otherwise
        // the variant of the last record would stay visible next to the new one.
        plain->SetInvisible(true);
        withTexts->SetInvisible(true);
        withPicture->SetInvisible(true);
        // The upper schematic has its own flag and is set before the early return, so it can show
        // while the lower one is hidden.
        upper->SetInvisible(record.secondaryHidden != 0);
        if (record.mainHidden != 0)
            return;
        CGUIObject* lower = nullptr;
        switch (record.layout) {
        case 0:
            lower = plain;
            break;
        case 1:
            lower = withTexts;
            break;
        case 2:
            lower = withPicture;
            break;
        // The lower variants are already hidden at this point, so a layout outside 0 to 2 leaves
        // none of them visible.
        default:
            Throw("CSchematicFillerCmd::Do(): The layout coming from the Navlib is not right.\n");
        }
        lower->SetInvisible(false);
        // The plain variant takes no values from the record. For the other two a failed cast gives
        // null as well: the object is then shown, but nothing is written to it.
        auto* schematic = lower != plain ? dynamic_cast<CNavSchematic*>(lower) : nullptr;
        if (schematic && !schematic->IsInvisible()) {
            schematic->SetLabelText(record.distanceValue);
            SetTextIfAny(schematic->GetSecondText(), record.distanceUnit);
            schematic->SetIconsHidden(record.noProgress != 0);
            // Set even when the icons are hidden. A progress of 0.5 becomes 50.
            schematic->SetPercentage(PercentageOf(record.progress));
            schematic->InvalidateArea();
        }
    });
}

CMapJunctionViewFlagFillerCmd::CMapJunctionViewFlagFillerCmd(ui::ObjectId targetId,
                                                             std::unique_ptr<IFillerDataSource<uint8_t>> formatter)
    : CFillerCmdOf(targetId, std::move(formatter))
{}

void CMapJunctionViewFlagFillerCmd::Do()
{
    RunDo("CMapJunctionViewFlagFillerCmd", [&] {
        uint8_t active = 0;
        if (!Source()->GetData(active))
            return;
        // Takes effect in whatever mode the map is, unlike the navigation-mode fields. Any nonzero
        // byte counts as active, and a missing map control throws from CheckedMap.
        CheckedMap("CMapJunctionViewFlagFillerCmd").SetJunctionViewActive(active != 0);
    });
}

CMapCtrlFillerCmd::CMapCtrlFillerCmd(ui::ObjectId targetId) : CFillerCmd(targetId, nullptr) {}

void CMapCtrlFillerCmd::Do()
{
    // This filler is built without a source, so the target is the one thing it asks the frame for.
    RunDo("CMapCtrlFillerCmd", {.needs = DoFrame::kTarget}, [&] {
        auto& map = TargetAs<CNavMap>(GetTarget(), "CMapCtrlFillerCmd", "map control");
        // The flag is set before the redraw is requested, so that the drawing finds it.
        map.SetNewFrame(true);
        map.InvalidateArea();
    });
}

CVolumeFillerCmd::CVolumeFillerCmd(ui::ObjectId targetId,
                                   std::unique_ptr<IFillerDataSource<VolumeIndicatorData>> formatter)
    : CFillerCmdOf(targetId, std::move(formatter))
{}

void CVolumeFillerCmd::Do()
{
    RunDo("CVolumeFillerCmd", [&] {
        auto& bar = TargetAs<CNavVolume>(GetTarget(), "CVolumeFillerCmd", "volume bar");
        VolumeIndicatorData record;
        if (!Source()->GetData(record))
            return;
        // ceil(steps x volume / 100) in 16.16, as the bar has always been filled: steps / 100
        // is cut to 16.16 first, so 100 % reaches the top step exactly.
        const int64_t stepsPerCent = (static_cast<int64_t>(bar.GetSteps()) << 16) / 100;
        // With 10 steps, 655360 / 100 is cut to 6553. Volume 45 gives 294885, plus 65535 is
        // 360420, and the shift leaves 5. Volume 100 gives 655300 + 65535 = 720835, which leaves
        // 10; had 6553.6 been rounded up to 6554, full volume would give 11, one step too many.
        const int64_t level = (stepsPerCent * record.volume + 0xFFFF) >> 16;
        // The bar ignores a level outside 0..steps; so is one outside 16 bits.
        if (level >= INT16_MIN && level <= INT16_MAX)
            bar.SetLevel(static_cast<int16_t>(level));
        // Set also when the level was passed over, so the mute state follows the record whatever
        // its volume.
        bar.SetMuteState(record.muted);
    });
}

CToStreetSmartphoneFillerCmd::CToStreetSmartphoneFillerCmd(
    ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<StreetFooterData>> formatter)
    : CFillerCmdOf(targetId, std::move(formatter))
{}

void CToStreetSmartphoneFillerCmd::Do()
{
    RunDo("CToStreetSmartphoneFillerCmd", [&] {
        // CheckedMap throws when there is no map control, while another mode just ends the run
        // before the record is read.
        if (CheckedMap("CToStreetSmartphoneFillerCmd").GetMode() != CNavMap::kNormalMode)
            return;
        StreetFooterData record;
        record.hidden = 1;
        if (!Source()->GetData(record))
            return;
        auto* field = dynamic_cast<CGUITextField*>(GetTarget());
        // Only the label's text is set, without the footer box's layout. A target that is no text
        // field, or has no label, is passed over.
        if (CGUIText* label = field ? field->GetLabel() : nullptr)
            label->SetText(record.text);
    });
}

void InstallMapFieldFillerBuilders()
{
    CAppBuilders& builders = GetAppBuilders();
    // The record type is named by hand because the builder's signature does not give it; the
    // formatter type is deduced from the builder.
    InstallWrapped<CHeaderFillerCmd, HeaderSignData>(builders.headerFillerCmd);
    InstallWrapped<CInfoWindowFillerCmd, InfoWindowData>(builders.infoWindowFillerCmd);
    InstallWrapped<CFromStreetFooterFillerCmd, StreetFooterData>(builders.fromStreetFooterFillerCmd);
    InstallWrapped<CToStreetFooterFillerCmd, StreetFooterData>(builders.toStreetFooterFillerCmd);
    InstallWrapped<CSpeedLimitFillerCmd, SpeedLimitData>(builders.speedLimitFillerCmd);
    InstallWrapped<CSchematicFillerCmd, SchematicData>(builders.schematicFillerCmd);
    InstallWrapped<CMapJunctionViewFlagFillerCmd, uint8_t>(builders.mapJunctionViewFillerCmd);
    // Installed directly, since InstallWrapped expects a builder that takes a formatter and this
    // filler has none.
    builders.mapCtrlFillerCmd.Install([](ui::ObjectId id) -> CGUICommand* { return new CMapCtrlFillerCmd(id); });
    InstallWrapped<CVolumeFillerCmd, VolumeIndicatorData>(builders.volumeFillerCmd);
}
