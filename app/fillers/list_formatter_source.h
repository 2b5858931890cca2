#pragma once
// A list formatter as the data source of a list filler (the search result list's and the list
// box's): the filler owns this, which owns the formatter. A search model reaches the
// formatter's queue through it, since the filler hands its data source out as the model's
// listener; the filler reads one list entry per GetData.
#include <memory>

#include "appcore/filler_data_source.h"
#include "navmgmt/search/complex_list_formatter.h"

class CListFormatterSource : public IFillerDataSource<CListEntryData>, public IResultListener {
public:
    // The formatter may be null: the source then gives nothing and queues nothing.
    explicit CListFormatterSource(std::unique_ptr<BaseComplexListFormatter> formatter);

    // BaseComplexListFormatter::GetData, which takes the formatter's lock for the call.
    bool GetData(CListEntryData& entry) override;

    void OnResultHandle(bool first, uint32_t handle) override;
    void OnResultAdded(bool first, const FormatterEntryData* data, uint32_t handle) override;
    void OnResultNotStored(const FormatterEntryData* data) override;

    BaseComplexListFormatter* GetFormatter() const { return m_formatter.get(); }

    // A filler's source for the formatter; none for none.
    static std::unique_ptr<IFillerDataSource<CListEntryData>> Wrap(std::unique_ptr<BaseComplexListFormatter> formatter);

private:
    std::unique_ptr<BaseComplexListFormatter> m_formatter;
};
