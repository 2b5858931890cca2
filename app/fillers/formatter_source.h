#pragma once
// A navigation-management formatter whose record is the filler's own, as the filler's data
// source: the source owns the formatter and asks it as it is.
#include <memory>
#include <utility>

#include "appcore/filler_data_source.h"

template <class Formatter, class Record> class CFormatterSource : public IFillerDataSource<Record> {
public:
    explicit CFormatterSource(std::unique_ptr<Formatter> formatter) : m_formatter(std::move(formatter)) {}
    bool GetData(Record& record) override { return m_formatter && m_formatter->GetData(record); }
    Formatter* GetFormatter() const { return m_formatter.get(); }

private:
    std::unique_ptr<Formatter> m_formatter;
};

// A filler's source for the formatter; none for none.
template <class Record, class Formatter>
std::unique_ptr<IFillerDataSource<Record>> WrapFormatter(std::unique_ptr<Formatter> formatter)
{
    if (!formatter)
        return nullptr;
    return std::make_unique<CFormatterSource<Formatter, Record>>(std::move(formatter));
}
