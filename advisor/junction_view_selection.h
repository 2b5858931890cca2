#pragma once
// The map tests of the junction view selection: whether a link runs in a tunnel, whether a
// route item lies in a built-up area, and where a view's connection lies on the route.
#include <cstdint>

#include "advisor/advisor_types.h"
#include "advisor/country_rules.h"
#include "mapdata/retrieval_engine.h"
#include "routing/route_item_sequence.h"

// A tunnel object (classes 1604 and 1605) within searchDistance / 2 metres of the link's first
// point whose ends are the link's ends, either way round.
bool IsLinkInTunnel(IRetrievalEngine* map, int32_t linkId, int32_t searchDistance);
// By the City flag in a country of known name other than "USA"; else by the number of roads
// within urbanDiameter metres of the item's first point.
bool IsItemUrban(IRetrievalEngine* map, const CCountrySpecifics& country, const ItemKey& item, int32_t urbanDiameter,
                 int32_t roadThreshold);
// Items from the iterator's item to the connection, among it and the nine after it; 0 when
// the connection is the item itself or none of them.
int32_t ItemsToConnection(IRouteItemSequence& at, int32_t connectionId);
