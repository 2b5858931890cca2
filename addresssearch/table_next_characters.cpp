#include "addresssearch/table_next_characters.h"

#include "base/component_error.h"
#include "base/read_write_lock.h"
#include "mapdata/char_tables.h"
#include "mapdata/map_dataset.h"

namespace {
// Only the constant source tables are read: no derived table needs building.
uint8_t Fold(wchar_t c)
{
    return PlainFoldTable[static_cast<uint8_t>(c)];
}

// Adds the character of name that follows the typed text, when the name begins with it.
void AddNext(const std::wstring& name, const std::wstring& text, CharSet256& next)
{
    if (name.size() <= text.size())
        return;
    for (size_t i = 0; i < text.size(); ++i) {
        if (Fold(name[i]) != Fold(text[i]))
            return;
    }
    next.Set(PlainFoldTable[UpperCaseTable[static_cast<uint8_t>(name[text.size()])]]);
}

void RaiseClosed(int32_t code)
{
    RaiseComponentError(kComponentStreetIndex, code, kSeverityWarning, {}, {}, -1);
}
} // namespace

PostalCodeIteratorPtr NextCharactersFromTable(MapDataset& dataset, TableFileSet& tables, uint16_t country,
                                              const std::wstring& text, CharSet256& next)
{
    {
        // The guard leaves with every return: a lock kept here would hang the next close.
        ReadLockGuard guard(dataset.GetLock());
        if (text.empty())
            return {};
        if (!tables.HasPostalCodes()) {
            RaiseClosed(kAddressErrorNoPostalCodes);
            return {};
        }
        for (PostalCodeIteratorPtr it = tables.FindPostalCodes(text, country); it && it->IsValid(); it->Next())
            AddNext(it->GetRecord().code, text, next);
    }
    return tables.FindPostalCodes(text, country);
}

FullPostalCodeIteratorPtr NextFullCharactersFromTable(MapDataset& dataset, TableFileSet& tables, int16_t country,
                                                      const std::wstring& text, CharSet256& next)
{
    {
        ReadLockGuard guard(dataset.GetLock());
        if (text.empty())
            return {};
        if (!tables.HasFullPostalCodes()) {
            RaiseClosed(kAddressErrorNoFullPostalCodes);
            return {};
        }
        for (FullPostalCodeIteratorPtr it = tables.FindFullPostalCodes(text, country); it && it->IsValid();
             it->Next()) {
            if (FullPostalCodeEntryPtr entry = it->GetCurrent())
                AddNext(entry->GetPostalCode(), text, next);
        }
    }
    return tables.FindFullPostalCodes(text, country);
}
