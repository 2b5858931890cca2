/*
 * Both fillers read a GpsIndicatorData record inside RunDo and act on its state alone. The first
 * turns the state into the grey flag of its target and keeps the last state, so a repeat draws
 * nothing. The second is tied at construction to one box and acts at a fix: it sets the follow-up
 * flag on the cancel command, then queues the command of the box's left button. A deletion notice
 * for that box clears both borrowed pointers, and the next Do() then takes the filler off the hub
 * instead of reading the source.
 */
#include "app/fillers/start_state_fillers.h"

#include "app/fillers/status_fillers.h"
#include "app/fillers/wait_for_gps_cancel.h"
#include "appcore/nav_event_hub.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"

namespace {

std::unique_ptr<IFillerDataSource<GpsIndicatorData>> Wrap(std::unique_ptr<CGPSIndicatorFormatter> formatter)
{
    return WrapFormatter<GpsIndicatorData>(std::move(formatter));
}

// A null or non-composite object gives null, so lookups can be nested and only the last result
// needs a test.
CGUIObject* Child(CGUIObject* object, uint32_t index)
{
    auto* composite = dynamic_cast<CGUICompositeObject*>(object);
    return composite ? composite->GetObjectByIndex(index) : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CStartIntroStateFillerCmd

CStartIntroStateFillerCmd::CStartIntroStateFillerCmd(ui::ObjectId targetId,
                                                     std::unique_ptr<IFillerDataSource<GpsIndicatorData>> formatter)
    : CFillerCmdOf<GpsIndicatorData>(targetId, std::move(formatter))
{}

CStartIntroStateFillerCmd::CStartIntroStateFillerCmd(ui::ObjectId targetId,
                                                     std::unique_ptr<CGPSIndicatorFormatter> formatter)
    : CStartIntroStateFillerCmd(targetId, Wrap(std::move(formatter)))
{}

void CStartIntroStateFillerCmd::Do()
{
    RunDo("CStartIntroStateFillerCmd", [&] {
        CGUICompositeObject* parent = CheckedParent("CStartIntroStateFillerCmd");
        GpsIndicatorData record;
        if (!Source()->GetData(record))
            return;
        if (!StateChanged(m_lastState, record.state))
            return;
        // Any state other than 2 makes the button usable again: going from 1 to 2 greys it, going
        // from 2 to 3 frees it.
        GetTarget()->SetGrayedOut(record.state == kFixState);
        parent->InvalidateArea();
    });
}

// ---------------------------------------------------------------------------------------------
// CWaitForGPSFillerCmd

CWaitForGPSFillerCmd::CWaitForGPSFillerCmd(ui::ObjectId targetId,
                                           std::unique_ptr<IFillerDataSource<GpsIndicatorData>> formatter,
                                           IWaitForGpsCancel* cancel)
    : CFillerCmdOf<GpsIndicatorData>(targetId, std::move(formatter)), m_cancel(cancel)
{
    // The box must already be in the object tree here, since it is looked up once and its address
    // is what later deletion notices are compared with.
    CGUI* root = CGUI::GetInstance();
    m_box = root ? root->GetObjectByID(targetId) : nullptr;
    CGUIEventHandler* events = CGUIEventHandler::GetInstance();
    if (m_box && events) {
        events->AddDeletionWatcher(this);
        m_watching = true;
    } else {
        // Without a box to watch, nothing tells when the cancel command goes: never use it.
        m_box = nullptr;
        m_cancel = nullptr;
        m_boxGone = true;
    }
}

CWaitForGPSFillerCmd::CWaitForGPSFillerCmd(ui::ObjectId targetId, std::unique_ptr<CGPSIndicatorFormatter> formatter,
                                           IWaitForGpsCancel* cancel)
    : CWaitForGPSFillerCmd(targetId, Wrap(std::move(formatter)), cancel)
{}

CWaitForGPSFillerCmd::~CWaitForGPSFillerCmd()
{
    // Only a filler that registered itself takes itself off the watcher list.
    if (!m_watching)
        return;
    if (CGUIEventHandler* events = CGUIEventHandler::GetInstance())
        events->RemoveDeletionWatcher(this);
}

void CWaitForGPSFillerCmd::OnObjectDeleted(CGUIObject* object)
{
    // Called while the box still exists, so its address cannot yet belong to another object.
    if (!m_box || object != m_box)
        return;
    m_box = nullptr;
    m_cancel = nullptr;
    m_boxGone = true;
}

void CWaitForGPSFillerCmd::Do()
{
    if (m_boxGone) {
        // Its box has gone, with the cancel command: a box on screen now is another one.
        // The hub hands a subscribed command to the handler's RemoveCommand itself.
        std::shared_ptr<CNavEventHub> hub = CNavEventHub::Instance();
        // A false answer from the hub means it did not take the command off, so the handler is
        // asked directly. No member is read after the removal.
        if (!hub || !hub->UnsubscribeCommand(HubEvent::Every, this))
            CGUICommandHandler::GetInstance()->RemoveCommand(this);
        return;
    }
    RunDo("CWaitForGPSFillerCmd", {.caught = "Caught an exception. Something bad happened.\n"}, [&] {
        GpsIndicatorData record;
        if (!Source()->GetData(record) || record.state != kFixState)
            return;
        // The path is child 2 of the box, then child 0, then child 0 again. A change to the box's
        // layout has to keep it, or the cast below fails and a fix presses nothing.
        CGUIObject* left = Child(Child(Child(GetTarget(), 2), 0), 0);
        auto* button = dynamic_cast<CGUIButton*>(left);
        if (!button)
            return;
        // Set before the button's command is queued, so the flag is in place whenever that command
        // runs.
        if (m_cancel)
            m_cancel->SetRunFollowUp();
        if (CGUICommand* command = button->GetCommand())
            CGUICommandHandler::GetInstance()->AddCommand(command);
    });
}
