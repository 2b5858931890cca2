/*
 * Runs the TMC decoding jobs on threads of their own and checks what reaches the engine at the far
 * end. Data goes from a replayed recording or a serial port through the tuner driver's lists to
 * the job, from its output list to the engine, and from the engine's lists to the recorder, whose
 * log is compared. Listeners are connected before a job's thread starts. The driver is opened only
 * once the job is seen to listen, so that no data comes before its connectors exist.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "base/tests/wait_until.h"
#include "platform/clock.h"
#include "platform/tests/pty_pair.h"
#include "tmc/tests/tmc_town_fixture.h"
#include "tmc/tmc_jobs.h"

namespace {

// Runs a job on a thread of its own as the onboard server's job holders do.
template <class Job> class JobThread {
public:
    // The lambda captures this, so the thread starts only after job_ is set, and the object must
    // stay in place until Stop has joined the thread.
    explicit JobThread(six::RefCntPtr<Job> job) : job_(std::move(job))
    {
        thread_ = plat::Thread::Start([this]() -> uint32_t {
            job_->Run();
            return 0;
        });
    }
    ~JobThread() { Stop(); }
    // The time Run took to end after the cancel, in milliseconds.
    uint64_t Stop()
    {
        // A second call, such as the destructor's after an explicit Stop, finds no thread and
        // returns 0.
        if (!thread_)
            return 0;
        const uint64_t start = plat::GetTickCount64();
        // Cancel has to come before Join: Join waits for Run to return, and a job that is still
        // listening would otherwise hold up the test for good.
        job_->Cancel();
        thread_->Join();
        thread_.reset();
        return plat::GetTickCount64() - start;
    }

private:
    // This reference keeps the job alive for as long as the thread is inside Run.
    six::RefCntPtr<Job> job_;
    std::shared_ptr<plat::Thread> thread_;
};

class TmcJobsOnTown : public TmcEngineOnTown {
protected:
    void SetUp() override
    {
        TmcEngineOnTown::SetUp();
        CreateTmcTunerDriver(driver);
        ASSERT_TRUE(driver);
        engine.Close(); // the decoder of the fixture fed it: start afresh
        ASSERT_TRUE(engine.Open(L"\\Town\\tmc", L"", six::IntfPtr<IRetrievalEngine>(maps), {}, -1));
        recorder.log.clear();
    }
    void TearDown() override
    {
        driver.Reset();
        TmcEngineOnTown::TearDown();
    }
    // A station sending a queue on the route, its update, a closure elsewhere and the end of
    // the queue, with damaged groups between; paced from 300 ms on, so the job listens by then.
    std::string Recording()
    {
        // The argument 6 passes over the first six chains found, so the closure is placed on a
        // different chain from the queue.
        const auto chain = Chain(), other = Chain(6);
        std::vector<plat::TunerRecord> records = tmcwriter::NameGroups(kPi, "TOWN FM");
        records.push_back(tmcwriter::SystemInfoGroup(kPi, kTable));
        auto message = [&](uint16_t event, uint16_t location, uint8_t extent) {
            tmcwriter::MessageFields m;
            m.event = event;
            m.location = location;
            m.extent = extent;
            for (const auto& g : tmcwriter::MessageGroups(kPi, m)) {
                records.push_back(g);
                // The copies must not count as messages of their own: the replay test still
                // expects exactly four log entries.
                records.push_back(g); // sent twice in a row
            }
            records.push_back(tmcwriter::SystemInfoGroup(kPi, kTable));
        };
        // The messages 108, 101 and 115 share a location and direction, so the engine adds the
        // first, changes it to 101 and removes it at 115. The closure 401 lies elsewhere and
        // stays. With ids 1 and 2 the log reads +1, +2, ~1:108>101, -1.
        message(108, chain[2]->code, 1);
        message(401, other[3]->code, 2);
        message(101, chain[2]->code, 1);
        // This is a copy of the system information group that message() adds last, so the damage
        // hits a group between two messages and not a message itself.
        plat::TunerRecord damaged = records.back();
        damaged.damaged = 0x6;
        records.push_back(damaged);
        message(115, chain[2]->code, 0);
        for (size_t i = 0; i < records.size(); ++i)
            records[i].time = uint32_t(300 + i);
        return tmcwriter::FormatRecording(records) + "400 R 12 34\r\n";
    }
    void WaitForLog(size_t entries)
    {
        WaitUntil([&] { return recorder.Log().size() >= entries; });
    }
    // The receiver's connectors: a job's run adds its own before it listens.
    size_t Connectors() { return driver->rdsList.list->ConnectorCount() + driver->rawDataList.list->ConnectorCount(); }

    six::IntfPtr<ITunerDriver> driver;
};

TEST_F(TmcJobsOnTown, ReplayedRecordingThroughEitherDecodingJob)
{
    ASSERT_TRUE(tmcwriter::WriteFile((root_ / "My Documents" / "SIMULATE.RDS").string(), Recording()));
    for (bool stream : {false, true}) {
        SCOPED_TRACE(stream ? "stream job" : "event job");
        six::RefCntPtr<Onboard::ITmcDecodingJob> job = stream ? CreateTmcStreamJob(driver) : CreateTmcEventJob(driver);
        job->SetTableNumber(engine.GetTableNumber());
        ConnectListener(job->OutputList(), &engine, &TmcEngine::OnDecodedData);
        // Counted before the thread starts; a later count could already include the job's own
        // connectors, and the wait below would never see a rise.
        const size_t connectors = Connectors();
        JobThread<Onboard::ITmcDecodingJob> thread(job);
        ASSERT_TRUE(WaitUntil([&] { return Connectors() > connectors; })) << "the job listens";
        ASSERT_TRUE(driver->Open(0, 38400, nullptr, false));
        WaitForLog(4);
        EXPECT_LT(thread.Stop(), 1000u);
        driver->Close();
        const std::vector<std::string> log = recorder.Log();
        ASSERT_EQ(log.size(), 4u);
        // The engine's ids run on over Close and Open, so the second round does not start at 1
        // again. The id is therefore read from the first entry, skipping its mark, and used to
        // check the later ones.
        const uint32_t first = uint32_t(std::stoul(log[0].substr(1)));
        EXPECT_EQ(log[0][0], '+');
        EXPECT_EQ(log[2], "~" + std::to_string(first) + ":108>101");
        EXPECT_EQ(log[3], "-" + std::to_string(first));
        const auto messages = engine.GetMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0]->event, 401);
        // An extent of 2 gives two steps between three locations, and each step of a chain has one
        // link, hence two links.
        EXPECT_EQ(messages[0]->links.size(), 2u);
        // The name comes back padded with a space to the eight characters of an RDS station name.
        EXPECT_EQ(engine.GetStationName(), "TOWN FM ");
        // The next round starts with an empty engine.
        engine.Close();
        ASSERT_TRUE(engine.Open(L"\\Town\\tmc", L"", six::IntfPtr<IRetrievalEngine>(maps), {}, -1));
        recorder.Add("");
        // Closing the engine reported the remaining closure as removed; without clearing that
        // entry the next round would count it among its four.
        std::lock_guard<std::mutex> guard(recorder.lock);
        recorder.log.clear();
    }
}

TEST_F(TmcJobsOnTown, CancelBeforeRunAndSilenceReportedToTheTunerJob)
{
    // The plain pointer is kept only to reach SetSilenceLimit, which is called on the concrete
    // class; the reference-counted pointer owns the job.
    auto* decoding = new TmcDecoderJob(driver, false);
    six::RefCntPtr<Onboard::ITmcDecodingJob> job(decoding);
    // A cancel that comes first ends the run at once, and the next run still works.
    job->Cancel();
    const uint64_t start = plat::GetTickCount64();
    job->Run();
    EXPECT_LT(plat::GetTickCount64() - start, 1000u);

    six::RefCntPtr<Onboard::ITunerJob> tuner = CreateTmcTunerJob(driver);
    // The cast relies on CreateTmcTunerJob making a TmcTunerMonitor; it is not checked at run
    // time.
    auto* monitor = static_cast<TmcTunerMonitor*>(tuner.Get());
    ConnectListener(job->TunerList(), tuner.Get(), &Onboard::ITunerJob::OnTunerEvent);
    // The limit is set before the job's thread starts, and the driver is never opened in this
    // test, so the silence is certain.
    decoding->SetSilenceLimit(50);
    JobThread<Onboard::ITmcDecodingJob> jobThread(job);
    JobThread<Onboard::ITunerJob> tunerThread(tuner);
    WaitUntil([&] { return monitor->GetLastEvent() == kTunerEventNoData; });
    // Repeats the condition because the result of the wait is not looked at: a wait that ran out
    // fails here and shows the event that was seen instead.
    EXPECT_EQ(monitor->GetLastEvent(), kTunerEventNoData);
    EXPECT_LT(tunerThread.Stop(), 1000u);
    EXPECT_LT(jobThread.Stop(), 1000u);
    EXPECT_EQ(monitor->GetReopenCount(), 0u); // silence is no failure
}

TEST_F(TmcJobsOnTown, CombinedReceiverOnASerialPort)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    // Opening COM port 77 now leads to the far side of the pseudo terminal, so bytes written to
    // pty arrive as if from a receiver.
    plat::SetSerialPortHostPath(L"COM", 77, pty.SlavePath());
    six::RefCntPtr<Onboard::ITmcDecodingJob> job = CreateTmcEventJob(driver);
    job->SetTableNumber(kTable);
    ConnectListener(job->OutputList(), &engine, &TmcEngine::OnDecodedData);
    const size_t connectors = Connectors();
    JobThread<Onboard::ITmcDecodingJob> thread(job);
    ASSERT_TRUE(WaitUntil([&] { return Connectors() > connectors; })) << "the job listens";
    // The folder that LOG.RDS is read from below is made before the port is opened.
    std::filesystem::create_directories(root_ / "My Documents");
    ASSERT_TRUE(driver->Open(77, 38400, L"COM", true));
    // One stream carries a GPS sentence, TMC groups and an overlong line, as a combined receiver
    // mixes them; each has to find its own way without disturbing the rest.
    std::string bytes = "$GPRMC,120000,A*00\r\n";
    std::vector<plat::TunerRecord> groups = {tmcwriter::SystemInfoGroup(kPi, kTable)};
    tmcwriter::MessageFields m;
    m.event = 401;
    m.location = Chain()[2]->code;
    m.extent = 1;
    for (const auto& g : tmcwriter::MessageGroups(kPi, m))
        groups.push_back(g);
    for (const auto& g : groups)
        bytes += plat::FormatTunerLine(g) + "\r\n";
    bytes += std::string(300, 'x') + "\n";
    pty.Write(bytes);
    WaitForLog(1);
    // The closure is the first message this engine has stored, so its id is 1; neither the GPS
    // sentence nor the overlong line leads to an entry.
    EXPECT_EQ(recorder.Log(), (std::vector<std::string>{"+1"}));
    // The GPS sentence waits on the data connection.
    six::IntfPtr<IDataConnection> connection = driver->GetDataConnection();
    uint8_t buffer[64] = {};
    const int32_t n = connection->Read(buffer, sizeof buffer);
    // A negative result is raised to 0 first, as it would turn into a huge length when converted
    // to size_t.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size_t(std::max(n, 0))), "$GPRMC,120000,A*00\r\n");
    EXPECT_EQ(connection->Read(buffer, sizeof buffer), 0); // nothing more: a bounded wait
    thread.Stop();
    driver->Close();
    // The log holds every line received, in the recorded form.
    std::ifstream log(root_ / "My Documents" / "LOG.RDS", std::ios::binary);
    std::string line;
    size_t lines = 0;
    plat::TunerRecord record;
    while (std::getline(log, line))
        lines += plat::ParseRecordedLine(line, record) ? 1 : 0;
    // Only lines that parse are counted: one for each group sent and one beyond them.
    EXPECT_EQ(lines, groups.size() + 1);
    plat::SetSerialPortHostPath(L"COM", 77, "");
}

} // namespace
