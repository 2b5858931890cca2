/*
 * Checks one search model at a time through what its listeners, the command queue and the handle
 * table see of it. The fixture restarts the table and installs recording fakes in the service
 * slots; each test then builds a model, feeds it between Resume and Finish, and reads the recorded
 * calls. Nearly all expectations rest on one protocol: a new result arrives as an added call, a
 * replayed one as a handle call, and handle 0 marks the end. The slots and the table are shared by
 * all tests of the process, so they are put back after each one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "poi/search_result_model.h"
#include "search_model_fakes.h"

namespace {

class SearchResultModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One test uses up the table's groups and another shuts the table down, so it is restarted
        // both before and after a test.
        GeoResultProxy::RestartForTesting();
        ServiceSlot<ISearchCommandQueue>::InstallObject(queue);
        ServiceSlot<ISearchEventHub>::InstallObject(hub);
    }
    void TearDown() override
    {
        ServiceSlot<ISearchCommandQueue>::Clear();
        ServiceSlot<ISearchEventHub>::Clear();
        ServiceSlot<ISearchResultFilter>::Clear();
        GeoResultProxy::RestartForTesting();
    }
    static ResultItemPtr City() { return CreateResultItem(kResultCity, 0); }

    std::shared_ptr<RecordingCommandQueue> queue = std::make_shared<RecordingCommandQueue>();
    std::shared_ptr<RecordingEventHub> hub = std::make_shared<RecordingEventHub>();
    FormatterEntryData data;
};

// Refuses streets by type in AcceptResult; other types go on to the filter and the table.
class RefusingModel : public CSearchResultModel {
public:
    RefusingModel() : CSearchResultModel(L"refusing", 0) {}
    bool AcceptResult(ResultItemPtr* item) override { return (*item)->GetType() != kResultStreet; }
};

// Reports countries as filtered and lets streets pass. In the test that uses it, the street can
// therefore only be stopped by RefusingModel and the country only here, so both ways out are
// covered.
class StreetFilter : public ISearchResultFilter {
public:
    bool IsFiltered(const ResultItemPtr& item) override { return item->GetType() == kResultCountry; }
};

} // namespace

TEST_F(SearchResultModelTest, ResultsReachEveryListenerWithTheFirstFlag)
{
    CSearchResultModel model(L"cities", 0);
    ASSERT_NE(model.GetGroup(), 0);
    FakeFiller a, b;
    ASSERT_TRUE(model.AddListener(&a));
    ASSERT_TRUE(model.AddListener(&b));
    // Adding the same listener twice fails, and so does null; otherwise a would get every result
    // two times.
    EXPECT_FALSE(model.AddListener(&a));
    EXPECT_FALSE(model.AddListener(nullptr));
    EXPECT_EQ(queue->PostedCount(&a), 0u); // nothing to replay yet

    model.AddResult(City(), &data); // inactive: lost
    model.Resume();
    model.AddResult(City(), &data);
    model.AddResult(City(), &data);
    model.Finish();
    // Two stored results and the end give three calls per listener: added with first true, added
    // with first false, then handle 0. Each call came with its own post, hence three.
    for (FakeFiller* filler : {&a, &b}) {
        const std::vector<FormatterCall> calls = filler->formatter.Calls();
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0].kind, FormatterCall::kAdded);
        EXPECT_TRUE(calls[0].first);
        EXPECT_TRUE(calls[0].hasData);
        // The group can be read back from a handle, which ties the result to this model.
        EXPECT_EQ(GeoResultProxy::GroupOfHandle(calls[0].handle), static_cast<uint32_t>(model.GetGroup()));
        EXPECT_FALSE(calls[1].first);
        EXPECT_EQ(calls[2].kind, FormatterCall::kHandle);
        EXPECT_EQ(calls[2].handle, 0u);
        EXPECT_FALSE(calls[2].first);
        EXPECT_EQ(queue->PostedCount(filler), 3u);
    }
    // Neither the result sent before Resume nor the end mark counts.
    EXPECT_EQ(model.GetResultCount(), 2);
}

TEST_F(SearchResultModelTest, LateListenerGetsAReplayAndOnePost)
{
    CSearchResultModel model(L"late", 0);
    model.Resume();
    for (int i = 0; i < 3; ++i)
        model.AddResult(City(), &data);
    model.Finish();

    FakeFiller late;
    ASSERT_TRUE(model.AddListener(&late));
    // The listener joins after the end and still gets everything: three stored handles in table
    // order, only the first flagged, then handle 0. That is four calls but a single post.
    const std::vector<FormatterCall> calls = late.formatter.Calls();
    std::vector<uint32_t> handles;
    ASSERT_TRUE(GeoResultProxy::Instance()->GetGroupHandles(model.GetGroup(), handles));
    ASSERT_EQ(calls.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].kind, FormatterCall::kHandle);
        EXPECT_EQ(calls[i].first, i == 0);
        EXPECT_EQ(calls[i].handle, handles[i]);
    }
    EXPECT_EQ(calls[3].handle, 0u);
    EXPECT_FALSE(calls[3].first);
    EXPECT_EQ(queue->PostedCount(&late), 1u);

    // With no results the end mark is itself the first call, so handle 0 comes with first true.
    CSearchResultModel empty(L"empty", 0);
    empty.Resume();
    empty.Finish();
    FakeFiller other;
    ASSERT_TRUE(empty.AddListener(&other));
    ASSERT_EQ(other.formatter.Calls().size(), 1u);
    EXPECT_TRUE(other.formatter.Calls()[0].first);
    EXPECT_EQ(other.formatter.Calls()[0].handle, 0u);
}

TEST_F(SearchResultModelTest, BatchLimitStopsUntilResume)
{
    // The second argument is the batch size: the model goes inactive by itself on the second
    // stored result.
    CSearchResultModel model(L"batch", 2);
    FakeFiller filler;
    model.AddListener(&filler);
    model.Resume();
    model.AddResult(City(), &data);
    EXPECT_TRUE(model.IsActive());
    model.AddResult(City(), &data);
    EXPECT_FALSE(model.IsActive());
    model.AddResult(City(), &data); // dropped
    EXPECT_EQ(model.GetResultCount(), 2);
    model.Finish(); // a stopped model ignores it: that is how a cancelled search ends
    // Just the two stored results were told; the dropped one and the ignored Finish left no call.
    EXPECT_EQ(filler.formatter.Calls().size(), 2u);

    // Resume opens a new batch of two, so the count runs from 2 to 4 before the model stops again.
    model.Resume();
    model.AddResult(City(), &data);
    EXPECT_TRUE(model.IsActive());
    model.AddResult(City(), &data);
    EXPECT_FALSE(model.IsActive());
    EXPECT_EQ(model.GetResultCount(), 4);

    model.Reset();
    EXPECT_TRUE(model.IsActive());
    EXPECT_EQ(model.GetResultCount(), 4); // stored results stay
}

TEST_F(SearchResultModelTest, RefusedAndFilteredItemsAreNotStored)
{
    ServiceSlot<ISearchResultFilter>::InstallObject(std::make_shared<StreetFilter>());
    RefusingModel model;
    FakeFiller filler;
    model.AddListener(&filler);
    model.Resume();
    model.AddResult(CreateResultItem(kResultStreet, 0), &data);
    model.AddResult(CreateResultItem(kResultCountry, 0), &data);
    // Turned away items leave no trace at all: no count and no call, unlike a result that could
    // not be stored, which is reported.
    EXPECT_EQ(model.GetResultCount(), 0);
    EXPECT_TRUE(filler.formatter.Calls().empty());
    model.AddResult(City(), &data);
    EXPECT_EQ(model.GetResultCount(), 1);
}

TEST_F(SearchResultModelTest, ListenersAreRemovedAndUnsubscribed)
{
    CSearchResultModel model(L"listeners", 0);
    FakeFiller a, b;
    EXPECT_FALSE(model.HasListener(nullptr));
    model.AddListener(&a);
    model.AddListener(&b);
    // Null asks whether there is any listener: false for a new model, true with two, false again
    // after RemoveAllListeners.
    EXPECT_TRUE(model.HasListener(nullptr));
    EXPECT_TRUE(model.RemoveListener(&a));
    EXPECT_FALSE(model.RemoveListener(&a));
    EXPECT_FALSE(model.HasListener(&a));
    model.AddListener(&a);
    hub->refused = &b;
    // The refusal for b shows only in the return value; both listeners are gone all the same.
    EXPECT_FALSE(model.RemoveAllListeners());
    EXPECT_FALSE(model.HasListener(nullptr));
    ASSERT_EQ(hub->unsubscribed.size(), 2u);
    EXPECT_EQ(hub->unsubscribed[0].first, 30);
}

TEST_F(SearchResultModelTest, DestroyingTheModelReleasesItsGroup)
{
    uint32_t group = 0;
    {
        CSearchResultModel model(L"gone", 0);
        group = static_cast<uint32_t>(model.GetGroup());
        model.Resume();
        model.AddResult(City(), &data);
        EXPECT_EQ(GeoResultProxy::Instance()->GetCount(), 1u);
    }
    // The model's destructor gives back the group together with its stored results, so the table
    // count drops from 1 to 0.
    EXPECT_FALSE(GeoResultProxy::Instance()->HasGroup(group));
    EXPECT_EQ(GeoResultProxy::Instance()->GetCount(), 0u);
}

// A result without a stored handle is told by its own call: every 32-bit value, all bits
// set included, is a valid handle.
TEST_F(SearchResultModelTest, ResultsThatCannotBeStoredAreReportedWithoutAHandle)
{
    // Fifteen living models leave no group for the sixteenth, which gets 0. They must stay alive
    // to the end of the test, because a destroyed model gives its group back.
    std::vector<std::unique_ptr<CSearchResultModel>> holders;
    for (int i = 0; i < 15; ++i)
        holders.push_back(std::make_unique<CSearchResultModel>(L"holder", 0));
    CSearchResultModel model(L"no group", 0);
    EXPECT_EQ(model.GetGroup(), 0);
    FakeFiller filler;
    model.AddListener(&filler);
    model.Resume();
    model.AddResult(City(), &data);
    ASSERT_EQ(filler.formatter.Calls().size(), 1u);
    EXPECT_EQ(filler.formatter.Calls()[0].kind, FormatterCall::kNotStored);
    EXPECT_TRUE(filler.formatter.Calls()[0].hasData);
    EXPECT_EQ(queue->PostedCount(&filler), 1u);
}

// A model made after the handle table's shutdown has no table to use: no group, nothing
// stored, its results reported without a handle.
TEST_F(SearchResultModelTest, ModelAfterTableShutdownStoresNothing)
{
    GeoResultProxy::Shutdown();
    CSearchResultModel model(L"late", 0);
    EXPECT_EQ(model.GetGroup(), 0);
    FakeFiller filler;
    model.AddListener(&filler);
    model.Resume();
    model.AddResult(City(), &data);
    model.Finish();
    EXPECT_EQ(model.GetResultCount(), 0);
    const std::vector<FormatterCall> calls = filler.formatter.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, FormatterCall::kNotStored);
    EXPECT_EQ(calls[1].handle, 0u);
    // The unstored result does not use up the first flag, so the end mark still carries it.
    EXPECT_TRUE(calls[1].first);
}
