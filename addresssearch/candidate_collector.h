#pragma once
// Fills the candidate list from the map: the named objects in a rectangle, a circle, a
// corridor along a route, of one area object or with an attribute text, or listed under a
// postal code, in the own map area and in the neighbouring areas. Each stored name is split
// into its route, alternate and base parts, one entry per part.
#include <cstdint>
#include <vector>

#include "addresssearch/candidate_list.h"
#include "addresssearch/street_engine_state.h"
#include "addresssearch/street_query.h"

int32_t EstimateCount(const StreetQuery& criteria);
// areaIndex -1: the own area.
bool AreaBlockInFilter(int32_t areaIndex, const StreetQueryOptions& filter);
bool TypeCodeInFilter(const StreetQuery& criteria, uint16_t typeCode);
bool IsNamedObject(const StreetObjectRecord& record);
// Metres from p to the nearest point of the line through the points.
double DistanceToRoute(const GeoPoint& p, const std::vector<GeoPoint>& points);
// Points per route chunk for a corridor width in metres.
int32_t RouteChunkSize(int32_t corridor);

void CollectByCriteria(IStreetEngineState& engine, CandidateList& list, const StreetQuery& criteria);
void CollectInRect(IStreetMapAccess& map, const NeighbourArea* area, CandidateList& list, const StreetQuery& criteria);
void CollectAlongRoute(IStreetMapAccess& map, const NeighbourArea* area, CandidateList& list,
                       const StreetQuery& criteria);
void CollectByCode(IStreetEngineState& engine, CandidateList& list, const StreetQuery& criteria);
// False when the area code is not in the index, the file does not open or the block is
// damaged (then none of its entries is kept).
bool LoadAreaBlock(const StreetFileIndex& index, int32_t areaCode, CandidateList& list,
                   std::vector<CandidateEntry>& out, const StreetQuery& criteria);
void AddCandidate(IStreetMapAccess& map, const NeighbourArea* area, const StreetQuery& criteria, CandidateList& list,
                  const StreetObjectRecord& record, uint32_t id, float distance);
