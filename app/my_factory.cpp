/*
 * Turns a numeric class id into a finished control: the id selects a row of a table, the row's
 * function constructs the object, and the object then reads its own record from the stream before
 * the caller gets it. The scaled factory runs this same path first and afterwards multiplies the
 * geometry that was read, so a control sees unscaled numbers while it reads. The table is shared
 * by both factories and is handed out by writable pointer, so a changed row holds for later loads.
 * The remaining functions install and delete the factories themselves, as a pair of framework
 * factory and user factory.
 */
#include "app/my_factory.h"

#include <algorithm>
#include <iterator>

#include "app/controls/abstract_route_control.h"
#include "app/controls/animated_popup.h"
#include "app/controls/complex_list.h"
#include "app/controls/countdown.h"
#include "app/controls/db_text_field.h"
#include "app/controls/enlarge_menu.h"
#include "app/controls/fade_rectangle.h"
#include "app/controls/generic_button.h"
#include "app/controls/generic_button_toggle.h"
#include "app/controls/horizontal_cyclic_control.h"
#include "app/controls/image.h"
#include "app/controls/image_button.h"
#include "app/controls/info.h"
#include "app/controls/key_input_field.h"
#include "app/controls/keyboard.h"
#include "app/controls/keyboard_roll_menu.h"
#include "app/controls/page_view.h"
#include "app/controls/picture_animator.h"
#include "app/controls/pin_input_field.h"
#include "app/controls/reposition_composite_object.h"
#include "app/controls/roll_menu.h"
#include "app/controls/route_list_entry.h"
#include "app/controls/scroll_bar.h"
#include "app/controls/scrollable_list.h"
#include "app/controls/search_input_field.h"
#include "app/controls/selection_control.h"
#include "app/controls/settings_control.h"
#include "app/controls/sign_post_control.h"
#include "app/controls/text_field.h"
#include "app/controls/text_field3.h"
#include "app/controls/text_field_and_image_button.h"
#include "app/controls/tmc_entry_control.h"
#include "app/controls/two_line_text_field_store.h"
#include "app/controls/volume.h"
#include "app/dialogs/search_dialogs.h"
#include "app/gui_scaled_factory.h"
#include "app/mapscreen/intersection.h"
#include "app/mapscreen/map.h"
#include "app/mapscreen/schematic.h"
#include "app/mapscreen/tool_toggle.h"
#include "extcomp/gui/core/gui_event_receiver.h"
#include "extcomp/gui/core/gui_object.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// 1.0 in 16.16 fixed point; 1.5 would be 0x18000.
constexpr int32_t kOneScale = 0x10000;

// Reports the text but returns the exception instead of throwing it. Callers write "throw
// Report(...)", so the end of the control flow is visible where it happens.
CGUIException Report(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

// Gives each class a plain function of one common type, which is what the table can store. The
// control is default constructed, so its position, size and content have to come from the stream
// afterwards.
template <class Control> CGUIObject* Make()
{
    return new Control();
}

// Its parts depend on its size: laid out again with its label's alignment.
void LayOutSearchInputField(CGUIObject* control)
{
    // The cast is unchecked: this function may stand only in a row whose constructor makes a
    // CNavSearchInputField, as row 15 does.
    auto* field = static_cast<CNavSearchInputField*>(control);
    // The alignment values are handed back unchanged; the call matters for the layout it repeats.
    // A field without a label is left as it was read.
    if (const CGUIText* label = field->GetContent())
        field->SetAlignment(label->GetVerticalAlignment(), label->GetHorizontalAlignment());
}

// By class id; ids 13, 23, 48 and 55 name no class.
CMyControlClass s_controls[] = {
    {"CNavRollMenu", &Make<CNavRollMenu>},                                                 // 0
    {"CNavGenericButton", &Make<CNavGenericButton>},                                       // 1
    {"CNavFadeRectangle", &Make<CNavFadeRectangle>},                                       // 2
    {"CNavEnlargeMenu", &Make<CNavEnlargeMenu>},                                           // 3
    {"CNavComplexList", &Make<CNavComplexList>},                                           // 4
    {"CNavTextInfo", &Make<CNavTextInfo>},                                                 // 5
    {"CNavIconInfo", &Make<CNavIconInfo>},                                                 // 6
    {"CNavInfo", &Make<CNavInfo>, true},                                                   // 7
    {"CNavIntersection", &Make<CNavIntersection>},                                         // 8
    {"CNavTextFieldAndImageButton", &Make<CNavTextFieldAndImageButton>},                   // 9
    {"CNavTextField3", &Make<CNavTextField3>},                                             // 10
    {"CNavKeyboard", &Make<CNavKeyboard>},                                                 // 11
    {"CNavPageView", &Make<CNavPageView>},                                                 // 12
    {},                                                                                    // 13 invalid
    {"CNavDbTextField", &Make<CNavDbTextField>},                                           // 14
    {"CNavSearchInputField", &Make<CNavSearchInputField>, false, &LayOutSearchInputField}, // 15
    {"CNavScrollBar", &Make<CNavScrollBar>},                                               // 16
    {"CNavExtended2LineTextField", &Make<CNavExtended2LineTextField>},                     // 17
    {"CNavMap", &Make<CNavMap>},                                                           // 18
    {"CNavSchematic", &Make<CNavSchematic>},                                               // 19
    {"CNavGenericButtonExt", &Make<CNavGenericButtonExt>},                                 // 20
    {"CNavScrollableList", &Make<CNavScrollableList>},                                     // 21
    {"CNavHorizontalCyclicControl", &Make<CNavHorizontalCyclicControl>},                   // 22
    {},                                                                                    // 23 invalid
    {"CNavVolume", &Make<CNavVolume>},                                                     // 24
    {"CNavImage", &Make<CNavImage>},                                                       // 25
    {"CNavSignPostControl", &Make<CNavSignPostControl>},                                   // 26
    {"CNavRepositionCompositeObject", &Make<CNavRepositionCompositeObject>},               // 27
    {"CNavToolToggle", &Make<CNavToolToggle>},                                             // 28
    {"CNavGenericButtonToggle", &Make<CNavGenericButtonToggle>},                           // 29
    {"CNavExtended3LineTextField", &Make<CNavExtended3LineTextField>},                     // 30
    {"CNavSettingsControl", &Make<CNavSettingsControl>},                                   // 31
    {"CNavAnimatedPopup", &Make<CNavAnimatedPopup>},                                       // 32
    {"CNavSelectionControl", &Make<CNavSelectionControl>},                                 // 33
    {"CNavPictureAnimator", &Make<CNavPictureAnimator>},                                   // 34
    {"CNavAbstractRouteControl", &Make<CNavAbstractRouteControl>},                         // 35
    {"CNavCountdown", &Make<CNavCountdown>},                                               // 36
    {"CNavKeyInputField", &Make<CNavKeyInputField>},                                       // 37
    {"CNavTextField", &Make<CNavTextField>},                                               // 38
    {"CNavTMCEntryControl", &Make<CNavTMCEntryControl>},                                   // 39
    {"CNavTargetInputDialog", &Make<CNavTargetInputDialog>},                               // 40
    {"CNav2LineTextFieldStore", &Make<CNav2LineTextFieldStore>},                           // 41
    {"CNavLoadRouteDialog", &Make<CNavLoadRouteDialog>},                                   // 42
    {"CNavRecentDestinationsDialog", &Make<CNavRecentDestinationsDialog>},                 // 43
    {"CNavAddressbookDialog", &Make<CNavAddressbookDialog>},                               // 44
    {"CNavImage2", &Make<CNavImage2>},                                                     // 45
    {"CNavImageButton", &Make<CNavImageButton>},                                           // 46
    {"CNavRouteListEntry", &Make<CNavRouteListEntry>},                                     // 47
    {},                                                                                    // 48 invalid
    {"CNavTextFieldAutoFontSize", &Make<CNavTextFieldAutoFontSize>},                       // 49
    {"CNavImageAnimator", &Make<CNavImageAnimator>},                                       // 50
    {"CNavKeyboardRollMenu", &Make<CNavKeyboardRollMenu>},                                 // 51
    {"CNavInACityDialog", &Make<CNavInACityDialog>},                                       // 52
    {"CNavInACountryDialog", &Make<CNavInACountryDialog>},                                 // 53
    {"CNavNearbyDialog", &Make<CNavNearbyDialog>},                                         // 54
    {},                                                                                    // 55 invalid
    {"CNavPinInputField", &Make<CNavPinInputField>},                                       // 56
};

} // namespace

// Ids index the table directly, so a row's position is its id: inserting or removing a row in the
// middle would renumber the classes after it. An unused id needs its empty row for the same
// reason.
CMyControlClass* CMyFactory::FindControlClass(int32_t classId)
{
    // The table has 57 rows, so 56 is the last id accepted here; 57 and -1 both give null. The
    // signed comparison needs the cast, as std::size is unsigned.
    if (classId < 0 || classId >= static_cast<int32_t>(std::size(s_controls)))
        return nullptr;
    CMyControlClass& entry = s_controls[classId];
    // Id 13 passes the range check but its row has no name, so it is answered like an id outside
    // the table.
    return entry.name ? &entry : nullptr;
}

// Either returns a control that has read its record completely or throws; it does not return null.
// The caller owns the result.
CGUIObject* CMyFactory::LoadControl(int32_t classId)
{
    const CMyControlClass* entry = FindControlClass(classId);
    if (!entry)
        throw Report("CMyFactory::LoadControl: Invalid control ID " + CTextString(classId) + ".\n");
    // A row may carry a name without a constructor. That case gets its own message with the class
    // name, unlike an id that has no name at all.
    CGUIObject* control = entry->make ? entry->make() : nullptr;
    if (!control)
        throw Report("CMyFactory::LoadControl: Control ID " + CTextString(classId) + " cannot be built, class " +
                     entry->name + " is not available.\n");
    try {
        // The control is not yet known to anyone else here, so a failed read has to delete it
        // before the exception goes on; otherwise it would leak.
        static_cast<CGUIEventReceiver*>(control)->ReadFromStream();
    } catch (...) {
        delete control;
        throw;
    }
    return control;
}

// The base call has already thrown for an invalid id or a failed read, so the control and its
// table row both exist from here on and are used without a check.
CGUIObject* CMyScaledFactory::LoadControl(int32_t classId)
{
    CGUIObject* control = CMyFactory::LoadControl(classId);
    const CMyControlClass* entry = FindControlClass(classId);
    // With a vertical factor of 1.5 (0x18000), a height of 40 pixels (0x280000) becomes 60
    // (0x3C0000). Row 7 is the one that keeps the height it read; its x, y and width are scaled
    // all the same. For an opened list this value is replaced below, and a negative list height
    // becomes 0.
    int32_t height = entry->keepsHeightWhenScaled ? control->GetHeight() : ScaleFixed(control->GetHeight(), m_scaleY);
    // An opened list took its list height, scaled already, as its height while it read its
    // stream: scaled again it reached past its popup, and its last row lay over the buttons.
    if (auto* list = dynamic_cast<CNavScrollableList*>(control); list && list->IsOpened())
        height = std::max(0, list->GetListHeight());
    // The base's form only stores the geometry; no control lays itself out for it.
    control->CGUIObject::Reposition(ScaleFixed(control->GetX(), m_scaleX), ScaleFixed(control->GetY(), m_scaleY),
                                    ScaleFixed(control->GetWidth(), m_scaleX), height, nullptr);
    // Runs after the repositioning because the function works from the final size. The plain
    // factory does not call it, since there the size does not change after the read.
    if (entry->afterScaling) {
        try {
            entry->afterScaling(control);
        } catch (...) {
            delete control;
            throw;
        }
    }
    return control;
}

// Takes ownership in every case with a non-null factory, also when it returns false, so the caller
// must not use or delete the pointer after a refusal.
bool InstallUserFactory(CGUIFactory* factory)
{
    if (!factory)
        return false;
    if (CGUIFactory::GetUserFactory()) {
        // Offering the factory that is already installed is refused too, but it is not deleted:
        // the installed pointer would otherwise be left dangling.
        if (factory != CGUIFactory::GetUserFactory())
            delete factory;
        return false;
    }
    CGUIFactory::SetUserFactory(factory);
    return true;
}

// If only one factor differs from 1.0 the scaled pair is used for both axes, and the other axis is
// multiplied by 1.0. Framework and user factory are chosen together so that their objects share
// one scale.
bool InstallFactories(int32_t scaleX, int32_t scaleY)
{
    // At the design resolution no product is computed at all.
    if (scaleX == kOneScale && scaleY == kOneScale) {
        const bool framework = CGUIFactory::CreateInstance();
        const bool user = InstallUserFactory(new CMyFactory());
        // Both results are stored before they are combined. Written as one expression with the
        // calls inside, a refused framework factory would keep the user factory from being
        // installed.
        return framework && user;
    }
    const bool framework = CGUIFactory::CreateInstance(new CGUIScaledFactory(scaleX, scaleY));
    const bool user = InstallUserFactory(new CMyScaledFactory(scaleX, scaleY));
    return framework && user;
}

// CMyGUI::RemoveAllObjects calls this once the children and the queued commands are gone, also
// after a start that failed before the factories were installed.
void DeleteFactories()
{
    CGUIFactory::DeleteUserFactory();
    CGUIFactory::DeleteInstance();
}
