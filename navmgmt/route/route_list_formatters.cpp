/*
 * Supplies the route planning list, the route summary and the route list with texts and pictures.
 * The first two read the session's plan directly. The route list walks a route description
 * instead: First fetches it, GetData fills a record for the current entry and Next moves on, until
 * GetData returns false. Each record carries a picture, either the manoeuvre drawn by the canvas
 * or the target flag. Bitmap work on these pictures, including their release, happens under the
 * drawing library's lock.
 */
#include "navmgmt/route/route_list_formatters.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "appcore/nav_app_core.h"
#include "appcore/target_formatter.h"
#include "appcore/ui_names.h"
#include "base/settings_manager.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_lock.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/gui/core/gfx_wrap_ergl.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_text.h"
#include "navilib/route_manager.h"
#include "navilib/routing_impl.h"
#include "navmgmt/frame/arrival_time.h"
#include "navmgmt/frame/distance_text.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/map/map_settings_text.h"
#include "navmgmt/frame/localised_text.h"
#include "poi/poi_overmap_data.h"

namespace {

constexpr int32_t kTextAddPoint = ui::TXT_ADD_DESTINATION;
constexpr int32_t kTextEmptyPlanFirst = ui::TXT_NO_DESTINATION;
constexpr int32_t kTextEmptyPlanSecond = ui::TXT_ROUTE_PLAN_EMPTY;
constexpr int32_t kTextArrival = ui::TXT_ARRIVAL;
// One line for each of an entry's two texts, upper and lower.
constexpr uint32_t kPointLines = 2;
// The level PlaceText tries first; the next constant is its fallback.
constexpr int32_t kPlaceLevel = 6;
constexpr int32_t kPlaceTextLevel = 5;

using navmgmt::Localised;

RoutePlanningEntry PlanningEntry(const CTextString& upper, const CTextString& lower, uint8_t first, uint8_t second)
{
    RoutePlanningEntry entry;
    entry.upperText = upper;
    entry.lowerText = lower;
    entry.firstFlag = first;
    entry.secondFlag = second;
    return entry;
}

// The place of a point: its place name, else the text of the level above.
std::wstring PlaceText(const TargetPtr& point)
{
    if (!point)
        return {};
    // Both a null and an empty name lead to the fallback.
    const wchar_t* name = point->GetElementName(kPlaceLevel);
    if (name && *name)
        return name;
    const wchar_t* text = point->GetElementName(kPlaceTextLevel);
    // Null is turned into an empty string here, because a std::wstring must not be built from a
    // null pointer.
    return text ? text : L"";
}

// Edge lengths in pixels of the square pictures; PictureSize chooses between them.
constexpr int32_t kSmallPicture = 34;
constexpr int32_t kVgaPicture = 68;
constexpr uint8_t kOpaque = 255;
constexpr uint32_t kBlitMode = 0x200000;

// The style key of the current screen size.
std::wstring StyleKey(const wchar_t* name)
{
    int32_t width = 0;
    int32_t height = 0;
    // Without a graphics wrapper both numbers stay 0 and the key names a 0x0 screen.
    if (CurrentGfxWrap) {
        width = CurrentGfxWrap->GetScreenWidth();
        height = CurrentGfxWrap->GetScreenHeight();
    }
    wchar_t key[256];
    // A 480 by 640 screen and the name Radius give
    // /Settings/ShowRouteList/Screen@Res='480x640'/Radius. Width comes first, so portrait and
    // landscape have separate styles.
    std::swprintf(key, 256, L"/Settings/ShowRouteList/Screen@Res='%ix%i'/%ls", width, height, name);
    return key;
}

std::optional<uint32_t> ReadColour(CSettingsManager& store, const wchar_t* name)
{
    // An empty optional tells the caller to keep its default, so a missing key is not mistaken for
    // the colour 0, which is black.
    std::wstring text;
    if (!store.GetString(kSettingsApplication, StyleKey(name).c_str(), text))
        return std::nullopt;
    return navmgmt::ParseSchematicColour(text);
}

SchematicStyle ReadListStyle()
{
    // The defaults are set first and then overridden one by one, so a style that is only partly
    // present in the settings still gives a complete result.
    SchematicStyle style;
    style.ArrowSize = 5;
    style.Radius = 13;
    style.RARadius = 5;
    style.RouteWidth = 4;
    style.AllWidth = 3;
    style.ForWidth = 3;
    style.LineBorderWidth = 1;
    style.BackgroundColor = 0xFFFFFF;
    style.LineBorderColor = 0xDEDAD5;
    style.RouteColor = 0x0080FF;
    style.AllColor = 0x656565;
    style.ForColor = 0x0000FF;
    const six::RefCntPtr<CSettingsManager> store = navmgmt::Settings();
    if (!store)
        return style;
    // Pairs a settings name with the member it fills, so one loop serves all fields of a type. A
    // new setting needs a row in the table and a default above.
    struct IntField {
        const wchar_t* name;
        int32_t SchematicStyle::*field;
    };
    struct ColourField {
        const wchar_t* name;
        uint32_t SchematicStyle::*field;
    };
    static const IntField ints[] = {
        {L"ArrowSize", &SchematicStyle::ArrowSize},
        {L"Radius", &SchematicStyle::Radius},
        {L"RARadius", &SchematicStyle::RARadius},
        {L"RouteWidth", &SchematicStyle::RouteWidth},
        {L"AllWidth", &SchematicStyle::AllWidth},
        {L"ForWidth", &SchematicStyle::ForWidth},
        {L"LineBorderWidth", &SchematicStyle::LineBorderWidth},
    };
    static const ColourField colours[] = {
        {L"BackgroundColor", &SchematicStyle::BackgroundColor},
        {L"LineBorderColor", &SchematicStyle::LineBorderColor},
        {L"RouteColor", &SchematicStyle::RouteColor},
        {L"AllColor", &SchematicStyle::AllColor},
        {L"ForColor", &SchematicStyle::ForColor},
    };
    for (const IntField& f : ints) {
        std::wstring text;
        if (store->GetString(kSettingsApplication, StyleKey(f.name).c_str(), text)) {
            // Text that is not a number leaves the default in place.
            if (const std::optional<int32_t> value = navmgmt::ParseInt(text))
                style.*f.field = *value;
        }
    }
    for (const ColourField& f : colours) {
        if (const std::optional<uint32_t> value = ReadColour(*store, f.name))
            style.*f.field = *value;
    }
    return style;
}

// 0x00BBGGRR to the bitmap's own colour.
uint32_t NativeColour(eRGL_Bitmap& bitmap, uint32_t colour)
{
    // The lowest byte is red: 0xDEDAD5 is split into red 0xD5, green 0xDA and blue 0xDE.
    return bitmap.MakeColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

RouteListPicture NewPicture(int32_t size)
{
    // The cast also gives null when there is no wrapper, so one check of the screen covers a
    // missing wrapper, another wrapper class and a wrapper without a screen.
    auto* wrapper = dynamic_cast<CGfxWrapeRGL*>(CurrentGfxWrap);
    eRGL_Screen* screen = wrapper ? wrapper->GetLibraryScreen() : nullptr;
    if (!screen)
        return nullptr;
    // Created in the screen's own format. The owner returned here releases the bitmap through
    // RouteListPictureRelease.
    return RouteListPicture(
        screen->CreateBitmap(screen->format, static_cast<uint32_t>(size), static_cast<uint32_t>(size), false, nullptr));
}

} // namespace

void RouteListPictureRelease::operator()(eRGL_Bitmap* bitmap) const
{
    // Taken here because the owner may drop the picture at a moment when nobody holds the lock.
    // The pointer needs no check: unique_ptr does not call its deleter for null.
    eRGL_DrawGuard draw(eRGL_DrawLock());
    bitmap->Release();
}

void CRoutePlanningListFormatter::GetEntries(RoutePlanningList& list)
{
    // Fail throws, so a list that already has entries is not added to.
    if (!list.IsEmpty())
        Fail(CTextString("CRoutePlanningListFormatter::GetEntries: Got a non-empty list to be filled.\n"));
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
    if (!plan)
        return;
    const int32_t count = plan->GetCount();
    // An empty plan gets its two entries and returns before the closing one, which belongs only to
    // a plan with points.
    if (count == 0) {
        list.PushBack(PlanningEntry(Localised(kTextEmptyPlanFirst), CTextString(), 0, 1));
        list.PushBack(PlanningEntry(Localised(kTextEmptyPlanSecond), CTextString(), 1, 1));
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        TargetPtr point;
        plan->GetAt(point, i);
        if (!point)
            continue;
        // Handed on as the entry's secondFlag, which marks a point that stands for the current
        // position rather than a chosen place.
        const bool position = point->GetKind() == kTargetCurrentPosition;
        CGUIStringList lines;
        CTargetFormatter(point).GetEntries(lines, kPointLines);
        // Every point keeps its entry, texts or none: the list's entries stand for the plan's
        // indexes, which the entry menu moves and removes by.
        CTextString upper, lower;
        // The formatter may give fewer lines than asked for: with one line the lower text stays
        // empty, with none both do. The iterator is checked before each use for that reason.
        auto line = lines.GetFirst();
        if (line.IsValid()) {
            upper = *line;
            ++line;
            if (line.IsValid())
                lower = *line;
        }
        list.PushBack(PlanningEntry(upper, lower, 0, position ? 1 : 0));
    }
    // Comes after the points, so their numbering is not disturbed: three points take the entries 0
    // to 2 and this one is entry 3.
    list.PushBack(PlanningEntry(Localised(kTextAddPoint), CTextString(), 0, 1));
}

void CShowRouteListFormatter::GetData(RouteSummaryData& out)
{
    const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
    // Nothing has been written to the record yet, so it is left complete as the caller passed it.
    if (!core || !plan)
        return;
    const int32_t count = plan->GetCount();
    // Both stay null for an empty plan, and PlaceText turns that into an empty text. With a single
    // point both are that point.
    TargetPtr first;
    TargetPtr last;
    if (count > 0) {
        plan->GetAt(first, 0);
        plan->GetAt(last, count - 1);
    }
    out.startText = CTextString(PlaceText(first).c_str());
    // The destination line is put together as place, length, unit, a comma, the arrival word and
    // the time.
    const DistanceText length(plan->GetTotalLength());
    // The arrival time stays whole for every time format: nothing is cut from its end.
    const std::wstring destination = PlaceText(last) + L" " + length.GetValueText() + L" " + length.GetUnitText() +
                                     L", " + ToWString(Localised(kTextArrival)) + L" " +
                                     FormatArrivalTime(plan->GetTotalTime(), last);
    out.destinationText = CTextString(destination.c_str());
    const std::shared_ptr<IRouting> routing = core->GetWholeRouting(true);
    // True makes this a question that leaves the blocks in place; CUnblockRouteCmd passes false to
    // lift them. Without routing the answer is 0.
    out.blockedSections = routing && routing->ClearAvoidances(true) ? 1 : 0;
}

// The style is read once, for the screen size at this moment, whereas PictureSize looks at the
// screen again for each entry.
CRouteListEntryFormatter::CRouteListEntryFormatter() : canvas_(CreateViewCanvas()), style_(ReadListStyle())
{
    // The canvas may be missing; GetData then uses the flag picture for all entries.
    if (canvas_)
        canvas_->SetStyles(style_, style_);
}

void CRouteListEntryFormatter::First()
{
    // Dropped first, so that if no new description is obtained GetData returns false instead of
    // showing the entries of an earlier route.
    description_.Reset();
    if (const std::shared_ptr<CNavAppCore> app = CNavAppCore::Instance())
        app->GetRouteTargets(description_, true);
    if (description_)
        description_->First();
}

void CRouteListEntryFormatter::Next()
{
    if (description_)
        description_->Next();
}

int32_t CRouteListEntryFormatter::PictureSize()
{
    const int32_t height = CurrentGfxWrap ? CurrentGfxWrap->GetScreenHeight() : 0;
    // Only the height is compared: 640 is VGA in portrait and 480 in landscape. A height of 320,
    // or no wrapper at all, gives the small size.
    return height == 640 || height == 480 ? kVgaPicture : kSmallPicture;
}

RouteListPicture CRouteListEntryFormatter::DrawManoeuvre(const RouteDescriptionEntry& entry, int32_t size)
{
    // The canvas draws into a bitmap context of its own; the result is then copied into a picture
    // that the list can keep after the context is gone.
    const IBitmapContextFPtr drawn = CreateIBitmapContext(size, size);
    // The canvas draws only with both outputs; the list shows the first manoeuvre alone.
    const IBitmapContextFPtr unused = CreateIBitmapContext(1, 1);
    if (!drawn || !unused)
        return nullptr;
    // Needs canvas_, which GetData has checked before it calls this method.
    canvas_->Draw(SchematicInfo::FromPictograms(entry.pictograms), drawn, SchematicSize{size, size}, unused,
                  SchematicSize{1, 1});
    RouteListPicture picture = NewPicture(size);
    eRGL_Bitmap* source = drawn->GetBitmap();
    // Without a source the picture is returned with nothing copied into it; without a picture the
    // result is null, so the record may end up with no picture.
    if (!picture || !source)
        return picture;
    // Taken only for the copy: the canvas drawing and the creation of the bitmap are done by now.
    // Each Lock needs its Unlock before the picture is returned.
    eRGL_DrawGuard draw(eRGL_DrawLock());
    picture->Lock();
    picture->Blit(source, size, size, 0, 0, 0, 0, kBlitMode, kOpaque);
    picture->Unlock(0, 0, size, size);
    return picture;
}

RouteListPicture CRouteListEntryFormatter::DrawFlag(int32_t size)
{
    six::RefCntPtr<PoiPicture> flag;
    const six::RefCntPtr<CSettingsManager> store = navmgmt::Settings();
    const six::IntfPtr<IPoiImageStore> images = PoiOvermapData::Instance();
    // The list style's background, so the flag's square matches the manoeuvre pictures.
    uint32_t background = style_.BackgroundColor;
    if (store) {
        std::wstring name;
        // The setting holds only a file name, which is appended to the picture data path. Without
        // a name, the settings or the image store, flag stays null.
        if (images && store->GetString(kSettingsApplication, L"/Settings/TargetFlag/Pic", name) && !name.empty())
            flag = images->GetImage(store->GetPictureDataPath() + name);
    }
    RouteListPicture picture = NewPicture(size);
    if (!picture)
        return picture;
    eRGL_DrawGuard draw(eRGL_DrawLock());
    picture->Lock();
    // The whole square is cleared first, because the flag may be transparent in parts or absent.
    picture->Clear(NativeColour(*picture, background));
    // A flag that cannot be loaded leaves the square in the background colour.
    if (flag && flag->GetColour()) {
        const auto width = static_cast<int32_t>(flag->GetWidth());
        const auto height = static_cast<int32_t>(flag->GetHeight());
        // A flag with an alpha bitmap is blended over the background, one without is copied over
        // it. Either way its full width and height are stretched to the square, so a flag that is
        // not square is distorted.
        if (flag->GetAlpha())
            picture->StretchblitAlpha(flag->GetColour(), flag->GetAlpha(), width, height, 0, 0, size, size, 0, 0,
                                      kBlitMode, kOpaque);
        else
            picture->Stretchblit(flag->GetColour(), width, height, 0, 0, size, size, 0, 0, kBlitMode, kOpaque);
    }
    picture->Unlock(0, 0, size, size);
    return picture;
}

bool CRouteListEntryFormatter::GetData(RouteListEntryData& out)
{
    const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    // This is also how the walk ends: once Next has gone past the last entry, there is no valid
    // one and the caller gets false.
    if (!core || !description_ || !description_->IsValid())
        return false;
    const int32_t size = PictureSize();
    // A copy, because the description is moved to the next entry further down while this one is
    // still needed.
    const RouteDescriptionEntry entry = description_->Get();
    // The destination has no manoeuvre to show and gets the flag, as does an entry when there is
    // no canvas.
    out.picture = canvas_ && !entry.destination ? DrawManoeuvre(entry, size) : DrawFlag(size);

    const RouteListDistanceText distance(entry.distance);
    out.distanceValue = CTextString(distance.GetValueText().c_str());
    out.distanceUnit = CTextString(distance.GetUnitText().c_str());
    out.instruction = CTextString(entry.text.c_str());

    // Stays 0 without routing and for the last entry, which has no stretch after it.
    out.canBlock = 0;
    // Blocking concerns the stretch from this entry to the next, so the description steps forward
    // for the question and back again. On entry 2 it goes to 3, asks about 2 to 3 and returns to
    // 2; without the step back, the caller's Next would skip an entry.
    if (const std::shared_ptr<IRouting> routing = core->GetWholeRouting(false)) {
        // Past the last entry Previous comes back onto it as well.
        if (description_->Next())
            out.canBlock = routing->AvoidRouteSection(entry, description_->Get().mapItem, true) ? 1 : 0;
        description_->Previous();
    }
    return true;
}
