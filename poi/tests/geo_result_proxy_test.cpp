/*
 * Checks the handle table that GeoResultProxy keeps for result items. A handle joins a group
 * number in the top 4 bits with a serial in the lower 28, and all groups draw serials from one
 * counter. The table stores the items, while each group separately lists the handles issued for
 * it, and several tests rely on the two going out of step after a removal. The table is a single
 * shared instance, so the fixture restarts it around each test.
 */
#include <gtest/gtest.h>

#include "poi/geo_result_proxy.h"
#include "poi/result_item.h"

namespace {

// Tests expect exact group numbers and serials, so each begins with a fresh table. The restart
// afterwards also brings the instance back once a test has shut it down.
class GeoResultProxyTest : public ::testing::Test {
protected:
    void SetUp() override { GeoResultProxy::RestartForTesting(); }
    void TearDown() override { GeoResultProxy::RestartForTesting(); }
    static ResultItemPtr City() { return CreateResultItem(kResultCity, 0); }
};

} // namespace

TEST_F(GeoResultProxyTest, HandlesCarryGroupAndSerial)
{
    six::RefCntPtr<GeoResultProxy> table = GeoResultProxy::Instance();
    ASSERT_TRUE(table);
    uint32_t groups[15] = {};
    for (uint32_t& group : groups)
        ASSERT_TRUE(table->CreateGroup(group));
    // Four bits would allow 16 groups, but numbering starts at 1, so the sixteenth request fails.
    uint32_t extra = 0;
    EXPECT_FALSE(table->CreateGroup(extra));
    EXPECT_EQ(groups[0], 1u);
    EXPECT_EQ(groups[14], 15u);

    uint32_t handle = 0;
    ASSERT_TRUE(table->Register(1, City(), handle));
    EXPECT_EQ(handle, (1u << 28) | 1u);
    // The serial goes on across groups: this handle has serial 2, which makes it 0xF0000002.
    ASSERT_TRUE(table->Register(15, City(), handle));
    EXPECT_EQ(handle >> 28, 15u);
    EXPECT_EQ(GeoResultProxy::GroupOfHandle(handle), 15u);

    // An empty item is refused and not counted, so the total below stays at 2.
    EXPECT_FALSE(table->Register(1, ResultItemPtr(), handle));
    EXPECT_FALSE(table->HasGroup(16));
    EXPECT_FALSE(table->ReleaseGroup(16));
    EXPECT_EQ(table->GetCount(), 2u);
}

TEST_F(GeoResultProxyTest, AllBitsSetIsAnOrdinaryHandle)
{
    six::RefCntPtr<GeoResultProxy> table = GeoResultProxy::Instance();
    uint32_t group = 0;
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(table->CreateGroup(group));
    ASSERT_EQ(group, 15u);
    // The next serial is then the highest one, 0x0FFFFFFF, which together with group 15 sets all
    // 32 bits. Such a handle must not be taken for an error value.
    table->SetLastSerialForTesting(GeoResultProxy::kSerialLimit - 2);
    uint32_t handle = 0;
    ASSERT_TRUE(table->Register(15, CreateResultItem(kResultStreet, 0), handle));
    EXPECT_EQ(handle, 0xFFFFFFFFu);
    ResultItemPtr found;
    ASSERT_TRUE(table->Lookup(handle, found));
    EXPECT_EQ(found->GetType(), kResultStreet);
}

TEST_F(GeoResultProxyTest, RemovedHandlesStayListedUntilTheirGroupGoes)
{
    six::RefCntPtr<GeoResultProxy> table = GeoResultProxy::Instance();
    uint32_t group = 0;
    ASSERT_TRUE(table->CreateGroup(group));
    uint32_t a = 0, b = 0;
    ASSERT_TRUE(table->Register(group, City(), a));
    ASSERT_TRUE(table->Register(group, City(), b));
    EXPECT_TRUE(table->Remove(a));
    // The item is already gone, so a second removal reports false although the group still lists
    // the handle.
    EXPECT_FALSE(table->Remove(a));
    ResultItemPtr found;
    EXPECT_FALSE(table->Lookup(a, found));
    EXPECT_FALSE(found);
    uint32_t count = 0;
    ASSERT_TRUE(table->GetGroupCount(group, count));
    EXPECT_EQ(count, 2u);
    std::vector<uint32_t> handles;
    ASSERT_TRUE(table->GetGroupHandles(group, handles));
    EXPECT_EQ(handles, (std::vector<uint32_t>{a, b}));
    // The group lists two handles, but the table holds one item.
    EXPECT_EQ(table->GetCount(), 1u);

    EXPECT_TRUE(table->ReleaseGroup(group));
    EXPECT_EQ(table->GetCount(), 0u);
    EXPECT_FALSE(table->GetGroupCount(group, count));
}

// The serial counter wraps to 1; handles still stored or listed in their group are skipped,
// never reported as registered over the entry already there.
TEST_F(GeoResultProxyTest, WrappedSerialSkipsHandlesInUse)
{
    six::RefCntPtr<GeoResultProxy> table = GeoResultProxy::Instance();
    uint32_t group = 0;
    ASSERT_TRUE(table->CreateGroup(group));
    uint32_t first = 0, second = 0, removed = 0;
    ASSERT_TRUE(table->Register(group, CreateResultItem(kResultCountry, 0), first));  // serial 1
    ASSERT_TRUE(table->Register(group, CreateResultItem(kResultCountry, 0), second)); // serial 2
    ASSERT_TRUE(table->Register(group, City(), removed));                             // serial 3
    // Serial 3 is now free in the table but still listed in its group, which is the less obvious
    // of the two reasons to skip a serial.
    ASSERT_TRUE(table->Remove(removed));

    table->SetLastSerialForTesting(GeoResultProxy::kSerialLimit - 2);
    uint32_t last = 0, wrapped = 0;
    ASSERT_TRUE(table->Register(group, City(), last));
    EXPECT_EQ(last & (GeoResultProxy::kSerialLimit - 1), GeoResultProxy::kSerialLimit - 1);
    ASSERT_TRUE(table->Register(group, CreateResultItem(kResultStreet, 0), wrapped));
    // After the wrap, 1 and 2 are skipped because their items are stored and 3 because it is
    // listed, so 4 is the first free serial.
    EXPECT_EQ(wrapped, (group << 28) | 4u);

    ResultItemPtr found;
    ASSERT_TRUE(table->Lookup(first, found));
    // Still the country, not the street registered after the wrap, so the old entry was not
    // overwritten.
    EXPECT_EQ(found->GetType(), kResultCountry);
    std::vector<uint32_t> handles;
    ASSERT_TRUE(table->GetGroupHandles(group, handles));
    EXPECT_EQ(handles, (std::vector<uint32_t>{first, second, removed, last, wrapped}));

    // Another group draws from the same counter, and its own slots are free.
    uint32_t other = 0, otherHandle = 0;
    ASSERT_TRUE(table->CreateGroup(other));
    ASSERT_TRUE(table->Register(other, City(), otherHandle));
    // Serials 1 to 4 would be free in this group, but the shared counter goes on from 4 to 5.
    EXPECT_EQ(otherHandle, (other << 28) | 5u);
}

// Clearing also empties the groups' lists: the restarted serial would otherwise bring their
// old handles back as counts, first flags and replays of results that are gone.
TEST_F(GeoResultProxyTest, ClearForgetsResultsAndListsButKeepsGroups)
{
    six::RefCntPtr<GeoResultProxy> table = GeoResultProxy::Instance();
    uint32_t a = 0, b = 0;
    ASSERT_TRUE(table->CreateGroup(a));
    ASSERT_TRUE(table->CreateGroup(b));
    uint32_t handle = 0;
    ASSERT_TRUE(table->Register(a, City(), handle));
    ASSERT_TRUE(table->Register(a, City(), handle));

    table->Clear();
    EXPECT_EQ(table->GetCount(), 0u);
    EXPECT_TRUE(table->HasGroup(a));
    // Starts at 99, so the 0 checked below must have been written by the call.
    uint32_t count = 99;
    ASSERT_TRUE(table->GetGroupCount(a, count));
    EXPECT_EQ(count, 0u);

    ASSERT_TRUE(table->Register(a, City(), handle));
    // Clear restarts the serial, so the first new handle equals the first one issued before; the
    // group's list must therefore hold it once.
    EXPECT_EQ(handle, (a << 28) | 1u);
    std::vector<uint32_t> handles;
    ASSERT_TRUE(table->GetGroupHandles(a, handles));
    EXPECT_EQ(handles, std::vector<uint32_t>{handle});

    uint32_t next = 0;
    ASSERT_TRUE(table->CreateGroup(next));
    EXPECT_EQ(next, 3u); // probes from 1, skipping the groups that still exist
}

TEST_F(GeoResultProxyTest, NoInstanceAfterShutdown)
{
    six::RefCntPtr<GeoResultProxy> kept = GeoResultProxy::Instance();
    ASSERT_TRUE(kept);
    GeoResultProxy::Shutdown();
    // Shutdown does not lead to a new table on the next request: Instance stays empty until the
    // fixture restarts it.
    EXPECT_FALSE(GeoResultProxy::Instance());
    uint32_t group = 0;
    EXPECT_TRUE(kept->CreateGroup(group)); // a held reference stays usable
}
