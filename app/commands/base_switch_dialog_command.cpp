#include "app/commands/base_switch_dialog_command.h"

#include <memory>

#include "app/config_reader.h"
#include "app/controls/demo_player.h"
#include "app/controls/picture_animator.h"
#include "app/dialog_table.h"
#include "app/general_helper.h"
#include "app/commands/kept_object.h"
#include "appcore/nav_event_hub.h"
#include "appcore/nav_unblock_input_cmd.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"
#include "platform/clock.h"

namespace {

CGUIException Report(const char* text)
{
    return CGUITrace::ReportError("ERROR: ", CTextString(text));
}

CNavPictureAnimator* BusyAnimation()
{
    return dynamic_cast<CNavPictureAnimator*>(FindRootObject(CNavBaseSwitchDialogCommand::kBusyAnimationId));
}

// Something the switch holds while no dialog owns it goes to the root, so that a failed
// switch loses nothing: the demo player stays on screen for the next switch to move.
void KeepUnderRoot(CGUIObject* object)
{
    if (object && !object->GetParent())
        if (CGUI* root = CGUI::GetInstance())
            root->AddObject(object);
}

} // namespace

void StartBusyAnimation()
{
    if (CNavPictureAnimator* animation = BusyAnimation())
        animation->StartAnimation(true);
}

void StopBusyAnimation()
{
    CNavPictureAnimator* animation = BusyAnimation();
    if (!animation)
        return;
    animation->StopAnimation(true);
    // The immediate stop clears the running flag before it returns, so this ends.
    while (animation->IsRunning())
        plat::Sleep(1);
}

CNavBaseSwitchDialogCommand::CNavBaseSwitchDialogCommand() : CGUICommand(0) {}

CNavBaseSwitchDialogCommand::CNavBaseSwitchDialogCommand(ui::DialogId sourceDialog, ui::DialogId targetDialog,
                                                         ui::ObjectId parentId)
    : CGUICommand(0), m_sourceDialog(sourceDialog), m_parentId(parentId), m_targetDialog(targetDialog)
{}

void CNavBaseSwitchDialogCommand::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavBaseSwitchDialogCommand");
    m_sourceDialog = ui::ReadDialogId("SourceDialog");
    m_targetDialog = ui::ReadDialogId("TargetDialog");
    m_parentId = ui::ReadObjectId("ParentID");
}

void CNavBaseSwitchDialogCommand::Do()
{
    CDialogTable& table = GetDialogTable();
    // 1. An unknown number is reported and thrown by the table.
    const CTextString fileName = table.GetDialogFilename(m_targetDialog);

    // 2. The old dialog goes; the demo player is taken out of it first.
    CGUIObject* demoPlayer = nullptr;
    if (m_sourceDialog != -1) {
        CGUIObject* oldDialog = FindRootObject(table.GetDialogObjectHandle(m_sourceDialog));
        if (!oldDialog) {
            if (m_sourceDialog != m_targetDialog)
                throw Report("CNavBaseSwitchDialogCommand::Do: The old dialog pointer is NULL.\n");
        } else {
            // A demo player deleted with an earlier dialog (a failed map switch, a resolution
            // change) counts as none taken: step 6 builds a new one, so the dialog can be left.
            demoPlayer = FindRootObject(kDemoPlayerId);
            if (demoPlayer && demoPlayer->GetParent())
                demoPlayer->GetParent()->RemoveObject(demoPlayer);
            delete oldDialog;
        }
    }

    CGUIObject* newDialog = nullptr;
    bool loadedHere = false;
    try {
        // 3. The persistent fillers of the old dialog end here.
        if (std::shared_ptr<CNavEventHub> hub = CNavEventHub::Instance())
            hub->Purge();

        // 4. A dialog that is still loaded is neither loaded again nor given the demo player.
        newDialog = FindRootObject(table.GetDialogObjectHandle(m_targetDialog));
        if (!newDialog) {
            // 5.
            newDialog = CGUIFactory::GetInstance()->LoadDialogFromFile(DialogFolder + fileName);
            if (!newDialog)
                throw Report("CNavBaseSwitchDialogCommand::Do: The new dialog file name or path is wrong?\n");
            loadedHere = true;

            // 6. With source -1 (the first switch) the demo player is neither moved nor made.
            if (m_sourceDialog != -1) {
                auto* composite = dynamic_cast<CGUICompositeObject*>(newDialog);
                // A demo player already on screen that was not taken is left where it is.
                if (!demoPlayer && !FindRootObject(kDemoPlayerId) && CurrentGfxWrap && composite) {
                    demoPlayer = GetModalOverlay(0, 0, CurrentGfxWrap->GetScreenWidth() << 16,
                                                 CurrentGfxWrap->GetScreenHeight() << 16, composite, kDemoPlayerId);
                    demoPlayer->SetPassive(false);
                }
                if (demoPlayer && composite)
                    composite->AddObject(demoPlayer);
            }
        }

        // 7.
        newDialog->FocusFirst();

        // 8.
        CGUIObject* parent = FindRootObject(m_parentId);
        if (!parent)
            throw Report("CNavBaseSwitchDialogCommand::Do: The new dialog parent pointer is NULL.\n");
        if (!parent->IsComposite())
            throw Report("CNavBaseSwitchDialogCommand::Do: The new dialog's parent must be a composite object but "
                         "is not!\n");

        // 9.
        newDialog->SetParent(static_cast<CGUICompositeObject*>(parent));
        // A target that was still loaded does not take the demo player; it stays on screen.
        KeepUnderRoot(demoPlayer);
    } catch (...) {
        // A dialog loaded here and hung nowhere would be lost; the demo player in it is kept.
        if (loadedHere && newDialog && !newDialog->GetParent()) {
            if (demoPlayer && demoPlayer->GetParent() && demoPlayer->IsDescendantOf(newDialog))
                demoPlayer->GetParent()->RemoveObject(demoPlayer);
            KeepUnderRoot(demoPlayer);
            delete newDialog;
        } else {
            KeepUnderRoot(demoPlayer);
        }
        throw;
    }
}

void CNavBaseSwitchDialogCommand::RunSwitchTo(const char* className, const std::function<void()>& setUp,
                                              const std::function<void()>& onFailure)
{
    bool failed = false;
    try {
        StartBusyAnimation();
        CNavBaseSwitchDialogCommand::Do();
        if (setUp)
            setUp();
    } catch (const CGUIException&) {
        failed = true; // reported where it was thrown
    } catch (...) {
        failed = true;
        CGUITrace::ReportError("ERROR: ", CTextString(className) + "::Do: Caught an exception.\n");
    }
    try {
        StopBusyAnimation();
        if (!failed)
            return;
        // Before the failure's own follow-ups, so that a switch they start blocks input again.
        GetGeneralHelper().ExecuteCommand(new CNavUnblockInputCmd());
        if (onFailure)
            onFailure();
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", CTextString(className) + "::Do: Caught an exception.\n");
    }
}
