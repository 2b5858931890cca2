/*
 * Forwards the map screen's requests to the current map view manager and event hub, and keeps a
 * little state between them. Calls to the views or the hub go through GetViews or GetHub, which
 * return an installed replacement if there is one and otherwise a built-in static adapter. The
 * view adapter looks the manager up on each call, while the hub adapter turns each call into a
 * posted command. The bridge itself holds six block distances and at most one pending command,
 * which is either run once or handed back to the command handler.
 */
#include "app/mapscreen/lib_map_interface.h"

#include <utility>

#include "app/general_helper.h"
#include "appcore/hub_event.h"
#include "appcore/post_command.h"
#include "base/ref_cnt_ptr.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/map/map_view_manager.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"
#include "navmgmt/search/search_control_cmds.h"

namespace {

using appcore::Post;

// Each call takes the manager afresh: it may be released at shutdown while the map screen
// still draws. Without one there is no frame and nothing to switch.
class CMapViewManagerViews : public IMapScreenViews {
public:
    // Succeeds only if the manager reports success and the frame is non-null, so a true result can
    // be dereferenced without a further check.
    bool GetCurrentMapBitmap(eRGL_Bitmap*& frame) override
    {
        frame = nullptr;
        const six::RefCntPtr<CMapViewManager> manager = CMapViewManager::Instance();
        return manager && manager->GetCurrentBitmap(frame) && frame;
    }
    void ReleaseCurrentMapBitmap() override
    {
        if (const six::RefCntPtr<CMapViewManager> manager = CMapViewManager::Instance())
            manager->ReleaseCurrentBitmap();
    }
    void BeginMapInteraction() override
    {
        if (const six::RefCntPtr<CMapViewManager> manager = CMapViewManager::Instance())
            manager->PauseDrawing();
    }
    void EndMapInteraction(bool redraw) override
    {
        if (const six::RefCntPtr<CMapViewManager> manager = CMapViewManager::Instance())
            manager->ResumeDrawing(redraw);
    }
    void RedrawMap() override
    {
        if (const six::RefCntPtr<CMapViewManager> manager = CMapViewManager::Instance())
            manager->Redraw();
    }
    bool GetSchematicBitmap(int32_t kind, eRGL_Bitmap*& colour, eRGL_Bitmap*& alpha) override
    {
        // Cleared before the lookup, so a caller without a manager gets two null bitmaps and not
        // stale pointers.
        colour = alpha = nullptr;
        const six::RefCntPtr<CMapViewManager> manager = CMapViewManager::Instance();
        if (!manager)
            return false;
        // Only 0 selects the main picture; any other kind, not just 1, falls to the secondary one.
        // The release below splits the same way, so both calls must be given the same kind.
        return kind == 0 ? manager->GetMainSchematicBitmap(colour, alpha)
                         : manager->GetSecondarySchematicBitmap(colour, alpha);
    }
    void ReleaseSchematicBitmap(int32_t kind) override
    {
        if (const six::RefCntPtr<CMapViewManager> manager = CMapViewManager::Instance()) {
            if (kind == 0)
                manager->ReleaseMainSchematicBitmap();
            else
                manager->ReleaseSecondarySchematicBitmap();
        }
    }
    // Without a manager the area is left as the caller passed it, so it may be read only after a
    // true result.
    bool GetSchematicArea(int32_t kind, Rect& area) override
    {
        const six::RefCntPtr<CMapViewManager> manager = CMapViewManager::Instance();
        if (!manager)
            return false;
        return kind == 0 ? manager->GetMainSchematicRect(area) : manager->GetSecondarySchematicRect(area);
    }
};

// The hub carries the commands out on the next processing pass; they remove themselves.
class CNavCommandHub : public IMapScreenHub {
public:
    void Subscribe(HubEvent kind, CGUICommand* filler, int32_t objectId) override
    {
        Post(new CSubscribeEventCmd(kind, filler, objectId));
    }
    void UnsubscribeObject(int32_t objectId) override { Post(new CUnsubscribeEventsCmd(objectId)); }
};

// Reports the error and returns the exception for the caller to throw. The getter shares it, so a
// bad read is also reported under SetBlockMeter's name.
CGUIException BlockMeterIndexError()
{
    return CGUITrace::ReportError(
        "ERROR: ", "CNavLibMapInterface::SetBlockMeter: The index given for set the block meter is too large.\n");
}

} // namespace

CNavLibMapInterface::~CNavLibMapInterface()
{
    if (m_pendingCommand)
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->RemoveCommand(m_pendingCommand);
}

void CNavLibMapInterface::PrepareMapInteraction()
{
    GetViews().BeginMapInteraction();
}

// CNavMap ends a rectangle selection here, after posting the new view rectangle; a pan ends
// through a posted resume command instead.
void CNavLibMapInterface::ClearMapInteraction()
{
    GetViews().EndMapInteraction(false);
}

void CNavLibMapInterface::RedrawMap()
{
    GetViews().RedrawMap();
}

void CNavLibMapInterface::SetBlockMeter(uint32_t index, int32_t value)
{
    // The index is unsigned, so a negative argument fails here too: -1 arrives as 4294967295.
    if (index >= kBlockMeterCount)
        throw BlockMeterIndexError();
    m_blockMeter[index] = value;
}

int32_t CNavLibMapInterface::GetBlockMeter(int32_t index) const
{
    if (index < 0 || static_cast<uint32_t>(index) >= kBlockMeterCount)
        throw BlockMeterIndexError();
    return m_blockMeter[static_cast<uint32_t>(index)];
}

void CNavLibMapInterface::SetPendingCommand(CGUICommand* command)
{
    // Without this exit, setting the held command again would remove it from the handler while the
    // bridge still pointed to it.
    if (command == m_pendingCommand)
        return;
    CGUICommand* previous = std::exchange(m_pendingCommand, command);
    if (previous)
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->RemoveCommand(previous);
}

// With nothing held this does nothing, so a repeated call cannot post the same command twice.
void CNavLibMapInterface::RunPendingCommand()
{
    // Forgotten first: the command may leave another one here when it runs.
    if (CGUICommand* command = std::exchange(m_pendingCommand, nullptr))
        GetGeneralHelper().ExecuteCommand(command);
}

// References from GetViews may dangle once the old object's last owner goes, so don't swap views
// while a frame loan is open.
void CNavLibMapInterface::SetViews(std::shared_ptr<IMapScreenViews> views)
{
    m_views = std::move(views);
}

IMapScreenViews& CNavLibMapInterface::GetViews()
{
    if (m_views)
        return *m_views;
    static CMapViewManagerViews manager;
    return manager;
}

void CNavLibMapInterface::SetHub(std::shared_ptr<IMapScreenHub> hub)
{
    m_hub = std::move(hub);
}

IMapScreenHub& CNavLibMapInterface::GetHub()
{
    if (m_hub)
        return *m_hub;
    static CNavCommandHub commands;
    return commands;
}

CNavLibMapInterface& GetNavLibMapInterface()
{
    static CNavLibMapInterface bridge;
    return bridge;
}
