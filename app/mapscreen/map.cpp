#include "app/mapscreen/map.h"

#include <algorithm>
#include <cstdlib>

#include "app/builders.h"
#include "app/general_helper.h"
#include "app/mapscreen/lib_map_interface.h"
#include "app/mapscreen/screen_blit.h"
#include "appcore/hub_event.h"
#include "appcore/nav_session_state.h"
#include "appcore/ui_names.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_lock.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/ergl/comps/ergl/code/ergl_stretch.h"
#include "extcomp/gui/core/gfx_wrap_ergl.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/map/map_dialog_history_entry.h"
#include "navmgmt/map/map_view_cmds.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"
#include "navmgmt/search/search_control_cmds.h"

namespace {

// Event hub kinds the route information fillers follow.
// A pan that stays within 5 pixels on both axes is a tap.
constexpr int32_t kTapTolerance = 5 << 16;
// The white selection outline lies 2 pixels off the black one, so one of them always shows.
constexpr int32_t kOutlineGap = 2 << 16;
// Object of the scrolling mode's dialog that a re-centring tap needs.
constexpr ui::ObjectId kTargetActionFieldWrapId = ui::OBJ_SELECTED_TARGET_FIELD;

[[noreturn]] void Throw(const char* text)
{
    throw CGUITrace::ReportError("ERROR: ", text);
}

// Hands the command to the handler to run once and be deleted after it has run.
void Post(CGUICommand* command)
{
    GetGeneralHelper().ExecuteCommand(command);
}

// The frame lock is held from the get to the release, and the drawing thread waits on it at
// its next swap: the release comes on every path out of the draw.
class FrameLoan {
public:
    explicit FrameLoan(IMapScreenViews& views) : m_views(views) {}
    ~FrameLoan() { m_views.ReleaseCurrentMapBitmap(); }
    FrameLoan(const FrameLoan&) = delete;
    FrameLoan& operator=(const FrameLoan&) = delete;
    eRGL_Bitmap* Take()
    {
        eRGL_Bitmap* frame = nullptr;
        return m_views.GetCurrentMapBitmap(frame) ? frame : nullptr;
    }

private:
    IMapScreenViews& m_views;
};

// The whole frame, filtered, scaled to the destination (whole pixels) of the library screen,
// clipped to the wrapper's clip rectangle. A frame of the destination's size is copied: the
// filtered stretch spaces its samples one unit short of a pixel, which at 1:1 blends each
// pixel with its left neighbour and costs several times a copy on every pass.
void StretchOntoScreen(eRGL_Bitmap& frame, int32_t x, int32_t y, int32_t width, int32_t height)
{
    eRGL_Screen* screen = CurrentLibraryScreen();
    if (!screen)
        throw CGUIException(CTextString("CNavMap::DoDraw: No library screen to blit the frame onto.\n"));
    if (!ClipHoldsAPixel(*CurrentGfxWrap))
        return;
    eRGL_DrawGuard draw(eRGL_DrawLock());
    if (static_cast<int64_t>(frame.width) == width && static_cast<int64_t>(frame.height) == height) {
        screen->Blit(&frame, width, height, 0, 0, x, y, 0, 255);
        return;
    }
    screen->Stretchblit(&frame, static_cast<int32_t>(frame.width), static_cast<int32_t>(frame.height), 0, 0, width,
                        height, x, y, eRGL_BLIT_BILINEAR, 255);
}

void RemoveCommand(CGUICommand* command)
{
    if (command)
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->RemoveCommand(command);
}

} // namespace

CNavMap::CNavMap() = default;

CNavMap::CNavMap(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id,
                 CGUICommand* clickCommand)
    : CGUICompositeObject(x, y, width, height, parent, id), m_clickCommand(clickCommand)
{}

CNavMap::~CNavMap()
{
    RemoveCommand(m_clickCommand);
    m_clickCommand = nullptr;
    if (!CGUICommandHandler::GetInstance())
        return; // the handler went first, with every command: nothing is left to post to
    try {
        UnsubscribeRouteInfoFillers();
    } catch (...) {
        // A destructor throws nothing; the hub lets the fillers go when it goes.
    }
}

void CNavMap::ReadFromStream()
{
    CGUIStreamReader& in = *CurrentStreamReader;
    const int32_t version = in.ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", "CNavMap::ReadFromStream: Incompatible class version! Current "
                                                "version is 1, read version is " +
                                                    CTextString(version) + ".\n");
    SetClickCommand(CGUIFactory::Current().LoadCommandFromStream());
    CGUICompositeObject::ReadFromStream();
    m_tapX = m_tapY = 0;
}

void CNavMap::SetMode(int32_t mode)
{
    m_previousMode = m_mode;
    m_mode = mode;
}

void CNavMap::SetClickCommand(CGUICommand* command)
{
    if (command == m_clickCommand)
        return;
    RemoveCommand(m_clickCommand);
    m_clickCommand = command;
}

void CNavMap::SetView(int32_t view, int32_t quiet)
{
    if (quiet != 1)
        SetRememberedMapViewKind(view);
    m_view = view;
}

int32_t CNavMap::UpdateView()
{
    m_view = m_mode == kCalculateRouteMode ? 1 : GetRememberedMapViewKind();
    return m_view;
}

void CNavMap::SubscribeRouteInfoFillers()
{
    CAppBuilders& builders = GetAppBuilders();
    if (!m_targetIndexFiller) {
        m_targetIndexFiller = builders.targetIndexFillerCmd(kTargetIndexWrapId);
        if (m_targetIndexFiller) {
            Post(new CSubscribeEventCmd(HubEvent::MapView, m_targetIndexFiller, kTargetIndexWrapId));
            Post(new CSubscribeEventCmd(HubEvent::CalculationEnded, m_targetIndexFiller, kTargetIndexWrapId));
        }
    }
    if (!m_routeSectionFiller) {
        m_routeSectionFiller = builders.routeSectionInfoFillerCmd(kRouteSectionInfoWrapId);
        if (m_routeSectionFiller) {
            Post(new CSubscribeEventCmd(HubEvent::MapView, m_routeSectionFiller, kRouteSectionInfoWrapId));
            Post(new CSubscribeEventCmd(HubEvent::CalculationEnded, m_routeSectionFiller, kRouteSectionInfoWrapId));
        }
    }
}

void CNavMap::UnsubscribeRouteInfoFillers()
{
    // The hub hands each filler to the handler when it lets it go.
    if (m_targetIndexFiller) {
        m_targetIndexFiller = nullptr;
        Post(new CUnsubscribeEventsCmd(kTargetIndexWrapId));
    }
    if (m_routeSectionFiller) {
        m_routeSectionFiller = nullptr;
        Post(new CUnsubscribeEventsCmd(kRouteSectionInfoWrapId));
    }
}

void CNavMap::HideRouteInfoWraps(bool hide)
{
    CGeneralHelper& helper = GetGeneralHelper();
    CGUI* root = CGUI::GetInstance();
    helper.GetAndCheckObjectByID(root, kTargetIndexWrapId, "Target Index Wrap")->SetInvisible(hide);
    helper.GetAndCheckObjectByID(root, kRouteSectionInfoWrapId, "Route Section Info Wrap")->SetInvisible(hide);
}

void CNavMap::SettleDrag()
{
    m_dragging = false;
    m_dragOffsetX = m_dragOffsetY = 0;
    m_dragKind = kNoDrag;
    m_newFrame = false;
}

bool CNavMap::DoDraw()
{
    if (!CurrentGfxWrap)
        return true;
    try {
        InvalidateArea();
        CGfxWrap& gfx = *CurrentGfxWrap;
        const int32_t x = m_screenOffsetX + m_x;
        const int32_t y = m_screenOffsetY + m_y;
        gfx.SetCliprect(CNavRect(x, y, x + m_width, y + m_height));
        int32_t offsetX = 0;
        int32_t offsetY = 0;
        if (m_dragKind == kPan && !m_withinTapTolerance) {
            if (m_newFrame && !IsPressed()) {
                SettleDrag();
            } else {
                // The old picture moves with the finger; what it uncovers is white.
                gfx.SetForegroundColorRGB(255, 255, 255);
                gfx.FillRect(x, y, x + m_width, y + m_height);
                offsetX = m_dragOffsetX;
                offsetY = m_dragOffsetY;
            }
        }
        DrawFrame(offsetX, offsetY);
        if (m_dragKind == kRectangleSelection) {
            if (m_newFrame && !IsPressed())
                SettleDrag();
            else
                DrawSelection();
        }
        if (m_mode == kScrollingMode && m_guideLines)
            DrawGuideLines();
        return true;
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CNavMap::DoDraw: Problem with blitting images! Not set or standard image "
                                          "not loaded.\n");
        return false;
    }
}

void CNavMap::DrawFrame(int32_t offsetX, int32_t offsetY)
{
    CGfxWrap& gfx = *CurrentGfxWrap;
    const int32_t x = m_screenOffsetX + m_x;
    const int32_t y = m_screenOffsetY + m_y;
    FrameLoan loan(GetNavLibMapInterface().GetViews());
    if (eRGL_Bitmap* frame = loan.Take()) {
        StretchOntoScreen(*frame, (x + offsetX) >> 16, (y + offsetY) >> 16, m_width >> 16, m_height >> 16);
        if (m_mode == kCalculateRouteMode) {
            SubscribeRouteInfoFillers();
        } else {
            UnsubscribeRouteInfoFillers();
            HideRouteInfoWraps(true);
        }
    } else {
        gfx.SetForegroundColorRGB(200, 200, 200);
        gfx.FillRect(x, y, x + m_width, y + m_height);
        HideRouteInfoWraps(true);
    }
}

void CNavMap::DrawSelection()
{
    CGfxWrap& gfx = *CurrentGfxWrap;
    const int32_t right = m_dragStartX + m_dragOffsetX;
    const int32_t bottom = m_dragStartY + m_dragOffsetY;
    gfx.SetForegroundColorRGB(0, 0, 0);
    gfx.DrawRect(m_dragStartX, m_dragStartY, right, bottom);
    gfx.SetForegroundColor(0xFFFFFF);
    gfx.DrawRect(m_dragStartX + kOutlineGap, m_dragStartY + kOutlineGap, right + kOutlineGap, bottom + kOutlineGap);
}

void CNavMap::DrawGuideLines()
{
    CGfxWrap& gfx = *CurrentGfxWrap;
    const int32_t x = m_screenOffsetX + m_x;
    const int32_t y = m_screenOffsetY + m_y;
    constexpr int32_t kOnePixel = 1 << 16;
    // A black shadow one pixel off the white lines keeps them visible on any map.
    gfx.SetForegroundColorRGB(0, 0, 0);
    gfx.DrawLine(m_tapX + kOnePixel, y, m_tapX + kOnePixel, y + m_height);
    gfx.DrawLine(x, m_tapY + kOnePixel, x + m_width, m_tapY + kOnePixel);
    gfx.SetForegroundColorRGB(255, 255, 255);
    gfx.DrawLine(m_tapX, y, m_tapX, y + m_height);
    gfx.DrawLine(x, m_tapY, x + m_width, m_tapY);
}

bool CNavMap::DoDrag(int32_t dx, int32_t dy, int32_t x, int32_t y)
{
    if (m_mode == kNormalMode || m_mode == kCalculateRouteMode)
        return true;
    if (m_mode != kScrollingMode)
        Throw("CNavMap::DoDrag: the mode of map is not right.\n");
    if (!m_dragging) {
        // The drag began at the previous pointer event.
        m_dragStartX = x - dx;
        m_dragStartY = y - dy;
        m_dragging = true;
        GetNavLibMapInterface().PrepareMapInteraction();
        m_newFrame = false;
        if (m_toolFlag) {
            m_dragKind = kPan;
            m_withinTapTolerance = true;
        } else {
            m_dragKind = kRectangleSelection;
        }
    }
    m_dragOffsetX = x - m_dragStartX;
    m_dragOffsetY = y - m_dragStartY;
    if ((m_toolFlag && std::abs(m_dragOffsetX) > kTapTolerance) || std::abs(m_dragOffsetY) > kTapTolerance)
        m_withinTapTolerance = false;
    if (!m_toolFlag || !m_withinTapTolerance)
        InvalidateArea();
    return true;
}

bool CNavMap::DoClick(int32_t x, int32_t y)
{
    switch (m_mode) {
    case kNormalMode: {
        if (m_junctionViewActive) {
            const std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
            if (session && !session->IsJunctionViewDismissed()) {
                Post(new CSetJunctionViewHiddenCmd(true));
                return true;
            }
        }
        if (!m_clickCommand)
            return false;
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->AddCommand(m_clickCommand);
        return true;
    }
    case kScrollingMode: {
        CGUI* root = CGUI::GetInstance();
        if (!root || !root->GetObjectByID(kTargetActionFieldWrapId))
            Throw("CNavClickedMapCtrlCommand::Do: Could not get target action field wrap.\n");
        m_guideLines = true;
        if (m_dragKind == kPan || m_dragKind == kRectangleSelection) {
            static_cast<CGUIEventReceiver*>(this)->DoButtonUp(x, y);
            return true;
        }
        PostShiftedView(x - m_tapX, y - m_tapY);
        return true;
    }
    case kCalculateRouteMode:
        return true;
    default:
        Throw("CNavMap::DoClick: The map mode is not correct.\n");
    }
}

void CNavMap::PostShiftedView(int32_t shiftX, int32_t shiftY)
{
    const int32_t x = m_screenOffsetX + m_x + shiftX;
    const int32_t y = m_screenOffsetY + m_y + shiftY;
    Post(new CSetMapViewRectCmd(x >> 16, y >> 16, (x + m_width) >> 16, (y + m_height) >> 16));
}

bool CNavMap::DoButtonUp(int32_t x, int32_t y)
{
    if (m_mode == kNormalMode || m_mode == kCalculateRouteMode)
        return true;
    if (m_mode != kScrollingMode)
        Throw("CNavMap::DoButtonUp: The map mode is not correct.\n");
    if (m_dragKind == kPan) {
        if (m_withinTapTolerance) {
            m_dragging = false;
            m_dragOffsetX = m_dragOffsetY = 0;
            PostShiftedView(x - m_tapX, y - m_tapY);
        } else {
            // The map follows the finger; the shifted old picture stays until the new frame.
            PostShiftedView(m_dragStartX - x, m_dragStartY - y);
        }
        Post(new CResumeMapDrawingCmd());
    } else if (m_dragKind == kRectangleSelection) {
        Post(new CSetMapViewRectCmd(m_dragStartX >> 16, m_dragStartY >> 16, x >> 16, y >> 16));
        GetNavLibMapInterface().ClearMapInteraction();
    }
    return true;
}
