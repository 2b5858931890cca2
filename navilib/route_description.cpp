/*
 * Builds the list of manoeuvres for a planned trip and holds it in a ring of nodes around a head
 * that carries no entry. GetRouteDescription gathers the retrieval engine, the units, the language
 * and the advisor archive; BuildRouteDescription then walks the route points and has
 * AppendLegDescription add the entries of each usable leg. A cursor moves through the finished
 * list, and standing on the head means not valid. Without points the answer is an empty pointer,
 * while points without a usable leg give a list with no entries.
 */
#include "navilib/route_description.h"

#include "navilib/route_manager.h"
#include "speech/app_functionality_impl.h"

namespace {

constexpr int32_t kRouteDescriptionPurpose = 3;
constexpr int32_t kVehicleOnFoot = 12;
constexpr int32_t kVehicleNine = 9;

} // namespace

RouteDescriptionList::RouteDescriptionList() : current_(&head_)
{
    // The head linked to itself is the empty list; Append and First then need no case for null
    // links.
    head_.previous = &head_;
    head_.next = &head_;
}

RouteDescriptionList::~RouteDescriptionList()
{
    Node* node = head_.next;
    while (node != &head_) {
        Node* next = node->next;
        delete node;
        node = next;
    }
}

void RouteDescriptionList::Append(RouteDescriptionEntry entry)
{
    Node* node = new Node;
    node->entry = std::move(entry);
    node->previous = head_.previous;
    node->next = &head_;
    // Must come before head_.previous changes, as it reaches the old last node through it. In an
    // empty list that node is the head, so this also sets the first entry.
    head_.previous->next = node;
    head_.previous = node;
}

bool RouteDescriptionList::Next()
{
    if (IsValid())
        current_ = current_->next;
    return IsValid();
}

const RouteDescriptionEntry& RouteDescriptionList::Get()
{
    static const RouteDescriptionEntry kEmpty;
    return IsValid() ? current_->entry : kEmpty;
}

bool RouteDescriptionList::Previous()
{
    current_ = current_->previous;
    return IsValid();
}

bool RouteDescriptionList::First()
{
    current_ = head_.next;
    return IsValid();
}

std::wstring CutAtLastDestinationSign(const std::wstring& text, bool& cut)
{
    // Example: "A@B@C" becomes "A@B" with cut set; a text without the sign comes back whole.
    const size_t at = text.rfind(L'@');
    cut = at != std::wstring::npos;
    return cut ? text.substr(0, at) : text;
}

std::wstring AdvisorArchivePath(const std::wstring& programFolder)
{
    std::wstring out = programFolder;
    if (!out.empty() && out.back() != L'\\' && out.back() != L'/')
        out += L'\\';
    return out + L"ConfigFiles\\Advisor.SFS";
}

GuidanceSettings RouteDescriptionSettings(const GuidanceSettings& speech, int32_t vehicleType, bool miles)
{
    GuidanceSettings out;
    out.purpose = kRouteDescriptionPurpose;
    out.sentenceColumn = speech.sentenceColumn;
    int32_t column = 0;
    if (vehicleType == kVehicleNine)
        column = 2;
    else if (vehicleType == kVehicleOnFoot)
        column = 4;
    out.distanceColumn = column + (miles ? 1 : 0);
    out.pedestrian = vehicleType == kVehicleOnFoot ? 1 : 0;
    out.textToSpeech = speech.textToSpeech;
    return out;
}

RouteDescriptionPtr BuildRouteDescription(IRouteManager* points, const RouteDescriptionSources& sources)
{
    if (!points || points->GetCount() == 0)
        return RouteDescriptionPtr();
    six::RefCntPtr<RouteDescriptionList> list(new (std::nothrow) RouteDescriptionList);
    if (!list)
        return RouteDescriptionPtr();
    const int32_t count = points->GetCount();
    for (int32_t i = 1; i < count; ++i) {
        TargetPtr target;
        points->GetAt(target, i);
        if (!target)
            continue;
        const RouteResult route = target->GetRouteResult();
        if (route.status != kRouteStatusUsable)
            continue;
        AppendLegDescription(*list, route, sources);
    }
    // Append leaves the cursor on the head, so without this step the caller would find the list
    // not valid.
    list->First();
    return RouteDescriptionPtr(list);
}

RouteDescriptionPtr GetRouteDescription(const six::IntfPtr<IComponentContext>& context, AppFunctionalityImpl* speech,
                                        IRouteManager* points, int32_t vehicleType,
                                        const Onboard::AdvisorFactory& createAdvisor)
{
    if (!points || !IsNaviLibOpen(context) || points->GetCount() == 0)
        return RouteDescriptionPtr();
    RouteDescriptionSources sources;
    context->GetRetrievalEngine(sources.engine);
    sources.createAdvisor = createAdvisor;
    // Stays at its defaults without the speech output; then just the unit and the folder come from
    // the application's functionality, if there is one.
    GuidanceSettings spoken;
    bool miles = false;
    std::wstring folder;
    if (speech) {
        spoken = speech->GetGuidanceSettings();
        miles = speech->GetDistanceUnit() == 1;
        folder = speech->GetProgramFolder();
    } else if (std::shared_ptr<IAppFunctionality> functionality = context->GetAppFunctionality()) {
        miles = functionality->GetDistanceUnit() == 1;
        folder = functionality->GetProgramFolder();
    }
    sources.advisorArchive = AdvisorArchivePath(folder);
    sources.settings = RouteDescriptionSettings(spoken, vehicleType, miles);
    RouteDescriptionPtr out = BuildRouteDescription(points, sources);
    if (speech)
        speech->SetTravelProfile(vehicleType);
    return out;
}
