// The advisor's table files: one of "General.properties" (read as typed settings for every
// request kind), "DecisionTables.csv" (every row evaluated back through its module), the
// sentence, distance and street direction tables and "Version.txt", each through the line
// reader and field tokenizer they share. Input: the file's choice, a language byte, the file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "advisor/advisor_config.h"
#include "advisor/advisor_tables.h"
#include "advisor/decision_tables.h"
#include "fuzz/fuzz_support.h"

namespace {

const wchar_t* const kFiles[] = {L"General.properties",      L"DecisionTables.csv", L"SOA.csv", L"SOD.csv",
                                 L"StreetDirection_TTS.csv", L"Version.txt"};
constexpr size_t kFileCount = sizeof(kFiles) / sizeof(kFiles[0]);
const std::wstring kFolder = L"\\Fuzz\\Cfg\\";

// Every row's key split at "." into its module's condition values, evaluated.
void EvaluateRows(const DecisionTables& tables)
{
    for (const DecisionModule& module : tables.GetModules()) {
        const std::vector<std::wstring>& conditions = module.GetConditions();
        for (const std::wstring& key : module.GetRowKeys()) {
            std::map<std::wstring, std::wstring> parameters;
            size_t start = 0;
            for (size_t i = 0; i < conditions.size() && start <= key.size(); ++i) {
                const size_t dot = key.find(L'.', start);
                parameters[conditions[i]] =
                    key.substr(start, dot == std::wstring::npos ? std::wstring::npos : dot - start);
                start = dot == std::wstring::npos ? key.size() + 1 : dot + 1;
            }
            tables.Evaluate(module.GetName(), parameters);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Start();
    fuzzsupport::ByteReader in(data, size);
    const size_t choice = in.Take() % kFileCount;
    const int32_t language = in.Take() % 4;
    for (size_t i = 0; i < kFileCount; ++i) {
        std::error_code ec;
        std::filesystem::remove(fuzzsupport::Host(kFolder + kFiles[i]), ec);
    }
    if (!fuzzsupport::PutFile(kFolder + kFiles[choice], in.Rest(), in.RestSize()))
        return 0;

    CAdvisorTables tables;
    switch (choice) {
    case 0:
        if (tables.LoadGeneralProperties(kFolder)) {
            for (int32_t kind = 0; kind < 6; ++kind)
                AdvisorGeneralSettings::Read(tables.GetGeneral(), kind);
            AdvisorGeneralSettings::CountryText(tables.GetGeneral(), L"DEU", L".RoadA", L"A");
        }
        break;
    case 1: {
        DecisionTables decisions;
        if (tables.LoadDecisionTables(decisions, kFolder))
            EvaluateRows(decisions);
        break;
    }
    case 2:
        tables.LoadSentences(kFolder, language, language % 2 == 0);
        break;
    case 3:
        tables.LoadSodTable(kFolder, language);
        break;
    case 4:
        tables.LoadStreetDirections(kFolder, language);
        break;
    default:
        tables.CheckVersion(kFolder);
        break;
    }
    return 0;
}
