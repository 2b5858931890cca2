#pragma once
// The manoeuvre pictograms of advices: the kind of arrow picture with the angle of the street
// to take and of the other streets of the junction, from the classifier's turn angles, or
// for a roundabout from the ring's geometry in the map.
#include <vector>

#include "advisor/advice.h"
#include "advisor/junction_classifier.h"
#include "mapdata/retrieval_engine.h"

class PictogramMaker {
public:
    PictogramMaker(CJunctionClassifier& classifier, IRetrievalEngine* map) : classifier_(classifier), map_(map) {}

    // Empty, the current advice's alone, or with a combined advice both.
    std::vector<six::RefCntPtr<ManoeuvrePictogram>> ForPair(const Advice& current, const Advice& next) const;
    bool ForAdvice(const Advice& advice, ManoeuvrePictogram& out) const;

    // The point where a link leaves a junction at P: P, or the link's next shape point when
    // that lies within a few metres.
    static GeoPoint ExitPoint(const std::vector<GeoPoint>& shape, const GeoPoint& p);
    // Degrees clockwise from up, turned by rotation into -180..180; false for no bearing.
    static bool RotatedBearing(const GeoPoint& from, const GeoPoint& to, float rotation, float& out);

private:
    bool TurnAngle(const ItemKey& junction, const ItemKey& street, IRouteItemSequence& at, float& angle) const;
    bool TJunction(const ItemKey& junction, IRouteItemSequence& after, const std::vector<ItemKey>& first,
                   ManoeuvrePictogram& out) const;
    bool OrdinaryJunction(const ItemKey& junction, IRouteItemSequence& after, const std::vector<ItemKey>& first,
                          const std::vector<ItemKey>& second, ManoeuvrePictogram& out) const;
    bool PluralJunction(const ItemKey& junction, IRouteItemSequence& at, ManoeuvrePictogram& out) const;
    bool Roundabout(IRouteItemSequence& at, ManoeuvrePictogram& out) const;
    bool RingCentre(const ItemKey& ringFirst, GeoPoint& centre) const;
    GeoPoint LinkExitPoint(int32_t linkId, const GeoPoint& p) const;

    CJunctionClassifier& classifier_;
    IRetrievalEngine* map_;
};
