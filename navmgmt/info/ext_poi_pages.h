#pragma once
// Where the info popup finds the pages of an ExtPoi (a POI of an external POI set, a package of
// kind 2 or 3): the map's POI category of the POI and the POI information texts of its data
// set. Tests install their own (ServiceSlot).
#include <cstdint>
#include <memory>
#include <string>

#include "appcore/poi_info_texts.h"
#include "base/ref_cnt_ptr.h"
#include "poi/poi_page_reader.h"
#include "poi/result_item.h"

class IExtPoiPages {
public:
    virtual ~IExtPoiPages() = default;
    // The key (data set path) of the POI's category when the category exists and its package
    // is of kind 2 or 3; empty for any other POI.
    virtual std::wstring GetExtPoiKey(const ResultItemPtr& poi) = 0;
    // One entry per page of the ExtPoi: head picture, page title (text) and data set title
    // (subtitle).
    virtual bool GetExtPoiPages(const std::wstring& key, int32_t extPoiId, CPoiPageList& out) = 0;
    // The text blocks of one page, counted from 1.
    virtual bool GetExtPoiBlocks(const std::wstring& key, int32_t extPoiId, int32_t page,
                                 six::RefCntPtr<PoiPage>& out) = 0;
};

// The installed source, else the core's and the POI information texts'.
std::shared_ptr<IExtPoiPages> ExtPoiPages();
