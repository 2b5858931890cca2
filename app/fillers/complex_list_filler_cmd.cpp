#include "app/fillers/complex_list_filler_cmd.h"

#include "app/controls/complex_list.h"
#include "app/controls/db_text_field.h"
#include "app/controls/scrollable_list.h"
#include "app/controls/search_input_field.h"
#include "app/fillers/list_formatter_source.h"
#include "appcore/post_command.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_image.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/search/search_control_cmds.h"

namespace {

using appcore::Post;

// The search the header's shown result came from is removed by that result's handle.
void RemoveShownSearch(CNavExtended3LineTextField& header)
{
    if (header.GetData() != 0)
        Post(new CRemoveSearchCmd(static_cast<uint32_t>(header.GetData())));
}

} // namespace

CComplexListFillerCmd::CComplexListFillerCmd(ui::ObjectId targetId, std::unique_ptr<BaseComplexListFormatter> formatter)
    : CFillerCmdOf<CListEntryData>(targetId, CListFormatterSource::Wrap(std::move(formatter)))
{
    // The trigger builds the filler right after the list asked for the search.
    CGUI* root = CGUI::GetInstance();
    if (auto* list = dynamic_cast<CNavComplexList*>(root && targetId != 0 ? root->GetObjectByID(targetId) : nullptr)) {
        m_knowsGeneration = true;
        m_generation = list->GetSearchGeneration();
    }
}

void CComplexListFillerCmd::MatchedRange(const FormatterEntryData& mask, int32_t length, int32_t& begin, int32_t& end)
{
    begin = 0;
    end = 0;
    for (int32_t i = 0; i < length; ++i) {
        if (!mask.Test(static_cast<uint32_t>(i)))
            continue;
        int32_t next = i + 1;
        while (next < length && mask.Test(static_cast<uint32_t>(next)))
            ++next;
        begin = i;
        end = next;
        return;
    }
}

void CComplexListFillerCmd::Do()
{
    // What the formatter still holds after a caught exception stays queued for the next run.
    RunDo("CComplexListFillerCmd", [&] {
        auto* list = dynamic_cast<CNavComplexList*>(GetTarget());
        if (!list || !list->GetHeader() || !list->GetList())
            throw CGUITrace::ReportError("ERROR: ", "CComplexListFillerCmd::Do: The target is no complex list with "
                                                    "a header and a result list.\n");
        CListEntryData entry;
        if (m_knowsGeneration && list->GetSearchGeneration() != m_generation) {
            // A choice of these would select nothing once the newer search replaces theirs.
            while (Source()->GetData(entry)) {
            }
            return;
        }
        while (Source()->GetData(entry)) {
            if (entry.handle == 0) {
                EndBatch(*list, entry.first);
                break;
            }
            AddResult(*list, entry);
        }
    });
}

void CComplexListFillerCmd::EndBatch(CNavComplexList& list, bool reset)
{
    CNavExtended3LineTextField& header = *list.GetHeader();
    if (!reset) {
        // A lone result of a two-line list is no list to show.
        if (list.GetList()->GetEntryCount() == 1 && !header.GetLine(2))
            list.ClearList(false);
        return;
    }
    RemoveShownSearch(header);
    list.ClearList(false);
    if (list.GetInputLineIndex() == 0)
        header.GetLine(1)->SetText(CTextString(""));
    header.SetData(0);
    CGUIImage* icon = header.GetIcon();
    if (icon && icon->GetImage() != 0) {
        const int32_t x = icon->GetX();
        icon->SetImage(0, false);
        // Hidden too: the list takes a visible icon for one that shows, and would otherwise
        // leave the lines over the next result's icon.
        icon->SetInvisible(true);
        for (int32_t i = 0; i < CNavExtended3LineTextField::kMaxLines; ++i) {
            if (CNavSearchInputField* line = header.GetLine(i))
                line->Reposition(x, line->GetY(), line->GetWidth(), line->GetHeight(), nullptr);
        }
    }
    list.InvalidateArea();
}

void CComplexListFillerCmd::AddResult(CNavComplexList& list, const CListEntryData& entry)
{
    CNavExtended3LineTextField& header = *list.GetHeader();
    CNavScrollableList& results = *list.GetList();
    if (entry.first) {
        RemoveShownSearch(header);
        list.ResetSearch();
    }
    list.AddResultEntry(entry.upperText, entry.lowerText, entry.thirdText, 0, entry.icon,
                        static_cast<int32_t>(entry.handle));
    const int32_t count = results.GetEntryCount();
    if (count == 0)
        return;
    if (auto* last = dynamic_cast<CNavExtended3LineTextField*>(results.GetEntry(count - 1))) {
        int32_t begin = 0;
        int32_t end = 0;
        MatchedRange(entry.data, entry.upperText.GetLength(), begin, end);
        // The entry keeps its match end; the header copies it when it shows the entry.
        CNavSearchInputField* line = last->GetLine(0);
        line->SetHighlightStart(begin);
        line->SetHighlightEnd(end);
    }
    if (entry.first)
        list.OnFirstResult();
    CNavSearchInputField* input = header.GetLine(list.GetInputLineIndex());
    if (!input)
        return;
    // A text put into the line without its length: setting it again measures it. A result
    // that matches none of the typed text (a house number's neighbour) has a highlight end of
    // 0 too, and setting it again would show it all highlighted, as though typed.
    if (const CGUIText* content = input->GetContent()) {
        if (!content->HasTextID() && content->GetText().GetLength() > 0 && input->GetSetLength() == 0)
            input->SetText(CTextString(content->GetText()));
    }
    if (list.IsExpanded())
        return;
    if (input->GetHighlightEnd() - input->GetHighlightStart() < list.GetMinLength())
        return;
    const bool threeLines = header.GetLine(2) != nullptr;
    if ((!threeLines && count == 2) || (threeLines && count == 1))
        list.Expand();
}
