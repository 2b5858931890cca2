#include "app/fillers/route_planning_list_filler_cmd.h"

#include <string>

#include "app/builders.h"
#include "app/config_reader.h"
#include "app/controls/generic_button.h"
#include "app/controls/generic_button_toggle.h"
#include "app/controls/picture_animator.h"
#include "app/controls/route_list_entry.h"
#include "app/controls/scrollable_list.h"
#include "app/controls/text_field3.h"
#include "app/general_helper.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// The fade rectangle the entry menus open over.
constexpr ui::ObjectId kMenuFade = ui::OBJ_FADE_RECTANGLE;
// The information popup, its parent dialog and the search mode its handler runs in.
constexpr ui::DialogId kInfoPopup = ui::DLG_INFO_POPUP;
constexpr ui::ObjectId kRoutePlanningDialog = ui::OBJ_ROUTE_PLANNING_ROOT;
constexpr int32_t kInfoSearchMode = 4;

[[noreturn]] void Fail(const CTextString& text)
{
    throw CGUITrace::ReportError("ERROR: ", text);
}

CGUIObject* Checked(CGUIObject* parent, int32_t id, const char* name)
{
    return GetGeneralHelper().GetAndCheckObjectByID(parent, id, CTextString(name));
}

// A template of the wrong class is as unusable as a missing one.
template <class T> T* CheckedAs(CGUIObject* parent, int32_t id, const char* name)
{
    auto* typed = dynamic_cast<T*>(Checked(parent, id, name));
    if (!typed)
        Fail(CTextString("The object with ID ") + CTextString(id) + " (" + name + ") has the wrong class.\n");
    return typed;
}

// The copy constructors put a copy beside its template; it moves into the entry at the same
// place, since the entry takes the template container's place and size.
void MoveInto(CGUIObject* object, CGUICompositeObject* entry)
{
    object->Reposition(object->GetX(), object->GetY(), object->GetWidth(), object->GetHeight(), entry);
}

void SetButtonCommand(CGUIObject* object, CGUICommand* command)
{
    if (auto* button = dynamic_cast<CGUIButton*>(object)) {
        button->SetCommand(command);
    } else if (command) {
        CGUICommandHandler::GetInstance()->RemoveCommand(command);
    }
}

// Pixels scaled to the current resolution, 16.16.
int32_t ScaledY(int32_t pixels)
{
    return pixels * ScaleY;
}

// The second label takes the template's font, colours and margins, keeping what it shows.
void TakeTextStyle(CGUIText& label, const CGUIObject* templ)
{
    const auto* button = dynamic_cast<const CNavGenericButton*>(templ);
    const CGUIText* style = button ? button->GetSecondLabel() : nullptr;
    if (!style)
        return;
    CGUIObject* owner = label.GetOwner();
    const CTextString text = label.GetText();
    label = *style;
    label.SetOwner(owner);
    label.SetText(text);
}

// The busy animation runs while the route list is rebuilt; it is stopped on every way out of
// the run that started it, since its thread would otherwise keep drawing over the dialog.
class BusyAnimationRun {
public:
    BusyAnimationRun()
    {
        auto* animator = dynamic_cast<CNavPictureAnimator*>(Find());
        if (!animator)
            return;
        m_active = true;
        if (!animator->IsRunning())
            animator->StartAnimation(true);
    }
    ~BusyAnimationRun()
    {
        if (!m_active)
            return;
        // Looked up again: the run may have ended because the dialog changed under it.
        if (auto* animator = dynamic_cast<CNavPictureAnimator*>(Find()))
            animator->StopAnimation(true);
    }
    BusyAnimationRun(const BusyAnimationRun&) = delete;
    BusyAnimationRun& operator=(const BusyAnimationRun&) = delete;

private:
    static CGUIObject* Find()
    {
        CGUI* root = CGUI::GetInstance();
        return root ? root->GetObjectByID(CNavPictureAnimator::kWaitAnimation) : nullptr;
    }
    bool m_active = false;
};

} // namespace

CRoutePlanningListFillerCmd::CRoutePlanningListFillerCmd(
    ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<RoutePlanningListEntries>> formatter, bool scrollToEnd)
    : CFillerCmdOf<RoutePlanningListEntries>(targetId, std::move(formatter)), m_scrollToEnd(scrollToEnd)
{}

CRoutePlanningListFillerCmd::CRoutePlanningListFillerCmd(ui::ObjectId targetId,
                                                         std::unique_ptr<CRoutePlanningListFormatter> formatter,
                                                         bool scrollToEnd)
    : CRoutePlanningListFillerCmd(targetId,
                                  formatter ? std::make_unique<CRoutePlanningListSource>(std::move(formatter))
                                            : std::unique_ptr<IFillerDataSource<RoutePlanningListEntries>>(),
                                  scrollToEnd)
{}

void CRoutePlanningListFillerCmd::CreateScrollListEntry(bool isLast, CNavScrollableList* list)
{
    if (!list)
        Fail("CRoutePlanningListFillerCmd::CreateScrollListEntry: Scrollable list pointer is NULL.\n");
    CGUICompositeObject* entry = nullptr;
    bool appended = false;
    try {
        CGUI* root = CGUI::GetInstance();
        auto* container = CheckedAs<CGUICompositeObject>(root, 57, "route planning entry template container");
        auto* templ = CheckedAs<CNavGenericButtonExt>(container, 59, "entry template with double text");
        entry = new CGUICompositeObject(container->GetX(), container->GetY(), container->GetWidth(),
                                        container->GetHeight(), nullptr, 0);
        auto* button = new CNavGenericButtonExt(*templ);
        MoveInto(button, entry);
        button->SetID(0);

        CGUIObject* close = nullptr;
        CGUICommand* closeCommand = nullptr;
        CAppBuilders& builders = GetAppBuilders();
        if (list->GetEntryCount() == 0) {
            button->CNavGenericButton::SetImages(ui::IMG_ROUTE_PLAN_ENTRY_7, ui::IMG_ROUTE_PLAN_ENTRY_6,
                                                 ui::IMG_ROUTE_PLAN_ENTRY_7, ui::IMG_ROUTE_PLAN_ENTRY_3,
                                                 ui::IMG_ROUTE_PLAN_ENTRY_7);
            entry->SetID(70);
            close = Checked(root, 81, "'close starting point menu' button");
            CGUIObject* menu = Checked(root, 61, "starting point menu");
            // The close button keeps the place the dialog gives it, over the starting point's
            // number beside its menu: moved to (3, 11) it lay over the dialog's title.
            if (auto* label = dynamic_cast<CGUIButton*>(close))
                label->SetLabelText(CTextString("0"));
            button->SetCommand(builders.navOpenEnlargeMenuCommand(entry, close, menu, kMenuFade));
            closeCommand = builders.navCloseEnlargeMenuCommand(close, entry, menu, kMenuFade);
        } else if (isLast) {
            close = Checked(root, 83, "'close add stopover menu' button");
            entry->SetID(71);
        } else {
            close = Checked(root, 82, "'close entry menu' button");
            CGUIObject* menu = Checked(root, 72, "entry menu");
            button->CNavGenericButton::SetImages(99, 98, 99, 97, 99);
            entry->SetID(0);
            button->SetCommand(builders.navOpenRoutePlanningEntryMenuCommand(entry, close, menu, kMenuFade, ScaledY(-3),
                                                                             true, ScaledY(-6)));
        }
        SetButtonCommand(close, closeCommand);
        list->AddEntry(entry, -1);
        appended = true;

        if (auto* infoTempl =
                dynamic_cast<CNavGenericButton*>(container->GetObjectByID(ui::OBJ_ROUTE_PLANNING_INFO_TEMPLATE))) {
            auto* info = new CNavGenericButton(*infoTempl);
            MoveInto(info, entry);
            info->SetInvisible(false);
            info->SetID(0);
            const int32_t index = list->GetEntryCount() - 1;
            CGUICommand* followUp = builders.navHandleInfoPopupCmd(kInfoPopup, kRoutePlanningDialog, ui::ObjectId{}, 0,
                                                                   kInfoSearchMode, index);
            CGUICommand* load = nullptr;
            try {
                load = builders.navLoadPopupCmd(kInfoPopup, kRoutePlanningDialog, ui::ObjectId{}, followUp, {});
            } catch (...) {
                CGUICommandHandler::GetInstance()->RemoveCommand(followUp);
                throw;
            }
            info->SetCommand(load);
        }
    } catch (...) {
        if (appended)
            list->RemoveEntryObject(entry);
        else
            delete entry;
        Fail(CTextString("CRoutePlanningListFillerCmd::CreateScrollListEntry:") + CTextString(' ', 39) +
             "Caught an exception while creating a route planning list entry.\n");
    }
}

void CRoutePlanningListFillerCmd::Do()
{
    RunDo("CRoutePlanningListFillerCmd", {.needs = DoFrame::kNothing}, [&] {
        auto* list = dynamic_cast<CNavScrollableList*>(GetTarget());
        if (!list || !Source())
            return;
        RoutePlanningListEntries entries;
        try {
            Source()->GetData(entries);
        } catch (...) {
            ReportFailure("CRoutePlanningListFillerCmd::Do: Caught an exception while executing "
                          "CRoutePlanningListFormatter::GetData.\n");
            throw;
        }
        if (entries.IsEmpty())
            Fail("CRoutePlanningListFillerCmd::Do: Received an empty list from formatter.\n");
        const int32_t count = static_cast<int32_t>(entries.GetCount());

        bool changed = false;
        while (list->GetEntryCount() < count) {
            CreateScrollListEntry(list->GetEntryCount() + 1 == count, list);
            changed = true;
        }
        while (list->GetEntryCount() > count) {
            list->RemoveEntry(list->GetEntryCount() - 1);
            changed = true;
        }

        CGUI* root = CGUI::GetInstance();
        CAppBuilders& builders = GetAppBuilders();
        int32_t i = 0;
        for (auto it = entries.GetFirst(); it.IsValid(); ++it, ++i) {
            const RoutePlanningEntry& data = *it;
            auto* entry = dynamic_cast<CGUICompositeObject*>(list->GetEntry(i));
            auto* button = entry ? dynamic_cast<CNavGenericButtonExt*>(entry->GetObjectByIndex(0)) : nullptr;
            if (!button)
                Fail("CRoutePlanningListFillerCmd::Do: Did not find button object in the scrollable list.\n");
            CGUIObject* info = entry->GetObjectByIndex(1);
            entry->SetInvisibleRecursively(false, false);

            button->SetLabelText(CTextString(i));
            if (!button->GetSecondLabel())
                Fail("CRoutePlanningListFillerCmd::Do: A button in the scrollable list does not have a second text "
                     "label.\n");
            button->SetSecondLabelText(data.upperText);
            if (!button->GetThirdLabel())
                Fail("CRoutePlanningListFillerCmd::Do: A button in the scrollable list does not have a third text "
                     "label.\n");
            const bool singleLine = data.lowerText.GetLength() == 0;
            button->SetThirdLabelText(singleLine ? CTextString("") : data.lowerText);
            TakeTextStyle(*button->GetSecondLabel(), singleLine ? Checked(root, 58, "entry template with single text")
                                                                : Checked(root, 59, "entry template with double text"));

            const bool disabled = data.firstFlag != 0;
            entry->SetGrayedOutRecursively(true, disabled);
            button->SetFocusable(!disabled);
            if (info)
                info->SetGrayedOut(data.secondFlag != 0);

            // The former last entry turns into an ordinary point.
            if (changed && count > 2 && i == count - 2) {
                entry->SetID(0);
                button->CNavGenericButton::SetImages(99, 98, 99, 99, 99);
                CGUIObject* close = Checked(root, 82, "'close entry menu' button");
                CGUIObject* menu = Checked(root, 72, "entry menu");
                button->SetCommand(builders.navOpenRoutePlanningEntryMenuCommand(entry, close, menu, kMenuFade,
                                                                                 ScaledY(-3), true, ScaledY(-6)));
            }
            if (count >= 2 && i == count - 1) {
                button->CNavGenericButton::SetImages(96, 95, 96, 97, 96);
                button->SetLabelText(CTextString("+"));
                CGUIObject* close = Checked(root, 83, "'close add destination menu' button");
                CGUIObject* menu = Checked(root, 68, "add destination menu");
                button->SetCommand(builders.navOpenRoutePlanningEntryMenuCommand(entry, close, menu, kMenuFade,
                                                                                 -3 * 0x10000, false, 0));
                SetButtonCommand(close, builders.navCloseEnlargeMenuCommand(close, entry, menu, kMenuFade));
                entry->SetID(71);
            }
        }

        list->InvalidateArea();
        if (m_firstRun) {
            m_firstRun = false;
            if (m_scrollToEnd)
                list->ScrollToEntry(count - 1);
        }
    });
}

CShowRouteListFillerCmd::CShowRouteListFillerCmd(ui::ObjectId targetId, std::unique_ptr<IRouteListSource> formatter)
    : CFillerCmdOf<RouteListEntryData>(targetId, std::move(formatter)),
      m_iteration(dynamic_cast<IRouteListSource*>(GetDataSource()))
{}

CShowRouteListFillerCmd::CShowRouteListFillerCmd(ui::ObjectId targetId,
                                                 std::unique_ptr<CRouteListEntryFormatter> formatter)
    : CShowRouteListFillerCmd(targetId, formatter ? std::make_unique<CRouteListEntrySource>(std::move(formatter))
                                                  : std::unique_ptr<IRouteListSource>())
{}

void CShowRouteListFillerCmd::CreateScrollListEntry(bool selectable, CNavScrollableList* list)
{
    if (!list)
        Fail("CShowRouteListFillerCmd::CreateScrollListEntry: Scrollable list pointer is NULL.\n");
    CGUICompositeObject* entry = nullptr;
    bool appended = false;
    try {
        CGUI* root = CGUI::GetInstance();
        auto* container = CheckedAs<CGUICompositeObject>(root, 627, "route planning entry template container");
        auto* templ = CheckedAs<CNavRouteListEntry>(container, 628, "entry template with single text");
        entry = new CGUICompositeObject(container->GetX(), container->GetY(), container->GetWidth(),
                                        container->GetHeight(), nullptr, 0);
        auto* button = new CNavRouteListEntry(templ, false);
        entry->AddObject(button);
        button->SetID(0);
        button->SetInvisible(false);
        list->AddEntry(entry, -1);
        appended = true;

        if (auto* boxTempl =
                dynamic_cast<CNavGenericButtonToggle*>(container->GetObjectByID(ui::OBJ_ROUTE_LIST_BLOCK_TEMPLATE))) {
            auto* box = new CNavGenericButtonToggle(*boxTempl);
            MoveInto(box, entry);
            box->SetGrayedOut(!selectable);
            box->SetCommand(GetAppBuilders().navRouteListActivateRefreshBtnCmd());
        }
    } catch (...) {
        if (appended)
            list->RemoveEntryObject(entry);
        else
            delete entry;
        Fail(CTextString("CShowRouteListFillerCmd::CreateScrollListEntry:") + CTextString(' ', 37) +
             "Caught an exception while creating a route planning list entry.\n");
    }
}

void CShowRouteListFillerCmd::Do()
{
    RunDo("CShowRouteListFillerCmd", {.needs = DoFrame::kNothing}, [&] {
        auto* list = dynamic_cast<CNavScrollableList*>(GetTarget());
        if (!list || !m_iteration)
            return;
        BusyAnimationRun busy;
        while (list->GetEntryCount() > 0)
            list->RemoveEntry(list->GetEntryCount() - 1);

        m_iteration->First();
        for (;;) {
            // The record owns the picture the formatter handed over: whatever happens below,
            // it is released when the record goes.
            RouteListEntryData record;
            if (!m_iteration->GetData(record))
                break;
            CreateScrollListEntry(record.canBlock != 0, list);
            auto* entry = dynamic_cast<CGUICompositeObject*>(list->GetEntry(list->GetEntryCount() - 1));
            auto* button = entry ? dynamic_cast<CNavRouteListEntry*>(entry->GetObjectByIndex(0)) : nullptr;
            if (!button)
                Fail("CShowRouteListFillerCmd::Do: Did not find button object in the scrollable list.\n");
            button->SetPicture(record.picture.get());
            record.picture.reset();
            entry->SetInvisibleRecursively(false, false);
            if (CNavTextField3* lines = button->GetTextField()) {
                lines->SetLineText(0, record.distanceValue);
                lines->SetLineText(1, record.distanceUnit);
            }
            CGUIText* instruction = button->GetSecondLabel();
            if (!instruction)
                Fail("CShowRouteListFillerCmd::Do: A button in the scrollable list does not have a second text "
                     "label.\n");
            instruction->SetText(record.instruction);
            m_iteration->Next();
        }
    });
}
