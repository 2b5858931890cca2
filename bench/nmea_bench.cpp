// Sentences per second through the configurable NMEA parser (Feed in the 32-byte chunks a
// serial sensor reads, with the built-in GGA/VTG and RMC/GGA formats and the fix completion
// check of the read loop) beside a plain parser with the GGA, VTG and RMC layouts fixed in
// code, which is the upper bound for a parser driven by configuration. Both run over the same
// recorded stream of 20,000 fixes made here.
#include "positioning/nmea_parser.h"
#include "positioning/nmea_protocol.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Builds one synthetic receiver stream in memory and times three ways of reading it in small
// chunks. Sentence and Coordinate format the text, and Stream joins it once and shares it with all
// benchmarks. Each timed pass creates a new parser, so no half-read sentence or pairing state
// carries over from the previous pass. The "fixes" counters count completed sentence pairs, which
// need not equal the number of fixes in the stream.
constexpr int kFixes = 20000;
constexpr size_t kChunk = 32;

// Frames a body as $body*hh with CR LF, where hh is the XOR of the body's bytes, without the $ and
// the *. Bytes are taken unsigned, so the sum stays below 256 and fits two digits: body "A"
// becomes "$A*41".
std::string Sentence(const std::string& body)
{
    unsigned sum = 0;
    for (const unsigned char c : body)
        sum ^= c;
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

std::string Coordinate(double degrees, bool latitude)
{
    const double magnitude = std::fabs(degrees);
    const int whole = static_cast<int>(magnitude);
    char text[32];
    std::snprintf(text, sizeof text, latitude ? "%02d%07.4f,%c" : "%03d%07.4f,%c", whole, (magnitude - whole) * 60.0,
                  latitude ? (degrees < 0 ? 'S' : 'N') : (degrees < 0 ? 'W' : 'E'));
    return text;
}

// Per fix: GGA, VTG, RMC (and a GSA that neither format uses), as a receiver sends them.
const std::string& Stream()
{
    static const std::string stream = [] {
        std::string text;
        for (int i = 0; i < kFixes; ++i) {
            // A clock as hhmmss that starts at 10:00:00 and advances one second per fix: i = 3661
            // gives 110101, and the last fix gives 153319.
            const int t = 100000 + (i / 3600) * 10000 + (i / 60 % 60) * 100 + i % 60;
            const std::string lat = Coordinate(48.0 + 1e-5 * i, true), lon = Coordinate(11.5 + 2e-5 * i, false);
            const double kmh = 30.0 + i % 70, course = (i * 7) % 360 + 0.5;
            char body[160];
            std::snprintf(body, sizeof body, "GPGGA,%06d.00,%s,%s,1,%02d,0.9,%.1f,M,46.9,M,,", t, lat.c_str(),
                          lon.c_str(), 5 + i % 7, 500.0 + i % 40);
            text += Sentence(body);
            // Speed is sent in knots and in km/h; the fixed parser reads the km/h value, field 7.
            std::snprintf(body, sizeof body, "GPVTG,%.1f,T,,M,%.1f,N,%.1f,K", course, kmh / 1.852, kmh);
            text += Sentence(body);
            std::snprintf(body, sizeof body, "GPRMC,%06d.00,A,%s,%s,%.1f,%.1f,171226,003.1,W", t, lat.c_str(),
                          lon.c_str(), kmh / 1.852, course);
            text += Sentence(body);
            text += Sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
        }
        return text;
    }();
    return stream;
}

// Must equal the number of sentences Stream appends per fix, since the rates are computed from it
// and not counted.
constexpr int64_t kSentencesPerFix = 4;

void BM_ConfigurableParser(benchmark::State& state)
{
    const std::string& stream = Stream();
    const auto* bytes = reinterpret_cast<const uint8_t*>(stream.data());
    int64_t fixes = 0;
    for (auto _ : state) {
        NmeaParser parser;
        ConfigureBuiltInFormat(parser, static_cast<int32_t>(state.range(0)));
        // Chunks ignore sentence borders, so most sentences arrive in pieces; the last chunk may
        // be shorter than 32 bytes.
        for (size_t at = 0; at < stream.size(); at += kChunk) {
            parser.Feed(bytes + at, std::min(kChunk, stream.size() - at));
            // Asked once per chunk, so one chunk adds at most one to the count.
            if (parser.IsComplete()) {
                ++fixes;
                parser.ResetCounters();
            }
        }
    }
    benchmark::DoNotOptimize(fixes);
    // The value is the total over all passes, 80,000 sentences each; kIsRate divides it by the
    // elapsed time.
    state.counters["sentences/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kFixes * kSentencesPerFix), benchmark::Counter::kIsRate);
    state.counters["fixes"] = static_cast<double>(fixes / static_cast<int64_t>(state.iterations()));
    state.SetLabel(state.range(0) == 0 ? "GGA/VTG" : "RMC/GGA");
}
BENCHMARK(BM_ConfigurableParser)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The peer: a parser with the sentence layouts fixed in code, reading the same values.
struct PlainFix {
    // A sentence overwrites only the values it carries; the others keep what an earlier sentence
    // left.
    double time = 0, latitude = 0, longitude = 0, altitude = 0, hdop = 0, course = 0, speed = 0;
    int quality = 0, satellites = 0, date = 0;
};

// Keeps two things between chunks: the unfinished end of the input, and which sentence was last
// accepted, from which it tells whether a pair is complete.
class PlainParser {
public:
    // True when a GGA/VTG pair or an RMC/GGA pair completed with this chunk.
    bool Feed(const char* bytes, size_t count, PlainFix& fix)
    {
        buffer_.append(bytes, count);
        bool complete = false;
        size_t start = 0;
        for (;;) {
            const size_t dollar = buffer_.find('$', start);
            // Without a $ nothing in the buffer can start a sentence, so all of it is dropped.
            if (dollar == std::string::npos) {
                start = buffer_.size();
                break;
            }
            const size_t end = buffer_.find("\r\n", dollar);
            // The sentence is still open: keep it from its $ on, and the next call searches it
            // again with more bytes.
            if (end == std::string::npos) {
                start = dollar;
                break;
            }
            // Sentence stands left of the || so that it runs even when an earlier sentence in this
            // chunk already completed a pair. The view into buffer_ stays valid because the buffer
            // is changed only after the loop.
            complete = Sentence(std::string_view(buffer_).substr(dollar + 1, end - dollar - 1), fix) || complete;
            start = end + 2;
        }
        buffer_.erase(0, start);
        // Bounds the buffer when a $ is never followed by CR LF.
        if (buffer_.size() > 220)
            buffer_.clear();
        return complete;
    }

private:
    static double Number(std::string_view field)
    {
        // from_chars leaves the value untouched when it finds no number, so an empty field reads
        // as 0.
        double value = 0;
        std::from_chars(field.data(), field.data() + field.size(), value);
        return value;
    }
    static double Degrees(std::string_view field, std::string_view hemisphere)
    {
        const double v = Number(field);
        // 4830.0 gives d = 48 and 30 minutes, thus 48.5; S and W make it negative, and a missing
        // hemisphere leaves it positive.
        const double d = std::floor(v / 100.0);
        const double result = d + (v - d * 100.0) / 60.0;
        return !hemisphere.empty() && (hemisphere[0] == 'S' || hemisphere[0] == 'W') ? -result : result;
    }

    bool Sentence(std::string_view sentence, PlainFix& fix)
    {
        const size_t star = sentence.find('*');
        // Two checksum digits must follow the star: "A*41" has its star at 1 and exactly the 4
        // characters needed.
        if (star == std::string_view::npos || star + 3 > sentence.size())
            return false;
        unsigned sum = 0;
        for (size_t i = 0; i < star; ++i)
            sum ^= static_cast<unsigned char>(sentence[i]);
        unsigned written = 0;
        std::from_chars(sentence.data() + star + 1, sentence.data() + star + 3, written, 16);
        // A sentence with a wrong sum changes neither the fix nor last_.
        if (sum != written)
            return false;
        std::string_view fields[20];
        size_t n = 0;
        size_t from = 0;
        const std::string_view body = sentence.substr(0, star);
        // Empty fields are stored too, so each value keeps its fixed position. At least one field
        // is always stored, and fields after the twentieth are ignored.
        while (n < 20) {
            const size_t comma = body.find(',', from);
            fields[n++] = body.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
            if (comma == std::string_view::npos)
                break;
            from = comma + 1;
        }
        const std::string_view name = fields[0];
        // The count guards the highest index read below, fields[9]; the other two layouts do the
        // same.
        if (name == "GPGGA" && n >= 10) {
            fix.time = Number(fields[1]);
            fix.latitude = Degrees(fields[2], fields[3]);
            fix.longitude = Degrees(fields[4], fields[5]);
            fix.quality = static_cast<int>(Number(fields[6]));
            fix.satellites = static_cast<int>(Number(fields[7]));
            fix.hdop = Number(fields[8]);
            fix.altitude = Number(fields[9]);
            // last_ is read before it is overwritten. In this stream each GGA after the first
            // follows an RMC and each VTG follows a GGA, so a pass completes 39,999 pairs for
            // 20,000 fixes.
            const bool complete = last_ == 'R';
            last_ = 'G';
            return complete;
        }
        if (name == "GPVTG" && n >= 8) {
            fix.course = Number(fields[1]);
            fix.speed = Number(fields[7]);
            const bool complete = last_ == 'G';
            last_ = 'V';
            return complete;
        }
        if (name == "GPRMC" && n >= 10) {
            fix.time = Number(fields[1]);
            fix.latitude = Degrees(fields[3], fields[4]);
            fix.longitude = Degrees(fields[5], fields[6]);
            // RMC carries knots; the factor turns them into km/h, the unit taken from VTG.
            fix.speed = Number(fields[7]) * 1.852;
            fix.course = Number(fields[8]);
            fix.date = static_cast<int>(Number(fields[9]));
            // RMC only opens a pair. The GSA that follows it leaves last_ alone, so the next GGA
            // still completes the pair.
            last_ = 'R';
            return false;
        }
        return false;
    }

    // After Feed this is either empty or begins with the $ of an unfinished sentence.
    std::string buffer_;
    // 'G', 'V' or 'R' for the last accepted GGA, VTG or RMC, and 0 before the first.
    char last_ = 0;
};

void BM_PlainFixedLayoutParser(benchmark::State& state)
{
    const std::string& stream = Stream();
    int64_t fixes = 0;
    // Lives outside the loop and is handed to DoNotOptimize, so the parsed values count as used.
    PlainFix fix;
    for (auto _ : state) {
        PlainParser parser;
        for (size_t at = 0; at < stream.size(); at += kChunk)
            fixes += parser.Feed(stream.data() + at, std::min(kChunk, stream.size() - at), fix) ? 1 : 0;
    }
    benchmark::DoNotOptimize(fix);
    state.counters["sentences/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kFixes * kSentencesPerFix), benchmark::Counter::kIsRate);
    state.counters["fixes"] = static_cast<double>(fixes / static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_PlainFixedLayoutParser)->Unit(benchmark::kMillisecond);

// The read loop's work per fix on top of Feed: building the GpsData record under the lock.
void BM_ConfigurableParserWithRecords(benchmark::State& state)
{
    const std::string& stream = Stream();
    const auto* bytes = reinterpret_cast<const uint8_t*>(stream.data());
    GpsData data;
    for (auto _ : state) {
        NmeaProtocol protocol;
        six::RefCntPtr<NmeaParser> parser(new NmeaParser);
        // Format 1 is the RMC/GGA one, so the run to compare with is BM_ConfigurableParser/1.
        ConfigureBuiltInFormat(*parser, 1);
        protocol.SetParser(parser);
        for (size_t at = 0; at < stream.size(); at += kChunk) {
            protocol.Feed(bytes + at, std::min(kChunk, stream.size() - at));
            if (protocol.IsComplete()) {
                // The record is built while the completed fix is still held, and only then is the
                // protocol reset for the next one.
                protocol.BuildPositionFromFields(data);
                protocol.Reset();
            }
        }
    }
    benchmark::DoNotOptimize(data);
    state.counters["sentences/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kFixes * kSentencesPerFix), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConfigurableParserWithRecords)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
