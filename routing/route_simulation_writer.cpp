#include "routing/route_simulation_writer.h"

#include <cmath>
#include <cstdio>
#include <mutex>

#include "base/geo.h"
#include "routing/route_item_sequence.h"

namespace {

// Shared by every writer of the process: the carry thresholds of the sentence time and the
// last latitude and longitude written (degrees x 100), which stand in for values near 0.
std::mutex g_formatLock;
int32_t g_secondsCarry = 59;
int32_t g_minutesCarry = 5959;
float g_lastLatitude = 0.0f;
float g_lastLongitude = 0.0f;

// The coordinate field and its hemisphere: negative is south or west.
std::string CoordinateField(float v, float& last, const char* format, bool& negative)
{
    double w;
    if (std::fabs(v) <= 0.00001f) {
        w = last;
        negative = last < 0;
    } else {
        w = double(v) * 100.0;
        negative = v < 0;
    }
    if (negative)
        w = -w;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, ToNmeaDegrees(w));
    last = v * 100.0f;
    return buffer;
}

} // namespace

double ToNmeaDegrees(double w)
{
    const double d = std::floor(w * 0.01) * 100.0;
    return d + (w - d) * 60.0 * 0.01;
}

RouteSimulationWriter::RouteSimulationWriter(std::wstring path, std::vector<RouteResult> legs)
    : legs_(std::move(legs)), path_(std::move(path))
{
    std::lock_guard<std::mutex> guard(g_formatLock);
    g_secondsCarry = 59;
    g_minutesCarry = 5959;
}

RouteSimulationWriter::~RouteSimulationWriter() = default;

void RouteSimulationWriter::AppendChecksum(std::string& sentence)
{
    uint8_t sum = 0;
    for (size_t i = 1; i + 1 < sentence.size(); ++i)
        sum ^= uint8_t(sentence[i]);
    char buffer[3];
    std::snprintf(buffer, sizeof buffer, "%02X", unsigned(sum));
    sentence += buffer;
}

bool RouteSimulationWriter::LegEnd(const RouteResult& leg, GeoPoint& out)
{
    RouteSimulationWriter samples(std::wstring(), {});
    if (!samples.CollectSamples(leg) || samples.longitudes_.empty())
        return false;
    out = GeoPoint{samples.longitudes_.back(), samples.latitudes_.back()};
    return true;
}

bool RouteSimulationWriter::CollectSamples(const RouteResult& leg)
{
    RouteItemSequencePtr sequence = leg.GetObject();
    if (!sequence)
        return false;
    struct Piece {
        std::vector<GeoPoint> shape;
        uint32_t length = 0, time = 0;
        uint8_t roadClass = 0;
        double speed = kDefaultSpeed; // metres a second
    };
    std::vector<Piece> pieces;
    for (; sequence->IsValid(); sequence->Next()) {
        const RouteItem& item = sequence->Current();
        LinkPoint key;
        key.point = GeoPoint{item.x, item.y};
        key.linkId = int32_t(item.linkId);
        Piece piece;
        sequence->GetShape(key, piece.shape);
        piece.length = item.length;
        piece.time = item.time;
        piece.roadClass = item.roadClass;
        pieces.push_back(std::move(piece));
    }
    // Each road at the speed its travel times were made with. The times are whole seconds per
    // item, so a run of items of one class takes its speed from their sums: the drive then
    // takes as long as the route's time says, and a short item is not driven at a speed its
    // rounding made.
    for (size_t first = 0; first < pieces.size();) {
        size_t last = first;
        uint64_t length = 0, time = 0;
        while (last < pieces.size() && pieces[last].roadClass == pieces[first].roadClass) {
            length += pieces[last].length;
            time += pieces[last].time;
            ++last;
        }
        const double speed = time > 0 && length > 0 ? double(length) / double(time) : kDefaultSpeed;
        for (size_t i = first; i < last; ++i)
            pieces[i].speed = speed;
        first = last;
    }
    struct Raw {
        GeoPoint point;
        double speed;
    };
    std::vector<Raw> raw;
    for (const Piece& piece : pieces)
        for (const GeoPoint& p : piece.shape) {
            // A segment is driven at the speed of the item it belongs to: the point an item
            // shares with the one before starts the later item's first segment.
            if (!raw.empty() && raw.back().point.x == p.x && raw.back().point.y == p.y) {
                raw.back().speed = piece.speed;
                continue;
            }
            raw.push_back({p, piece.speed});
        }
    const auto add = [this](const GeoPoint& p, double speed, double course) {
        longitudes_.push_back(p.x);
        latitudes_.push_back(p.y);
        speeds_.push_back(speed);
        courses_.push_back(course);
    };
    // A sample a second of driving: the time left of the last second carries from one segment
    // into the next.
    double course = 0.0;
    double carried = 0.0; // seconds driven since the last sample
    for (size_t i = 0; i + 1 < raw.size(); ++i) {
        const Raw& a = raw[i];
        const Raw& b = raw[i + 1];
        course = GeoBearing(a.point, b.point);
        if (longitudes_.empty())
            add(a.point, a.speed, course); // the recording's start
        const double metres = GeoDistanceHalfAngle(a.point.x, a.point.y, b.point.x, b.point.y);
        const double seconds = a.speed > 0 ? metres / a.speed : 0.0;
        double at = 1.0 - carried;
        for (; at <= seconds; at += 1.0) {
            const float f = seconds > 0 ? float(at / seconds) : 1.0f;
            add(GeoPoint{a.point.x + f * (b.point.x - a.point.x), a.point.y + f * (b.point.y - a.point.y)}, a.speed,
                course);
        }
        carried = seconds - (at - 1.0);
    }
    // The leg's end, where its destination lies.
    if (!raw.empty())
        add(raw.back().point, raw.back().speed, course);
    return true;
}

bool RouteSimulationWriter::OpenFile()
{
    if (path_.empty() || longitudes_.empty() || latitudes_.empty() || speeds_.empty() || courses_.empty())
        return false;
    if (longitudes_.size() != latitudes_.size() || speeds_.size() != longitudes_.size() ||
        courses_.size() != longitudes_.size())
        return false;
    out_ = plat::File::Open(path_, plat::Access::ReadWrite, plat::Disposition::CreateAlways);
    return out_ != nullptr;
}

void RouteSimulationWriter::AdvanceTime()
{
    if (time_ == g_secondsCarry) {
        if (g_secondsCarry < g_minutesCarry) {
            time_ += 41;
            g_secondsCarry += 100;
        } else if (time_ == 235959) {
            time_ = 0;
            g_secondsCarry = 59;
            g_minutesCarry = 5959;
        } else {
            time_ += 4041;
            g_secondsCarry += 4100;
            g_minutesCarry += 10000;
        }
    } else {
        time_ += 1;
    }
}

bool RouteSimulationWriter::WriteSimulationNmea(int32_t index)
{
    if (index < 0 || size_t(index) >= latitudes_.size())
        return false;
    AdvanceTime();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6d,", int(time_));
    position_ = "$GPGGA,";
    position_ += buffer;
    bool south = false, west = false;
    position_ += CoordinateField(latitudes_[size_t(index)], g_lastLatitude, "%04f", south);
    position_ += south ? ",S," : ",N,";
    position_ += CoordinateField(longitudes_[size_t(index)], g_lastLongitude, "%010.4f", west);
    position_ += west ? ",W,1,08,1.1,203.9,M,48.0,M,,*" : ",E,1,08,1.1,203.9,M,48.0,M,,*";
    AppendChecksum(position_);
    // The device's text mode writes the line feed as CR LF, the end the NMEA parser looks for.
    position_ += "\r\n";
    return true;
}

bool RouteSimulationWriter::WriteSimulationVtg(int32_t index)
{
    if (index < 0 || size_t(index) >= courses_.size())
        return false;
    const size_t i = size_t(index);
    const float kmh = float(speeds_[i] * 3.6);
    const double knots = double(kmh) * 0.5403652869339673;
    char course[32], tail[96];
    std::snprintf(course, sizeof course, "%05.1lf", courses_[i]);
    std::snprintf(tail, sizeof tail, ",M,%06.1f,N,%06.1f,K*", knots, double(kmh));
    motion_ = "$GPVTG,";
    motion_ += course;
    motion_ += ",T,";
    motion_ += course;
    motion_ += tail;
    AppendChecksum(motion_);
    motion_ += "\r\n";
    return true;
}

int32_t RouteSimulationWriter::Write()
{
    if (legs_.empty())
        return 1;
    for (const RouteResult& leg : legs_)
        if (!CollectSamples(leg))
            return 1;
    if (!OpenFile())
        return 1;
    std::lock_guard<std::mutex> guard(g_formatLock);
    for (size_t i = 0; i < latitudes_.size(); ++i) {
        if (!WriteSimulationNmea(int32_t(i)) || !WriteSimulationVtg(int32_t(i)))
            return 1;
        if (out_->Write(position_.data(), position_.size()) != int64_t(position_.size()) ||
            out_->Write(motion_.data(), motion_.size()) != int64_t(motion_.size()))
            return 1;
    }
    out_.reset();
    return 0;
}
