#include "app/commands/settings_switch_commands.h"

#include <string>

#include "app/commands/settings_command_builders.h"
#include "app/config_reader.h"
#include "app/controls/demo_player.h"
#include "app/controls/generic_button.h"
#include "app/dialog_table.h"
#include "app/fillers/status_fillers.h"
#include "app/general_helper.h"
#include "app/commands/kept_object.h"
#include "appcore/hub_event.h"
#include "appcore/nav_unblock_input_cmd.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"

namespace {

constexpr ui::DialogId kSettingsBodyDialog = ui::DLG_STATUS_BAR;
constexpr ui::ObjectId kTmcHeaderButtonId = ui::OBJ_TMC_HEADER;

CGUIException Report(const char* text)
{
    return CGUITrace::ReportError("ERROR: ", CTextString(text));
}

// Dialog 66 added to the container; a dialog that does not load is reported and thrown.
void LoadBodyInto(CGUICompositeObject& container, const char* className)
{
    const CTextString fileName = GetDialogTable().GetDialogFilename(kSettingsBodyDialog);
    CGUIObject* body = CGUIFactory::GetInstance()->LoadDialogFromFile(DialogFolder + fileName);
    if (!body)
        throw Report((std::string(className) + "::Do: Cannot load dialog 66.\n").c_str());
    container.AddObject(body);
}

CGUICompositeObject* FindComposite(int32_t id)
{
    CGUIObject* object = FindRootObject(id);
    return object && object->IsComposite() ? static_cast<CGUICompositeObject*>(object) : nullptr;
}

} // namespace

void CNavSwitchToSettingsDialogCommand::Do()
{
    RunSwitchTo("CNavSwitchToSettingsDialogCommand", [] {
        CGUICompositeObject* container = FindComposite(kContainerId);
        if (!container)
            throw Report("CNavSwitchToSettingsDialogCommand::Do: Cannot get object handle.\n");
        LoadBodyInto(*container, "CNavSwitchToSettingsDialogCommand");
        CreateStatusFillers(kStatusAll);
        CSettingsFillerBuilders& builders = GetSettingsFillerBuilders();
        CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
        if (handler && builders.startIntroStateFillerCmd.IsInstalled()) {
            CGUICommand* filler = builders.startIntroStateFillerCmd(kStartStateId);
            handler->AddCommand(new CSubscribeEventCmd(HubEvent::StatusIndicators, filler, kStartStateId));
        }
        GetGeneralHelper().ExecuteCommand(new CNavUnblockInputCmd());
    });
}

void CNavSwitchToTMCDialogCommand::Do()
{
    RunSwitchTo("CNavSwitchToTMCDialogCommand", [] {
        // Posted before the container is checked: without it the filler removes itself.
        CSettingsFillerBuilders& builders = GetSettingsFillerBuilders();
        if (builders.tmcDialogFillerCmd.IsInstalled())
            if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
                handler->AddCommand(builders.tmcDialogFillerCmd(kContainerId));
        CGUICompositeObject* container = FindComposite(kContainerId);
        if (!container)
            throw Report("CNavSwitchToTMCDialogCommand::Do: Did not find the TMC dialog object. \n");
        LoadBodyInto(*container, "CNavSwitchToTMCDialogCommand");
        // The list's header button: plain labels, moved down by two pixels while pressed.
        if (auto* header = dynamic_cast<CNavGenericButton*>(FindRootObject(kTmcHeaderButtonId))) {
            header->m_firstShadow = false;
            header->m_secondShadow = false;
            header->m_firstPressedShift = 2 << 16;
        }
        CreateStatusFillers(kStatusAll);
    });
}

void CNavSwitchToStartDialogCommand::Do()
{
    try {
        // 1. and 2.
        EndStartAnimation();

        // 3.
        CNavBaseSwitchDialogCommand::Do();
    } catch (...) {
        try {
            // Reported where it was thrown; no dialog filler comes to release the input.
            GetGeneralHelper().ExecuteCommand(new CNavUnblockInputCmd());
        } catch (...) {
            CGUITrace::ReportError("ERROR: ", "CNavSwitchToStartDialogCommand::Do: Caught an exception.\n");
        }
        return;
    }

    // 4.
    try {
        CGUICompositeObject* parent = FindComposite(kDemoParentId);
        if (!parent || !CurrentGfxWrap)
            throw Report("CNavSwitchToStartDialogCommand::Do: No demo player parent.\n");
        CNavDemoPlayer* player = GetModalOverlay(0, 0, CurrentGfxWrap->GetScreenWidth() << 16,
                                                 CurrentGfxWrap->GetScreenHeight() << 16, parent, kDemoPlayerId);
        if (!player)
            throw Report("CNavSwitchToStartDialogCommand::Do: No demo player.\n");
        player->SetPassive(false);
        player->SetInvisible(true);
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CNavBaseSwitchDialogCommand::Do: Could not create demo player. "
                                          "Continueing without it!\n");
    }
}
