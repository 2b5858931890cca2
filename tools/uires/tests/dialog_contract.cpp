/*
 * Loads the compiled dialogs into live objects and reports where they break what the program's
 * code expects of them, collecting every breach it finds instead of stopping at the first.
 * ParseRows turns the contract table into rows, and CheckPack hands them with the symbol tables to
 * a Checker. That one tests each tree by itself, then the trees that load together, then the rows,
 * and at last deletes the trees object by object to see which images they held. It works on the
 * shared factory, language handler and resource manager, which the caller has to set up
 * beforehand. SetPictureSizes gives the recording graphics wrapper the sizes the pictures have in
 * a block.
 */
#include "tools/uires/tests/dialog_contract.h"

#include <functional>
#include <set>
#include <memory>
#include <sstream>
#include <typeinfo>

#include "app/commands/destination_command_builders.h"
#include "app/commands/dialog_stream_builders.h"
#include "app/commands/info_popup_commands.h"
#include "app/commands/load_popup_cmd.h"
#include "app/commands/map_command_builders.h"
#include "app/commands/map_options_commands.h"
#include "app/commands/menu_scroll_builders.h"
#include "app/commands/popup_command_builders.h"
#include "app/commands/program_commands.h"
#include "app/commands/requester.h"
#include "app/commands/route_list_command_builders.h"
#include "app/commands/route_manager_cmd.h"
#include "app/commands/route_plan_handlers.h"
#include "app/commands/save_target_popup_command.h"
#include "app/commands/settings_command_builders.h"
#include "app/commands/state_filler_builders.h"
#include "app/commands/switch_dialog_builders.h"
#include "app/commands/tmc_popup_commands.h"
#include "app/commands/voice_popup_command.h"
#include "app/config_reader.h"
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
#include "app/controls/keyboard.h"
#include "app/controls/keyboard_roll_menu.h"
#include "app/controls/page_view.h"
#include "app/controls/pin_input_field.h"
#include "app/controls/reposition_composite_object.h"
#include "app/controls/roll_menu.h"
#include "app/controls/route_list_entry.h"
#include "app/controls/scroll_bar.h"
#include "app/controls/scrollable_list.h"
#include "app/controls/selection_control.h"
#include "app/controls/settings_control.h"
#include "app/controls/sign_post_control.h"
#include "app/controls/text_field.h"
#include "app/controls/tmc_entry_control.h"
#include "app/controls/two_line_text_field_store.h"
#include "app/controls/volume.h"
#include "app/dialogs/search_dialogs.h"
#include "app/fillers/search_dialog_filler_cmd.h"
#include "app/mapscreen/intersection.h"
#include "app/mapscreen/map.h"
#include "app/mapscreen/schematic.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "tools/uiart/ui_art.h"

namespace contract {
namespace {

constexpr int32_t kFadeRectangleId = 2;
constexpr int32_t kDemoPlayerId = 588;
// The first id a dialog may not use: 879 can still be a registered picture, 880 is refused.
constexpr int32_t kFirstDynamicImage = 880;
// In bytes, not characters, and inclusive: a string of 1023 bytes passes.
constexpr size_t kLongestString = 1023;

// A template function, so that each class gives a plain function of the same signature for the
// table below. An object of a derived class passes for its base, and a null pointer is no class at
// all.
template <class T> bool Is(CGUIObject* o)
{
    return dynamic_cast<T*>(o) != nullptr;
}

// The classes a row may name, as the code casts its objects.
const std::map<std::string, std::function<bool(CGUIObject*)>>& Classes()
{
    // Built at the first call and kept. A class that a contract row names needs an entry here,
    // otherwise CheckRows reports the row instead of passing over it.
    static const std::map<std::string, std::function<bool(CGUIObject*)>> classes = {
        {"CGUIObject", Is<CGUIObject>},
        {"CGUICompositeObject", Is<CGUICompositeObject>},
        {"CGUIButton", Is<CGUIButton>},
        {"CGUIImage", Is<CGUIImage>},
        {"CGUITextField", Is<CGUITextField>},
        {"CNav2LineTextFieldStore", Is<CNav2LineTextFieldStore>},
        {"CNavAbstractRouteControl", Is<CNavAbstractRouteControl>},
        {"CNavAnimatedPopup", Is<CNavAnimatedPopup>},
        {"CNavAddressbookDialog", Is<CNavAddressbookDialog>},
        {"CNavComplexList", Is<CNavComplexList>},
        {"CNavCountdown", Is<CNavCountdown>},
        {"CNavEnlargeMenu", Is<CNavEnlargeMenu>},
        {"CNavExtended2LineTextField", Is<CNavExtended2LineTextField>},
        {"CNavFadeRectangle", Is<CNavFadeRectangle>},
        {"CNavGenericButton", Is<CNavGenericButton>},
        {"CNavGenericButtonExt", Is<CNavGenericButtonExt>},
        {"CNavGenericButtonToggle", Is<CNavGenericButtonToggle>},
        {"CNavHorizontalCyclicControl", Is<CNavHorizontalCyclicControl>},
        {"CNavImageAnimator", Is<CNavImageAnimator>},
        {"CNavInACityDialog", Is<CNavInACityDialog>},
        {"CNavInACountryDialog", Is<CNavInACountryDialog>},
        {"CNavImageButton", Is<CNavImageButton>},
        {"CNavInfo", Is<CNavInfo>},
        {"CNavIntersection", Is<CNavIntersection>},
        {"CNavKeyboard", Is<CNavKeyboard>},
        {"CNavKeyboardRollMenu", Is<CNavKeyboardRollMenu>},
        {"CNavLoadRouteDialog", Is<CNavLoadRouteDialog>},
        {"CNavMap", Is<CNavMap>},
        {"CNavNearbyDialog", Is<CNavNearbyDialog>},
        {"CNavPageView", Is<CNavPageView>},
        {"CNavPinInputField", Is<CNavPinInputField>},
        {"CNavRecentDestinationsDialog", Is<CNavRecentDestinationsDialog>},
        {"CNavRepositionCompositeObject", Is<CNavRepositionCompositeObject>},
        {"CNavRollMenu", Is<CNavRollMenu>},
        {"CNavRouteListEntry", Is<CNavRouteListEntry>},
        {"CNavScrollableList", Is<CNavScrollableList>},
        {"CNavSchematic", Is<CNavSchematic>},
        {"CNavSelectionControl", Is<CNavSelectionControl>},
        {"CNavSettingsControl", Is<CNavSettingsControl>},
        {"CNavSignPostControl", Is<CNavSignPostControl>},
        {"CNavTMCEntryControl", Is<CNavTMCEntryControl>},
        {"CNavTargetInputDialog", Is<CNavTargetInputDialog>},
        {"CNavTextField", Is<CNavTextField>},
        {"CNavTextFieldAutoFontSize", Is<CNavTextFieldAutoFontSize>},
        {"CNavTextInfo", Is<CNavTextInfo>},
        {"CNavVolume", Is<CNavVolume>},
    };
    return classes;
}

// Cuts at every comma; there is no quoting, so a field can't contain one.
std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ','))
        fields.push_back(field);
    // getline gives no field after a comma that ends the line. "a,b," yields "a" and "b" in the
    // loop, and the empty third field is added here, so the count of fields stays right when the
    // last one is blank.
    if (!line.empty() && line.back() == ',')
        fields.emplace_back();
    return fields;
}

// Visits the object itself first and then its children, to any depth. Children are fetched by
// index while the walk runs, so visit must not add or remove any; CheckImages, which deletes,
// collects its objects beforehand.
void Walk(CGUIObject* object, const std::function<void(CGUIObject*)>& visit)
{
    visit(object);
    if (auto* composite = dynamic_cast<CGUICompositeObject*>(object))
        for (uint32_t i = 0; i < composite->GetNumberOfObjects(); ++i)
            Walk(composite->GetObjectByIndex(i), visit);
}

// The objects that can be deleted one by one, parents first: a search list's children are
// its own, built in code and used by its destructor, so they go with it.
void WalkDeletable(CGUIObject* object, std::vector<CGUIObject*>& order)
{
    // The object goes in before its children, so reading the list backwards meets every child
    // before its parent.
    order.push_back(object);
    if (dynamic_cast<CNavComplexList*>(object))
        return;
    if (auto* composite = dynamic_cast<CGUICompositeObject*>(object))
        for (uint32_t i = 0; i < composite->GetNumberOfObjects(); ++i)
            WalkDeletable(composite->GetObjectByIndex(i), order);
}

// A dialog of the table together with its live tree. The row is only pointed to and belongs to the
// tables, which must outlive this; the tree is owned. file is the path inside the pack, as
// violations name it.
struct Loaded {
    const uires::Dialog* dialog = nullptr;
    std::string file;
    std::unique_ptr<CGUIObject> root;
};

// Good for one run: the trees are used up by the last check. CheckOne fills m_popups while the
// dialogs load, and the later checks read it together with m_loaded.
class Checker {
public:
    // Keeps references only, so tables and rows must live as long as the checker.
    Checker(const uires::Tables& tables, const std::vector<Row>& rows) : m_tables(tables), m_rows(rows) {}

    // The order matters. The popup numbers are complete only after every dialog has gone through
    // CheckOne, so CheckTogether follows the loop, and CheckImages comes last because it deletes
    // the trees the others read.
    std::vector<Violation> Run()
    {
        for (const uires::Dialog& d : m_tables.dialogs) {
            const std::string folder = d.folder == "start" ? uires::kStartDialogFolder : uires::kDialogFolder;
            Loaded loaded{&d, folder + d.file, Load(folder + d.file)};
            // A dialog without a tree takes no part in the later checks. If a contract row names
            // it, CheckRows reports it there.
            if (!loaded.root)
                continue;
            CheckOne(loaded);
            // Moved after its own checks, since the local is left without a tree. The objects
            // themselves stay where they are in memory.
            m_loaded.push_back(std::move(loaded));
        }
        CheckTableRoots();
        CheckTogether();
        CheckRows();
        CheckImages();
        return m_violations;
    }

private:
    // Notes the breach and lets the check go on. Object 0 stands for the file as a whole.
    void Fail(const std::string& file, int32_t object, const std::string& rule)
    {
        m_violations.push_back({file, object, rule});
    }

    // The dialog, or none when the pack does not hold it yet; a dialog that does not load is a
    // violation.
    std::unique_ptr<CGUIObject> Load(const std::string& file)
    {
        try {
            return std::unique_ptr<CGUIObject>(
                CGUIFactory::GetInstance()->LoadDialogFromFile(CTextString(file.c_str())));
        } catch (const CGUIException& e) {
            const std::string message = e.GetMessage().GetData();
            // A missing file is told from a damaged one by the text of the exception alone. If the
            // library's wording changed, every dialog not yet in the pack would be reported as one
            // that does not load.
            if (message.find("Could not open file") == std::string::npos)
                Fail(file, 0, "does not load: " + message);
        }
        return nullptr;
    }

    // The pointer leads into m_loaded and would dangle once the vector grows, so it is asked for
    // only after the loading loop has ended.
    Loaded* Find(int32_t number)
    {
        for (Loaded& l : m_loaded)
            if (l.dialog->number == number)
                return &l;
        return nullptr;
    }

    void CheckOne(const Loaded& l)
    {
        CGUIObject* root = l.root.get();
        // The table's root is the id by which the dialog is known outside its file, so the two
        // must agree before checks by root mean anything.
        if (root->GetID() != l.dialog->root)
            Fail(l.file, root->GetID(), "the root's id is not the table's root " + std::to_string(l.dialog->root));
        if (kFullDialogs.count(l.dialog->number))
            CheckFullDialog(l);
        Walk(root, [&](CGUIObject* o) { CheckTexts(l, o); });
        Walk(root, [&](CGUIObject* o) { CheckStacking(l, o); });
        Walk(root, [&](CGUIObject* o) { CheckPopupArea(l, o); });
        Walk(root, [&](CGUIObject* o) { CheckTopBar(l, o); });
        // The popups the requesters open, and those the popup loads of the dialog name.
        if (kRequesterPopups.count(l.dialog->number))
            m_popups.insert(l.dialog->number);
        Walk(root, [&](CGUIObject* o) {
            auto* button = dynamic_cast<CGUIButton*>(o);
            // A button without a command, or with another one, gives null here and is passed over.
            // A popup named by several buttons is kept once, because m_popups is a set.
            if (auto* load = button ? dynamic_cast<CNavLoadPopupCmd*>(button->GetCommand()) : nullptr)
                m_popups.insert(load->GetDialogNumber());
        });
    }

    // A plain top-down or left-to-right stacking container is laid out only where code asks for
    // it: entries authored on top of each other leave the last one over the others, and a click
    // reaches only that one. The info rows and the edge-anchored stacks lay themselves out.
    void CheckStacking(const Loaded& l, CGUIObject* o)
    {
        auto* stack = dynamic_cast<CNavRepositionCompositeObject*>(o);
        // Compares the exact class: the cast alone would also accept derived classes, which this
        // rule is not meant for.
        if (!stack || typeid(*stack) != typeid(CNavRepositionCompositeObject))
            return;
        if (stack->GetStacking() != 0 && stack->GetStacking() != 2)
            return;
        std::set<std::pair<int32_t, int32_t>> places;
        for (uint32_t i = 0; i < stack->GetNumberOfObjects(); ++i) {
            CGUIObject* entry = stack->GetObjectByIndex(i);
            // An entry that is hidden or has no area can't cover another, so it may share its
            // place.
            if (entry->IsInvisible() || entry->GetWidth() <= 0 || entry->GetHeight() <= 0)
                continue;
            // Only the same top left corner counts. Two entries at (0,0) make the second one a
            // violation, while entries at (0,0) and (0,10) pass even if they overlap in part.
            if (!places.insert({entry->GetX(), entry->GetY()}).second)
                Fail(l.file, entry->GetID(), "an entry of a stacking container lies on top of another");
        }
    }

    // An animated popup takes its open size from its picture, and a click reaches only children
    // inside that rectangle. Children authored at a negative place are moved in by code. Checked
    // at the block the sources are authored for: the scaled factories stretch an opened list's
    // height once more.
    void CheckPopupArea(const Loaded& l, CGUIObject* o)
    {
        auto* popup = dynamic_cast<CNavAnimatedPopup*>(o);
        // The scales are 16.16 fixed point, so 0x10000 is a factor of 1. At any other factor
        // nothing is checked here.
        if (!popup || ScaleX != 0x10000 || ScaleY != 0x10000)
            return;
        for (uint32_t i = 0; i < popup->GetNumberOfObjects(); ++i) {
            CGUIObject* child = popup->GetObjectByIndex(i);
            if (child->GetWidth() <= 0 || child->GetHeight() <= 0 || child->GetX() < 0 || child->GetY() < 0)
                continue;
            // An edge that just meets the popup's edge is inside. With a final width of 200, a
            // child at 150 that is 50 wide ends at 200 and passes; at 51 it ends at 201 and fails.
            // The comparison is in 16.16 units, so a fraction of a pixel counts too, although the
            // message shows whole pixels.
            if (child->GetX() + child->GetWidth() > popup->GetFinalWidth() ||
                child->GetY() + child->GetHeight() > popup->GetFinalHeight())
                Fail(l.file, child->GetID(),
                     "a child of an animated popup reaches out of the popup's picture (" +
                         std::to_string(popup->GetFinalWidth() >> 16) + "x" +
                         std::to_string(popup->GetFinalHeight() >> 16) + ")");
        }
    }

    // In layout mode 2 the scroll bar is the list's top row and the first entry begins below it:
    // a bar as high as the list leaves no room for any entry.
    void CheckTopBar(const Loaded& l, CGUIObject* o)
    {
        auto* list = dynamic_cast<CNavScrollableList*>(o);
        if (!list || list->GetLayoutMode() != 2 || !list->GetScrollBar())
            return;
        // Equal heights already fail, since the space left below the bar is then 0.
        if (list->GetScrollBar()->GetHeight() >= list->GetListHeight())
            Fail(l.file, list->GetID(),
                 "a list in layout mode 2 has a scroll bar as high as the list, so no entry shows");
    }

    void CheckFullDialog(const Loaded& l)
    {
        auto* root = dynamic_cast<CGUICompositeObject*>(l.root.get());
        if (!root) {
            Fail(l.file, l.root->GetID(), "a full dialog is not a composite");
            return;
        }
        // Looks among the direct children only. A child with the right id but another class leaves
        // fade null, so it is reported like a missing one.
        CNavFadeRectangle* fade = nullptr;
        for (uint32_t i = 0; i < root->GetNumberOfObjects(); ++i)
            if (root->GetObjectByIndex(i)->GetID() == kFadeRectangleId)
                fade = dynamic_cast<CNavFadeRectangle*>(root->GetObjectByIndex(i));
        if (!fade) {
            Fail(l.file, root->GetID(), "a full dialog has no fade rectangle 2 (CNavFadeRectangle) as a direct child");
            return;
        }
        // The factories stretch the native screen to the block's.
        const int32_t width = (480 * ScaleX) >> 16, height = (272 * ScaleY) >> 16;
        // One pixel of difference is allowed, because the fixed-point products are cut off and not
        // rounded. The position must be exactly 0, which no factor changes.
        if (fade->GetX() != 0 || fade->GetY() != 0 || std::abs((fade->GetWidth() >> 16) - width) > 1 ||
            std::abs((fade->GetHeight() >> 16) - height) > 1)
            Fail(l.file, kFadeRectangleId, "the fade rectangle does not cover the screen");
        // It lies over the whole screen, so it has to begin hidden and without taking part in
        // input.
        if (!fade->IsInvisible() || !fade->IsPassive())
            Fail(l.file, kFadeRectangleId, "the fade rectangle is not invisible and passive");
    }

    // A text is either a number into the language file or a string held in the dialog, and each
    // kind has its own rule. An object without a text passes.
    void CheckText(const Loaded& l, CGUIObject* o, const CGUIText* text)
    {
        if (!text)
            return;
        // Refuses the text object as such, even one that is empty, and comes first because looking
        // up an id would need the language file.
        if (l.dialog->folder == "start") {
            Fail(l.file, o->GetID(), "a start dialog loads before the language file and holds no text");
            return;
        }
        const int32_t id = text->GetTextID();
        if (id > 0) {
            // The lookup goes through the language that is loaded, so the caller must have loaded
            // English for the message to be true.
            if (CGUILocalisationHandler::GetInstance()->GetText(id).GetByteLength() == 0)
                Fail(l.file, o->GetID(), "text id " + std::to_string(id) + " has no English text");
            return;
        }
        const std::string plain = text->GetText().GetData();
        if (plain.size() > kLongestString || plain.find_first_of("\r\n") != std::string::npos)
            Fail(l.file, o->GetID(), "a string holds CR or LF or is longer than 1023 bytes");
    }

    // The three casts are tried independently of each other, so an object that fits more than one
    // has each of its labels checked.
    void CheckTexts(const Loaded& l, CGUIObject* o)
    {
        if (auto* button = dynamic_cast<CGUIButton*>(o))
            CheckText(l, o, button->GetLabel());
        if (auto* field = dynamic_cast<CGUITextField*>(o))
            CheckText(l, o, field->GetLabel());
        if (auto* generic = dynamic_cast<CNavGenericButton*>(o))
            CheckText(l, o, generic->GetSecondLabel());
    }

    // Goes by the table and not by the loaded trees, so it also covers dialogs the pack does not
    // hold yet.
    void CheckTableRoots()
    {
        std::map<int32_t, std::vector<int32_t>> byRoot;
        for (const uires::Dialog& d : m_tables.dialogs)
            byRoot[d.root].push_back(d.number);
        // The exception holds for exactly this pair in this order, since vectors compare element
        // by element. A third dialog with root 48 would be reported, as would the same two rows
        // swapped in the table.
        for (const auto& [root, numbers] : byRoot) {
            // The two address inputs share their root.
            if (numbers.size() > 1 && !(root == 48 && numbers == std::vector<int32_t>{7, 8}))
                Fail("symbols/dialogs.csv", root,
                     "the root is shared by dialogs " + std::to_string(numbers[0]) + " and " +
                         std::to_string(numbers[1]));
        }
    }

    // The ids of a tree with the scope-limited ones (rows with scope "parent") left out.
    void Ids(const Loaded& l, std::map<int32_t, std::string>& seen)
    {
        // An id listed here is left out in the whole dialog, not only below the parent its row
        // names. CheckRows makes up for this by checking that it is unique below that parent.
        std::set<int32_t> local;
        for (const Row& r : m_rows)
            if (r.scope == "parent" && r.dialog == l.dialog->number)
                local.insert(r.object);
        Walk(l.root.get(), [&](CGUIObject* o) {
            const int32_t id = o->GetID();
            // 0 means that the object has no id, so any number of objects may carry it.
            if (id == 0 || local.count(id))
                return;
            // emplace keeps the entry that is already there, so the message names the file that
            // used the id first, not the latest one.
            auto [it, added] = seen.emplace(id, l.file);
            if (!added)
                Fail(l.file, id, "the id is used again in what loads with it (first in " + it->second + ")");
        });
    }

    // Each full dialog is loaded with the others: the busy animation 74, the status bar 66, the
    // keyboard 52 with its key sets, the popups and their parts, and the demo player 588.
    void CheckTogether()
    {
        // Everything that can be loaded beside a full dialog. Start dialogs are left out. The
        // pointers stay valid because m_loaded no longer grows.
        std::vector<const Loaded*> shared;
        for (const Loaded& l : m_loaded)
            if (!kFullDialogs.count(l.dialog->number) && l.dialog->folder != "start")
                shared.push_back(&l);
        for (const Loaded& full : m_loaded) {
            if (!kFullDialogs.count(full.dialog->number))
                continue;
            // A fresh map for each full dialog: two full dialogs may use the same id, but neither
            // may share one with a shared dialog or the demo player. A clash between two shared
            // dialogs shows up again with each full dialog.
            std::map<int32_t, std::string> seen = {{kDemoPlayerId, "the demo player"}};
            Ids(full, seen);
            for (const Loaded* l : shared)
                Ids(*l, seen);
        }
        // Without a full dialog, the shared ones still load together.
        if (std::none_of(m_loaded.begin(), m_loaded.end(),
                         [](const Loaded& l) { return kFullDialogs.count(l.dialog->number); })) {
            std::map<int32_t, std::string> seen = {{kDemoPlayerId, "the demo player"}};
            for (const Loaded* l : shared)
                Ids(*l, seen);
        }
        for (int32_t number : m_popups) {
            Loaded* l = Find(number);
            // A popup that was not loaded is passed over here.
            if (!l)
                continue;
            auto* popup = dynamic_cast<CNavAnimatedPopup*>(l->root.get());
            // The root itself must be the popup; one further down in the tree doesn't count.
            if (!popup)
                Fail(l->file, l->root->GetID(),
                     "a popup that the popup commands or requesters open is no CNavAnimatedPopup");
            else if (popup->GetFinalWidth() <= 0 || popup->GetFinalHeight() <= 0)
                Fail(l->file, l->root->GetID(), "the animated popup has no final size");
        }
    }

    // Resolves the three spellings of a row's parent: "root", "root/" with the position of a
    // direct child, or an object id searched from the root. "root/2" is the third child, since
    // positions count from 0. The "-" of a row about the root itself is handled by the caller and
    // must not come here.
    CGUIObject* Parent(Loaded& l, const std::string& parent)
    {
        CGUIObject* root = l.root.get();
        if (parent == "root")
            return root;
        if (parent.rfind("root/", 0) == 0) {
            auto* composite = dynamic_cast<CGUICompositeObject*>(root);
            return composite ? composite->GetObjectByIndex(static_cast<uint32_t>(std::stoi(parent.substr(5))))
                             : nullptr;
        }
        return root->GetObjectByID(std::stoi(parent));
    }

    void CheckRows()
    {
        // A row that fails is reported with its line in the contract, and the loop goes on, so one
        // run shows all of them.
        for (const Row& r : m_rows) {
            Loaded* l = Find(r.dialog);
            const std::string where = "contract.csv:" + std::to_string(r.line);
            if (!l) {
                Fail(uires::kDialogFolder + std::to_string(r.dialog), r.object,
                     where + ": the dialog is not in the pack");
                continue;
            }
            CGUIObject* object = nullptr;
            if (r.parent == "-") {
                object = l->root.get();
            } else {
                CGUIObject* parent = Parent(*l, r.parent);
                auto* composite = dynamic_cast<CGUICompositeObject*>(parent);
                // A row with an index finds its object by position and one without by id. An index
                // of 0 is a real position, which is why a missing one is kept as -1.
                if (r.index >= 0)
                    object = composite ? composite->GetObjectByIndex(static_cast<uint32_t>(r.index)) : nullptr;
                else
                    object = parent ? parent->GetObjectByID(r.object) : nullptr;
            }
            // A child found by index keeps the id its row names, unless the row names 0.
            if (!object || ((r.index < 0 || r.object != 0) && object->GetID() != r.object)) {
                // Index 1 with object 30 needs the second child to have id 30, index 1 with object
                // 0 takes whatever id that child has, and without an index the id has to match in
                // any case.
                Fail(l->file, r.object,
                     where + ": not found below " + r.parent +
                         (r.index >= 0 ? " as child " + std::to_string(r.index) : std::string()));
                continue;
            }
            // Only for rows looked up by id: a position is unambiguous, so a repeated id does no
            // harm there.
            if (r.scope == "parent" && r.index < 0) {
                // Unique below the parent the code looks it up in.
                int count = 0;
                // The walk begins at the parent, so a parent carrying the same id counts as a
                // second holder.
                Walk(Parent(*l, r.parent), [&](CGUIObject* o) { count += o->GetID() == r.object; });
                if (count != 1)
                    Fail(l->file, r.object, where + ": the id is not unique below " + r.parent);
            }
            const auto it = Classes().find(r.className);
            // Reported as a violation, so a misspelt class in the contract can't pass as checked.
            if (it == Classes().end())
                Fail(l->file, r.object,
                     where + ": the contract names class " + r.className + ", which the test does not know");
            else if (!it->second(object))
                Fail(l->file, object->GetID(), where + ": is no " + r.className);
        }
    }

    // Which images each object holds: what its deletion gives back, children first.
    void CheckImages()
    {
        CGUIResourceManager* resources = CGUIResourceManager::GetInstance();
        // A snapshot of the use counts of every image id. Place i in it belongs to the id
        // kFirstImageId + i.
        auto counts = [&] {
            std::vector<uint32_t> c;
            for (int32_t id = CGUIResourceManager::kFirstImageId; id <= CGUIResourceManager::kLastImageId; ++id)
                c.push_back(resources->GetImageUseCount(id));
            return c;
        };
        for (Loaded& l : m_loaded) {
            std::vector<CGUIObject*> order;
            WalkDeletable(l.root.get(), order);
            // Backwards through a list with parents first, so each object is deleted when its
            // deletable children are already gone. What the counts lose is then its own share and
            // not that of its children.
            for (auto it = order.rbegin(); it != order.rend(); ++it) {
                CGUIObject* o = *it;
                // Read now, because the object is gone when a violation needs it.
                const int32_t objectId = o->GetID();
                const std::vector<uint32_t> before = counts();
                // The root belongs to the unique_ptr. Deleting it directly would make the pointer
                // delete it a second time.
                if (o == l.root.get()) {
                    l.root.reset();
                } else {
                    // Taken out by the base: a box keeps its header against a removal by code.
                    if (auto* parent = dynamic_cast<CGUICompositeObject*>(o->GetParent()))
                        parent->CGUICompositeObject::RemoveObject(o);
                    // Only after it has left its parent, which would otherwise keep a pointer to a
                    // deleted object.
                    delete o;
                }
                const std::vector<uint32_t> after = counts();
                for (size_t i = 0; i < before.size(); ++i) {
                    // Counts are compared, not whether an image is loaded: one that another dialog
                    // holds too goes from 2 to 1 and is still seen.
                    if (before[i] == after[i])
                        continue;
                    const int32_t image = CGUIResourceManager::kFirstImageId + static_cast<int32_t>(i);
                    // The range comes first, so a dynamic id gives one violation and is not also
                    // looked up as a registered picture.
                    if (image >= kFirstDynamicImage)
                        Fail(l.file, objectId, "image id " + std::to_string(image) + " is not below 880");
                    else if (resources->GetImagePath(image).GetByteLength() == 0)
                        Fail(l.file, objectId, "image id " + std::to_string(image) + " is not registered");
                }
            }
        }
        // The trees are already gone; this drops the empty entries, so nothing can reach a root
        // that is null.
        m_loaded.clear();
    }

    const uires::Tables& m_tables;
    const std::vector<Row>& m_rows;
    // Owns the trees from loading until CheckImages deletes them.
    std::vector<Loaded> m_loaded;
    // Numbers of the dialogs that are opened as popups, whether or not the pack holds them.
    std::set<int32_t> m_popups;
    std::vector<Violation> m_violations;
};

} // namespace

// Adds to rows. At the first bad line it returns false with the line in why, and the rows read
// before it stay in the vector.
bool ParseRows(const std::string& text, std::vector<Row>& rows, std::string& why)
{
    std::stringstream in(text);
    std::string line;
    // Counts blank and comment lines as well, so the number is the one an editor shows.
    int number = 0;
    bool header = true;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        // The first line that is neither blank nor a comment is taken as the header and skipped
        // unread, so a table without one would lose its first row.
        if (header) {
            header = false;
            continue;
        }
        const std::vector<std::string> f = Split(line);
        if (f.size() != 8) {
            why = "line " + std::to_string(number) + ": 8 fields expected";
            return false;
        }
        try {
            Row r;
            r.line = number;
            r.dialog = std::stoi(f[0]);
            r.object = std::stoi(f[1]);
            r.className = f[2];
            r.parent = f[3];
            // An empty field becomes -1, which CheckRows takes as "look it up by id".
            r.index = f[4].empty() ? -1 : std::stoi(f[4]);
            r.scope = f[5];
            r.absence = f[6];
            // The eighth field, which says who looks the object up, must be filled but is not kept
            // in the row.
            if ((r.scope != "dialog" && r.scope != "parent") ||
                (r.absence != "throws" && r.absence != "filler" && r.absence != "nothing") || f[7].empty()) {
                why = "line " + std::to_string(number) + ": unknown scope or absence, or nothing that looks it up";
                return false;
            }
            rows.push_back(r);
        } catch (const std::exception&) {
            // stoi throws both for text that is no number and for one too large for an int, so
            // either ends here with the line.
            why = "line " + std::to_string(number) + ": a number is not a number";
            return false;
        }
    }
    return true;
}

std::vector<Violation> CheckPack(const uires::Tables& tables, const std::vector<Row>& rows)
{
    // The checker lives only for this call, and the violations come back by value, so nothing
    // refers to it or to the trees afterwards.
    return Checker(tables, rows).Run();
}

void InstallCommandBuilders()
{
    InstallDialogStreamBuilders();
}

void SetPictureSizes(RecordingGfxWrap& gfx, const uires::Tables& tables, const uires::Block& block)
{
    std::string recipeText;
    // ReadSources hands over the dialog sources along with the recipes; only the recipes are
    // needed here.
    uiart::Sources unused;
    std::vector<uiart::Recipe> recipes;
    uires::Error error;
    // Both steps come before the first size is set, so a refusal leaves the wrapper with none of
    // the sizes, not with some. It is not reported to the caller.
    if (!uiart::ReadSources(NAV_UI_DATA_DIR, recipeText, unused, error) ||
        !uiart::ParseRecipes(recipeText, tables, recipes, error))
        return;
    for (const uiart::Recipe& r : recipes) {
        uint32_t w = 0, h = 0;
        // The sizes are worked out from the recipes with the generator's own function, so no
        // picture has to be drawn or decoded for them to fit the block.
        uiart::SizeInBlock(r, block, w, h);
        gfx.SetImageSize(r.id, static_cast<int32_t>(w), static_cast<int32_t>(h));
    }
}

} // namespace contract
