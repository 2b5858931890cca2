// The search result list filler draining its formatter on the interface thread while a search
// worker's thread still pushes results: every result arrives once, in order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/controls/complex_list.h"
#include "app/controls/db_text_field.h"
#include "app/controls/scrollable_list.h"
#include "app/controls/search_input_field.h"
#include "app/fillers/complex_list_filler_cmd.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "app/fillers/tests/support/list_filler_kit.h"
#include "extcomp/gui/core/gui_text.h"

namespace {

// A feeder pushes 300 handles into a scripted formatter from its own thread while this thread
// keeps posting one persistent filler and running passes until the list holds them.
TEST(ListFillerThreads, ResultsFedByASearchThreadArriveOnceInOrderWhileRunsDrainThem)
{
    FillerTestKit kit;
    ComplexListDialog dialog;
    ASSERT_NE(dialog.list, nullptr);
    auto* formatter = new ScriptedListFormatter();
    auto* filler = new CComplexListFillerCmd(ui::ObjectId(ComplexListDialog::kListId),
                                             std::unique_ptr<BaseComplexListFormatter>(formatter));
    filler->SetPersistent(true);
    std::vector<uint32_t> handles;
    for (uint32_t h = 1; h <= 300; ++h)
        handles.push_back(0x40000000u + h);
    // The feeder works on the formatter that the filler owns, so the filler has to stay alive
    // until Join returns.
    FormatterFeeder feeder(*formatter, handles);

    CNavScrollableList* results = dialog.list->GetList();
    // The pass limit turns a lost result into a failed count below instead of an endless loop.
    for (int pass = 0; pass < 200000 && results->GetEntryCount() < 300; ++pass) {
        kit.Post(filler);
        kit.Pass();
        std::this_thread::yield();
    }
    // Joined before the first assertion that could return early from the test.
    feeder.Join();
    ASSERT_EQ(results->GetEntryCount(), 300);
    for (int32_t i = 0; i < 300; ++i) {
        CNavSearchInputField* line = static_cast<CNavExtended3LineTextField*>(results->GetEntry(i))->GetLine(0);
        // Entry 0 must read "R1073741825", the decimal form of 0x40000001, so a swapped or
        // repeated result shows at its index.
        ASSERT_EQ(std::string(line->GetContent()->GetText().GetData()),
                  "R" + std::to_string(handles[static_cast<size_t>(i)]))
            << i;
    }
}

} // namespace
