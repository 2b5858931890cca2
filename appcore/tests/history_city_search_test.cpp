// The history's city search as the program installs it: the town of a target is looked up
// through the core's address search, and without a core or a subcategory answers nothing.
#include <gtest/gtest.h>

#include <memory>

#include "appcore/history_searches.h"
#include "appcore/history_services.h"
#include "base/service_slot.h"
#include "navilib/navilib_core_impl.h"

namespace {

TEST(HistoryCitySearchInstall, TheInstalledSearchAnswersEmptyWithoutCoreOrSubcategory)
{
    const bool coreBefore = IsNaviLibCoreCreated();
    InstallHistoryCitySearch();
    std::shared_ptr<IHistoryCitySearch> places = ServiceSlot<IHistoryCitySearch>::Get();
    ASSERT_NE(places, nullptr);
    EXPECT_FALSE(places->SearchPlaceOf(ResultItemPtr()));
    EXPECT_FALSE(places->SearchPlaceOf(CreateResultItem(14, 0)));
    // Looking makes no core.
    EXPECT_EQ(IsNaviLibCoreCreated(), coreBefore);
    ServiceSlot<IHistoryCitySearch>::Clear();
}

} // namespace
