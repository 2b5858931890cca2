/*
 * Fills the fast access buttons, the result list of the popup they open and that popup's title.
 * CFastAccessFillerCmd gives each category button a command that loads the popup, with a start
 * command for the category passed along. CFastAccessPopupFillerCmd then drains the queued results
 * into copies of a template button and sets the back button's closing command.
 * CFastAccessPopupTitleFillerCmd writes the title. The small source classes adapt concrete
 * formatters to the interface that the fillers read from.
 */
#include "app/fillers/fast_access_fillers.h"

#include "app/builders.h"
#include "app/controls/generic_button.h"
#include "app/controls/scrollable_list.h"
#include "app/fillers/list_formatter_source.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/search/result_list_formatters.h"
#include "navmgmt/search/search_control_cmds.h"

namespace {

CGUIException Report(const char* text)
{
    return CGUITrace::ReportError("ERROR: ", CTextString(text));
}

// Adapts the formatter to the filler's source interface and owns it. The formatter must not be
// null, since GetData does not test it; the filler's constructor makes this wrapper only for a
// real one.
class CFavoritePOIsSource : public IFillerDataSource<FavoritePOIButtonsData> {
public:
    explicit CFavoritePOIsSource(std::unique_ptr<CFavoritePOIsFormatter> formatter) : m_formatter(std::move(formatter))
    {}
    bool GetData(FavoritePOIButtonsData& record) override { return m_formatter->GetData(record); }

private:
    std::unique_ptr<CFavoritePOIsFormatter> m_formatter;
};

class CFavoritePOITitleSource : public IFillerDataSource<CTextString> {
public:
    explicit CFavoritePOITitleSource(std::unique_ptr<CFavoritePOITitleFormatter> formatter)
        : m_formatter(std::move(formatter))
    {}
    bool GetData(CTextString& record) override { return m_formatter->GetData(record); }

private:
    std::unique_ptr<CFavoritePOITitleFormatter> m_formatter;
};

// Searches from the root of the interface instead of from a filler's target. Without a root the
// result is null, as for an unknown id, so callers need only one test.
CGUIObject* FindInRoot(int32_t id)
{
    CGUI* root = CGUI::GetInstance();
    return root ? root->GetObjectByID(id) : nullptr;
}

// A backslash before every hyphen lets the text layout break the line after the hyphen.
CTextString WithHyphenBreaks(const CTextString& text)
{
    // Builds a new text and leaves the argument alone. "A-B" becomes "A\-B": three characters in,
    // four out. Running the result through again would add a second backslash, so callers must
    // pass the plain text.
    CTextString out;
    CTextString character;
    for (int i = 0; i < text.GetLength(); ++i) {
        text.GetCharAt(character, i);
        if (character == CTextString("-"))
            out += '\\';
        out += character;
    }
    return out;
}

// The image's size in pixels, the image held while it is measured.
void ImageSize(int32_t imageId, int32_t& width, int32_t& height)
{
    // Zeroed first, so that the size is 0 by 0 when there is no graphics wrapper to ask.
    width = 0;
    height = 0;
    CGUIResourceManager* resources = CGUIResourceManager::GetInstance();
    if (resources)
        resources->RequestImageResource(imageId);
    if (CurrentGfxWrap) {
        width = CurrentGfxWrap->GetImgWidth(imageId);
        height = CurrentGfxWrap->GetImgHeight(imageId);
    }
    // Balances the request above; both depend on the same pointer, so neither happens without the
    // other.
    if (resources)
        resources->FreeImageResource(imageId);
}

// The entry template itself, never one of its copies: they keep its id, and the list that
// holds them comes before the template's holder. A copy made from a copy in the list is a
// child of the list already, which then leaves it where it lies, over the first entry.
CNavGenericButtonExt* FindTemplate(CGUIObject* popup, const CGUIObject* list, int32_t templateId)
{
    auto* composite = dynamic_cast<CGUICompositeObject*>(popup);
    if (!composite)
        return nullptr;
    // Goes through the popup's direct children instead of asking the popup for the id, because
    // only this way can the list be left out of the search.
    for (uint32_t i = 0; i < composite->GetNumberOfObjects(); ++i) {
        CGUIObject* child = composite->GetObjectByIndex(i);
        if (!child || child == list)
            continue;
        // The child may be the template itself or hold it further down. A match that is not a
        // CNavGenericButtonExt does not end the search; the next child is tried.
        CGUIObject* found = child->GetID() == templateId ? child : child->GetObjectByID(templateId);
        if (auto* templ = dynamic_cast<CNavGenericButtonExt*>(found))
            return templ;
    }
    return nullptr;
}

} // namespace

// --- the category buttons

CFastAccessFillerCmd::CFastAccessFillerCmd(ui::ObjectId targetId,
                                           std::unique_ptr<IFillerDataSource<FavoritePOIButtonsData>> formatter)
    : CFillerCmdOf<FavoritePOIButtonsData>(targetId, std::move(formatter))
{}

// A null formatter becomes a null source, not a wrapper around nothing. The empty unique_ptr is
// spelled with the interface type so that both branches of the conditional convert to one type.
CFastAccessFillerCmd::CFastAccessFillerCmd(ui::ObjectId targetId, std::unique_ptr<CFavoritePOIsFormatter> formatter)
    : CFastAccessFillerCmd(targetId, formatter ? std::make_unique<CFavoritePOIsSource>(std::move(formatter))
                                               : std::unique_ptr<IFillerDataSource<FavoritePOIButtonsData>>())
{}

void CFastAccessFillerCmd::Do()
{
    RunDo("CFastAccessFillerCmd", [&] {
        FavoritePOIButtonsData record;
        if (!Source()->GetData(record))
            return;
        // The loop below moves through the categories once per button without testing for their
        // end, so the count has to be right before it starts.
        if (record.entries.GetCount() != 3)
            throw Report("CFastAccessFillerCmd::Do: The categories must be 3.The number to be set in the "
                         "CNavBaseSwitchDialogCommand is not correctly.\n");
        auto* container = dynamic_cast<CGUICompositeObject*>(GetTarget());
        if (!container)
            throw Report("CFastAccessFillerCmd::Do: The parent menu is not a composite object.\n");
        // All buttons are looked up before the first is changed, so a missing one leaves the whole
        // row as it was.
        CNavGenericButton* buttons[3] = {};
        for (int i = 0; i < 3; ++i) {
            buttons[i] = dynamic_cast<CNavGenericButton*>(container->GetObjectByID(kButtonIds[i]));
            if (!buttons[i])
                throw Report("CFastAccessFillerCmd::Do: One of the pointers is NULL.\n");
        }
        CAppBuilders& builders = GetAppBuilders();
        // Advances in step with the buttons: the first category belongs to kButtonIds[0], the
        // second to kButtonIds[1], the third to kButtonIds[2].
        auto category = record.entries.GetFirst();
        for (CNavGenericButton* button : buttons) {
            // Built first because the load command takes it as an argument. It carries the
            // category's index, which tells the popup's handler which category this button stands
            // for.
            CGUICommand* start = builders.navHandleFastAccessPopupCmd(2, category->index, kFadeRectangleId);
            button->SetCommand(builders.navLoadPopupCmd(kPopupDialog, kPopupParentId, kFadeRectangleId, start, {}));
            const int32_t icon = category->picture;
            // Both ends are allowed: 0 and kLastImageId pass, while -1 and kLastImageId + 1 are
            // reported.
            if (icon < 0 || icon > kLastImageId)
                throw Report("CFastAccessFillerCmd::Do: Invalid icon image ID was supplied by the formatter.\n");
            button->SetImages(icon, icon, icon, icon, icon);
            // The picture alone did not say which list a button opens: it shows the category's
            // name too, the title of the list it opens.
            button->SetLabelText(category->name);
            // hasPosition belongs to the whole record, so the buttons are grayed out or enabled
            // together.
            button->SetGrayedOut(!record.hasPosition);
            ++category;
        }
        container->InvalidateArea();
    });
}

// --- the popup's list

CFastAccessPopupFillerCmd::CFastAccessPopupFillerCmd(ui::ObjectId targetId,
                                                     std::unique_ptr<IFillerDataSource<CListEntryData>> formatter)
    : CFillerCmdOf<CListEntryData>(targetId, std::move(formatter))
{}

CFastAccessPopupFillerCmd::CFastAccessPopupFillerCmd(ui::ObjectId targetId,
                                                     std::unique_ptr<CListEntriesFormatter> formatter)
    : CFastAccessPopupFillerCmd(targetId, CListFormatterSource::Wrap(std::move(formatter)))
{}

void CFastAccessPopupFillerCmd::Do()
{
    RunDo("CFastAccessPopupFillerCmd", {.caught = "Caught an exception. \n"}, [&] {
        CListEntryData entry;
        // Looked up once for the run and allowed to be null here: only an entry that must be added
        // makes a missing list an error, in AddEntry.
        auto* list = dynamic_cast<CNavScrollableList*>(FindInRoot(kListId));
        // Filled in by AddEntry at the first result and kept for the rest of the run, so the popup
        // is searched for the template only once.
        CNavGenericButtonExt* templ = nullptr;
        while (Source()->GetData(entry)) {
            // Tested before the result branch, which would otherwise turn this marker into a
            // button.
            if (entry.handle == kResumeHandle) {
                // The search stopped before it found anything: let it go on.
                if (list && list->GetEntryCount() == 0)
                    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
                        handler->AddCommand(new NavigationManagement::CResumeCurSearchCmd);
            } else if (entry.handle == 0) {
                // Leaves the loop at once, so an end entry does not reach the back button code
                // below, even with its first flag set.
                break;
            } else {
                AddEntry(list, templ, entry);
            }
            // The back button's command needs the handle that came with the first entry, so it is
            // set here and not when the popup opens. A popup without that button is passed over
            // silently.
            if (entry.first) {
                if (auto* back = dynamic_cast<CGUIButton*>(GetTarget()->GetObjectByID(kBackButtonId))) {
                    CAppBuilders& builders = GetAppBuilders();
                    // Made separately and passed into the closing animation's command, so a press
                    // on the back button involves both.
                    CGUICommand* close =
                        builders.navHandleFastAccessPopupCmd(0, static_cast<int32_t>(entry.handle), ui::ObjectId{});
                    back->SetCommand(
                        builders.navCloseAnimatePopupCommand(kPopupId, ui::OBJ_FADE_RECTANGLE, ui::ObjectId{}, close));
                }
            }
        }
    });
}

void CFastAccessPopupFillerCmd::AddEntry(CNavScrollableList* list, CNavGenericButtonExt*& templ,
                                         const CListEntryData& entry)
{
    if (!list)
        throw Report("CFastAccessPopupFillerCmd::Do: The ScrollableList pointer is NULL. \n");
    // templ is a reference to the caller's pointer: the template found for one entry is reused for
    // the next.
    if (!templ)
        templ = FindTemplate(GetTarget(), list, kTemplateId);
    if (!templ)
        throw Report("CFastAccessPopupFillerCmd::Do: The template pointer is NULL. \n");
    // The copy lies beside its template until the list takes it: deleted if anything fails before.
    auto* button = new CNavGenericButtonExt(*templ);
    try {
        button->SetLabelText(entry.upperText);
        // The text must be in the label before it can be measured. Only a text wider than the
        // label gets the hyphen breaks, and they are made from entry.upperText, so no backslash is
        // doubled.
        if (CGUIText* label = button->GetLabel()) {
            int32_t width = 0;
            int32_t height = 0;
            label->GetTextExtent(width, height);
            if (label->GetWidth() < width)
                button->SetLabelText(WithHyphenBreaks(entry.upperText));
        }
        button->SetSecondLabelText(entry.lowerText);
        button->SetCommand(
            GetAppBuilders().navHandleFastAccessPopupCmd(3, static_cast<int32_t>(entry.handle), ui::ObjectId{}));
        button->SetFocusable(true);
        if (entry.icon != 0) {
            int32_t imageWidth = 0;
            int32_t imageHeight = 0;
            ImageSize(entry.icon, imageWidth, imageHeight);
            // Positions are in 1/65536 pixel, hence the shift of the pixel size. A button 60
            // pixels high and an image of 40 give (60 - 40) / 2 = 10 pixels, stored as 10 << 16.
            const int32_t y = (button->GetHeight() - (imageHeight << 16)) / 2;
            // Centred in the gap between the second text's right edge and the label's left edge.
            CGUIText* second = button->GetSecondLabel();
            // Fetched again because the label text may have been set a second time since the
            // measurement. A missing text counts as an edge at 0.
            CGUIText* label = button->GetLabel();
            const int32_t secondRight = second ? second->GetOffsetX() + second->GetWidth() : 0;
            const int32_t labelLeft = label ? label->GetOffsetX() : 0;
            // With the second text ending at 50 pixels, the label starting at 100 and an image 30
            // wide, x is (50 + 100 - 30) / 2 = 60. The image then covers 60 to 90, with 10 pixels
            // free on either side.
            const int32_t x = (secondRight + labelLeft - (imageWidth << 16)) / 2;
            button->SetOverlayImage(x, y, entry.icon);
        } else {
            // A template found among earlier copies carries their icon.
            button->SetOverlayImage(0, 0, 0);
        }
        list->AddEntry(button, -1);
    } catch (...) {
        // Correct only while the list has not taken the button, which is why AddEntry is the last
        // call in the try block.
        delete button;
        throw;
    }
    // Stands outside the try block because the list holds the button by now, and deleting it after
    // a failure would leave the list with a dead pointer. The count is 1 only after the first
    // entry, so later results do not pull the focus away.
    if (list->GetEntryCount() == 1)
        button->SetFocus();
}

// --- the popup's title

CFastAccessPopupTitleFillerCmd::CFastAccessPopupTitleFillerCmd(
    ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<CTextString>> formatter)
    : CFillerCmdOf<CTextString>(targetId, std::move(formatter))
{}

// Keeps a null formatter as a null source, as the category filler's constructor does.
CFastAccessPopupTitleFillerCmd::CFastAccessPopupTitleFillerCmd(ui::ObjectId targetId,
                                                               std::unique_ptr<CFavoritePOITitleFormatter> formatter)
    : CFastAccessPopupTitleFillerCmd(targetId, formatter
                                                   ? std::make_unique<CFavoritePOITitleSource>(std::move(formatter))
                                                   : std::unique_ptr<IFillerDataSource<CTextString>>())
{}

void CFastAccessPopupTitleFillerCmd::Do()
{
    RunDo("CFastAccessPopupTitleFillerCmd", {.caught = "Caught an exception. \n"}, [&] {
        CTextString title;
        // Without a title the field is not even looked up, so the text it shows stays and a
        // missing field is not reported.
        if (!Source()->GetData(title))
            return;
        // The field is found by the target's id from the root, and the cast also turns an object
        // of another type into the error below.
        auto* field = dynamic_cast<CGUITextField*>(FindInRoot(GetTargetID()));
        if (!field)
            throw Report("CFastAccessPopupTitleFillerCmd::Do: The Title pointer is NULL. \n");
        field->SetLabelText(title);
        field->InvalidateArea();
    });
}
