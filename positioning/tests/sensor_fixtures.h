#pragma once
// Running a sensor in a test: a recorder of its samples and state values, its read loop on a
// thread of its own, and the "spgps.ini" with the "NMEA" format that the sensors read.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "base/listener_list.h"
#include "base/tests/wait_until.h"
#include "positioning/gps_sensor.h"
#include "positioning/tests/config_file_fixture.h"

class SensorRecorder : public ListenerTarget {
public:
    explicit SensorRecorder(GpsSensor& sensor)
    {
        ConnectListener(sensor.SampleList(), this, &SensorRecorder::OnSample);
        ConnectListener(sensor.StateList(), this, &SensorRecorder::OnState);
    }
    ~SensorRecorder() { DisconnectAll(); }

    void OnSample(const GpsData* sample)
    {
        std::lock_guard lock(mutex_);
        samples_.push_back(*sample);
    }
    void OnState(uint32_t state)
    {
        std::lock_guard lock(mutex_);
        states_.push_back(state);
    }

    std::vector<GpsData> Samples() const
    {
        std::lock_guard lock(mutex_);
        return samples_;
    }
    // Samples with a position, without the no-data samples.
    std::vector<GpsData> Fixes() const
    {
        std::vector<GpsData> fixes;
        for (const GpsData& s : Samples())
            if (!s.IsNoDataSample())
                fixes.push_back(s);
        return fixes;
    }
    std::vector<uint32_t> States() const
    {
        std::lock_guard lock(mutex_);
        return states_;
    }
    size_t NoDataCount() const { return Samples().size() - Fixes().size(); }

    bool WaitForFixes(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        return WaitUntil([&] { return Fixes().size() >= count; }, limit);
    }
    bool WaitForState(uint32_t state, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        return WaitUntil(
            [&] {
                for (uint32_t s : States())
                    if (s == state)
                        return true;
                return false;
            },
            limit);
    }

private:
    mutable std::mutex mutex_;
    std::vector<GpsData> samples_;
    std::vector<uint32_t> states_;
};

// How long a stop may take to end a read loop whose wait has no end of its own (or a far
// longer one): generous for a loaded machine. Waits of a second or two are cut short by
// bounds below their own length instead.
constexpr std::chrono::milliseconds kEndlessWaitStop{5000};

// The sensor's read loop on its own thread; stopped and joined at the latest on destruction.
class SensorThread {
public:
    explicit SensorThread(GpsSensor& sensor) : sensor_(sensor)
    {
        thread_ = std::thread([this] {
            sensor_.Run();
            std::lock_guard lock(mutex_);
            ended_ = true;
            endedChanged_.notify_all();
        });
    }
    ~SensorThread()
    {
        if (thread_.joinable()) {
            sensor_.Stop();
            thread_.join();
        }
    }
    // How long Run took to return after Stop.
    std::chrono::milliseconds StopAndJoin()
    {
        const auto start = std::chrono::steady_clock::now();
        sensor_.Stop();
        thread_.join();
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    }
    // Whether Run returned by itself within the time.
    bool WaitForEnd(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(mutex_);
        return endedChanged_.wait_for(lock, limit, [this] { return ended_; });
    }

private:
    GpsSensor& sensor_;
    std::mutex mutex_;
    std::condition_variable endedChanged_;
    bool ended_ = false;
    std::thread thread_;
};

class SensorTest : public ConfigFileTest {
protected:
    void SetUp() override
    {
        ConfigFileTest::SetUp();
        WriteNmeaIni({});
    }
    // The RMC/GGA format as "NMEA" and extra lines for the parser section.
    void WriteNmeaIni(std::initializer_list<std::string> parserLines)
    {
        std::initializer_list<std::string> head = {"[Default Sensor Gps Parser]"};
        std::vector<std::string> lines(head);
        lines.insert(lines.end(), parserLines);
        for (const char* line : {"[NMEA]", "Input1=GPRMC,utctime,,latitude,ns,longitude,ew,speed,course,utcdate,,,,",
                                 "Input2=GPGGA,,,,,,quality,satellites,hdop,altitude,,,,,", "speedMultiplier=1.851998"})
            lines.push_back(line);
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        WriteHost("Program/spgps.ini", text);
    }
};
