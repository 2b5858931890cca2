/*
 * Checks that AdvisorStreet passes its questions on to the map object it wraps and hands back the
 * answers, using a fake object with fixed values. The output lists are filled beforehand, because
 * each call must replace what the caller's list held. Without a street the same calls must give
 * zeros and empty lists.
 */
#include <gtest/gtest.h>

#include "advisor/advisor_street.h"

namespace {

// A street whose answers are set by the test; it belongs to no data set.
class FakeStreet : public MapObject {
public:
    FakeStreet() : MapObject(DatasetLinkPtr(), 0, ShapeRecord()) {}
    uint16_t GetTypeCode() const override { return 1030; }
    uint32_t GetAttributeWord() const override { return 1u << 4; }
    bool GetNameParts(std::vector<std::wstring>& out) override
    {
        // Appends instead of assigning, so clearing old entries is left to AdvisorStreet, and the
        // test can see whether it does.
        out.insert(out.end(), {L"Hauptstra\u00DFe", L"Main Street"});
        return true;
    }
    bool GetRoadNumbers(std::vector<std::wstring>& out) override
    {
        out.push_back(L"B3");
        return true;
    }
    bool GetNameWords(std::vector<NameWord>& out, bool filtered, bool baseNamesOnly) override
    {
        filteredAsked = filtered;
        baseOnlyAsked = baseNamesOnly;
        out.push_back({L"Hauptstra\u00DFe", 102});
        out.push_back({L"Main Street", 1});
        return true;
    }
    // Both start as true, so finding false later proves that the call was made and passed false.
    bool filteredAsked = true;
    bool baseOnlyAsked = true;
};

TEST(AdvisorStreetView, AnswersInTheAdvisorsTerms)
{
    // The raw pointer is kept only to read the recorded arguments; the object is handed to
    // MapObjectPtr, so the test does not delete it.
    auto* fake = new FakeStreet;
    const AdvisorStreet street{MapObjectPtr(fake)};
    EXPECT_EQ(street.GetRoadClass(), 1030);
    EXPECT_EQ(street.GetAttributes(), 1u << 4);
    std::vector<std::wstring> names{L"stale"};
    street.GetNames(names);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Hauptstra\u00DFe", L"Main Street"}));
    street.GetRouteNumbers(names);
    EXPECT_EQ(names, std::vector<std::wstring>{L"B3"});
    std::vector<NameWord> words;
    street.GetLanguageNames(words);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].code, 102);
    // Every name with its language, not only the filtered base names.
    EXPECT_FALSE(fake->filteredAsked);
    EXPECT_FALSE(fake->baseOnlyAsked);
}

TEST(AdvisorStreetView, NoStreetAnswersEmpty)
{
    // A null first argument gives a view with no street behind it, which can still be asked
    // everything below.
    const AdvisorStreet street = AdvisorStreet::Find(nullptr, 17);
    EXPECT_FALSE(street.IsValid());
    EXPECT_EQ(street.GetRoadClass(), 0);
    std::vector<SignpostInfo> signs(1);
    street.GetSignposts(signs);
    EXPECT_TRUE(signs.empty());
    std::vector<GeoPoint> points(2);
    street.GetPoints(points);
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(street.GetPointCount(), 0);
    EXPECT_EQ(street.GetLength(), 0.0);
}

} // namespace
