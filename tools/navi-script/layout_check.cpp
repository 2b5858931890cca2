#include "tools/navi-script/layout_check.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/controls/animated_popup.h"
#include "app/controls/db_text_field.h"
#include "app/controls/search_input_field.h"
#include "app/controls/enlarge_menu.h"
#include "app/controls/fade_rectangle.h"
#include "app/controls/generic_button.h"
#include "app/controls/info.h"
#include "app/controls/key_input_field.h"
#include "app/controls/keyboard.h"
#include "app/controls/keyboard_roll_menu.h"
#include "app/controls/roll_menu.h"
#include "app/controls/scroll_bar.h"
#include "app/controls/scrollable_list.h"
#include "app/controls/selection_control.h"
#include "app/controls/settings_control.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_image.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"

namespace naviscript {
namespace {

int32_t Whole(int32_t fixed)
{
    return fixed >> 16;
}

struct Box {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0; // whole pixels, x2 and y2 outside
    bool Contains(const Box& o, int32_t slack) const
    {
        return o.x1 >= x1 - slack && o.y1 >= y1 - slack && o.x2 <= x2 + slack && o.y2 <= y2 + slack;
    }
    // Overlap of more than a pixel's rounding each way.
    bool Crosses(const Box& o) const
    {
        return std::min(x2, o.x2) - std::max(x1, o.x1) > 1 && std::min(y2, o.y2) - std::max(y1, o.y1) > 1;
    }
    std::string Text() const
    {
        return std::to_string(x2 - x1) + "x" + std::to_string(y2 - y1) + " at " + std::to_string(x1) + "," +
               std::to_string(y1);
    }
};

std::string Size(int32_t width, int32_t height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

// The object's place relative to the root's parent, from the positions (the screen for the
// interface's root).
Box Place(CGUIObject* o, CGUIObject* root)
{
    int32_t x = 0, y = 0;
    for (CGUIObject* at = o; at; at = at->GetParent()) {
        x += at->GetX();
        y += at->GetY();
        if (at == root)
            break;
    }
    return {Whole(x), Whole(y), Whole(x + o->GetWidth()), Whole(y + o->GetHeight())};
}

// What of the object is drawn: composites clip their children to their own rectangle.
Box Visible(CGUIObject* o, CGUIObject* root)
{
    Box box = Place(o, root);
    for (CGUIObject* at = o->GetParent(); at; at = at->GetParent()) {
        Box clip = Place(at, root);
        // A popup clips to the rectangle it opens to, closed as loaded or open as shown.
        if (auto* popup = dynamic_cast<CNavAnimatedPopup*>(at)) {
            clip.x2 = clip.x1 + Whole(popup->GetFinalWidth());
            clip.y2 = clip.y1 + Whole(popup->GetFinalHeight());
        }
        box = {std::max(box.x1, clip.x1), std::max(box.y1, clip.y1), std::min(box.x2, clip.x2),
               std::min(box.y2, clip.y2)};
        if (at == root)
            break;
    }
    return box;
}

// Shown: neither the object nor a container up to the root hidden or of no size (a closed
// list clips its entries away). The root's own flag is the caller's business.
bool Shown(CGUIObject* o, CGUIObject* root)
{
    for (CGUIObject* at = o; at && at != root; at = at->GetParent())
        if (at->IsInvisible() || at->GetWidth() <= 0 || at->GetHeight() <= 0)
            return false;
    return o->GetWidth() > 0 && o->GetHeight() > 0;
}

std::vector<CGUIText*> TextsOf(CGUIObject* o)
{
    std::vector<CGUIText*> texts;
    if (auto* button = dynamic_cast<CGUIButton*>(o))
        texts.push_back(button->GetLabel());
    if (auto* field = dynamic_cast<CGUITextField*>(o))
        texts.push_back(field->GetLabel());
    if (auto* generic = dynamic_cast<CNavGenericButton*>(o))
        texts.push_back(generic->GetSecondLabel());
    // A value and its unit, such as a trip box's distance.
    if (auto* info = dynamic_cast<CNavTextInfo*>(o)) {
        texts.push_back(info->GetFirstText());
        texts.push_back(info->GetSecondText());
    }
    texts.erase(std::remove(texts.begin(), texts.end(), nullptr), texts.end());
    return texts;
}

bool HasText(CGUIObject* o)
{
    for (CGUIText* t : TextsOf(o))
        if (t->GetText().GetByteLength() > 0)
            return true;
    return false;
}

// What a person reads or touches: a text, a button that takes clicks, a picture.
bool IsContent(CGUIObject* o)
{
    if (dynamic_cast<CNavFadeRectangle*>(o) || dynamic_cast<CNavAnimatedPopup*>(o))
        return false;
    if (auto* image = dynamic_cast<CGUIImage*>(o))
        return image->GetImage() != 0;
    return HasText(o) || (dynamic_cast<CGUIButton*>(o) && !o->IsPassive());
}

// A popup, a menu or the keyboard lies over what is below it: only objects of the same layer
// must keep apart.
CGUIObject* LayerOf(CGUIObject* o, CGUIObject* root)
{
    for (CGUIObject* at = o->GetParent(); at && at != root; at = at->GetParent()) {
        if (dynamic_cast<CNavAnimatedPopup*>(at) || dynamic_cast<CNavRollMenu*>(at) ||
            dynamic_cast<CNavEnlargeMenu*>(at) || dynamic_cast<CNavKeyboard*>(at) ||
            dynamic_cast<CNavKeyboardRollMenu*>(at))
            return at;
    }
    return root;
}

// Whether a is drawn after b: the two objects' containers below their common parent, in
// the parent's order.
bool DrawnOver(CGUIObject* a, CGUIObject* b)
{
    CGUIObject* holder = b;
    while (holder->GetParent() && !a->IsDescendantOf(holder->GetParent()))
        holder = holder->GetParent();
    auto* parent = dynamic_cast<CGUICompositeObject*>(holder->GetParent());
    CGUIObject* over = a;
    while (over->GetParent() && over->GetParent() != parent)
        over = over->GetParent();
    return parent && parent->GetDrawIndexOfObject(over) > parent->GetDrawIndexOfObject(holder);
}

void Walk(CGUIObject* object, const std::function<void(CGUIObject*)>& visit)
{
    visit(object);
    if (auto* composite = dynamic_cast<CGUICompositeObject*>(object))
        for (uint32_t i = 0; i < composite->GetNumberOfObjects(); ++i)
            Walk(composite->GetObjectByIndex(i), visit);
}

class Checker {
public:
    Checker(CGUIObject& root, const LayoutRules& rules) : m_root(&root), m_rules(rules) {}

    std::vector<LayoutFault> Run()
    {
        std::vector<CGUIObject*> content;
        Walk(m_root, [&](CGUIObject* o) {
            // A closed list's arrows show as soon as it opens.
            Arrows(o);
            if (!Shown(o, m_root))
                return;
            Texts(o);
            OwnTexts(o);
            InfoBox(o);
            Frame(o);
            Screen(o);
            Background(o);
            LinesInBox(o);
            StaleDimming(o);
            if (IsContent(o))
                content.push_back(o);
        });
        Overlaps(content);
        KeysUnderPopups(content);
        SeeThrough(content);
        return m_faults;
    }

private:
    void Fail(CGUIObject* o, const std::string& rule) { m_faults.push_back({o->GetID(), rule}); }

    void Texts(CGUIObject* o)
    {
        const int32_t objectWidth = Whole(o->GetWidth()), objectHeight = Whole(o->GetHeight());
        for (CGUIText* text : TextsOf(o)) {
            const std::string shown = text->GetText().GetData();
            if (shown.empty())
                continue;
            int32_t w = 0, h = 0;
            text->GetTextExtent(w, h);
            const std::string quoted = "'" + shown + "' ";
            // A label a filler made on a button authored without one has no font and the
            // default colours: white on the button's picture.
            if (text->GetFont() == 0) {
                Fail(o, quoted + "has no font of its own");
                continue;
            }
            const int32_t areaWidth = Whole(text->GetWidth()), areaHeight = Whole(text->GetHeight());
            // The text as laid out (at most its area) must lie inside its object.
            const int32_t left = Whole(text->GetOffsetX()), top = Whole(text->GetOffsetY());
            const int32_t width = std::min(Whole(w), areaWidth > 0 ? areaWidth : Whole(w));
            if (left + width > objectWidth + 1 || top + Whole(h) > objectHeight + 1)
                Fail(o, quoted + "of " + Size(width, Whole(h)) + " at " + std::to_string(left) + "," +
                            std::to_string(top) + " reaches past its object of " + Size(objectWidth, objectHeight));
            const int32_t room = std::min(areaHeight > 0 ? areaHeight : objectHeight, objectHeight);
            if (text->IsSingleLine() && Whole(h) > room + 1)
                Fail(o, quoted + "needs " + std::to_string(Whole(h)) + " pixels of height, it has " +
                            std::to_string(room));
            // A button's wrapped label set from the top edge sticks to it, the space below empty.
            if (auto* button = dynamic_cast<CGUIButton*>(o);
                button && button->GetLabel() == text && !text->IsSingleLine() && text->GetVerticalAlignment() == 0) {
                int32_t linesWidth = 0, linesHeight = 0;
                text->GetLinesExtent(linesWidth, linesHeight);
                if (Whole(linesHeight) * 2 < room)
                    Fail(o, quoted + "sticks to the top edge: its " + std::to_string(Whole(linesHeight)) +
                                " pixels of lines lie at the top of " + std::to_string(room));
            }
            // A text that does not fit its area is cut with "...".
            if (text->IsTruncated())
                Fail(o, quoted + "is cut: it needs " + Size(Whole(w), Whole(h)) + ", its text area has " +
                            Size(areaWidth, areaHeight));
        }
    }

    // The room a single-line text takes in its object as drawn: from its offset, its extent
    // cut to its area, moved by its alignment inside the area.
    static Box Ink(CGUIText& text)
    {
        int32_t w = 0, h = 0;
        text.GetTextExtent(w, h);
        const auto place = [](int32_t offset, int32_t extent, int32_t area, int32_t alignment, int32_t& at) {
            const int32_t size = area > 0 ? std::min(extent, area) : extent;
            at = offset;
            if (area > size && alignment == 1)
                at += (area - size) / 2;
            else if (area > size && alignment > 1)
                at += area - size;
            return size;
        };
        int32_t left = 0, top = 0;
        const int32_t width =
            place(Whole(text.GetOffsetX()), Whole(w), Whole(text.GetWidth()), text.GetHorizontalAlignment(), left);
        const int32_t height =
            place(Whole(text.GetOffsetY()), Whole(h), Whole(text.GetHeight()), text.GetVerticalAlignment(), top);
        return {left, top, left + width, top + height};
    }

    // What a control draws itself beside its label: a settings control's values or bar, a
    // choice's icon, a page list's title and page counter. Each lies inside its object, whole, and off the label and
    // the buttons it shares its row with.
    void OwnTexts(CGUIObject* o)
    {
        std::vector<std::pair<std::string, Box>> drawn; // what, where in the object
        std::vector<std::pair<std::string, Box>> beside;
        const auto addText = [&](CGUIText* text, std::vector<std::pair<std::string, Box>>& into) {
            if (!text || text->GetText().GetByteLength() == 0)
                return;
            const std::string shown = text->GetText().GetData();
            if (shown.find_first_not_of(' ') == std::string::npos)
                return;
            int32_t w = 0, h = 0;
            text->GetTextExtent(w, h);
            // A label's own fit is the text rule's.
            if (&into == &drawn && Whole(w) > Whole(text->GetWidth()) + 1)
                Fail(o, "'" + shown + "' is cut: it needs " + std::to_string(Whole(w)) + " pixels, it has " +
                            std::to_string(Whole(text->GetWidth())));
            into.push_back({"'" + shown + "'", Ink(*text)});
        };
        if (auto* control = dynamic_cast<CNavSettingsControl*>(o)) {
            if (control->GetMode() == 0) {
                addText(control->GetCurrentText(), drawn);
            } else if (control->GetMode() == 1) {
                for (const CNavSettingsControl::Entry& entry : control->GetEntries())
                    addText(entry.text, drawn);
            } else if (control->GetMode() == 2) {
                const CNavSettingsControl::Area bar = control->GetBarArea();
                if (bar.width > 0)
                    drawn.push_back(
                        {"the bar", {Whole(bar.x), Whole(bar.y), Whole(bar.x + bar.width), Whole(bar.y + bar.height)}});
            }
            addText(control->GetLabel(), beside);
        } else if (auto* choice = dynamic_cast<CNavSelectionControl*>(o); choice && choice->GetIcon() != 0) {
            // A choice's icon, drawn at its picture's size, beside its text.
            if (CurrentGfxWrap) {
                const int32_t x = Whole(choice->GetIconX()), y = Whole(choice->GetIconY());
                drawn.push_back({"its icon",
                                 {x, y, x + CurrentGfxWrap->GetImgWidth(choice->GetIcon()),
                                  y + CurrentGfxWrap->GetImgHeight(choice->GetIcon())}});
            }
            addText(choice->GetLabel(), beside);
        } else if (auto* list = dynamic_cast<CNavScrollableList*>(o); list && list->GetLayoutMode() == 2) {
            addText(list->GetHeaderText(), drawn);
            addText(list->GetPageIndicatorText(), drawn);
            if (CNavScrollBar* bar = list->GetScrollBar())
                for (CNavGenericButton* button : {bar->GetUpButton(), bar->GetDownButton()})
                    if (button && !button->IsInvisible()) {
                        const int32_t x = bar->GetX() + button->GetX(), y = bar->GetY() + button->GetY();
                        beside.push_back(
                            {"its scroll button",
                             {Whole(x), Whole(y), Whole(x + button->GetWidth()), Whole(y + button->GetHeight())}});
                    }
        }
        const Box own{0, 0, Whole(o->GetWidth()), Whole(o->GetHeight())};
        for (size_t i = 0; i < drawn.size(); ++i) {
            const auto& [what, box] = drawn[i];
            if (!own.Contains(box, 1))
                Fail(o, what + " of " + box.Text() + " reaches past its object of " + own.Text());
            for (size_t j = 0; j < i; ++j)
                if (box.Crosses(drawn[j].second))
                    Fail(o,
                         what + " at " + box.Text() + " lies over " + drawn[j].first + " at " + drawn[j].second.Text());
            for (const auto& [other, at] : beside)
                if (box.Crosses(at))
                    Fail(o, what + " at " + box.Text() + " lies over " + other + " at " + at.Text());
        }
    }

    // An info box draws its background at the height its picture gives it: a field below that
    // stands on the map, outside the box.
    void InfoBox(CGUIObject* o)
    {
        auto* box = dynamic_cast<CNavInfo*>(o);
        if (!box)
            return;
        const Box place = Place(o, m_root);
        for (uint32_t i = 0; i < box->GetNumberOfObjects(); ++i) {
            CGUIObject* field = box->GetObjectByIndex(i);
            if (!field || !Shown(field, m_root) || !IsContent(field))
                continue;
            const Box at = Place(field, m_root);
            if (!place.Contains(at, 1))
                Fail(field, "lies past its info box's background: " + at.Text() + ", the box " + place.Text());
        }
    }

    // A menu without a picture of its own shows what lies under it between its entries: a text
    // of the screen below must not show through where none of the menu's buttons or pictures
    // covers it (gaps of a few pixels between entries aside).
    void SeeThrough(const std::vector<CGUIObject*>& content)
    {
        Walk(m_root, [&](CGUIObject* o) {
            auto* menu = dynamic_cast<CNavRollMenu*>(o);
            if (!menu || menu->GetImageId() != 0 || !Shown(o, m_root))
                return;
            const Box area = Visible(o, m_root);
            std::vector<Box> covers;
            Walk(o, [&](CGUIObject* part) {
                if (part == o || !Shown(part, m_root))
                    return;
                const bool opaque = dynamic_cast<CGUIButton*>(part) ||
                                    (dynamic_cast<CGUIImage*>(part) && static_cast<CGUIImage*>(part)->GetImage() != 0);
                if (!opaque)
                    return;
                Box b = Visible(part, m_root);
                covers.push_back({b.x1 - 2, b.y1 - 2, b.x2 + 2, b.y2 + 2});
            });
            for (CGUIObject* under : content) {
                if (under->IsDescendantOf(o) || LayerOf(under, m_root) != LayerOf(o, m_root) || !HasText(under))
                    continue;
                // A button drawn over the menu lies on it, as its own keys do.
                if (dynamic_cast<CGUIButton*>(under) && DrawnOver(under, o))
                    continue;
                const Box b = Visible(under, m_root);
                const Box cut{std::max(b.x1, area.x1), std::max(b.y1, area.y1), std::min(b.x2, area.x2),
                              std::min(b.y2, area.y2)};
                bool through = false;
                for (int32_t y = cut.y1 + 1; y < cut.y2 - 1 && !through; y += 2)
                    for (int32_t x = cut.x1 + 1; x < cut.x2 - 1 && !through; x += 2)
                        through = std::none_of(covers.begin(), covers.end(), [&](const Box& c) {
                            return x >= c.x1 && x < c.x2 && y >= c.y1 && y < c.y2;
                        });
                if (through)
                    Fail(under, "shows through menu " + std::to_string(o->GetID()) + " at " + area.Text() +
                                    ", which has no background of its own");
            }
        });
    }

    // An object of a popup lies inside the popup's frame: the open rectangle, or the final one
    // while it is closed.
    void Frame(CGUIObject* o)
    {
        CNavAnimatedPopup* popup = nullptr;
        for (CGUIObject* at = o->GetParent(); at && !popup; at = at->GetParent()) {
            popup = dynamic_cast<CNavAnimatedPopup*>(at);
            if (at == m_root)
                break;
        }
        if (!popup || popup->GetFinalWidth() <= 0)
            return;
        // Children authored at a negative place are moved in by code.
        if (o->GetX() < 0 || o->GetY() < 0)
            return;
        Box frame = Place(popup, m_root);
        frame.x2 = frame.x1 + Whole(popup->GetFinalWidth());
        frame.y2 = frame.y1 + Whole(popup->GetFinalHeight());
        const Box place = Place(o, m_root);
        if (!frame.Contains(place, 1))
            Fail(o, "lies outside its popup's frame: " + place.Text() + ", the frame " + frame.Text());
    }

    void Screen(CGUIObject* o)
    {
        if (m_rules.screenWidth <= 0 || o == m_root || !IsContent(o))
            return;
        const Box screen{0, 0, m_rules.screenWidth, m_rules.screenHeight};
        const Box place = Place(o, m_root);
        if (!screen.Contains(place, 1))
            Fail(o, "reaches past the screen's edge: " + place.Text());
    }

    void Arrows(CGUIObject* o)
    {
        auto* bar = dynamic_cast<CNavScrollBar*>(o);
        if (!bar)
            return;
        // The bar keeps its buttons where they were authored: the one that scrolls back goes on top.
        if (CNavGenericButton* up = bar->GetUpButton();
            up && bar->GetDownButton() &&
            up->GetY() >= bar->GetDownButton()->GetY() + bar->GetDownButton()->GetHeight())
            Fail(up, "the up button of a scroll bar lies below its down button (" + std::to_string(Whole(up->GetY())) +
                         " against " + std::to_string(Whole(bar->GetDownButton()->GetY())) + ")");
        if (m_rules.arrows.empty())
            return;
        const std::pair<CNavGenericButton*, const char*> buttons[] = {{bar->GetUpButton(), "up"},
                                                                      {bar->GetDownButton(), "down"}};
        for (const auto& [button, way] : buttons) {
            if (!button)
                continue;
            for (int state = 0; state < 5; ++state) { // normal, pressed, highlighted, grayed out, focused
                const auto it = m_rules.arrows.find(button->GetIconImages()[state]);
                if (it != m_rules.arrows.end() && it->second != way) {
                    Fail(button, std::string("the ") + way + " button of a scroll bar shows an arrow pointing " +
                                     it->second + " (image " + std::to_string(it->first) + ")");
                    break;
                }
            }
        }
    }

    // A key field draws its picture at the picture's own size: a larger one is cut by the
    // field's edges.
    void Background(CGUIObject* o)
    {
        auto* field = dynamic_cast<CNavKeyInputField*>(o);
        if (!field || field->GetBackgroundImage() == 0 || !CurrentGfxWrap)
            return;
        const int32_t w = CurrentGfxWrap->GetImgWidth(field->GetBackgroundImage());
        const int32_t h = CurrentGfxWrap->GetImgHeight(field->GetBackgroundImage());
        if (w > Whole(o->GetWidth()) + 1 || h > Whole(o->GetHeight()) + 1)
            Fail(o, "its picture of " + Size(w, h) + " is cut by its object of " +
                        Size(Whole(o->GetWidth()), Whole(o->GetHeight())));
    }

    // A two-line entry field draws its box at the picture's own size from its corner: a line
    // whose middle lies past the box shows its text outside the box.
    void LinesInBox(CGUIObject* o)
    {
        auto* field = dynamic_cast<CNavExtended2LineTextField*>(o);
        CNavDbTextField* lines = field ? field->GetDoubleTextField() : nullptr;
        if (!lines || field->GetNormalImage() == 0 || !CurrentGfxWrap)
            return;
        const Box corner = Place(o, m_root);
        const Box box{corner.x1, corner.y1, corner.x1 + CurrentGfxWrap->GetImgWidth(field->GetNormalImage()),
                      corner.y1 + CurrentGfxWrap->GetImgHeight(field->GetNormalImage())};
        for (int32_t i = 0; i < CNavDbTextField::kLineCount; ++i) {
            CGUIObject* line = lines->GetLine(i);
            if (!line || !Shown(line, m_root) || line->GetHeight() <= 0)
                continue;
            const Box place = Place(line, m_root);
            if ((place.y1 + place.y2) / 2 >= box.y2)
                Fail(line, "its line " + place.Text() + " lies below the box of its entry field, " + box.Text());
        }
    }

    // A frozen dimming draws its snapshot and hides what it covered when it froze: a popup
    // still shown below it came under it later and is hidden by a picture taken without it.
    void StaleDimming(CGUIObject* o)
    {
        auto* fade = dynamic_cast<CNavFadeRectangle*>(o);
        CGUICompositeObject* parent = fade ? fade->GetParent() : nullptr;
        if (!parent || !fade->IsFrozen() || fade->GetSnapshotImageId() == 0)
            return;
        const int32_t own = parent->GetDrawIndexOfObject(fade);
        for (int32_t index = 0; index < own; ++index) {
            CGUIObject* below = parent->GetObjectByDrawIndex(static_cast<uint32_t>(index));
            if (dynamic_cast<CNavAnimatedPopup*>(below) && !below->IsInvisible())
                Fail(below, "a popup under the frozen dimming of object " + std::to_string(fade->GetID()) +
                                ", whose picture was taken without it");
        }
    }

    // Two objects of one layer lie partly over each other; one inside the other is a label on
    // its box or a picture under what it frames.
    void Overlaps(const std::vector<CGUIObject*>& content)
    {
        for (size_t i = 0; i < content.size(); ++i) {
            CGUIObject* a = content[i];
            const Box boxA = Visible(a, m_root);
            CGUIObject* layerA = LayerOf(a, m_root);
            for (size_t j = 0; j < i; ++j) {
                CGUIObject* b = content[j];
                if (LayerOf(b, m_root) != layerA || a->IsDescendantOf(b) || b->IsDescendantOf(a))
                    continue;
                const Box boxB = Visible(b, m_root);
                if (!boxA.Crosses(boxB) || boxA.Contains(boxB, 0) || boxB.Contains(boxA, 0))
                    continue;
                Fail(a, "lies over object " + std::to_string(b->GetID()) + ": " + boxA.Text() + " and " + boxB.Text());
            }
        }
    }

    // A popup that takes typing leaves the keyboard beside it uncovered: a popup drawn after the
    // keyboard (a later sibling of one of the keyboard's containers) hides the keys below it.
    void KeysUnderPopups(const std::vector<CGUIObject*>& content)
    {
        for (CGUIObject* key : content) {
            CNavKeyboard* keyboard = nullptr;
            for (CGUIObject* at = key->GetParent(); at && !keyboard; at = at->GetParent()) {
                keyboard = dynamic_cast<CNavKeyboard*>(at);
                if (at == m_root)
                    break;
            }
            if (!keyboard)
                continue;
            const Box keyBox = Visible(key, m_root);
            Walk(m_root, [&](CGUIObject* o) {
                auto* popup = dynamic_cast<CNavAnimatedPopup*>(o);
                if (!popup || !Shown(popup, m_root) || keyboard->IsDescendantOf(popup))
                    return;
                // The popup and the keyboard's container below their common parent: drawn in
                // the parent's order.
                if (!DrawnOver(popup, keyboard))
                    return;
                Box frame = Place(popup, m_root);
                frame.x2 = frame.x1 + Whole(popup->GetFinalWidth());
                frame.y2 = frame.y1 + Whole(popup->GetFinalHeight());
                if (frame.Crosses(keyBox))
                    Fail(key, "lies under popup " + std::to_string(popup->GetID()) +
                                  " drawn over the keyboard: " + keyBox.Text() + ", the popup " + frame.Text());
            });
        }
    }

    CGUIObject* m_root;
    const LayoutRules& m_rules;
    std::vector<LayoutFault> m_faults;
};

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ','))
        fields.push_back(field);
    return fields;
}

} // namespace

std::vector<LayoutFault> CheckLayout(CGUIObject& root, const LayoutRules& rules)
{
    return Checker(root, rules).Run();
}

std::map<int32_t, std::string> ArrowPictures(const std::string& uiDataFolder)
{
    std::map<std::string, int32_t> ids;
    std::ifstream images(uiDataFolder + "/symbols/images.csv");
    for (std::string line; std::getline(images, line);) {
        const std::vector<std::string> f = Fields(line);
        if (f.size() >= 2 && !f[0].empty() && f[0][0] != '#')
            ids[f[0]] = std::atoi(f[1].c_str());
    }
    std::map<int32_t, std::string> arrows;
    std::ifstream pictures(uiDataFolder + "/pictures.csv");
    for (std::string line; std::getline(pictures, line);) {
        const std::vector<std::string> f = Fields(line);
        if (f.size() < 5 || f[3] != "arrow" || !ids.count(f[0]))
            continue;
        const std::string way = f[4].substr(0, f[4].find(' '));
        if (way == "up" || way == "down")
            arrows[ids[f[0]]] = way;
    }
    return arrows;
}

} // namespace naviscript
