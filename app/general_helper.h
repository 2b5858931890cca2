#pragma once
// Helpers used all over the interface code: lookups that throw instead of handing back none,
// the one-shot posting of a command, the copying of texts and the popup commands; and the
// checked accessors of the parts of one entry of a horizontal cyclic control. Interface
// thread only.
#include <cstdint>

#include "appcore/ui_ids.h"
#include "base/text_string.h"

class CGUICommand;
class CGUICompositeObject;
class CGUIObject;
class CGUIText;
class CNavComplexList;
class CNavKeyboard;

class CGeneralHelper {
public:
    // The object with that id below the parent (the parent's own lookup); none is reported
    // and thrown, the context text shown in parentheses.
    CGUIObject* GetAndCheckObjectByID(CGUIObject* parent, int32_t id);
    CGUIObject* GetAndCheckObjectByID(CGUIObject* parent, int32_t id, const CTextString& context);
    CGUICompositeObject* GetAndCheckParent(CGUIObject* object);

    // Posts the command and hands it to the handler for deletion: it runs on the next pass
    // of the command loop, again on later passes while it stays unfinished, and is deleted
    // when it completes. A null command is passed on unchanged.
    void ExecuteCommand(CGUICommand* command);

    // With a source and no target: a new copy of the source. With both: the source assigned
    // to the target, which is returned. Without a source: the target is deleted, none returned.
    CGUIText* AssignText(CGUIText* target, const CGUIText* source);

    // A new, unposted load command for the save-target popup (dialog 26) under the parent
    // object, whose follow-up handles the popup for the parent's dialog; none when the load
    // command could not be built (its follow-up is removed again).
    CGUICommand* LoadPopup(ui::ObjectId parentObjectId, ui::ObjectId fadeRectangleId, int32_t origin);
    // The same for the store-route popup (dialog 31).
    CGUICommand* LoadStoreRoutePopup(ui::ObjectId parentObjectId, ui::ObjectId fadeRectangleId);
    // Loads the keyboard popup (dialog 52) from the dialog folder, gives a keyboard that is
    // set up the layout dialogs 63, 64 and 65, and adds it to the target, which refuses a
    // popup that did not load. Returns the popup.
    CGUIObject* LoadKeyboardPopup(CGUICompositeObject* target);
    // The dialog switch commands' way to the list: only forwards (a null list is skipped).
    void SetListSource(CNavComplexList* list, CNavKeyboard* keyboard, int32_t layout);

    void SetStartText(const CTextString& text) { m_startText = text; }
    const CTextString& GetStartText() const { return m_startText; }
    // Set by the start flow once the start-up has run; read by the PIN request at start.
    void SetStartDone(bool done) { m_startDone = done ? 1 : 0; }
    bool IsStartDone() const { return m_startDone != 0; }

private:
    CTextString m_startText; // the -T text of the command line
    int32_t m_startDone = 0;
};

// The process's helper.
CGeneralHelper& GetGeneralHelper();

// The parts of entry `index` of a horizontal cyclic control: the control's child at the index
// is the entry's layout, whose children are image, text field 1, text field 2, left button and
// right button. A missing part is reported and thrown; a missing layout by GetLayout.
namespace NHelper {
CGUICompositeObject* GetLayout(CGUICompositeObject* control, uint32_t index);
CGUIObject* GetPOIImage(CGUICompositeObject* control, uint32_t index);
CGUIObject* GetTextField1(CGUICompositeObject* control, uint32_t index);
CGUIObject* GetTextField2(CGUICompositeObject* control, uint32_t index);
CGUIObject* GetButtonLeft(CGUICompositeObject* control, uint32_t index);
CGUIObject* GetButtonRight(CGUICompositeObject* control, uint32_t index);
} // namespace NHelper
