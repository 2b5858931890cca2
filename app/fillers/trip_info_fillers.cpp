/*
 * Fills the map screen's trip boxes, route labels and info views from the records their sources
 * give. Each Do checks its target and fetches its data before it changes anything, so a GetData
 * that returns false leaves the display as it was. The label fillers first match the wrap's
 * children to the entries, then address child and entry by the same index. Record positions are
 * whole pixels; PixelToFixed turns them into 16.16, placement sums them in 64 bits, and MoveTo
 * brings them back to 32.
 */
#include "app/fillers/trip_info_fillers.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "app/config_reader.h"
#include "app/controls/info.h"
#include "app/controls/reposition_composite_object.h"
#include "app/dialog_table.h"
#include "app/general_helper.h"
#include "app/mapscreen/map.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

constexpr int32_t kMapNormalMode = CNavMap::kNormalMode;
constexpr ui::DialogId kRouteSectionDialog = ui::DLG_TARGET_INDEX_WRAP;
constexpr ui::DialogId kTargetIndexDialog = ui::DLG_TARGET_INDEX_ENTRY;
constexpr int32_t kRouteSectionDistanceInfo = 574;
constexpr int32_t kRouteSectionTimeInfo = 575;
// Backgrounds of a route point's flag: the first point, the others.
constexpr int32_t kFirstPointBackground = 644;
constexpr int32_t kOtherPointBackground = 645;

// Reports the text and hands the exception back instead of throwing it, so each caller's own throw
// shows where the control flow ends.
CGUIException Report(const char* text)
{
    return CGUITrace::ReportError("ERROR: ", CTextString(text));
}

void SetText(CGUIText* text, const CTextString& value)
{
    if (text)
        text->SetText(value);
}

// A row's or a field's first and second texts; a text the object lacks is skipped.
void SetTexts(CGUIObject* object, const CTextString& first, const CTextString& second)
{
    SetText(tripinfo::FirstText(object), first);
    SetText(tripinfo::SecondText(object), second);
}

// Exactly one child per entry: label dialogs are loaded for the missing ones, the surplus is
// deleted. A dialog that cannot be loaded throws.
void MatchChildren(CGUICompositeObject& wrap, size_t count, int32_t dialogNumber)
{
    // Both loops rely on the wrap's count changing with each pass. Three children and five entries
    // load two dialogs; no entries delete all children. Surplus goes from the end, so the children
    // that stay keep their indices.
    while (wrap.GetNumberOfObjects() < count) {
        const CTextString name = DialogFolder + GetDialogTable().GetDialogFilename(dialogNumber);
        wrap.AddObject(CGUIFactory::GetInstance()->LoadDialogFromFile(name));
    }
    while (wrap.GetNumberOfObjects() > count)
        delete wrap.GetObjectByIndex(wrap.GetNumberOfObjects() - 1); // leaves the wrap itself
}

// The wrap the filler owns: its id and a composite, else the text is reported and thrown.
CGUICompositeObject& CheckedWrap(CGUIObject* target, int32_t id, const char* text)
{
    // The cast result is what callers use; the id test also rejects a composite that is some other
    // object, whose children MatchChildren would otherwise delete.
    auto* wrap = dynamic_cast<CGUICompositeObject*>(target);
    if (target->GetID() != id || !target->IsComposite() || !wrap)
        throw Report(text);
    return *wrap;
}

void MoveTo(CGUIObject& child, int64_t x, int64_t y)
{
    // A corner may lie outside 32 bits once a label's size is added to a far position. Clamping
    // holds it at the limit, where a plain cast could wrap it to the opposite side. Size and
    // parent stay as they are.
    const auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    child.Reposition(clamp(x), clamp(y), child.GetWidth(), child.GetHeight(), child.GetParent());
}

} // namespace

namespace tripinfo {

// Far enough off any screen, and small enough that the framework's own 16.16 sums (the
// parent's screen offset plus the position plus the size) still fit.
constexpr int32_t kFarPixels = 16383;

// The first kind that fits decides, even if its text is null. A null object fails every cast and
// gives nullptr, which SetText then skips.
CGUIText* FirstText(CGUIObject* object)
{
    if (auto* info = dynamic_cast<CNavTextInfo*>(object))
        return info->GetFirstText();
    if (auto* info = dynamic_cast<CNavIconInfo*>(object))
        return info->GetText();
    if (auto* field = dynamic_cast<CGUITextField*>(object))
        return field->GetLabel();
    if (auto* button = dynamic_cast<CGUIButton*>(object))
        return button->GetLabel();
    return nullptr;
}

// Only a text info has a second text, so a unit given to any other kind through SetTexts is
// dropped.
CGUIText* SecondText(CGUIObject* object)
{
    if (auto* info = dynamic_cast<CNavTextInfo*>(object))
        return info->GetSecondText();
    return nullptr;
}

// On false, the entries after the missing row are not written. Callers pass uninitialised arrays
// and must not read them then.
bool GetRows(CNavInfo& box, CGUIObject* (&rows)[3])
{
    for (uint32_t i = 0; i < 3; ++i) {
        rows[i] = box.GetObjectByIndex(i + 1); // child 0 is the header
        if (!rows[i])
            return false;
    }
    return true;
}

// Visibility is read back from each row after it is set, and both the texts and the result follow
// that reading. A hidden row keeps its old text. With only the arrival shown the result is false;
// with all three hidden it is true and the caller hides the box.
bool FillRows(CGUIObject* const (&rows)[3], const TripInfoRecord& record)
{
    rows[0]->SetInvisible(record.distanceHidden);
    if (!rows[0]->IsInvisible())
        SetTexts(rows[0], record.distanceValue, record.distanceUnit);
    rows[1]->SetInvisible(record.durationHidden);
    if (!rows[1]->IsInvisible())
        SetText(FirstText(rows[1]), record.duration);
    rows[2]->SetInvisible(record.arrivalHidden);
    if (!rows[2]->IsInvisible())
        SetText(FirstText(rows[2]), record.arrivalTime);
    return rows[0]->IsInvisible() && rows[1]->IsInvisible() && rows[2]->IsInvisible();
}

void Relayout(CGUIObject* container)
{
    if (!container)
        return;
    // Invalidated on both sides of the layout, so that the area held before the children move and
    // the area held afterwards are both redrawn.
    container->InvalidateArea();
    if (auto* composite = dynamic_cast<CNavRepositionCompositeObject*>(container))
        composite->RepositionElements();
    container->InvalidateArea();
}

CNavMap& MapControl(const char* missingText)
{
    CGUI* root = CGUI::GetInstance();
    // A missing root, a missing object and an object of another type all end as a null map and
    // take the same throw.
    auto* map = dynamic_cast<CNavMap*>(root ? root->GetObjectByID(CNavMap::kObjectId) : nullptr);
    if (!map)
        throw Report(missingText);
    return *map;
}

int32_t PixelToFixed(int32_t pixel)
{
    // The limit gives 16383 * 65536 = 1073676288, about half the 32-bit range, which leaves room
    // for an offset and a size. Pixel 40000 unclamped would need 2621440000 and overflow.
    // Multiplying rather than shifting also keeps negative pixels well defined: -5 becomes
    // -327680.
    return std::clamp<int32_t>(pixel, -kFarPixels, kFarPixels) * 0x10000;
}

namespace {

constexpr int64_t kLegPixel = 0x10000;

// Edges in 16.16. Right and bottom are left plus width and top plus height, so they lie just
// outside the box.
struct LegBox {
    int64_t left = 0;
    int64_t top = 0;
    int64_t right = 0;
    int64_t bottom = 0;
};

LegBox LegBoxAt(const FixedPoint& centre, const LegLabel& label)
{
    // Right and bottom are derived from the rounded left and top, so an odd size is not lost to
    // the halving. In pixels, a 40 by 20 label centred on (100, 50) spans 80 to 120 and 40 to 60.
    const int64_t left = centre.x - label.width / 2;
    const int64_t top = centre.y - label.height / 2;
    return {left, top, left + label.width, top + label.height};
}

// Boxes that only touch leave each other whole.
bool LegBoxesMeet(const LegBox& a, const LegBox& b)
{
    // The comparisons must stay strict. The fallback places of PlaceLegLabels share an edge with
    // the label they avoid, and with <= none of them would count as clear.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

int64_t SquaredPixels(int64_t v)
{
    // Divided before squaring to keep the numbers small: a move of 100 pixels is 6553600 in 16.16
    // and gives 10000 here. Fractions of a pixel are dropped, so nearly equal moves can tie.
    const int64_t pixels = v / kLegPixel;
    return pixels * pixels;
}

} // namespace

// Greedy: a label once placed never moves again, so earlier labels have precedence and the order
// of the input matters. The result has one corner per label in the same order, which the caller
// relies on when it indexes by section.
std::vector<FixedPoint> PlaceLegLabels(const std::vector<LegLabel>& labels, int64_t screenWidth, int64_t screenHeight)
{
    std::vector<LegBox> placed;
    placed.reserve(labels.size());
    // Each axis is limited on its own: a width of 0 frees the horizontal edges while the height
    // still binds.
    const auto onScreen = [&](const LegBox& b) {
        return (screenWidth <= 0 || (b.left >= 0 && b.right <= screenWidth)) &&
               (screenHeight <= 0 || (b.top >= 0 && b.bottom <= screenHeight));
    };
    const auto clear = [&](const LegBox& b) {
        return std::none_of(placed.begin(), placed.end(), [&](const LegBox& p) { return LegBoxesMeet(p, b); });
    };
    for (const LegLabel& label : labels) {
        const LegBox offered = LegBoxAt(label.halfWay, label);
        // Keeps the first placed box that is met, not just the fact of it, because the fallback
        // below arranges its candidates around that box.
        const auto hit =
            std::find_if(placed.begin(), placed.end(), [&](const LegBox& p) { return LegBoxesMeet(p, offered); });
        // A label that meets nothing is taken as offered, even partly off the screen. The screen
        // test applies only to labels that have to move.
        if (hit == placed.end()) {
            placed.push_back(offered);
            continue;
        }
        // A pixel a step along the leg's longer axis, out from its half-way point both ways.
        const int64_t dx = label.to.x - label.from.x;
        // The longer axis sets the step count, so the shorter one moves by less than or as much as
        // the longer. A leg 300 pixels wide and 150 high has 300 steps, each half a pixel down.
        const int64_t dy = label.to.y - label.from.y;
        const int64_t steps = std::max(std::abs(dx), std::abs(dy)) / kLegPixel;
        const int64_t middle = steps / 2;
        bool found = false;
        LegBox chosen = offered;
        // Works outwards from the middle, the side towards the leg's end first. With 4 steps the
        // order is 2, 2, 3, 1, 4, 0, and later values fall outside the leg and are skipped. The
        // middle itself is tested because the offered half-way point is a separate input and need
        // not lie on the straight line.
        for (int64_t d = 0; d <= steps && !found; ++d) {
            for (const int64_t k : {middle + d, middle - d}) {
                if (k < 0 || k > steps)
                    continue;
                // Multiplied before dividing, since k / steps alone would be 0 for every k below
                // steps. From x 100 to 400 with 300 steps, k = 150 gives 100 + 300 * 150 / 300 =
                // 250.
                const LegBox b = LegBoxAt({label.from.x + dx * k / steps, label.from.y + dy * k / steps}, label);
                if (onScreen(b) && clear(b)) {
                    chosen = b;
                    found = true;
                    break;
                }
            }
        }
        if (!found) {
            const LegBox& h = *hit;
            const int64_t w = label.width;
            const int64_t ht = label.height;
            // Right, left, below and above the met box, each keeping the offered position on the
            // other axis.
            LegBox beside[] = {{h.right, offered.top, h.right + w, offered.bottom},
                               {h.left - w, offered.top, h.left, offered.bottom},
                               {offered.left, h.bottom, offered.right, h.bottom + ht},
                               {offered.left, h.top - ht, offered.right, h.top}};
            const auto moved = [&](const LegBox& b) {
                return SquaredPixels(b.left - offered.left) + SquaredPixels(b.top - offered.top);
            };
            // Nearest move first; a stable sort settles ties by the order above. For two 40 by 20
            // labels offered at the same place, right and left cost 1600, below and above 400, so
            // below is tried first.
            std::stable_sort(std::begin(beside), std::end(beside),
                             [&](const LegBox& a, const LegBox& b) { return moved(a) < moved(b); });
            const LegBox* pick = std::find_if(std::begin(beside), std::end(beside),
                                              [&](const LegBox& b) { return onScreen(b) && clear(b); });
            // With no side both on the screen and clear, being on the screen wins, and the label
            // may then cover a third one. If no side is on the screen either, the nearest is used.
            if (pick == std::end(beside))
                pick = std::find_if(std::begin(beside), std::end(beside), onScreen);
            chosen = pick != std::end(beside) ? *pick : beside[0];
        }
        placed.push_back(chosen);
    }
    std::vector<FixedPoint> corners;
    corners.reserve(placed.size());
    for (const LegBox& b : placed)
        corners.push_back({b.left, b.top});
    return corners;
}

} // namespace tripinfo

void CTripIndicatorFillerCmd::Do()
{
    RunDo("CTripIndicatorFillerCmd", [&] {
        // Checked before the target is touched: in another map mode the indicator keeps its state
        // and the source is not asked.
        if (tripinfo::MapControl("CTripIndicatorFillerCmd::Do: The map object pointer is NULL.\n").GetMode() !=
            kMapNormalMode)
            return;
        CGUIObject* indicator = GetTarget();
        auto* composite = dynamic_cast<CGUICompositeObject*>(indicator);
        // The indicator's child order is a precondition: the next stop's box is child 0, the
        // destination's child 1. A target that is no composite leaves both null and is reported
        // below.
        CNavInfo* next = composite ? dynamic_cast<CNavInfo*>(composite->GetObjectByIndex(0)) : nullptr;
        CNavInfo* total = composite ? dynamic_cast<CNavInfo*>(composite->GetObjectByIndex(1)) : nullptr;
        if (!next || !total)
            throw Report("CTripIndicatorFillerCmd::Do(), the Next info or the Total info does not exist.\n");
        CGUIObject* nextRows[3];
        CGUIObject* totalRows[3];
        if (!tripinfo::GetRows(*next, nextRows) || !tripinfo::GetRows(*total, totalRows))
            throw Report("CTripIndicatorFillerCmd::Do(), one of the infos within the total or next infos does not "
                         "exist.\n");
        TripInfoPair data;
        if (!Source()->GetData(data))
            return;

        // The total box's header goes with the next box: it is shown only while both boxes are
        // visible.
        const auto setHeaderHidden = [total](bool hidden) {
            if (CGUIObject* header = total->GetHeaderField())
                header->SetInvisible(hidden);
        };
        total->SetInvisible(data.total.boxHidden);
        // A box whose flag shows it but whose three rows are all hidden is hidden too, so no empty
        // frame remains.
        if (!total->IsInvisible() && tripinfo::FillRows(totalRows, data.total))
            total->SetInvisible(true);
        // The total box rules the whole indicator. Without it the next box is hidden whatever its
        // own record says, and its rows are not filled.
        if (total->IsInvisible()) {
            next->SetInvisible(true);
            indicator->SetInvisible(true);
        } else {
            indicator->SetInvisible(false);
            next->SetInvisible(data.next.boxHidden);
            if (next->IsInvisible()) {
                setHeaderHidden(true);
            } else if (tripinfo::FillRows(nextRows, data.next)) {
                next->SetInvisible(true);
                setHeaderHidden(true);
            }
        }
        if (!next->IsInvisible()) {
            // An earlier run may have hidden the header, so it has to be shown again here, before
            // the total box is laid out.
            setHeaderHidden(false);
            next->RepositionElements();
        }
        if (!total->IsInvisible())
            total->RepositionElements();
        // Layout runs from the inside out: the boxes, the indicator, then its parent. The parent
        // is done even when the indicator is hidden, since its other children may have to close up
        // or make room.
        if (!indicator->IsInvisible())
            tripinfo::Relayout(indicator);
        tripinfo::Relayout(indicator->GetParent());
    });
}

CRouteSectionInfoFillerCmd::CRouteSectionInfoFillerCmd(ui::ObjectId targetId,
                                                       std::unique_ptr<RouteSectionSource> formatter)
    : CFillerCmdOf(targetId, std::move(formatter))
{
    SetPersistent(true);
}

void CRouteSectionInfoFillerCmd::Do()
{
    RunDo("CRouteSectionInfoFillerCmd", [&] {
        CGUICompositeObject& wrap =
            CheckedWrap(GetTarget(), CNavMap::kRouteSectionInfoWrapId,
                        "CRouteSectionInfoFillerCmd::Do: The given object ID is not OBJ_ROUTE_SECTION_INFO_WRAP or the "
                        "route section info wrap object is not composite object.\n");
        std::vector<RouteSectionLabel> sections;
        if (!Source()->GetData(sections))
            return;
        // Must precede the loops below, which dereference child i for every section. An empty list
        // leaves the wrap visible but without children.
        MatchChildren(wrap, sections.size(), kRouteSectionDialog);
        wrap.SetInvisible(false);
        const auto fixed = [](int32_t x, int32_t y) {
            return tripinfo::FixedPoint{tripinfo::PixelToFixed(x), tripinfo::PixelToFixed(y)};
        };
        // All label sizes and positions are gathered before any child is moved, because placing
        // one label needs the boxes of those before it.
        std::vector<tripinfo::LegLabel> legs;
        legs.reserve(sections.size());
        for (size_t i = 0; i < sections.size(); ++i) {
            const RouteSectionLabel& section = sections[i];
            const CGUIObject& child = *wrap.GetObjectByIndex(static_cast<uint32_t>(i));
            legs.push_back({child.GetWidth(), child.GetHeight(), fixed(section.x, section.y),
                            fixed(section.from.x, section.from.y), fixed(section.to.x, section.to.y)});
        }
        // Centred on their half-way points unless two would meet: a leg that runs back along
        // the one before put "180 m" over "300 m".
        const std::vector<tripinfo::FixedPoint> corners =
            tripinfo::PlaceLegLabels(legs, wrap.GetWidth(), wrap.GetHeight());
        CGeneralHelper& helper = GetGeneralHelper();
        for (size_t i = 0; i < sections.size(); ++i) {
            const RouteSectionLabel& section = sections[i];
            CGUIObject& child = *wrap.GetObjectByIndex(static_cast<uint32_t>(i));
            // The corners come back in the order of the sections, so index i still means the same
            // section and child.
            MoveTo(child, corners[i].x, corners[i].y);
            SetTexts(helper.GetAndCheckObjectByID(&child, kRouteSectionDistanceInfo, "Route Section Distance Info"),
                     section.value, section.unit);
            SetText(tripinfo::FirstText(
                        helper.GetAndCheckObjectByID(&child, kRouteSectionTimeInfo, "Route Section Time Info")),
                    section.duration);
            child.InvalidateArea();
        }
    });
}

CTargetIndexFillerCmd::CTargetIndexFillerCmd(ui::ObjectId targetId, std::unique_ptr<TargetIndexSource> formatter)
    : CFillerCmdOf(targetId, std::move(formatter))
{
    SetPersistent(true);
}

void CTargetIndexFillerCmd::Do()
{
    RunDo("CTargetIndexFillerCmd", [&] {
        CGUICompositeObject& wrap =
            CheckedWrap(GetTarget(), CNavMap::kTargetIndexWrapId,
                        "CTargetIndexFillerCmd::Do: The given object ID is not OBJ_TARGET_INDEX_WRAP or the target "
                        "index wrap object is not a composite object.\n");
        std::vector<RoutePointSymbol> points;
        if (!Source()->GetData(points))
            return;
        MatchChildren(wrap, points.size(), kTargetIndexDialog);
        wrap.SetInvisible(false);
        for (size_t i = 0; i < points.size(); ++i) {
            const RoutePointSymbol& point = points[i];
            CGUIObject& child = *wrap.GetObjectByIndex(static_cast<uint32_t>(i));
            // The point becomes the flag's top-left corner. Unlike the section labels, flags are
            // neither centred nor kept apart from each other.
            MoveTo(child, tripinfo::PixelToFixed(point.x), tripinfo::PixelToFixed(point.y));
            SetText(tripinfo::FirstText(&child), CTextString(static_cast<uint32_t>(point.index)));
            if (auto* field = dynamic_cast<CGUITextField*>(&child)) {
                // Other kinds keep the background the flag had.
                if (point.role == 0)
                    field->SetBackgroundImage(kFirstPointBackground);
                else if (point.role == 1 || point.role == 2)
                    field->SetBackgroundImage(kOtherPointBackground);
            }
            child.InvalidateArea();
        }
    });
}

void CMapDriveInfoFillerCmd::Do()
{
    // Uses only the destination's record; the next stop's is fetched with it but not shown.
    RunDo("CMapDriveInfoFillerCmd", [&] {
        CGeneralHelper& helper = GetGeneralHelper();
        auto* map =
            dynamic_cast<CNavMap*>(helper.GetAndCheckObjectByID(CGUI::GetInstance(), CNavMap::kObjectId, "Map Object"));
        if (!map || map->GetMode() != kMapNormalMode)
            return;
        TripInfoPair data;
        if (!Source()->GetData(data))
            return;
        CGUIObject* view = GetTarget();
        if (view->GetID() != 252 || !view->IsComposite())
            throw Report("CMapDriveInfoFillerCmd::Do: The given ID is not OBJ_NAVIGATION_VIEW, or the object is not "
                         "a composite object.\n");
        // Of the hidden flags only the box's is used here. The texts below are written even when
        // it hides the view, so they are current when it appears again.
        view->SetInvisible(data.total.boxHidden);
        CGUIObject* arrival =
            helper.GetAndCheckObjectByID(view, ui::OBJ_DRIVE_INFO_ARRIVAL, "Arrival Time Info Object");
        SetText(tripinfo::FirstText(arrival), data.total.arrivalTime);
        arrival->InvalidateArea();
        CGUIObject* duration = helper.GetAndCheckObjectByID(view, ui::OBJ_DRIVE_INFO_DURATION, "Duration Info Object");
        SetText(tripinfo::FirstText(duration), data.total.duration);
        duration->InvalidateArea();
        CGUIObject* distance = helper.GetAndCheckObjectByID(view, ui::OBJ_DRIVE_INFO_DISTANCE, "Distance Info Object");
        SetTexts(distance, data.total.distanceValue, data.total.distanceUnit);
        distance->InvalidateArea();
    });
}

void CMapInfoViewFillerCmd::Do()
{
    RunDo("CMapInfoViewFillerCmd", [&] {
        CGeneralHelper& helper = GetGeneralHelper();
        auto* map =
            dynamic_cast<CNavMap*>(helper.GetAndCheckObjectByID(CGUI::GetInstance(), CNavMap::kObjectId, "Map Object"));
        if (!map || map->GetMode() != kMapNormalMode)
            return;
        MapInfoViewRecord data;
        if (!Source()->GetData(data))
            return;
        CGUIObject* view = GetTarget();
        if (view->GetID() != 248 || !view->IsComposite())
            throw Report("CMapInfoViewFillerCmd::Do: The given ID is not OBJ_NAVIGATION_INFO_SUBVIEW, or the "
                         "object is not a composite object.\n");
        // Fields without a second text in the record have theirs left alone.
        const struct {
            // The entries refer into the local record instead of copying its texts, so the table
            // must not outlive it. The second text is a pointer because null marks a field without
            // one.
            int32_t id;
            const char* name;
            const CTextString& first;
            const CTextString* second;
        } fields[] = {
            {256, "Speed Info Object", data.speedValue, &data.speedUnit},
            {257, "Distance Info Object", data.distanceValue, &data.distanceUnit},
            {258, "Duration Info Object", data.duration, nullptr},
            {259, "Arrival Time Info Object", data.arrivalTime, nullptr},
            {260, "Target Info Object", data.targetLine1, &data.targetLine2},
        };
        // Texts are paired with controls by id in the table, so neither the record's member order
        // nor the view's child order matters.
        for (const auto& field : fields) {
            CGUIObject* object = helper.GetAndCheckObjectByID(view, field.id, field.name);
            SetText(tripinfo::FirstText(object), field.first);
            if (field.second)
                SetText(tripinfo::SecondText(object), *field.second);
            object->InvalidateArea();
        }
    });
}
