// The speech output's composer for tests whose units cannot include the advisor's headers
// beside the route planner's.
#include "navilib/tests/speech_composer_switch.h"

#include "advisor/advice_composer.h"
#include "speech/speech_composer.h"

void InstallTestSpeechComposer()
{
    InstallSpeechComposer();
}

void ClearTestSpeechComposer()
{
    AdviceComposerSlot::Clear();
}
