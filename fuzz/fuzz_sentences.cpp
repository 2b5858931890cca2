// The sentence table as the speech composer speaks it: every row expanded as a template, and
// the manoeuvres the rows name composed along a drive (phases, idle sentence, driver request,
// joined sentences) and as a route description. Table data decides how long an expansion
// runs, so a hang here is a finding. Input: a settings byte, the three announcement distances
// (32-bit little-endian), then "SOA.csv".
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "advisor/advice_list.h"
#include "advisor/advisor_config.h"
#include "advisor/country_rules.h"
#include "fuzz/fuzz_support.h"
#include "speech/speech_composer.h"

namespace {

const std::wstring kFolder = L"\\Fuzz\\Speech\\";
constexpr size_t kMaxKeys = 16;

std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out += static_cast<char>(c >= 32 && c < 256 && c != L';' ? c : '_');
    return out;
}

// The sentence key of a row: what comes before its last ".".
std::wstring KeyOf(const std::wstring& row)
{
    const size_t dot = row.rfind(L'.');
    return dot == std::wstring::npos ? row : row.substr(0, dot);
}

Advice MakeAdvice(const std::wstring& key, int32_t walkIndex, int32_t approach)
{
    Advice advice;
    advice.text = key;
    advice.details.decisionKey.Set(key);
    advice.details.streetType.Set(L"Bt");
    advice.details.walkIndex = walkIndex;
    advice.details.approachLength = approach;
    advice.details.routeNumber.Set(walkIndex % 2 ? L"B27" : L"");
    advice.details.nextDirection.Set(key);
    advice.details.flags = walkIndex % 3 == 0 ? AdviceDetails::kDestinationFollows : 0;
    advice.base.toStreetRouteNumber.Set(walkIndex % 2 ? L"North (Road) 7" : L"A7");
    advice.base.countryName.Set(walkIndex % 2 ? L"USA" : L"England");
    advice.signpost.found = walkIndex % 2 ? 1 : 0;
    advice.signpost.text.Set(L"Northtown (B3)");
    advice.signpost.exitNumber.Set(L"12");
    return advice;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Start();
    fuzzsupport::ByteReader in(data, size);
    const uint8_t flags = in.Take();
    int32_t distances[3];
    for (int32_t& distance : distances) {
        uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8)
            value |= static_cast<uint32_t>(in.Take()) << shift;
        distance = static_cast<int32_t>(value);
    }
    if (!fuzzsupport::PutFile(kFolder + L"SOA.csv", in.Rest(), in.RestSize()))
        return 0;

    GuidanceSettings settings;
    settings.textToSpeech = flags & 1u;
    settings.distanceColumn = (flags >> 1) & 1u;
    settings.streetNameOptions = (flags >> 2) & 0xFu;

    auto snapshot = std::make_shared<AdvisorConfigSnapshot>();
    snapshot->tables.LoadSentences(kFolder, 0, false);
    std::set<std::wstring> keys;
    for (const auto& [row, text] : snapshot->tables.GetSentences()) {
        if (keys.size() >= kMaxKeys)
            break;
        keys.insert(KeyOf(row));
    }
    // Every manoeuvre announced at the input's distances; close manoeuvres join.
    std::string sod = "B2B.ShortDBA;300\r\nB2B.NormalDBA;1000\r\n";
    for (const std::wstring& key : keys) {
        const std::string prefix = "SOD." + Narrow(key) + ".Bt.d";
        for (int i = 0; i < 3; ++i)
            sod += prefix + std::to_string(i + 1) + ";" + std::to_string(distances[i]) + "\r\n";
    }
    if (!fuzzsupport::PutFile(kFolder + L"SOD.csv", reinterpret_cast<const uint8_t*>(sod.data()), sod.size()))
        return 0;
    snapshot->tables.LoadSodTable(kFolder, 0);

    CSpeechComposer composer;
    composer.SetConfig(snapshot);
    composer.SetGuidanceSettings(settings);

    size_t expanded = 0;
    for (const auto& [row, text] : snapshot->tables.GetSentences()) {
        if (++expanded > kMaxKeys * 4)
            break;
        std::wstring sentence = text;
        composer.ExpandTemplate({{L"RN", L"A7"}, {L"DI", L"<RN>"}}, sentence);
    }

    AdviceList route;
    int32_t walkIndex = 1;
    for (const std::wstring& key : keys) {
        const Advice current = MakeAdvice(key, walkIndex, walkIndex % 2 ? 12000 : 500);
        const Advice next = MakeAdvice(*keys.begin(), walkIndex + 1, 400);
        route.AddAdvice(current);
        for (const int32_t distance : {11900, 11000, 2000, 1000, 800, 400, 100, 0}) {
            AdviceList pair;
            Advice at = current;
            at.base.distance = distance;
            Advice following = next;
            following.base.distance = distance + 400;
            pair.AddAdvice(at);
            pair.AddAdvice(following);
            composer.ComposeAdvice(pair, LaneInfo(), distance == 1000);
        }
        ++walkIndex;
    }
    composer.ComposeStaticAdvices(route, CCountrySpecifics());
    return 0;
}
