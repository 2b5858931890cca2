#include "app/mapscreen/lib_map_interface.h"

#include <utility>

#include "app/general_helper.h"
#include "base/ref_cnt_ptr.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/map/map_view_manager.h"

namespace {

// Each call takes the manager afresh: it may be released at shutdown while the map screen
// still draws. Without one there is no frame and nothing to switch.
class CMapViewManagerViews : public IMapScreenViews {
public:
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
};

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
    if (command == m_pendingCommand)
        return;
    CGUICommand* previous = std::exchange(m_pendingCommand, command);
    if (previous)
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->RemoveCommand(previous);
}

void CNavLibMapInterface::RunPendingCommand()
{
    // Forgotten first: the command may leave another one here when it runs.
    if (CGUICommand* command = std::exchange(m_pendingCommand, nullptr))
        GetGeneralHelper().ExecuteCommand(command);
}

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

CNavLibMapInterface& GetNavLibMapInterface()
{
    static CNavLibMapInterface bridge;
    return bridge;
}
