// Recorded and received TMC streams: every line of the bytes as a recorded line and as a
// stream line, the groups through the RDS-TMC decoder (for the table the first byte names),
// and the same bytes replayed by the receiver from the simulation file.
// Input: a byte with the table number (low 6 bits), then the recording.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/clock.h"
#include "platform/tmc_tuner.h"
#include "tmc/rds_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Start();
    fuzzsupport::ByteReader in(data, size);
    const int32_t table = in.Take() & 63;
    const std::string_view text(reinterpret_cast<const char*>(in.Rest()), in.RestSize());

    RdsDecoder recorded, streamed;
    recorded.SetTableNumber(table);
    streamed.SetTableNumber(table);
    std::vector<Onboard::TmcDecodedData> out;
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        plat::TunerRecord record;
        if (plat::ParseRecordedLine(line, record)) {
            recorded.Decode(record, out);
            plat::TunerRecord again;
            if (!plat::ParseRecordedLine(plat::FormatRecordedLine(record), again))
                __builtin_trap(); // what the log writes must replay
        }
        if (plat::ParseTunerLine(line, record))
            streamed.Decode(record, out);
    }
    recorded.GetStationName();

    if (fuzzsupport::PutFile(L"\\My Documents\\SIMULATE.RDS", in.Rest(), in.RestSize())) {
        plat::TmcTuner tuner;
        size_t groups = 0;
        tuner.SetListeners({nullptr, nullptr, [&](const plat::TunerRecord&) { ++groups; }, nullptr});
        tuner.SetReplayPacing(false);
        if (tuner.Open(0, 38400, nullptr)) {
            while (!tuner.ReplayEnded())
                plat::Sleep(0);
            tuner.Close();
        }
    }
    return 0;
}
