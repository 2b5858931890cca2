#pragma once
// CComplexListFillerCmd: pours the results of a running destination search into the result
// list of a destination-input dialog (a CNavComplexList). A search trigger builds it with a
// list formatter; the search start subscribes it to the search results event with the list's
// id, so the hub keeps it and the search model posts it with each batch. Each run drains
// every entry queued since the last one: control records (handle 0) end the batch, and with
// the first flag reset the list; result entries are added with their matched letters
// highlighted, and the list opens once enough of the typed text matched. A filler built before
// the list last asked for a search drops what it gets: its search is being replaced.
// Interface thread only; the formatter's queue is filled on the search threads under its lock.
#include <cstdint>
#include <memory>

#include "app/fillers/filler_cmd.h"
#include "navmgmt/search/complex_list_formatter.h"

class CNavComplexList;

class CComplexListFillerCmd : public CFillerCmdOf<CListEntryData> {
public:
    // The filler owns the formatter, which may be null (the run then only does the base frame).
    CComplexListFillerCmd(ui::ObjectId targetId, std::unique_ptr<BaseComplexListFormatter> formatter);

    void Do() override;

    // The highlighted range of an upper text from its match mask: the first matched character
    // up to the next unmatched one (or the text's end); 0..0 when none matched. Bit i of the
    // mask stands for character i, taken modulo 256.
    static void MatchedRange(const FormatterEntryData& mask, int32_t length, int32_t& begin, int32_t& end);

private:
    bool m_knowsGeneration = false;
    uint32_t m_generation = 0; // the list's search generation when the filler was built

    // Handle 0: the batch ends; with the first flag the search was reset.
    void EndBatch(CNavComplexList& list, bool reset);
    void AddResult(CNavComplexList& list, const CListEntryData& entry);
};
