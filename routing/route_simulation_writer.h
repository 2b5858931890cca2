#pragma once
// Writes a calculated route as a GPS recording: one GGA and one VTG sentence of NMEA 0183 for
// every second of driving, each road at the speed of its travel time (36 km/h where an item
// has none), so that the drive takes as long as the route's time says.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/geo.h"
#include "platform/file.h"
#include "routing/route_result.h"

// Degrees x 100 (not negative) as whole degrees x 100 plus minutes: 4850 gives 4830.
double ToNmeaDegrees(double w);

class RouteSimulationWriter {
public:
    RouteSimulationWriter(std::wstring path, std::vector<RouteResult> legs);
    ~RouteSimulationWriter();
    RouteSimulationWriter(const RouteSimulationWriter&) = delete;
    RouteSimulationWriter& operator=(const RouteSimulationWriter&) = delete;

    // 0 when the file was written completely, 1 on any failure.
    int32_t Write();
    int32_t GetMinimumLength() const { return minimumLength_; }
    // Metres a second where a road has no travel time.
    static constexpr double kDefaultSpeed = 10.0;

    // The sentence text between "$" and "*" XORed, as two upper-case hex digits appended.
    static void AppendChecksum(std::string& sentence);

    size_t GetSampleCount() const { return longitudes_.size(); }
    // Where the recording of a leg ends: its last sample, at the leg's destination on the road.
    // False for a leg without items.
    static bool LegEnd(const RouteResult& leg, GeoPoint& out);

private:
    bool CollectSamples(const RouteResult& leg);
    bool OpenFile();
    bool WriteSimulationNmea(int32_t index);
    bool WriteSimulationVtg(int32_t index);
    void AdvanceTime();

    std::vector<RouteResult> legs_;
    std::wstring path_;
    std::string position_;
    std::string motion_;
    std::vector<float> longitudes_;
    std::vector<float> latitudes_;
    std::vector<double> speeds_; // metres a second
    std::vector<double> courses_;
    int32_t minimumLength_ = 1;
    int32_t time_ = 0;
    std::unique_ptr<plat::File> out_;
};
