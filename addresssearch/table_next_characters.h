#pragma once
// The characters that can follow a typed postal code: the names of the postal code table (or
// of the full postal code table) under a country that begin with the text, compared without
// case and separators, give their next character. Reads the tables under the data set's read
// lock and makes the table's iterator for the text after releasing it.
#include <cstdint>
#include <string>

#include "addresssearch/char_set256.h"
#include "mapdata/address_tables.h"

class MapDataset;

// Empty without a text (nothing raised); with a closed table, empty after component error 12
// code 5 (postal codes) or 9 (full postal codes), severity 1.
PostalCodeIteratorPtr NextCharactersFromTable(MapDataset& dataset, TableFileSet& tables, uint16_t country,
                                              const std::wstring& text, CharSet256& next);
FullPostalCodeIteratorPtr NextFullCharactersFromTable(MapDataset& dataset, TableFileSet& tables, int16_t country,
                                                      const std::wstring& text, CharSet256& next);
