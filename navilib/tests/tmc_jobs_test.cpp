/*
 * Runs decoding and tuner jobs on their own threads and checks which are started, linked and
 * stopped. The fake jobs block in Run until they are cancelled, so a test can see a job running
 * and knows that something ended it when it no longer is. The server gets its parts from factory
 * functions that also leave a reference in the fixture, which lets the tests look at a job after
 * the server has dropped it. Notifications are sent by hand through the jobs' listener lists.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "base/component_error.h"
#include "mapdata/map_dataset.h"
#include "navilib/job_holder.h"
#include "navilib/onboard_server.h"
#include "platform/clock.h"
#include "platform/sync.h"

using namespace Onboard;

namespace {

// Runs until cancelled; a cancel before the run begins ends it at once.
struct BlockingRun {
    std::shared_ptr<plat::Event> cancelled = plat::Event::Create(true, false);
    std::atomic<int> runs{0};
    std::atomic<bool> running{false};
    void Run()
    {
        ++runs;
        running = true;
        plat::WaitForObject(cancelled.get(), plat::kInfinite);
        running = false;
        // The event is cleared at the end of the run and not at its start, where clearing would
        // lose a cancel that came early and leave the wait without an end.
        cancelled->Reset();
    }
    void Cancel() { cancelled->Set(); }
};

struct FakeDecodingJob : ITmcDecodingJob {
    FakeDecodingJob()
    {
        ListenerList::Create(output);
        ListenerList::Create(tuner);
    }
    ~FakeDecodingJob() override
    {
        ListenerList::Delete(output);
        ListenerList::Delete(tuner);
    }
    void Run() override { body.Run(); }
    void Cancel() override { body.Cancel(); }
    void SetTableNumber(int32_t number) override { table = number; }
    ListenerSlot& OutputList() override { return output; }
    ListenerSlot& TunerList() override { return tuner; }
    BlockingRun body;
    ListenerSlot output, tuner;
    std::atomic<int32_t> table{-1};
};

struct FakeTunerJob : ITunerJob {
    ~FakeTunerJob() override { DisconnectAll(); }
    void Run() override { body.Run(); }
    void Cancel() override { body.Cancel(); }
    void OnTunerEvent(uint32_t event) override { events.push_back(event); }
    BlockingRun body;
    std::vector<uint32_t> events;
};

struct FakeTmc : ITmcEngine {
    ~FakeTmc() override { DisconnectAll(); }
    bool IsOpen() override { return open; }
    bool Open(const std::wstring&, const std::wstring&, six::IntfPtr<IRetrievalEngine>,
              six::RefCntPtr<IServerStreetIndex>, int32_t) override
    {
        return open = true;
    }
    void Close() override { open = false; }
    int32_t GetTableNumber() override { return 17; }
    // The calls are counted and the pointer is not read, so the test below can pass null.
    void OnDecodedData(const TmcDecodedData*) override { ++decoded; }
    bool open = false;
    int decoded = 0;
};

TEST(JobHolderTest, SetDuringARunKeepsTheOldJobAndStopEndsTheRun)
{
    JobHolder<FakeTunerJob> holder;
    six::RefCntPtr<FakeTunerJob> first(new FakeTunerJob), second(new FakeTunerJob);
    EXPECT_FALSE(holder.Start()); // no job yet
    ASSERT_TRUE(holder.Set(first));
    ASSERT_TRUE(holder.Start());
    // A running job is not replaced. Set has to wait until Stop, which returns with the run
    // already ended, so the checks after it need no wait.
    EXPECT_FALSE(holder.Set(second));
    EXPECT_EQ(holder.Get().Get(), first.Get());
    holder.Stop();
    EXPECT_FALSE(holder.Running());
    EXPECT_FALSE(first->body.running);
    EXPECT_TRUE(holder.Set(second));
}

// A server without map engine builds nothing, which the job control does not need.
class TmcJobs : public testing::Test {
protected:
    void SetUp() override
    {
        parts.createTmcEngine = [this] { return six::RefCntPtr<ITmcEngine>(tmc); };
        parts.createEventJob = [this] {
            events.push_back(six::RefCntPtr<FakeDecodingJob>(new FakeDecodingJob));
            return six::RefCntPtr<ITmcDecodingJob>(events.back());
        };
        parts.createStreamJob = [this] {
            streams.push_back(six::RefCntPtr<FakeDecodingJob>(new FakeDecodingJob));
            return six::RefCntPtr<ITmcDecodingJob>(streams.back());
        };
        parts.createTunerJob = [this] {
            tuners.push_back(six::RefCntPtr<FakeTunerJob>(new FakeTunerJob));
            return six::RefCntPtr<ITunerJob>(tuners.back());
        };
    }
    // The factories are handed over here, so a test that changes one has to do it before this
    // call.
    void Make(six::IntfPtr<IRetrievalEngine> engine = six::IntfPtr<IRetrievalEngine>())
    {
        server = CreateIOnboardServer(engine, six::RefCntPtr<IDatasets>(), parts);
        ASSERT_TRUE(server);
    }
    static void WaitForRun(FakeDecodingJob& job)
    {
        // A start can return before the new thread has entered Run, so this polls; with a job that
        // never starts it would not return.
        while (!job.body.running)
            plat::Sleep(1);
    }

    six::RefCntPtr<FakeTmc> tmc{new FakeTmc};
    std::vector<six::RefCntPtr<FakeDecodingJob>> events, streams;
    std::vector<six::RefCntPtr<FakeTunerJob>> tuners;
    ServerParts parts;
    // Members are destroyed in reverse order: the server, declared last, goes first and stops its
    // jobs while the fakes and their lists still exist.
    six::RefCntPtr<IOnboardServer> server;
};

TEST_F(TmcJobs, WithoutTrafficEngineADecodingJobStartRaisesError9ButRuns)
{
    parts.createTmcEngine = nullptr;
    Make();
    ClearComponentError();
    six::RefCntPtr<ITmcDecodingJob> job;
    server->StartTmcEventJob(job);
    ASSERT_TRUE(job);
    ASSERT_TRUE(GetLastComponentError());
    EXPECT_EQ(GetLastComponentError()->GetComponent(), kServerComponent);
    EXPECT_EQ(GetLastComponentError()->GetCode(), kServerNoTmcJob);
    WaitForRun(*events[0]);
    // Releasing the server ends the job; the wait above makes sure that it really was running, or
    // the next check would prove nothing.
    server.Reset();
    EXPECT_FALSE(events[0]->body.running);
}

TEST_F(TmcJobs, StreamJobKeepsTheTunerAndEventJobStopsBoth)
{
    // The components are built only over a retrieval engine: a map that is never opened.
    Make(six::IntfPtr<IRetrievalEngine>(MapDataset::Create(MapFileCache::Create(16))));
    six::RefCntPtr<ITmcEngine> engine;
    server->GetTmcEngine(engine);
    EXPECT_EQ(engine.Get(), tmc.Get());

    six::RefCntPtr<ITunerJob> tuner;
    server->StartTunerJob(tuner);
    ASSERT_EQ(tuners.size(), 1u);
    six::RefCntPtr<ITmcDecodingJob> stream, again;
    server->StartTmcStreamJob(stream);
    server->StartTmcStreamJob(again);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(stream.Get(), again.Get());
    WaitForRun(*streams[0]);
    EXPECT_EQ(streams[0]->body.runs, 1);
    // The running tuner job is linked to the new stream job.
    NotifyListeners(streams[0]->TunerList(), uint32_t(5));
    ASSERT_EQ(tuners[0]->events.size(), 1u);
    EXPECT_EQ(tuners[0]->events[0], 5u);
    const TmcDecodedData* data = nullptr;
    NotifyListeners(streams[0]->OutputList(), data);
    EXPECT_EQ(tmc->decoded, 1);

    six::RefCntPtr<ITmcDecodingJob> event;
    server->StartTmcEventJob(event);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(streams[0]->body.running);
    EXPECT_FALSE(tuners[0]->body.running);
    // The stream job's links are gone with it.
    NotifyListeners(streams[0]->OutputList(), data);
    EXPECT_EQ(tmc->decoded, 1);
    stream.Reset();
    again.Reset();
    tuner.Reset();
    // With the test's references gone the fake tuner job itself lives on in the fixture, so the
    // count of 0 comes from the server cutting the link.
    EXPECT_EQ(streams[0]->TunerList().list->ConnectorCount(), 0u);
    NotifyListeners(events[0]->OutputList(), data);
    // The event job is linked to the same engine, so the count goes on from 1 to 2.
    EXPECT_EQ(tmc->decoded, 2);
    server.Reset();
    EXPECT_FALSE(events[0]->body.running);
}

} // namespace
