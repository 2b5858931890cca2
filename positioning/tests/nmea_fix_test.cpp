// What the parser makes of a stream cut into chunks anywhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "positioning/nmea_parser.h"
#include "positioning/nmea_protocol.h"
#include "positioning/tests/nmea_stream.h"

namespace {

void Feed(NmeaParser& parser, const std::string& bytes)
{
    parser.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The body with its field at index (0 = the first after the name) replaced.
std::string WithField(const std::string& body, size_t index, const std::string& text)
{
    size_t from = body.find(',') + 1;
    for (size_t i = 0; i < index; ++i)
        from = body.find(',', from) + 1;
    const size_t to = body.find(',', from);
    return body.substr(0, from) + text + (to == std::string::npos ? "" : body.substr(to));
}

const std::string kGga = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
const std::string kVtg = "GPVTG,054.7,T,034.4,M,005.5,N,010.2,K";

} // namespace

TEST(NmeaParser, WhereTheChunksEndDoesNotChangeTheResult)
{
    std::string overlong = "$GPVTG,1,T,,M,2,N,3,K" + std::string(220, 'x') + "*00\r\n";
    std::string cut = Nmea(kVtg);
    cut.insert(12, 1, '\0'); // a zero byte inside a sentence
    const std::vector<std::string> streams = {
        Nmea(kGga) + Nmea(kVtg) + Nmea(WithField(kGga, 1, "4900.000")),
        overlong + Nmea(WithField(kVtg, 0, "8.0")),
        cut + Nmea(WithField(kVtg, 0, "9.0")),
        "$$$" + Nmea(kGga) + "garbage\r\n$" + Nmea(WithField(kVtg, 6, "77.0")),
    };
    auto state = [](const NmeaParser& parser) {
        std::wstring all = std::to_wstring(parser.SentenceCounter()) + L"/" + std::to_wstring(parser.SequenceNumber());
        for (const wchar_t* name : {L"latitude", L"longitude", L"satellites", L"course", L"speed"}) {
            std::wstring text;
            parser.GetText(name, text);
            all += L"|" + text;
        }
        return all;
    };
    for (size_t s = 0; s < streams.size(); ++s) {
        SCOPED_TRACE(s);
        const std::string& stream = streams[s];
        NmeaParser whole;
        ConfigureBuiltInFormat(whole, 0);
        Feed(whole, stream);
        for (size_t piece = 1; piece < stream.size(); ++piece) {
            NmeaParser pieces;
            ConfigureBuiltInFormat(pieces, 0);
            for (size_t at = 0; at < stream.size(); at += piece)
                Feed(pieces, stream.substr(at, piece));
            ASSERT_EQ(state(pieces), state(whole)) << "pieces of " << piece;
            EXPECT_LE(pieces.ReceiveBufferSize(), NmeaParser::kMaxPendingWithoutEnd + 2);
        }
    }

    // What the streams give: the sentence over the limit is dropped uncounted, a zero byte
    // drops the sentence it cuts and nothing after it.
    NmeaParser parser;
    ConfigureBuiltInFormat(parser, 0);
    Feed(parser, streams[1]);
    EXPECT_EQ(parser.SentenceCounter(), 1u);
    std::wstring text;
    EXPECT_TRUE(parser.GetText(L"course", text));
    EXPECT_EQ(text, L"8.0");
    parser.ResetCounters();
    Feed(parser, streams[2]);
    EXPECT_EQ(parser.SentenceCounter(), 1u);
    EXPECT_TRUE(parser.GetText(L"course", text));
    EXPECT_EQ(text, L"9.0");
}
