#pragma once
// What the POI search dialog and favourite category tests share: the position, favourites and
// pictures the formatters ask for, as the test sets them, and result chains built in code.
#include <mutex>
#include <string>
#include <vector>

#include "base/service_slot.h"
#include "navilib/target.h"
#include "navmgmt/search/poi_search_sources.h"
#include "navmgmt/search/search_dialog_settings.h"
#include "navmgmt/tests/search_models_fixture.h"
#include "positioning/tests/fixed_gps_position.h"

// Pictures are 100 plus the element type; each request is recorded as "<type>|<name>|<suffix>".
class FakePoiSources : public IPoiSearchSources {
public:
    bool HasValidFix() override { return fix; }
    ResultItemPtr PositionChain(const GpsPositionPtr& position) override
    {
        return position ? positionChain : ResultItemPtr();
    }
    bool CopyFavoriteCategories(std::vector<ResultItemPtr>& out) override
    {
        std::lock_guard<std::mutex> guard(lock);
        if (favourites.empty())
            return false;
        out = favourites;
        return true;
    }
    uint32_t Picture(int32_t type, const ResultItemPtr& chain, const std::wstring& suffix) override
    {
        std::lock_guard<std::mutex> guard(lock);
        const wchar_t* name = chain ? chain->GetName() : nullptr;
        pictures.push_back(std::to_string(type) + "|" + (name ? Narrow(CTextString(name)) : "") + "|" +
                           Narrow(CTextString(suffix.c_str())));
        return 100u + static_cast<uint32_t>(type);
    }

    std::atomic<bool> fix{false};
    ResultItemPtr positionChain;
    std::mutex lock;
    std::vector<ResultItemPtr> favourites;
    std::vector<std::string> pictures;
};

// A country with its code (payload 2) and a federal state with its text (payload 3).
inline ResultItemPtr Country(const wchar_t* code, const wchar_t* name)
{
    ResultItemPtr item = Named(kResultCountry, name);
    AsResultItemImpl(item)->Values().SetText(kValueCountryCode, code);
    return item;
}

inline ResultItemPtr State(const wchar_t* text, const ResultItemPtr& country)
{
    ResultItemPtr item = Named(kResultFederalState, L"State", country);
    AsResultItemImpl(item)->Values().SetText(kValueStateName, text);
    return item;
}

class PoiSearchTest : public SearchModelTest {
protected:
    PoiSearchTest() { ServiceSlot<IPoiSearchSources>::InstallObject(sources); }
    ~PoiSearchTest() override
    {
        if (session)
            session->SetPosition(GpsPositionPtr());
        if (session)
            session->SetTarget(TargetPtr());
        ServiceSlot<IPoiSearchSources>::Clear();
    }

    // The last country as the user chose it (stored on a map with federal states); null
    // forgets it, as a map selection without a stored one does.
    void StoreLastCountry(const ResultItemPtr& chain)
    {
        if (chain) {
            const bool geoStreets = search->geoStreets;
            search->geoStreets = true;
            EXPECT_TRUE(manager->StoreLastCountryFederalState(chain));
            search->geoStreets = geoStreets;
        } else {
            kit.settings->SetString(kSettingsUserData, L"/Settings/LastCountryFederalState", L"");
            manager->LoadLastCountryFederalState();
        }
        ResultItemPtr stored;
        EXPECT_EQ(manager->GetLastCountryFederalState(stored), static_cast<bool>(chain));
    }
    void SetPosition(int32_t fixClass)
    {
        session->SetPosition(
            GpsPositionPtr(six::RefCntPtr<IGPSPosition>(new FixedGpsPosition(fixClass, 11.0f, 48.0f))));
    }

    std::shared_ptr<FakePoiSources> sources = std::make_shared<FakePoiSources>();
    std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
};

// The record in one line: focus, start state, info, open list, options, country text, then the
// four lines and the country line, each ">" when active, its text, "@picture", "*" when grayed.
inline std::string Describe(const SearchDialogSettings& s)
{
    std::string out = "f" + std::to_string(s.focus) + " s" + std::to_string(s.startState) + " i" +
                      (s.infoEnabled ? "1" : "0") + (s.openCountryList ? " list" : "") + " o";
    for (bool option : s.optionEnabled)
        out += option ? "1" : "0";
    out += " " + Narrow(s.countryText);
    for (const SearchDialogLine& line : s.lines) {
        out += " |";
        if (line.active)
            out += ">";
        out += Narrow(line.text);
        if (line.picture)
            out += "@" + std::to_string(line.picture);
        if (line.grayed)
            out += "*";
    }
    return out;
}
