#pragma once
// The POI searches of the destination dialogs, run through the core's address search in the
// caller's thread. Interface thread only.
#include "poi/result_item.h"

// The first result chain of the POI categories that the map's POI category files of class 2
// or 3 offer; restricted: only below the parent's place. Empty without a core, a map or a
// result.
ResultItemPtr SearchPoiCategoryOfClassTwoOrThree(const ResultItemPtr& parent, bool restricted);

// The first result chain of the subcategories named "City" of a POI category element, those
// present in its place only. Empty as above.
ResultItemPtr SearchCitySubcategoryOf(const ResultItemPtr& category);

// The first result chain of the POIs of a "City" subcategory element in its place. Empty as
// above.
ResultItemPtr SearchPlaceOfCitySubcategory(const ResultItemPtr& subcategory);

// Installs the history's city search (ServiceSlot<IHistoryCitySearch>) over the one above.
void InstallHistoryCitySearch();
