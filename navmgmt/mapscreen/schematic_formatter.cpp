/*
 * Fills the map screen's schematic record from the session, the current route and the drawer's two
 * pictures. GetData tests the states in a fixed order: recalculation, no route, guidance off, then
 * a guided route, and the first that fits decides the record. Only the last case can reach the
 * pictures, through the interface that Pictures() picks on that call. The pictures are merely
 * probed for readiness here; none is kept.
 */
#include "navmgmt/mapscreen/schematic_formatter.h"

#include "base/service_slot.h"
#include "mapview/schematic_view_drawer.h"
#include "navmgmt/frame/distance_text.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/frame/route_information.h"

using namespace navmgmt;

namespace {

// The core's drawer, held for the one field fill.
class DrawerPictures : public ISchematicPictures {
public:
    // holder_ keeps its reference for as long as the raw drawer_ is in use. With no holder, or one
    // without a drawer, drawer_ is null: both locks then report false and both releases do
    // nothing.
    explicit DrawerPictures(six::RefCntPtr<ICoreSchematicViewDrawer> drawer) : holder_(std::move(drawer))
    {
        drawer_ = holder_ ? holder_->GetDrawer() : nullptr;
    }
    bool LockMain() override { return Lend(&SchematicViewDrawerImpl::GetMainBitmap); }
    void ReleaseMain() override
    {
        if (drawer_)
            drawer_->ReleaseMain();
    }
    bool LockSecondary() override { return Lend(&SchematicViewDrawerImpl::GetSecondaryBitmap); }
    void ReleaseSecondary() override
    {
        if (drawer_)
            drawer_->ReleaseSecondary();
    }

private:
    bool Lend(void (SchematicViewDrawerImpl::*get)(IBitmapContextFPtr&))
    {
        if (!drawer_)
            return false;
        // This bitmap reference ends with the method, while the view's lock stays held until the
        // matching Release.
        IBitmapContextFPtr picture;
        (drawer_->*get)(picture);
        return static_cast<bool>(picture);
    }

    six::RefCntPtr<ICoreSchematicViewDrawer> holder_;
    SchematicViewDrawerImpl* drawer_ = nullptr;
};

std::shared_ptr<ISchematicPictures> Pictures()
{
    // An installed implementation wins. Otherwise an adapter is made for this call, with a null
    // drawer when there is no core.
    if (std::shared_ptr<ISchematicPictures> installed = ServiceSlot<ISchematicPictures>::Get())
        return installed;
    const six::RefCntPtr<NaviLibCoreImpl> core = Core();
    return std::make_shared<DrawerPictures>(core ? core->GetSchematicViewDrawer()
                                                 : six::RefCntPtr<ICoreSchematicViewDrawer>());
}

bool GuidanceActive()
{
    const six::RefCntPtr<NaviLibCoreImpl> core = Core();
    const six::RefCntPtr<ICoreRouting> routing = core ? core->GetRouting(true) : six::RefCntPtr<ICoreRouting>();
    return routing && routing->IsGuidanceActive();
}

} // namespace

bool CSchematicFormatter::GetData(SchematicData& out)
{
    const std::shared_ptr<CNavSessionState> session = Session();
    // Tested before the route, since a missing route would hide the main field instead of showing
    // the waiting layout.
    if (session && session->IsRecalculating()) {
        out.mainHidden = 0;
        out.layout = 0;
        out.distanceValue = CTextString();
        out.secondaryHidden = 1;
        return true;
    }
    const std::shared_ptr<IRouteInformation> route = session ? GetCurrentRoute(*session) : nullptr;
    if (!route) {
        out.mainHidden = 1;
        out.secondaryHidden = 1;
        return true;
    }
    if (!GuidanceActive()) {
        out.mainHidden = 1;
        out.secondaryHidden = 1;
        return false;
    }
    out.noProgress = 1;
    const int16_t progress = route->GetProgress();
    const std::vector<int32_t> elements = route->GetElements();
    // empty() has to come first, because front() on an empty vector is undefined.
    const bool withoutSchematic = !elements.empty() && elements.front() == kElementWithoutSchematic;
    if (withoutSchematic || progress < 1) {
        const RouteListDistanceText text(route->GetManoeuvreDistance());
        out.distanceValue = CTextString(text.GetValueText().c_str());
        out.distanceUnit = CTextString(text.GetUnitText().c_str());
    } else {
        out.distanceValue = CTextString();
        out.distanceUnit = CTextString();
    }
    out.mainHidden = 0;
    if (withoutSchematic) {
        out.layout = 1;
        out.secondaryHidden = 1;
        return true;
    }
    // One view's lock at a time: the drawer takes both, main first, while it draws.
    const std::shared_ptr<ISchematicPictures> pictures = Pictures();
    // Each release follows its lock even when no picture is ready, because the lock is entered
    // either way.
    const bool secondary = pictures->LockSecondary();
    pictures->ReleaseSecondary();
    out.secondaryHidden = secondary ? 0 : 1;
    const bool main = pictures->LockMain();
    pictures->ReleaseMain();
    out.mainHidden = main ? 0 : 1;
    out.layout = 2;
    // Progress counts in hundredths: 45 becomes 0.45. At zero or less noProgress stays 1 and the
    // distance text filled above is what the field has to show.
    if (main && progress > 0) {
        out.noProgress = 0;
        out.progress = static_cast<float>(progress) * 0.01f;
    }
    return true;
}
