#pragma once
// The picture of a point of interest for a result chain: the file its element names (payload
// text 8), looked up in the POI data set the element belongs to, else in the "POI/" folder of
// the screen-size picture folder; with an optional name suffix and a fallback from the POI to
// its subcategory and category when the POI names no picture.
#include <cstdint>
#include <string>

#include "poi/result_item.h"

// The picture id of the POI image store, 0 when no element, name or picture is found. A
// name that is absolute or climbs out of its folder ("..") is refused.
uint32_t GetPoiPicture(int32_t type, const ResultItemPtr& chain, const std::wstring& suffix);

// The path with the suffix put before the first "." of its file name (at the end when the
// name has none): "\POI\hotel.bmp" with "_s" gives "\POI\hotel_s.bmp".
std::wstring InsertPictureSuffix(const std::wstring& path, const std::wstring& suffix);
