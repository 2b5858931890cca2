#include "mapdata/routing_types.h"

#include "base/component_error.h"

void RaiseRoutingDataError(RoutingDataErrorCode code, int32_t severity)
{
    RaiseComponentError(kComponentRouteCalculator, code, severity, L"", L"", -1);
}

RouteItem::RouteItem(uint32_t mapLinkId, float lengthMetres, uint8_t roadClassByte, uint8_t flagsByte,
                     uint8_t streetByte, const GeoPoint& position, float speed)
    : x(position.x), y(position.y), linkId(mapLinkId), length(lengthMetres > 0 ? uint32_t(lengthMetres) : 0),
      roadClass(roadClassByte), flags(flagsByte), streetAttributes(streetByte)
{
    // metres / (km/h) x 3.6 = seconds; no speed, no time (a zero speed would divide by zero)
    if (speed > 0) {
        const double seconds = double(length) / double(speed) * 3.6;
        time = seconds < 4294967295.0 ? uint32_t(seconds) : 0xFFFFFFFFu;
    }
}
