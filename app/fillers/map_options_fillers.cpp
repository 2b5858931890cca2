/*
 * Greys, shows and labels the entries of the map modes' option menus from records that a source
 * delivers. Each Do gets its record before it changes an entry, so a failed fetch leaves the menus
 * as they were. The status filler works on the one menu that is its target. The two add-on fillers
 * start from an object above the menus, keep the record in a member and run SetData over the three
 * menus of kAddOnMenus. The last function puts three of the fillers into the application's
 * builders.
 */
#include "app/fillers/map_options_fillers.h"

#include "app/builders.h"
#include "app/controls/generic_button.h"
#include "app/fillers/formatter_source.h"
#include "app/general_helper.h"
#include "app/controls/roll_menu.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_object.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/route/route_cmds.h"

namespace {

// Hands the exception back instead of throwing it. Callers must write throw themselves; calling
// this alone does not leave the function.
CGUIException Report(const char* text)
{
    return CGUITrace::ReportError("ERROR: ", CTextString(text));
}

// Takes the flag in its enabled sense and inverts it for SetGrayedOut. A null entry is skipped, so
// Do can pass entries that only some of the menus have without testing them first.
void Grey(CGUIObject* entry, bool enabled)
{
    if (entry)
        entry->SetGrayedOut(!enabled);
}

// Never returns null: a missing menu ends in a throw with the caller's own text, so the result can
// be used untested. The target itself must not be null.
CGUIObject* MenuBelow(CGUIObject* target, int32_t menuId, const char* unknownText)
{
    CGUIObject* menu = target->GetObjectByID(menuId);
    if (!menu)
        throw Report(unknownText);
    return menu;
}

// Only a roll menu is laid out again; for another type of menu this does nothing. Call it after
// the visibility of an entry has changed, since the layout depends on it.
void Reposition(CGUIObject* menu)
{
    if (auto* rollMenu = dynamic_cast<CNavRollMenu*>(menu))
        rollMenu->RepositionElements();
}

// The menus in the order the add-on fillers set them.
constexpr int32_t kAddOnMenus[] = {CMapOptionsFillerCmd::kRouteMenu, CMapOptionsFillerCmd::kNavigationMenu,
                                   CMapOptionsFillerCmd::kScrollingMenu};

} // namespace

CMapOptionsFillerCmd::CMapOptionsFillerCmd(ui::ObjectId targetId,
                                           std::unique_ptr<IFillerDataSource<MapStatusData>> formatter)
    : CFillerCmdOf<MapStatusData>(targetId, std::move(formatter))
{
    // Set in the constructor that the other one delegates to, so both ways of building the command
    // give a persistent filler. The other fillers of the option menus do not ask for this.
    SetPersistent(true);
}

CMapOptionsFillerCmd::CMapOptionsFillerCmd(ui::ObjectId targetId, std::unique_ptr<CMapStatusFormatter> formatter)
    : CMapOptionsFillerCmd(targetId, WrapFormatter<MapStatusData>(std::move(formatter)))
{}

// Finds the entries, gets the record, checks the common entries and only then greys. A throw at
// one of these checks therefore leaves no menu half updated.
void CMapOptionsFillerCmd::Do()
{
    RunDo("CMapOptionsFillerCmd", [&] {
        // The target's own ID serves twice: to find the menu, starting at the target, and to
        // choose the optional entries in the switch.
        const int32_t menuId = GetTarget()->GetID();
        CGUIObject* menu = GetTarget()->GetObjectByID(menuId);
        if (!menu)
            throw Report("MapOptionsFiller::Do: Unknown ID of options menu!\n");
        CGUIObject* entry5 = menu->GetObjectByID(5);
        CGUIObject* entry6 = menu->GetObjectByID(6);
        CGUIObject* entry7 = menu->GetObjectByID(7);
        // This entry and the next two are looked up in every menu but may be null, because a menu
        // need not have them. Grey skips those, so they are left out of the null check that
        // entries 5, 6 and 7 must pass.
        CGUIObject* entry220 = menu->GetObjectByID(ui::OBJ_MAP_OPTION_SIMULATION);
        CGUIObject* entry11 = menu->GetObjectByID(ui::OBJ_MAP_OPTION_STORE_ROUTE);
        CGUIObject* entry218 = menu->GetObjectByID(ui::OBJ_MAP_OPTION_SIMULATION_ROUTE);
        MapStatusData record;
        if (!Source()->GetData(record))
            throw Report("MapOptionsFiller::Do: GetData()-call of formatter returned false!\n");
        if (!entry5 || !entry6 || !entry7)
            throw Report("MapOptionsFiller::Do : One of the pointers of the common option menu entries is NULL!\n");
        // The record's flags say what is enabled. With tmcReceiver 0, for example, Grey gets false
        // for entry 6 and calls SetGrayedOut(true).
        Grey(entry5, record.always != 0);
        Grey(entry6, record.tmcReceiver != 0);
        Grey(entry7, record.liveGps != 0);
        // Flag [1] (guidance active) has no entry of its own.
        switch (menuId) {
        // Entry 220 follows different flags in two menus: guidanceIdle here, guidanceWithRoute in
        // the scrolling menu. The two cases cannot be merged.
        case kNavigationMenu:
            Grey(entry220, record.guidanceIdle != 0);
            Grey(entry11, record.guidanceWithRoute != 0);
            break;
        case kScrollingMenu:
            Grey(entry220, record.guidanceWithRoute != 0);
            break;
        case kRouteMenu:
            Grey(entry218, record.routeAvailable != 0);
            break;
        // A target with another ID gets only its three common entries set.
        default:
            break;
        }
    });
}

CMapOptionsListExtAppButtonFillerCmd::CMapOptionsListExtAppButtonFillerCmd(
    ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<AddOnListButtonData>> formatter)
    : CFillerCmdOf<AddOnListButtonData>(targetId, std::move(formatter))
{}

CMapOptionsListExtAppButtonFillerCmd::CMapOptionsListExtAppButtonFillerCmd(
    ui::ObjectId targetId, std::unique_ptr<CAddOnListButtonFormatter> formatter)
    : CMapOptionsListExtAppButtonFillerCmd(targetId, WrapFormatter<AddOnListButtonData>(std::move(formatter)))
{}

// Fills m_record before the loop, because SetData reads the member and takes only the menu's ID.
void CMapOptionsListExtAppButtonFillerCmd::Do()
{
    RunDo("CMapOptionsListExtAppButtonFillerCmd", {.caught = "Caught an exception! \n"}, [&] {
        if (!Source()->GetData(m_record))
            throw Report("CMapOptionsListExtAppButtonFillerCmd::Do: GetData ()-call of formatter returned false! \n");
        // Leaves before any menu is touched. SetData, when reached from here, thus always shows
        // the entry; only a direct call with any unset can hide it.
        if (!m_record.any)
            return;
        // A menu that is missing throws out of the loop: the menus before it are already set,
        // those after it stay unchanged.
        for (int32_t menuId : kAddOnMenus)
            SetData(menuId);
    });
}

// A missing menu is an error, but a menu without the entry is accepted and left as it is, without
// a new layout.
void CMapOptionsListExtAppButtonFillerCmd::SetData(int32_t menuId)
{
    CGUIObject* menu = MenuBelow(GetTarget(), menuId,
                                 "CMapOptionsListExtAppButtonFillerCmd::SetData: Unknown ID of an options menu! \n");
    CGUIObject* entry = menu->GetObjectByID(kEntryId);
    if (!entry)
        return;
    // With any true and several false the entry is visible but greyed; it can be pressed only when
    // both are true.
    entry->SetGrayedOut(!m_record.several);
    entry->SetInvisible(!m_record.any);
    Reposition(menu);
}

CMapOptionsFavoriteExtAppButtonFillerCmd::CMapOptionsFavoriteExtAppButtonFillerCmd(
    ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<FavoriteAddOnData>> formatter)
    : CFillerCmdOf<FavoriteAddOnData>(targetId, std::move(formatter))
{}

CMapOptionsFavoriteExtAppButtonFillerCmd::CMapOptionsFavoriteExtAppButtonFillerCmd(
    ui::ObjectId targetId, std::unique_ptr<CFavoriteAddOnFormatter> formatter)
    : CMapOptionsFavoriteExtAppButtonFillerCmd(targetId, WrapFormatter<FavoriteAddOnData>(std::move(formatter)))
{}

void CMapOptionsFavoriteExtAppButtonFillerCmd::Do()
{
    RunDo("CMapOptionsFavoriteExtAppButtonFillerCmd", {.caught = "Caught an exception! \n"}, [&] {
        if (!Source()->GetData(m_record))
            throw Report(
                "CMapOptionsFavoriteExtAppButtonFillerCmd::Do: GetData ()-call of formatter returned false! \n");
        if (!m_record.present)
            return;
        for (int32_t menuId : kAddOnMenus)
            SetData(menuId);
    });
}

// Works in steps by the entry's type: the images need a CNavGenericButton, the label and command
// any CGUIButton, while greying and visibility apply to every object. An entry that is a plain
// button thus gets no icon but still gets its name and command.
void CMapOptionsFavoriteExtAppButtonFillerCmd::SetData(int32_t menuId)
{
    CGUIObject* menu = MenuBelow(
        GetTarget(), menuId, "CMapOptionsFavoriteExtAppButtonFillerCmd::SetData: Unknown ID of an options menu! \n");
    CGUIObject* entry = menu->GetObjectByID(kEntryId);
    if (!entry)
        return;
    // The icon id is taken as it comes: 0 gives image 0 throughout.
    const int32_t icon = m_record.picture;
    if (auto* generic = dynamic_cast<CNavGenericButton*>(entry))
        generic->SetImages(icon, icon, icon, icon, icon);
    // The two flags are independent: an add-on that is present but not usable shows as a greyed
    // button.
    entry->SetGrayedOut(!m_record.usable);
    entry->SetInvisible(!m_record.present);
    if (auto* button = dynamic_cast<CGUIButton*>(entry)) {
        button->SetLabelText(m_record.name);
        // Made anew on each call, so the buttons of the three menus never share one command
        // object.
        button->SetCommand(new CSetCommandPluginCmd(m_record.id));
    }
    Reposition(menu);
}

CMapSmartphoneOptionsFillerCmd::CMapSmartphoneOptionsFillerCmd(
    ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<MapPopupState>> formatter)
    : CFillerCmdOf<MapPopupState>(targetId, std::move(formatter))
{}

// A false GetData ends the pass quietly here, unlike in the fillers above, and the buttons keep
// their state.
void CMapSmartphoneOptionsFillerCmd::Do()
{
    RunDo("CMapSmartphoneOptionsFillerCmd", [&] {
        MapPopupState record;
        if (!Source()->GetData(record))
            return;
        auto* menu = dynamic_cast<CGUICompositeObject*>(GetTarget());
        if (!menu)
            throw Report("CMapSmartphoneOptionsFillerCmd::Do: Map options menu is not a composite object.\n");
        // All four buttons are looked up before the first is greyed. The results are used without
        // a null test here, so this code relies on the check inside the helper.
        CGeneralHelper& helper = GetGeneralHelper();
        CGUIObject* stopover =
            helper.GetAndCheckObjectByID(menu, ui::OBJ_MAP_POPUP_STOPOVER, CTextString("Stopver Button"));
        CGUIObject* next = helper.GetAndCheckObjectByID(menu, ui::OBJ_MAP_POPUP_NEXT_DESTINATION,
                                                        CTextString("Next Destination Button"));
        CGUIObject* block = helper.GetAndCheckObjectByID(menu, ui::OBJ_MAP_POPUP_BLOCK, CTextString("Block Button"));
        CGUIObject* guide = helper.GetAndCheckObjectByID(menu, ui::OBJ_MAP_POPUP_GUIDE,
                                                         CTextString("Abstract Destination Guide Button"));
        // These flags have the negative sense and go to SetGrayedOut without inversion:
        // noFurtherTarget 1 greys the next destination button. Passing them through Grey would
        // turn their meaning round.
        stopover->SetGrayedOut(record.noGuidance2 != 0);
        next->SetGrayedOut(record.noFurtherTarget != 0);
        block->SetGrayedOut(record.noGuidance1 != 0);
        guide->SetGrayedOut(record.noRouteInfo != 0);
    });
}

// Must have run before one of these builders is used. The first builder takes a formatter from its
// caller; the two add-on builders make their own.
void InstallMapOptionsFillerBuilders()
{
    CAppBuilders& builders = GetAppBuilders();
    // The builder takes the formatter over whenever it returns.
    builders.mapOptionsFillerCmd.Install([](ui::ObjectId targetId, CMapStatusFormatter* formatter) {
        // Owned before the command is allocated, so the formatter is deleted if the allocation or
        // the constructor throws.
        std::unique_ptr<CMapStatusFormatter> owned(formatter);
        return static_cast<CGUICommand*>(new CMapOptionsFillerCmd(targetId, std::move(owned)));
    });
    builders.mapOptionsListExtAppButtonFillerCmd.Install([](ui::ObjectId targetId) {
        return static_cast<CGUICommand*>(
            new CMapOptionsListExtAppButtonFillerCmd(targetId, std::make_unique<CAddOnListButtonFormatter>()));
    });
    builders.mapOptionsFavoriteExtAppButtonFillerCmd.Install([](ui::ObjectId targetId) {
        return static_cast<CGUICommand*>(
            new CMapOptionsFavoriteExtAppButtonFillerCmd(targetId, std::make_unique<CFavoriteAddOnFormatter>()));
    });
}
