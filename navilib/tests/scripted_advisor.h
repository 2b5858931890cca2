#pragma once
// An advisor factory for the Routing component's tests, which cannot include the advisor's
// headers beside the positioning ones: each advice asked for carries the next text of the
// script (an advice without text once the script is used up) and the manoeuvre pictograms
// given with it.
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "navilib/advice_service.h"

struct JunctionViewInfo;

struct AdviceScript {
    std::wstring Next();
    // The next text and the pictogram kinds of its advice (none when not given).
    std::wstring Next(std::vector<int32_t>& kinds);
    // kinds: the pictogram kinds of each advice, in step with the texts.
    void Set(std::vector<std::wstring> next, std::vector<std::vector<int32_t>> kinds = {});

    std::mutex lock;
    std::vector<std::wstring> texts;
    std::vector<std::vector<int32_t>> manoeuvres;
    size_t used = 0;
};

Onboard::AdvisorFactory MakeScriptedAdvisorFactory(AdviceScript* script);
// One valid advice with the text at the start of the items; lanes: {type, recommended}.
AdviceIteratorPtr MakeAdvice(const std::wstring& text, const RouteItemSequencePtr& items = {},
                             const std::vector<int32_t>& kinds = {},
                             const std::vector<std::pair<int32_t, bool>>& lanes = {});
// Writes the junction view record that every advice refers to (process-wide: a test that
// writes it puts the empty record back).
void SetAdvisedJunctionView(const JunctionViewInfo& view);
