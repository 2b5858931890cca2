/*
 * Passes a filler's reads and a search model's result callbacks on to one owned formatter, so both
 * ends meet in the same queue; with a null formatter, reads fail and callbacks do nothing.
 */
#include "app/fillers/list_formatter_source.h"

CListFormatterSource::CListFormatterSource(std::unique_ptr<BaseComplexListFormatter> formatter)
    : m_formatter(std::move(formatter))
{}

std::unique_ptr<IFillerDataSource<CListEntryData>>
CListFormatterSource::Wrap(std::unique_ptr<BaseComplexListFormatter> formatter)
{
    // Gives a null source rather than an empty wrapper, so that a filler's own test of Source()
    // sees that nothing is there.
    if (!formatter)
        return nullptr;
    return std::make_unique<CListFormatterSource>(std::move(formatter));
}

bool CListFormatterSource::GetData(CListEntryData& entry)
{
    return m_formatter && m_formatter->GetData(&entry);
}

void CListFormatterSource::OnResultHandle(bool first, uint32_t handle)
{
    if (m_formatter)
        m_formatter->OnResultHandle(first, handle);
}

void CListFormatterSource::OnResultAdded(bool first, const FormatterEntryData* data, uint32_t handle)
{
    if (m_formatter)
        m_formatter->OnResultAdded(first, data, handle);
}

void CListFormatterSource::OnResultNotStored(const FormatterEntryData* data)
{
    if (m_formatter)
        m_formatter->OnResultNotStored(data);
}
