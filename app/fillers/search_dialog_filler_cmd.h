#pragma once
// The filler of the destination-input dialogs (address input in both orders, the three POI
// dialogs, the address book, the recent destinations and the stored routes): it brings the
// country button, the input lists, the info and navigation buttons, the options menu and the
// focus in line with the search dialog record its formatter fills. Its holders (the dialog, the
// search triggers) post it again and again; it never removes itself and ends when a holder
// removes it from the command handler. Interface thread only.
//
// It is the command the dialogs and lists know (CNavSearchDialogFiller, a CGUICommand); a
// second command base (CFillerCmd's) would register a second command with the handler, so it
// keeps the two things of the filler base it uses, the target id and the owned formatter,
// itself. It runs none of the base's frame: it never greys out object 25.
#include <cstdint>
#include <memory>

#include "app/controls/search_commands.h"
#include "app/dialogs/search_dialog_ids.h"
#include "appcore/ui_names.h"

class CGUIObject;
class CNavComplexList;
class CNavSearchItemRequester;
struct SearchDialogSettings;
struct SearchDialogLine;

class CSearchDialogFillerCmd : public CNavSearchDialogFiller {
public:
    // Priority 0. targetId: the dialog. The filler owns the formatter, which may be null.
    CSearchDialogFillerCmd(ui::ObjectId targetId, std::unique_ptr<CNavSearchItemRequester> formatter,
                           const SearchDialogIds& ids);
    // Deletes the formatter: it lives exactly as long as the filler.
    ~CSearchDialogFillerCmd() override;

    // One fill. The dialog and its objects are looked up on every run: a holder's removal of a
    // waiting filler lets it run once more, after its dialog may have gone. No dialog: nothing
    // happens. Otherwise every run that gets past the dialog ends with a one-shot input
    // unblock, also without a formatter, without data or after a failed lookup, since this
    // filler ends the input block of the address input switch.
    void Do() override;
    // Cleared, the next run leaves the focus alone and sets it again.
    void SetApplyFocus(bool apply) override { m_applyFocus = apply; }
    bool GetApplyFocus() const { return m_applyFocus; }
    // Looked up afresh in the dialog; none before the first run that found the dialog, when the
    // dialog has gone or has no such object.
    CGUIObject* GetOpenOptionsButton() override;
    CGUIObject* GetCloseOptionsButton() override;

    int32_t GetTargetID() const { return m_dialogId; }
    CNavSearchItemRequester* GetDataSource() const override { return m_formatter.get(); }
    const SearchDialogIds& GetObjectIds() const { return m_ids; }

    // Images of the buttons, in the order normal, pressed, highlighted, grayed out, focused.
    static constexpr int32_t kCountryImages[5] = {132, 135, 134, 133, 134};
    static constexpr int32_t kNoCountryImages[5] = {131, 135, 131, 131, 134};
    static constexpr int32_t kNavigationImages[2][5] = {{151, 148, 149, 150, 149}, {147, 148, 149, 150, 149}};
    // The keyboard that focus value 8 switches to layout 1.
    static constexpr ui::ObjectId kKeyboardId = ui::OBJ_KEYBOARD_ROOT;

private:
    CGUIObject* FindDialog() const;
    // The object in the dialog; none (also for an absent id) is reported with the text and thrown.
    static CGUIObject* Required(CGUIObject& dialog, ui::ObjectId id, const char* name);
    static CNavComplexList* RequiredList(CGUIObject& dialog, ui::ObjectId id, const char* name);
    void FillList(CNavComplexList& list, const SearchDialogLine& line);
    void Apply(CGUIObject& dialog, const SearchDialogSettings& record);
    CGUIObject* ResolvedObject(ui::ObjectId id) const;

    std::unique_ptr<CNavSearchItemRequester> m_formatter;
    int32_t m_dialogId;
    SearchDialogIds m_ids;
    bool m_applyFocus = true;
    bool m_foundDialog = false; // a run found the dialog
};

// Installs the search dialogs' filler builder (GetAppBuilders().searchDialogFillerCmd): the
// filler takes the formatter over.
void InstallSearchDialogFillerBuilders();
