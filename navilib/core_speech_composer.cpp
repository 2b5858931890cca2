/*
 * Sets up the core's speech by handing over to InstallSpeechComposer.
 */
#include "speech/speech_composer.h"

void InstallCoreSpeechComposer()
{
    InstallSpeechComposer();
}
