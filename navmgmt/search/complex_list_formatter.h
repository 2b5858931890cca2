#pragma once
// The list formatter level: each GetData call turns the oldest queued result handle into one
// list entry. Handle 0 ends a listing; the nearby search's more-results entry has handle -1.
#include <cstdint>
#include <optional>

#include "base/text_string.h"
#include "navmgmt/frame/nav_formatter.h"

// The handle of the nearby search's more-results entry.
constexpr uint32_t kMoreResultsHandle = 0xFFFFFFFFu;

// One entry of a list control, as the list fillers show it.
struct CListEntryData {
    uint32_t handle = 0;
    bool first = false;
    CTextString upperText;
    CTextString lowerText;
    CTextString thirdText;
    void* pointer = nullptr;
    int32_t icon = 0;
    FormatterEntryData data;

    // Empties the texts and zeroes the words.
    void Clear();
};

class BaseComplexListFormatter : public CNavFormatter {
public:
    // False: this level shows nothing.
    virtual bool GetData(CListEntryData* entry);

protected:
    // Clears the record and pops one entry into it. A value: GetData's answer (no record,
    // nothing queued, or the end entry); none: the record holds a result handle still to be
    // shown.
    std::optional<bool> PopEntry(CListEntryData* entry);
};
