#pragma once
// What the POI search dialogs and the favourite POI categories ask outside the search session:
// whether the GPS has a valid fix, the result chain of the target behind a position, the
// favourite POI categories of the main object and the POI pictures. By default the core's GPS
// manager, the position's own target, CNavAppCore and the POI image store; tests install their
// own (ServiceSlot).
#include <cstdint>
#include <string>
#include <vector>

#include "poi/result_item.h"
#include "appcore/nav_session_state.h"

class IPoiSearchSources {
public:
    virtual ~IPoiSearchSources() = default;
    virtual bool HasValidFix() = 0;
    // Empty when the position yields no target.
    virtual ResultItemPtr PositionChain(const GpsPositionPtr& position) = 0;
    // False, out untouched, while there are none.
    virtual bool CopyFavoriteCategories(std::vector<ResultItemPtr>& out) = 0;
    // The image id of the element's picture; 0 when there is none.
    virtual uint32_t Picture(int32_t type, const ResultItemPtr& chain, const std::wstring& suffix) = 0;
};

namespace navmgmt::poisearch {

bool HasValidFix();
ResultItemPtr PositionChain(const GpsPositionPtr& position);
bool CopyFavoriteCategories(std::vector<ResultItemPtr>& out);
uint32_t Picture(int32_t type, const ResultItemPtr& chain, const std::wstring& suffix = std::wstring());

} // namespace navmgmt::poisearch
