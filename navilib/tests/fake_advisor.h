#pragma once
// An advisor factory for server tests that cannot include the advisor's headers beside the
// positioning ones: its advisors answer with one advice, valid or not as the switch says, and
// each says it has spoken a phase, which a route taken over on the way carries on.
#include <atomic>

#include "navilib/advice_service.h"

struct FakeAdvisorSwitch {
    std::atomic<bool> valid{true};
    std::atomic<int> made{0};
    std::atomic<int> asked{0};
    std::atomic<int> carried{0}; // phases handed from an advisor to the next
};

Onboard::AdvisorFactory MakeFakeAdvisorFactory(FakeAdvisorSwitch* control);
