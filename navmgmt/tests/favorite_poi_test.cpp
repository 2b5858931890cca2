/*
 * Checks the favourite POI categories from the buttons to the search. The button formatter turns
 * the favourites into entries with pictures, the title formatter names the category of the current
 * search, and the search model looks for POIs in rings of growing radius. The tests set
 * favourites, position and list answers on the fixture's fakes, then read the recorded queries,
 * entries and messages. Queued work must be settled or pumped before those records are compared.
 */
#include <gtest/gtest.h>

#include "extcomp/gui/core/gui_command_handler.h"
#include "navmgmt/search/favorite_poi_categories.h"
#include "navmgmt/search/search_control_cmds.h"
#include "navmgmt/tests/poi_search_fixture.h"

namespace {

using Strings = std::vector<std::string>;

class FavoritePoiTest : public PoiSearchTest {
protected:
    void ThreeFavourites()
    {
        sources->favourites = {Named(kResultPoiCategory, L"Food"), Named(kResultPoiCategory, L"Fuel"),
                               Named(kResultPoiCategory, L"Banks")};
    }
};

// Writes each button as name@picture#index, so "Food@113#0" checks all three values at once.
Strings Names(FavoritePOIButtonsData& data)
{
    Strings out;
    for (auto it = data.entries.GetFirst(); it.IsValid(); ++it)
        out.push_back(Narrow(it->name) + "@" + std::to_string(it->picture) + "#" + std::to_string(it->index));
    return out;
}

} // namespace

TEST_F(FavoritePoiTest, ButtonsByFixAndButtonCount)
{
    FavoritePOIButtonsData none;
    // Without favourites GetData returns false; with favourites but room for no buttons it returns
    // true and an empty list, as the last case below shows.
    EXPECT_FALSE(CFavoritePOIsFormatter(3).GetData(none));
    EXPECT_TRUE(Names(none).empty());

    ThreeFavourites();
    struct Case {
        const char* name;
        int32_t fixClass; // 0: no position
        int32_t buttons;
        bool position;
        Strings entries;
        const char* suffix;
    };
    const Case cases[] = {
        {"no position", 0, 3, false, {"Food@113#0", "Fuel@113#1", "Banks@113#2"}, "_B_d"},
        {"no valid fix", 1, 3, false, {"Food@113#0", "Fuel@113#1", "Banks@113#2"}, "_B_d"},
        {"valid fix", kGpsValidFix, 3, true, {"Food@113#0", "Fuel@113#1", "Banks@113#2"}, ""},
        {"fewer buttons", kGpsValidFix, 2, true, {"Food@113#0", "Fuel@113#1"}, ""},
        {"no buttons", kGpsValidFix, 0, true, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fixClass)
            SetPosition(c.fixClass);
        else
            session->SetPosition(GpsPositionPtr());
        // Cleared for each case, because the number of picture requests is compared with the
        // number of buttons.
        sources->pictures.clear();
        FavoritePOIButtonsData data;
        EXPECT_TRUE(CFavoritePOIsFormatter(c.buttons).GetData(data));
        EXPECT_EQ(Names(data), c.entries);
        EXPECT_EQ(data.hasPosition, c.position);
        // The part after the last bar is the suffix of the requested picture. It is "_B_d" unless
        // there is a valid fix; a position without one counts like no position.
        for (const std::string& picture : sources->pictures)
            EXPECT_EQ(picture.substr(picture.rfind('|') + 1), c.suffix) << picture;
        EXPECT_EQ(sources->pictures.size(), c.entries.size());
    }
}

TEST_F(FavoritePoiTest, TitleNamesTheCurrentFavouriteCategory)
{
    CFavoritePOITitleFormatter title;
    CTextString text;
    EXPECT_FALSE(title.GetData(text)) << "no current search";
    ThreeFavourites();
    sources->fix = true;
    SetPosition(kGpsValidFix);
    // The title takes its index from the current search. Index 1 of the three favourites is
    // "Fuel"; index 3 is one past the end and gives false.
    manager->AddSearch(six::RefCntPtr<CSearchResultModel>(new CFavoritePOISearchModel(1, 0)));
    ASSERT_TRUE(title.GetData(text));
    EXPECT_EQ(Narrow(text), "Fuel");
    manager->AddSearch(six::RefCntPtr<CSearchResultModel>(new CFavoritePOISearchModel(3, 0)));
    EXPECT_FALSE(title.GetData(text)) << "index beyond the favourites";
    manager->AddSearch(six::RefCntPtr<CSearchResultModel>(new CFavoritePOISearchModel(0, 0)));
    sources->favourites.clear();
    EXPECT_FALSE(title.GetData(text)) << "no favourites";
}

TEST_F(FavoritePoiTest, StartNeedsAFavouriteAndAPosition)
{
    CFavoritePOISearchModel outside(0, 0);
    EXPECT_EQ(outside.GetKind(), kSearchKindFavoritePoi);
    EXPECT_FALSE(outside.Start()) << "no favourites";
    ThreeFavourites();
    CFavoritePOISearchModel beyond(3, 0);
    EXPECT_FALSE(beyond.Start());
    EXPECT_EQ(beyond.GetCategoryIndex(), 3);
    // Neither a fix nor a last valid position.
    CFavoritePOISearchModel model(1, 0);
    // The index is valid here, so the missing position alone makes Start fail. The checks that
    // follow make sure that no query was sent and no search was started.
    EXPECT_FALSE(model.Start());
    search->WaitIdle();
    EXPECT_TRUE(lists->calls.empty());
    EXPECT_EQ(search->Started(), 0);
}

// Radii 1000, 5000 and 20000 around the position.
TEST_F(FavoritePoiTest, RingsGrowUntilPoisAreFound)
{
    ThreeFavourites();
    sources->fix = true;
    SetPosition(kGpsValidFix);

    // Nothing at any radius: two resumes of their own, then the message and the end.
    Run(new CFavoritePOISearchModel(1, 0));
    // Each ring begins where the last one ended, so no distance is searched twice. An empty ring
    // leads straight to the next one, and the message appears after the third.
    EXPECT_EQ(lists->calls, (Strings{"H0-1000||13|11,48", "H1000-5000||13|11,48", "H5000-20000||13|11,48"}));
    EXPECT_EQ(Entries(), (Strings{"end"}));
    EXPECT_EQ(kit.requesters->calls, (Strings{"message T683|T116"}));
    EXPECT_EQ(Narrow(CTextString(manager->GetSelectedResult()->GetName())), "Fuel");

    // POIs in the first ring: the more-results entry; the user's resume searches the next ring.
    lists->calls.clear();
    kit.requesters->calls.clear();
    // Only the first ring has an answer, so the later rings come back empty. The search still
    // pauses after the first one and leaves the next step to the user.
    lists->chains["H0-1000"] = {Named(kResultPoi, L"Inn")};
    Run(new CFavoritePOISearchModel(0, 0));
    EXPECT_EQ(lists->calls, (Strings{"H0-1000||13|11,48"}));
    EXPECT_EQ(Entries(), (Strings{"Inn", "more"}));
    kit.Handler().AddCommand(new NavigationManagement::CResumeCurSearchCmd);
    Settle();
    EXPECT_EQ(lists->calls.back(), "H1000-5000||13|11,48");
    EXPECT_EQ(manager->GetNearbySearchRadiusIndex(), 1u);
    EXPECT_EQ(Entries(), (Strings{"more"})) << "the model still holds the first ring's POI";
    // At the last ring the search ends.
    kit.Handler().AddCommand(new NavigationManagement::CResumeCurSearchCmd);
    Settle();
    EXPECT_EQ(lists->calls.back(), "H5000-20000||13|11,48");
    EXPECT_EQ(Entries(), (Strings{"end"}));
    // The last two rings were empty, but a POI was found in the first, so there is no message this
    // time.
    EXPECT_TRUE(kit.requesters->calls.empty());
    EXPECT_EQ(manager->GetNearbySearchRadiusIndex(), 2u);
}

// A cancelled ring that ends without POIs offers the next ring instead of going on by itself.
TEST_F(FavoritePoiTest, CancelledRingOffersMore)
{
    ThreeFavourites();
    sources->fix = true;
    SetPosition(kGpsValidFix);
    CFavoritePOISearchModel model(0, 0);
    model.AddListener(&listener);
    ASSERT_TRUE(model.Start());
    search->WaitIdle();
    // The query is done but its end has not been pumped yet, so the model still accepts the
    // cancel. The end is then delivered by hand and handled in Pump.
    ASSERT_TRUE(model.Cancel());
    model.Finish(); // the worker's late end
    kit.Pump();
    EXPECT_EQ(Entries(), (Strings{"more"}));
    EXPECT_EQ(lists->calls.size(), 1u);
    EXPECT_TRUE(kit.requesters->calls.empty());
    // The cancel does not finish the model: Resume goes on with the ring after the cancelled one,
    // 1000 to 5000, and does not repeat the first.
    EXPECT_TRUE(model.Resume());
    search->WaitIdle();
    EXPECT_EQ(lists->calls.back(), "H1000-5000||13|11,48");
    // The model is a local object and the listener belongs to the fixture, so the link is cut
    // before the model is destroyed.
    model.RemoveAllListeners();
}
