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

bool RouteSimulationWriter::CollectSamples(const RouteResult& leg)
{
    RouteItemSequencePtr sequence = leg.GetObject();
    if (!sequence)
        return false;
    struct Raw {
        GeoPoint point;
        int32_t length;
        int32_t divisor;
    };
    std::vector<Raw> raw;
    for (; sequence->IsValid(); sequence->Next()) {
        const RouteItem& item = sequence->Current();
        const int32_t length = int32_t(item.length);
        LinkPoint key;
        key.point = GeoPoint{item.x, item.y};
        key.linkId = int32_t(item.linkId);
        std::vector<GeoPoint> shape;
        sequence->GetShape(key, shape);
        for (const GeoPoint& p : shape) {
            if (!raw.empty() && raw.back().point.x == p.x && raw.back().point.y == p.y)
                continue;
            raw.push_back({p, length, std::max(length, 10) / 10});
        }
    }
    double carried = 0.0;
    double course = 0.0;
    for (size_t i = 0; i < raw.size(); ++i) {
        const Raw& a = raw[i];
        const bool more = i + 1 < raw.size();
        if (more)
            course = GeoBearing(a.point, raw[i + 1].point);
        if (more && a.length > minimumLength_ && a.divisor >= 1) {
            const Raw& b = raw[i + 1];
            const float dx = b.point.x - a.point.x;
            const float dy = b.point.y - a.point.y;
            const double total = carried + GeoDistanceHalfAngle(a.point.x, a.point.y, b.point.x, b.point.y);
            const double step = double(a.length / a.divisor);
            const int32_t k = int32_t(total / step);
            carried = step * (total / step - k);
            for (int32_t j = 1; j <= k; ++j) {
                const float f = 1.0f / float(k);
                longitudes_.push_back(a.point.x + f * dx * float(j));
                latitudes_.push_back(a.point.y + f * dy * float(j));
                lengths_.push_back(a.length);
                divisors_.push_back(a.divisor);
                courses_.push_back(course);
            }
        } else {
            longitudes_.push_back(a.point.x);
            latitudes_.push_back(a.point.y);
            lengths_.push_back(a.length);
            divisors_.push_back(a.divisor);
            courses_.push_back(course);
        }
    }
    return true;
}

bool RouteSimulationWriter::OpenFile()
{
    if (path_.empty() || longitudes_.empty() || latitudes_.empty() || lengths_.empty() || divisors_.empty() ||
        courses_.empty())
        return false;
    if (longitudes_.size() != latitudes_.size() || lengths_.size() != divisors_.size() ||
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
    const int32_t divisor = divisors_[i] == 0 ? 1 : divisors_[i];
    const double speed = double(lengths_[i] / divisor);
    const float kmh = float(speed * 3.6);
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
