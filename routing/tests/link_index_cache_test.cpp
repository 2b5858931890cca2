#include <gtest/gtest.h>

#include <vector>

#include "mapdata/tests/kwa_dataset_fixture.h"
#include "routing/link_index_cache.h"
#include "routing/routing_network.h"

namespace {

using LinkIndexCacheTest = TownRouting;

// Every link reached from every record of every level gives the data's own index and position,
// whether read the first time, kept from before (an index kept before its position was asked
// for included), or read again after the cache was emptied.
TEST_F(LinkIndexCacheTest, KeptIndexesEqualTheDataSetsOnEveryLevel)
{
    auto data = Open();
    ASSERT_TRUE(data);
    RoutingNetwork net(data);
    LinkIndexCache cache;
    size_t asked = 0;
    for (int pass = 0; pass < 3; ++pass) {
        if (pass == 2)
            cache.Clear();
        for (uint16_t level = 0; level < net.GetLevelCount(); ++level) {
            GeoRect rect = data->GetLevelRect(level);
            InflateRect(rect, {1.0f, 1.0f});
            for (auto nodes = data->GetNodesInArea(rect, level); nodes && nodes->IsValid(); nodes->Next()) {
                RoutingLinkPtr link = net.GetLink(nodes->GetRef());
                ASSERT_TRUE(link);
                for (AdjacentLinkIteratorPtr it = GetAdjacentLinks(*link, 0, 0); it && it->IsValid(); it->Next()) {
                    if (pass == 0) {
                        ASSERT_EQ(cache.IndexOf(*it), it->GetLinkIndex()) << "level " << level;
                    } else {
                        GeoPoint kept;
                        ASSERT_EQ(cache.Find(*it, &net, &kept), it->GetLinkIndex())
                            << "level " << level << " pass " << pass;
                        const GeoPoint read = net.GetLink(it->GetLinkRef())->GetPosition();
                        ASSERT_EQ(kept.x, read.x);
                        ASSERT_EQ(kept.y, read.y);
                    }
                    ++asked;
                }
            }
        }
    }
    EXPECT_GT(asked, 0u);
}

} // namespace
