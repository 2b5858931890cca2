#include "navmgmt/frame/route_information.h"

// The advisor's advice types clash with the routing network's that the session brings in:
// this file reads the advice and nothing of the session.
#include "advisor/advice_list.h"
#include "navilib/advice_service.h"

namespace {

// A copy of the advice taken when asked: the session may be handed the next one meanwhile.
class AdviceRouteInformation : public IRouteInformation {
public:
    explicit AdviceRouteInformation(const AdviceBase& advice) : advice_(advice) {}
    std::wstring GetNextStreetName() override { return advice_.toStreet.Get(); }
    int32_t GetManoeuvreDistance() override { return advice_.distance; }
    int32_t GetTargetDistance() override { return advice_.remainingLength; }
    int32_t GetTargetTime() override { return static_cast<int32_t>(advice_.remainingDuration); }
    int16_t GetProgress() override { return advice_.approachProgress; }
    std::vector<int32_t> GetElements() override
    {
        std::vector<int32_t> kinds;
        for (const six::RefCntPtr<ManoeuvrePictogram>& pictogram : advice_.pictograms)
            kinds.push_back(pictogram ? pictogram->kind : ManoeuvrePictogram::kJunction);
        return kinds;
    }

private:
    AdviceBase advice_;
};

} // namespace

namespace navmgmt {

std::shared_ptr<IRouteInformation> RouteInformationOf(const AdviceIteratorPtr& route)
{
    if (!route)
        return nullptr;
    return std::make_shared<AdviceRouteInformation>(route->GetCurrent().base);
}

} // namespace navmgmt
