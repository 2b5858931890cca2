#include "app/fillers/route_planning_dialog_filler_cmd.h"

#include "app/general_helper.h"
#include "appcore/nav_unblock_input_cmd.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_object.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// The dialog ends the input block that its switch began, whatever the run found.
void PostUnblock()
{
    GetGeneralHelper().ExecuteCommand(new CNavUnblockInputCmd);
}

CGUIObject* CheckedRootObject(const char* className, int32_t id)
{
    CGUI* root = CGUI::GetInstance();
    CGUIObject* object = root ? root->GetObjectByID(id) : nullptr;
    if (!object)
        throw CGUITrace::ReportError("ERROR: ", CTextString(className) +
                                                    "::GetCheckedObjectByID: Did not find object with ID " +
                                                    CTextString(id) + ".\n");
    return object;
}

void SetLabel(CGUIObject* object, const CTextString& text)
{
    if (auto* field = dynamic_cast<CGUITextField*>(object))
        field->SetLabelText(text);
    else if (auto* button = dynamic_cast<CGUIButton*>(object))
        button->SetLabelText(text);
}

// The dialog's buttons in the order they are looked up, each with the condition under which
// it is available; a missing one ends the run, leaving the later ones as they were.
struct ButtonRule {
    int32_t id;
    bool (*available)(const RoutePlanningDialogData&);
};
constexpr ButtonRule kButtonRules[] = {
    {106, [](const RoutePlanningDialogData& d) { return d.storedRoutesAvailable != 0; }},
    {105, [](const RoutePlanningDialogData& d) { return d.severalRoutePointsCopy != 0; }},
    {520, [](const RoutePlanningDialogData& d) { return d.routePlanNotEmpty != 0; }},
    {6, [](const RoutePlanningDialogData& d) { return d.tmcReceiver != 0; }},
    {107, [](const RoutePlanningDialogData& d) { return d.severalRoutePoints != 0; }},
    {7, [](const RoutePlanningDialogData& d) { return d.noGpsReplay != 0; }},
    {5, [](const RoutePlanningDialogData& d) { return d.always != 0; }},
    {79, [](const RoutePlanningDialogData& d) { return d.homeSet != 0; }},
    {96, [](const RoutePlanningDialogData& d) { return d.favouritesPresent != 0; }},
    {98, [](const RoutePlanningDialogData& d) { return d.recentPresent != 0; }},
    {78, [](const RoutePlanningDialogData& d) { return d.positionState != kPositionNone; }},
    {80, [](const RoutePlanningDialogData& d) { return d.homeSet != 0; }},
    {100, [](const RoutePlanningDialogData& d) { return d.favouritesPresent != 0; }},
    {102, [](const RoutePlanningDialogData& d) { return d.recentPresent != 0; }},
    {108, [](const RoutePlanningDialogData& d) { return d.severalRoutePoints != 0; }},
    {87, [](const RoutePlanningDialogData& d) { return d.positionState == kPositionValidFix; }},
    {93, [](const RoutePlanningDialogData& d) { return d.positionState == kPositionValidFix; }},
    // The abstract route shows a calculated route only: before one, its screen would be empty.
    {ui::OBJ_ABSTRACT_ROUTE_BUTTON, [](const RoutePlanningDialogData& d) { return d.routeCalculated != 0; }},
};

} // namespace

CRoutePlanningDialogFillerCmd::CRoutePlanningDialogFillerCmd(
    ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<RoutePlanningDialogData>> formatter)
    : CFillerCmdOf<RoutePlanningDialogData>(targetId, std::move(formatter))
{}

CRoutePlanningDialogFillerCmd::CRoutePlanningDialogFillerCmd(ui::ObjectId targetId,
                                                             std::unique_ptr<CSingleClickDlgFormatter> formatter)
    : CRoutePlanningDialogFillerCmd(
          targetId, formatter ? std::make_unique<CWholeRecordSource<CSingleClickDlgFormatter, RoutePlanningDialogData>>(
                                    std::move(formatter))
                              : std::unique_ptr<IFillerDataSource<RoutePlanningDialogData>>())
{}

CGUIObject* CRoutePlanningDialogFillerCmd::GetCheckedObjectByID(int32_t id) const
{
    return CheckedRootObject("CRoutePlanningDialogFillerCmd", id);
}

void CRoutePlanningDialogFillerCmd::Do()
{
    RunDo("CRoutePlanningDialogFillerCmd", [&] {
        RoutePlanningDialogData record;
        try {
            Source()->GetData(record); // fills the whole record; the answer says nothing
        } catch (...) {
            ReportFailure("CRoutePlanningDialogFillerCmd::Do: An exception was thrown by the NavigationManagement "
                          "while executing CRoutePlanningDialogFormatter::GetData.");
            throw;
        }
        CGUIObject* buttons[std::size(kButtonRules)];
        for (size_t i = 0; i < std::size(kButtonRules); ++i)
            buttons[i] = GetCheckedObjectByID(kButtonRules[i].id);
        for (size_t i = 0; i < std::size(kButtonRules); ++i)
            buttons[i]->SetGrayedOut(!kButtonRules[i].available(record));
    });
    PostUnblock();
}

CShowRouteListDialogFillerCmd::CShowRouteListDialogFillerCmd(
    ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<ShowRouteListDialogData>> formatter)
    : CFillerCmdOf<ShowRouteListDialogData>(targetId, std::move(formatter))
{}

CShowRouteListDialogFillerCmd::CShowRouteListDialogFillerCmd(ui::ObjectId targetId,
                                                             std::unique_ptr<CShowRouteListFormatter> formatter)
    : CShowRouteListDialogFillerCmd(
          targetId, formatter ? std::make_unique<CWholeRecordSource<CShowRouteListFormatter, ShowRouteListDialogData>>(
                                    std::move(formatter))
                              : std::unique_ptr<IFillerDataSource<ShowRouteListDialogData>>())
{}

CGUIObject* CShowRouteListDialogFillerCmd::GetCheckedObjectByID(int32_t id) const
{
    return CheckedRootObject("CShowRouteListDialogFillerCmd", id);
}

void CShowRouteListDialogFillerCmd::Do()
{
    RunDo("CShowRouteListDialogFillerCmd", [&] {
        ShowRouteListDialogData record;
        try {
            Source()->GetData(record);
        } catch (...) {
            ReportFailure("CShowRouteListDialogFillerCmd::Do: An exception was thrown by the NavigationManagement "
                          "while executing CRoutePlanningDialogFormatter::GetData.");
            throw;
        }
        SetLabel(GetCheckedObjectByID(ui::OBJ_ROUTE_LIST_SUMMARY_1), record.startText);
        SetLabel(GetCheckedObjectByID(ui::OBJ_ROUTE_LIST_SUMMARY_2), record.destinationText);
        CGUI* root = CGUI::GetInstance();
        if (CGUIObject* list = root->GetObjectByID(ui::OBJ_ROUTE_OPTIONS_MENU))
            if (CGUIObject* blocking = list->GetObjectByID(ui::OBJ_ROUTE_LIST_UNBLOCK))
                blocking->SetGrayedOut(record.blockedSections == 0);
        if (CGUIObject* other = root->GetObjectByID(ui::OBJ_ROUTE_LIST_REFRESH))
            other->SetGrayedOut(true);
        GetTarget()->InvalidateArea();
    });
    PostUnblock();
}
