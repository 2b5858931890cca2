#pragma once
// Installs and removes the speech output's sentence composer for the advisor.
void InstallTestSpeechComposer();
void ClearTestSpeechComposer();
