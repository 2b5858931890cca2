// GPS NMEA streams: the bytes fed in pieces to the format detector's built-in candidates and
// to a parser of each built-in format, whose fields are read after every complete fix, and the
// "spgps.ini" parser section read from the same bytes.
// Input: a byte giving the piece length (low 6 bits, 0 for the whole rest), then the stream.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "positioning/nmea_parser.h"
#include "positioning/nmea_protocol.h"

namespace {

void ReadFields(const NmeaParser& parser)
{
    std::wstring text;
    int32_t number = 0;
    float real = 0;
    uint32_t seconds = 0;
    int16_t a = 0, b = 0, c = 0;
    for (const wchar_t* name : {L"latitude", L"longitude", L"ns", L"ew", L"speed", L"course", L"altitude", L"hdop"}) {
        parser.GetText(name, text);
        parser.GetFloat(name, real);
        parser.GetCoordinate(name, real);
    }
    parser.GetInt(L"quality", number);
    parser.GetInt(L"satellites", number);
    parser.GetTime(L"utctime", seconds);
    parser.GetTriple(L"utcdate", a, b, c);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Start();
    fuzzsupport::ByteReader in(data, size);
    const size_t piece = in.Take() & 63;
    const uint8_t* stream = in.Rest();
    const size_t length = in.RestSize();

    NmeaFormatDetector detector;
    detector.AddBuiltInCandidates();
    NmeaParser parsers[2];
    ConfigureBuiltInFormat(parsers[0], 0);
    ConfigureBuiltInFormat(parsers[1], 1);
    for (size_t at = 0; at < length;) {
        const size_t n = piece == 0 ? length - at : std::min(piece, length - at);
        detector.Feed(stream + at, n);
        for (NmeaParser& parser : parsers) {
            parser.Feed(stream + at, n);
            if (parser.IsComplete())
                ReadFields(parser);
        }
        at += n;
    }
    for (const NmeaParser& parser : parsers)
        ReadFields(parser);
    six::RefCntPtr<NmeaParser> chosen;
    detector.GetResult(chosen);

    // The same bytes as a receiver's parser description.
    const std::wstring ini = L"\\Fuzz\\spgps.ini";
    if (fuzzsupport::PutFile(ini, stream, length)) {
        NmeaParser configured;
        if (configured.ConfigureFromIni(ini, L"Default Sensor Gps Parser"))
            ReadFields(configured);
        NmeaFormatDetector fromIni;
        fromIni.Configure(ini);
    }
    return 0;
}
