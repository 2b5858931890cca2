#pragma once
// The advisor's error codes; all are raised as component 1 errors of severity 2 with an
// empty source-file text.
#include <cstdint>
#include <string_view>

enum AdvisorErrorCode : int32_t {
    kAdvisorErrorRouteUnusable = 2,
    kAdvisorErrorMount = 3,
    kAdvisorErrorUnmount = 4,
    kAdvisorErrorGeneral = 5,
    kAdvisorErrorSentences = 6, // never raised: that loader always succeeds
    kAdvisorErrorSod = 7,
    kAdvisorErrorDecisionTables = 8,
    kAdvisorErrorEncodeTable = 9,
    kAdvisorErrorTableFile = 10,
    kAdvisorErrorStreetDirections = 11,
    kAdvisorErrorVersion = 12,
};

void RaiseAdvisorError(int32_t code, std::wstring_view text, int32_t line);
