#pragma once
// The route description of the Routing component: the advices of every calculated leg of a
// route point list with their texts, the list of manoeuvres the application shows. Its entries
// also name the sections that the avoided sections (navilib/avoided_sections.h) exclude.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/component_context.h"
#include "base/ref_cnt_ptr.h"
#include "base/services/speech_services.h"
#include "navilib/advice_service.h"
#include "routing/route_item_sequence.h"
#include "routing/route_result.h"

class AppFunctionalityImpl;
class IRouteManager;
struct ManoeuvrePictogram;

// One line of a route description.
struct RouteDescriptionEntry {
    // The advice's map item: its junction iterator, at the item that ends at the junction.
    RouteItemSequencePtr mapItem;
    std::wstring text;
    bool cut = false;       // the text was cut at the destination sign "@"
    int32_t attribute = -1; // attribute byte of the item's map object, -1 when none
    // Where the section of this entry ends: the junction item of the next advice of the same
    // leg (included), -1 for the leg's last advice (the section runs to the leg's end).
    int32_t sectionEndItem = -1;
    // The advisor's pictograms of the manoeuvre, which the route list draws; empty for a leg's
    // last advice, which has no following advice to pair with.
    std::vector<six::RefCntPtr<ManoeuvrePictogram>> pictograms;
    int32_t distance = 0;     // metres from the previous advice's junction
    bool destination = false; // the leg's last advice, at its destination
};

class IRouteDescriptionIterator {
public:
    virtual ~IRouteDescriptionIterator() = default;
    // Moves on when valid; answers validity afterwards.
    virtual bool Next() = 0;
    // The current entry, or a shared empty entry when not valid.
    virtual const RouteDescriptionEntry& Get() = 0;
    virtual bool IsValid() = 0;
};

class IRouteDescriptionList : public IRouteDescriptionIterator {
public:
    // From the first entry to the head (not valid); from the head to the last entry.
    virtual bool Previous() = 0;
    virtual bool First() = 0;
};
using RouteDescriptionPtr = six::RefCntPtr<IRouteDescriptionList>;

// The entries in a circular doubly linked list with a head node.
class RouteDescriptionList : public IRouteDescriptionList {
public:
    RouteDescriptionList();
    ~RouteDescriptionList() override;
    RouteDescriptionList(const RouteDescriptionList&) = delete;
    RouteDescriptionList& operator=(const RouteDescriptionList&) = delete;

    void Append(RouteDescriptionEntry entry);
    bool Next() override;
    const RouteDescriptionEntry& Get() override;
    bool IsValid() override { return current_ != &head_; }
    bool Previous() override;
    bool First() override;

private:
    struct Node {
        Node* previous = nullptr;
        Node* next = nullptr;
        RouteDescriptionEntry entry;
    };
    Node head_;
    Node* current_;
};

// The advice text up to the last "@"; cut tells whether there was one.
std::wstring CutAtLastDestinationSign(const std::wstring& text, bool& cut);

struct RouteDescriptionSources {
    six::IntfPtr<IRetrievalEngine> engine;
    std::wstring advisorArchive;
    GuidanceSettings settings;
    Onboard::AdvisorFactory createAdvisor; // empty: CreateAdvisor
};

// The advisor archive below the program folder: "ConfigFiles\Advisor.SFS".
std::wstring AdvisorArchivePath(const std::wstring& programFolder);
// Purpose 3 (route description), the speech output's language column and text-to-speech
// flag, the distance column of the vehicle type (2/3 for 9, 4/5 for 12, else 0/1; the odd
// one with miles) and the pedestrian flag for vehicle type 12.
GuidanceSettings RouteDescriptionSettings(const GuidanceSettings& speech, int32_t vehicleType, bool miles);
// Appends one entry per advice of the leg's route, when it is usable.
void AppendLegDescription(RouteDescriptionList& list, const RouteResult& route, const RouteDescriptionSources& sources);
// One entry per advice of every point from index 1 on whose stored route is usable, in
// order, positioned on the first entry. Empty without points or when the list is empty.
RouteDescriptionPtr BuildRouteDescription(IRouteManager* points, const RouteDescriptionSources& sources);

// The whole of GetRouteDescription for the Routing component: empty when the core is closed;
// the retrieval engine from the context, the settings from the speech output (may be null),
// and the speech output told the vehicle type afterwards.
RouteDescriptionPtr GetRouteDescription(const six::IntfPtr<IComponentContext>& context, AppFunctionalityImpl* speech,
                                        IRouteManager* points, int32_t vehicleType,
                                        const Onboard::AdvisorFactory& createAdvisor = {});
