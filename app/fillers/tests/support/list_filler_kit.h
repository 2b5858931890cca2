#pragma once
// What the tests of the list fillers share, beside FillerTestKit: list entries and a scripted
// list formatter, and a complex search list compiled from its dialog record. The list box's
// popup and requester stand-ins are in list_box_kit.h.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/fillers/tests/support/filler_test_kit.h"
#include "app/fillers/tests/support/kit_dialogs.h"
#include "navmgmt/search/complex_list_formatter.h"

class CNavComplexList;

// The texts that controls make in code read the global font parameter; the complex list's
// cursors take colour 4.
void SetControlTextProperties();

// A list entry for a script: texts, icon and the matched characters of the upper text.
CListEntryData ListEntry(uint32_t handle, bool first, const std::string& upper, const std::string& lower = "",
                         int32_t icon = 0, const std::vector<uint32_t>& matched = {});
// The control record: handle 0.
CListEntryData EndRecord(bool first);

// A list formatter answering the scripted steps first (a record, or a throw), then one record
// per queued result (upper text "R<handle>", nothing matched) and the end record as queued.
class ScriptedListFormatter : public BaseComplexListFormatter {
public:
    explicit ScriptedListFormatter(std::shared_ptr<FormatterProbe> probe = std::make_shared<FormatterProbe>())
        : probe(std::move(probe))
    {}
    ~ScriptedListFormatter() override { probe->destroyed = true; }

    ScriptedListFormatter& Then(const CListEntryData& entry);
    ScriptedListFormatter& ThenThrow();
    bool GetData(CListEntryData* entry) override;

    std::shared_ptr<FormatterProbe> probe;

private:
    struct Step {
        bool fails;
        CListEntryData entry;
    };
    std::vector<Step> steps_;
    size_t next_ = 0;
};

// A complex search list (object 51) streamed from its record in dialog 9, opened under the
// root and focused (in input mode), lines 2 or 3, four entries of 32 pixels in view. One at a
// time.
struct ComplexListOptions {
    int32_t lines = 2;
    int32_t minLength = 1;
    int32_t iconWidth = 20;
};
class ComplexListDialog {
public:
    static constexpr int32_t kListId = 51;
    explicit ComplexListDialog(const ComplexListOptions& options = {});
    CNavComplexList* list = nullptr; // the dialog's, under the root

private:
    KitDialogs dialogs_;
};
