#pragma once
// An advisor factory for the Routing component's tests, which cannot include the advisor's
// headers beside the positioning ones: each advice asked for carries the next text of the
// script (an advice without text once the script is used up).
#include <mutex>
#include <string>
#include <vector>

#include "navilib/advice_service.h"

struct AdviceScript {
    std::wstring Next();
    void Set(std::vector<std::wstring> next);

    std::mutex lock;
    std::vector<std::wstring> texts;
    size_t used = 0;
};

Onboard::AdvisorFactory MakeScriptedAdvisorFactory(AdviceScript* script);
// One valid advice with the text at the start of the items.
AdviceIteratorPtr MakeAdvice(const std::wstring& text, const RouteItemSequencePtr& items = {});
