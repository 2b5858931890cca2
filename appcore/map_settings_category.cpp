/*
 * Builds the map page and the route page from option items bound to settings keys, and brings the
 * user's choices from the dialog's options back into the store. ApplyLive pairs option i with item
 * i, so the order of the AddItem calls in the constructors has to match the dialog's order. Save
 * then writes through the items' binders. The map page may instead queue a CMapSettingChangeCmd,
 * which comes back through CommitValues; the route page first bends the choices to the rules of
 * the routing profile and then has the route recalculated or marks it as outdated.
 */
#include "appcore/map_settings_category.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "appcore/app_services.h"
#include "appcore/dialog_history.h"
#include "appcore/map_setting_change_cmd.h"
#include "appcore/nav_session_state.h"
#include "appcore/ui_names.h"
#include "base/service_slot.h"
#include "base/services/map_view_manager_interface.h"
#include "base/settings_manager.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navilib/map_functionality_impl.h"
#include "navilib/navilib_core_impl.h"

namespace {

// The entry the option's value object names in an int item; false when it names none.
bool ChosenValue(const SettingsOptionItemBase& item, const CSettingsOption& option, int32_t& value)
{
    // Fails for an item that is not an int item, for an option without a single value and for an
    // index the item has no entry for. In each case value stays as the caller set it.
    const auto* ints = dynamic_cast<const IntOptionItem*>(&item);
    const OptionValues* values = option.GetValue();
    if (!ints || !values || values->GetKind() != kOptionSingleValue)
        return false;
    IntOptionItem::Entry entry;
    if (!ints->GetEntry(static_cast<const SingleOptionValue*>(values)->GetIndex(), entry))
        return false;
    value = entry.value;
    return true;
}

// Profile 2 with the rule IsFerryAllowed gives
// /Settings/Routing/RoutingOption@ID='2'/IsFerryAllowed.
std::wstring RuleKey(int32_t profile, const wchar_t* rule)
{
    return L"/Settings/Routing/RoutingOption@ID='" + std::to_wstring(profile) + L"'/" + rule;
}

// An int option whose entries are the ids of an id map of ApplicationSettings.xml, in
// ascending id order; textOf gives the text id of an id, or -1 for no entry, 0 for an empty text.
template <class TextOf>
std::unique_ptr<IntOptionItem> IdMapItem(const SettingsCategory& category, int32_t id, int32_t title,
                                         const wchar_t* key, const wchar_t* mapKey, TextOf textOf)
{
    auto item = std::make_unique<IntOptionItem>(id, kOptionTextList, kSettingsUser, key, title);
    std::map<int32_t, std::wstring> ids;
    if (six::RefCntPtr<CSettingsManager> store = CSettingsManager::GetInstance())
        store->GetIdMap(kSettingsApplication, mapKey, ids);
    // An id whose text is -1 gets no entry, so a position in the item need not equal the id. Code
    // that selects by id has to look the position up, as Force does.
    for (const auto& [value, name] : ids) {
        const int32_t text = textOf(value);
        if (text >= 0)
            item->AddEntry(value, text > 0 ? category.GetLocalisedText(text) : std::wstring());
    }
    // Loaded after the last AddEntry; an entry added later would have no part in this load.
    item->GetBinder().Load();
    return item;
}

// The entry for true is added before the one for false, so the on text comes first in the list.
std::unique_ptr<BoolOptionItem> BoolItem(const SettingsCategory& category, int32_t id, int32_t title,
                                         const wchar_t* key, int32_t onText, int32_t offText)
{
    auto item = std::make_unique<BoolOptionItem>(id, kOptionTextList, kSettingsUser, key, title);
    item->AddEntry(true, category.GetLocalisedText(onText));
    item->AddEntry(false, category.GetLocalisedText(offText));
    item->GetBinder().Load();
    return item;
}

int32_t ReadStoredInt(const wchar_t* key, int32_t fallback)
{
    // Starts as the fallback, which is therefore the answer when there is no settings store. The
    // route page passes the field's own initial value.
    int32_t value = fallback;
    if (six::RefCntPtr<CSettingsManager> store = CSettingsManager::GetInstance())
        store->GetInt(kSettingsUser, key, value);
    return value;
}

// Both callers test for the handler before they make a command, so none is made that could not be
// queued.
void PostCommand(CGUICommand* command)
{
    CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
    if (command && handler && !handler->AddCommand(command))
        handler->RemoveCommand(command);
}

} // namespace

// --- the map page ---

MapSettingsCategory::MapSettingsCategory()
{
    // Added first and in every case, even with no map view manager and so without entries; the
    // style option comes after it.
    auto map = std::make_unique<StringOptionItem>(kMapOptionId, kOptionTextList, kSettingsUser,
                                                  L"/Settings/Map/CurrentMap", 666);
    if (std::shared_ptr<IMapViewManager> views = ServiceSlot<IMapViewManager>::Get()) {
        for (const std::wstring& path : views->GetMapList(true))
            map->AddEntry(path, views->GetMapDisplayName(path));
    }
    map->GetBinder().Load();
    AddItem(std::move(map));

    std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
    const std::vector<XmlStringMap> styles = session ? session->GetMapStyleList() : std::vector<XmlStringMap>();
    // Without any styles the page has the map option alone.
    if (!styles.empty()) {
        auto style = std::make_unique<StringOptionItem>(kMapStyleOptionId, kOptionTextList, kSettingsUser,
                                                        L"/Settings/MapStyles/CurrentMapStyle", 802);
        // An entry with an empty path comes before the listed styles, so the first listed style is
        // the second entry.
        style->AddEntry(std::wstring(), GetLocalisedText(803));
        for (const XmlStringMap& entry : styles) {
            // A style without Path or Name still gets an entry, with an empty string in place of
            // the missing part.
            const auto path = entry.find(L"Path");
            const auto name = entry.find(L"Name");
            style->AddEntry(path != entry.end() ? path->second : std::wstring(),
                            name != entry.end() ? name->second : std::wstring());
        }
        style->GetBinder().Load();
        AddItem(std::move(style));
    }
}

// Only remembers the map path chosen in the dialog; nothing is written to the store, and the style
// option is passed over. Save later compares the remembered path with the map in use.
bool MapSettingsCategory::ApplyLive(CDialogPage& options)
{
    for (size_t i = 0; i < options.options.size(); ++i) {
        CSettingsOption* option = options.options[i].Get();
        auto* item = dynamic_cast<StringOptionItem*>(GetItem(static_cast<uint32_t>(i)));
        if (!option || !item || option->GetId() != kMapOptionId)
            continue;
        const OptionValues* values = option->GetValue();
        StringOptionItem::Entry entry;
        // Without a single value or with an index past the entries, the path remembered earlier
        // stays.
        if (values && values->GetKind() == kOptionSingleValue &&
            item->GetEntry(static_cast<const SingleOptionValue*>(values)->GetIndex(), entry))
            m_pendingMapPath = entry.value;
        // Nothing to choose between with one map or none.
        option->SetFlag(item->GetCount() <= 1 ? 1 : 0);
    }
    return true;
}

bool MapSettingsCategory::Save()
{
    if (!IsChanged())
        return true;
    std::wstring current;
    if (six::RefCntPtr<NaviLibCoreImpl> core = GetNaviLibCoreImpl()) {
        if (std::shared_ptr<MapFunctionality> maps = core->GetMapFunctionalityImpl())
            current = maps->GetCurrentMapFolder();
    }
    // Compared with the folder the map functionality has open, not with the stored setting. When
    // they are equal there is no map to switch and the values can be written at once.
    if (current == m_pendingMapPath) {
        CommitValues();
        return true;
    }
    six::RefCntPtr<CSettingsManager> store = CSettingsManager::GetInstance();
    // Nothing has been stored at this point: the values reach the store when the command's Switch
    // calls CommitValues, so a No to the question leaves the old settings. The command gets the
    // store's current category and casts it back to this page.
    if (store && CGUICommandHandler::GetInstance())
        PostCommand(new CMapSettingChangeCmd(0, store->GetCurrentCategory()));
    return true;
}

bool MapSettingsCategory::CommitValues()
{
    // The items are written before the style command is queued and before SaveUserSettings, so
    // both work with the new values.
    for (uint32_t i = 0; i < GetItemCount(); ++i)
        GetItem(i)->GetBinder().Save();
    if (std::shared_ptr<ISettingsCommandFactory> commands = ServiceSlot<ISettingsCommandFactory>::Get();
        commands && CGUICommandHandler::GetInstance())
        PostCommand(commands->MakeApplyMapStyleCommand(std::wstring()));
    if (six::RefCntPtr<CSettingsManager> store = CSettingsManager::GetInstance())
        store->SaveUserSettings();
    return GetItemCount() > 0;
}

// --- the route page ---

RouteSettingsCategory::RouteSettingsCategory()
{
    // Maps ids to consecutive texts: anyId(344, 7) gives 347 for id 3 and 0 for id 7. The 0 keeps
    // the entry with an empty text, unlike -1, which drops it.
    const auto anyId = [](int32_t first, int32_t count) {
        return [first, count](int32_t id) { return id >= 0 && id < count ? first + id : 0; };
    };
    // The profile has to be the first item, because ApplyLive settles it before it judges the
    // options that depend on it.
    AddItem(IdMapItem(*this, kRoutingProfileOptionId, 671, L"/Settings/Routing/RoutingOption",
                      L"/Settings/Routing/RoutingOption&@ID&Name", anyId(344, 7)));
    // The value ApplyLive compares the dialog's choice with to tell whether the profile changed;
    // the fields read below serve the other options likewise.
    m_routingOption = ReadStoredInt(L"/Settings/Routing/RoutingOption", m_routingOption);
    AddItem(IdMapItem(*this, kRouteTypeOptionId, 672, L"/Settings/Routing/RouteType",
                      L"/Settings/Routing/RouteType&@ID&Name", [](int32_t id) {
                          // The texts do not follow the order of the ids, so each is named. A
                          // route type not listed here gets no entry.
                          switch (id) {
                          case 0:
                              return 341;
                          case 1:
                              return 343;
                          case 2:
                              return 342;
                          case 3:
                              return 340;
                          default:
                              return -1; // no entry
                          }
                      }));
    m_routeType = ReadStoredInt(L"/Settings/Routing/RouteType", m_routeType);
    AddItem(BoolItem(*this, kConsiderTmcOptionId, 673, L"/Settings/Routing/ConsiderTMC", 129, 130));
    AddItem(IdMapItem(*this, kHighwayOptionId, 674, L"/Settings/Routing/Highway",
                      L"/Settings/Routing/Highway/Priority&@ID&Name", anyId(337, 3)));
    m_highwayPriority = ReadStoredInt(L"/Settings/Routing/Highway", m_highwayPriority);
    AddItem(IdMapItem(*this, kTollRoadOptionId, 675, L"/Settings/Routing/Tollroad",
                      L"/Settings/Routing/Tollroad/Priority&@ID&Name", anyId(337, 3)));
    m_tollRoadPriority = ReadStoredInt(L"/Settings/Routing/Tollroad", m_tollRoadPriority);
    AddItem(IdMapItem(*this, kFerryOptionId, 676, L"/Settings/Routing/Ferry",
                      L"/Settings/Routing/Ferry/Priority&@ID&Name", anyId(337, 3)));
    m_ferryPriority = ReadStoredInt(L"/Settings/Routing/Ferry", m_ferryPriority);
    AddItem(BoolItem(*this, kAutoContinueOptionId, 677, L"/Settings/Navigation/AutoContinueToNextTarget", 226, 227));
}

// Leaves the remembered fields such as m_routeType alone. When a later ApplyLive finds the forced
// choice allowed, it takes it over through keep.
void RouteSettingsCategory::Force(SettingsOptionItemBase& item, CSettingsOption& option, int32_t value)
{
    // By value, not by position: the ids of ApplicationSettings.xml may have gaps, and a
    // position past the entries would leave the option an index the item does not have.
    const int32_t found = item.IndexOfValue(value);
    // With entries for the ids 0, 2 and 5, value 5 gives index 2, while value 3 is not found and
    // gives index 0.
    const uint32_t index = found >= 0 ? static_cast<uint32_t>(found) : 0;
    item.GetBinder().ClearSelection();
    item.GetBinder().Select(index);
    // An existing single value is changed in place; an option with another kind of value or none
    // gets a new object. Either way the option and the item's binder end on the same index.
    if (OptionValues* values = option.GetValue(); values && values->GetKind() == kOptionSingleValue)
        static_cast<SingleOptionValue*>(values)->SetIndex(index);
    else
        option.SetValues(six::RefCntPtr<OptionValues>(new SingleOptionValue(index)));
    // Only a value forced by a profile change is reported to the store; a correction under the
    // same profile is not.
    if (m_profileChanged) {
        if (six::RefCntPtr<CSettingsManager> store = CSettingsManager::GetInstance())
            store->SetValuesChanged();
    }
}

bool RouteSettingsCategory::ApplyLive(CDialogPage& options)
{
    // Tells only about this pass, whereas m_routeOptionsChanged gathers changes over several
    // passes until Save clears it.
    m_profileChanged = false;
    six::RefCntPtr<CSettingsManager> store = CSettingsManager::GetInstance();
    int32_t profile = m_routingOption;
    // Captures profile by reference and so asks for the rules of the profile chosen in this same
    // pass. Without a store the answer is no.
    const auto allowed = [&](const wchar_t* rule) {
        bool flag = false;
        if (store)
            store->GetBool(kSettingsApplication, RuleKey(profile, rule).c_str(), flag);
        return flag;
    };
    // Takes the user's choice into its field and notes a difference, which later makes Save act on
    // the route.
    const auto keep = [this](int32_t value, int32_t& field) {
        if (value != field)
            m_routeOptionsChanged = true;
        field = value;
    };
    for (size_t i = 0; i < options.options.size(); ++i) {
        CSettingsOption* option = options.options[i].Get();
        SettingsOptionItemBase* item = GetItem(static_cast<uint32_t>(i));
        if (!option || !item)
            continue;
        int32_t value = 0;
        const bool chosen = ChosenValue(*item, *option, value);
        switch (option->GetId()) {
        case kRoutingProfileOptionId:
            if (chosen) {
                profile = value;
                if (value != m_routingOption) {
                    m_routingOption = value;
                    m_profileChanged = true;
                    m_routeOptionsChanged = true;
                }
            }
            break;
        case kRouteTypeOptionId: {
            int32_t defaultType = 0;
            if (store)
                store->GetInt(kSettingsApplication, RuleKey(profile, L"DefaultRouteType").c_str(), defaultType);
            // After a profile change the profile's default replaces the route type, even if the
            // old type would also be allowed.
            if (m_profileChanged) {
                Force(*item, *option, defaultType);
                break;
            }
            std::vector<int32_t> allowedTypes;
            if (store)
                store->GetIntList(kSettingsApplication, RuleKey(profile, L"AllowedRouteType").c_str(), allowedTypes);
            // With 0 and 2 allowed, a choice of 2 is kept, while a choice of 1 is replaced by the
            // profile's default type.
            if (chosen && std::find(allowedTypes.begin(), allowedTypes.end(), value) != allowedTypes.end())
                keep(value, m_routeType);
            else
                Force(*item, *option, defaultType);
            break;
        }
        case kHighwayOptionId:
        case kTollRoadOptionId:
        case kFerryOptionId: {
            const int32_t id = option->GetId();
            const wchar_t* rule = id == kHighwayOptionId    ? L"IsHighwayAllowed"
                                  : id == kTollRoadOptionId ? L"IsTollRoadAllowed"
                                                            : L"IsFerryAllowed";
            int32_t& field = id == kHighwayOptionId    ? m_highwayPriority
                             : id == kTollRoadOptionId ? m_tollRoadPriority
                                                       : m_ferryPriority;
            // Tested before the profile change, so a road class the new profile forbids ends on 2
            // and not on the 0 an allowed class is reset to.
            if (!allowed(rule)) {
                option->SetFlag(1);
                Force(*item, *option, 2); // the priority that avoids the road class
            } else if (m_profileChanged) {
                Force(*item, *option, 0);
            } else if (chosen) {
                keep(value, field);
            }
            break;
        }
        default:
            break;
        }
    }
    return true;
}

bool RouteSettingsCategory::Save()
{
    if (!IsChanged())
        return true;
    // Written before the route is touched below, so that a recalculation finds the new values in
    // the store.
    for (uint32_t i = 0; i < GetItemCount(); ++i)
        GetItem(i)->GetBinder().Save();
    const bool result = GetItemCount() > 0;
    if (m_routeOptionsChanged || m_profileChanged) {
        std::shared_ptr<CDialogHistory> history = CDialogHistory::Instance();
        // On the map dialog the route is recalculated at once. On another dialog, or without a
        // history, the session only gets a mark that the route options changed.
        if (history && history->GetCurrentIndex() == ui::DLG_MAP) {
            if (std::shared_ptr<ISettingsAppCore> app = ServiceSlot<ISettingsAppCore>::Get())
                app->RecalculateRoute();
        } else if (std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance()) {
            session->SetRouteOptionsChanged(true);
        }
        m_routeOptionsChanged = false;
    }
    if (six::RefCntPtr<CSettingsManager> store = CSettingsManager::GetInstance())
        store->SaveUserSettings();
    ClearChanged();
    return result;
}
