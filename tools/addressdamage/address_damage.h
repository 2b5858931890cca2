#pragma once
// Walks single-bit damage over the address files of a generated town: for each sampled byte
// of a file one bit is flipped, the address queries a user makes are asked again on a fresh
// reader, and their answers are compared with those of the undamaged files. For the
// house-number files (".dcr") the question is every road's house numbers, asked of a fresh
// data set. The town has no list of its files: the readers answer by themselves.
#include <cstdint>
#include <string>
#include <vector>

namespace addressdamage {

struct FileFigures {
    std::wstring name;
    uint32_t bytes = 0;                // bytes before the padding of the last block
    uint32_t damages = 0;              // damaged copies asked
    uint32_t unchanged = 0;            // every answer as before
    uint32_t refused = 0;              // every changed answer an error
    uint32_t wrong = 0;                // some answer changed without an error
    std::vector<uint32_t> wrongAt;     // the first offsets that gave a wrong answer
    std::vector<std::string> examples; // for those: the first answer that changed, before and after
};

struct WalkOptions {
    uint32_t seed = 4;
    uint32_t segments = 400;
    uint32_t maxDamages = 1500; // per file; bytes are taken at an even stride beyond it
    std::vector<std::wstring> files = {L"CStreetCross.lst", L"CStreetCrossReps.bin", L"Cities.stc_0",
                                       L"CStreets.stc_0"};
};

// Under a device root folder of its own, removed afterwards; false with error when the town
// cannot be written or its undamaged files give no answers.
bool WalkDamage(const WalkOptions& options, std::vector<FileFigures>& out, std::string* error = nullptr);

} // namespace addressdamage
