#pragma once
// The text-to-speech engine: a small layer of the device engine's calls over espeak-ng, which
// runs inside the process and synthesises synchronously. Every call returns a status, 0 on
// success.
//
// - espeak-ng's state is process-wide: TtsInitialize starts it with its first user and it stays
//   for the process (it cannot be started twice); syntheses of all channels run one at a time.
// - The lingware of a language is the file handed to TtsLoadLingware in the folder
//   "<sound folder>\<language name>_tts\"; the language name picks the espeak-ng voice
//   ("english", "usenglish", ..., or the family form "standard_<language number>").
// - Labels are written into a text as "<mark:name>"; they reach the label callback when
//   synthesis comes to them and are never spoken. The rest of a text is spoken as plain text.
// - An abort counts: a synthesis ends early once its channel's abort count differs from the
//   mark it was started with, so an abort is never lost to a reset that follows it.
#include <cstdint>
#include <string>

namespace plat {

constexpr uint32_t kTtsOk = 0;
constexpr uint32_t kTtsError = 1;       // the engine failed
constexpr uint32_t kTtsBadArgument = 2; // a handle is missing
constexpr uint32_t kTtsNoLingware = 3;  // the lingware file is not in the folder
constexpr uint32_t kTtsNoVoice = 4;     // the language has no voice
constexpr uint32_t kTtsBusy = 5;        // objects made from it are still open

struct TtsSystem;
struct TtsLingware;
struct TtsEngine;
struct TtsChannel;

// Samples: 16-bit mono at the channel's rate, in pieces of any size.
using TtsSampleCallback = void (*)(const int16_t* samples, uint32_t count, void* userData);
using TtsLabelCallback = void (*)(const char* label, void* userData);
// Decodes compressed audio into out (capacity in samples); the count of samples, or a
// negative number on error.
using TtsAudioDecoder = int32_t (*)(const uint8_t* in, uint32_t inSize, int16_t* out, uint32_t outCapacity,
                                    void* userData);

uint32_t TtsInitialize(const std::string& lingwareFolder, TtsSystem*& system);
// Looks for the lingware file (device path: folder, then the file name) and loads the voice of
// the language that the folder is named after.
uint32_t TtsLoadLingware(TtsSystem* system, const std::string& folder, const std::string& fileName,
                         TtsLingware*& lingware);
// An engine speaks the language of the system's lingware loaded last.
uint32_t TtsNewEngine(TtsSystem* system, const std::string& name, TtsEngine*& engine);
uint32_t TtsNewChannel(TtsEngine* engine, const std::string& name, TtsChannel*& channel, uint32_t& sampleRate);
uint32_t TtsAddExternalAudioDecoder(TtsEngine* engine, TtsChannel* channel, const std::string& kind,
                                    TtsAudioDecoder decoder, void* userData);
// The decoder registered under the kind, or nullptr.
TtsAudioDecoder TtsFindExternalAudioDecoder(TtsChannel* channel, const std::string& kind);
uint32_t TtsSetOutputType(TtsEngine* engine, TtsChannel* channel, int32_t type);
uint32_t TtsSetAudioEncoding(TtsEngine* engine, TtsChannel* channel, int32_t encoding);
uint32_t TtsSetOutputCallbacks(TtsEngine* engine, TtsChannel* channel, TtsSampleCallback samples,
                               TtsLabelCallback labels, void* reserved, void* userData);
uint32_t TtsPutSynthModifStr(TtsEngine* engine, TtsChannel* channel, int32_t mode, const std::string& text);
// Synthesises the text on the calling thread, calling the callbacks meanwhile; returns when it
// is done or aborted (an aborted synthesis is a success).
uint32_t TtsSynthString(TtsEngine* engine, TtsChannel* channel, const std::wstring& text, int32_t mode,
                        uint32_t abortMark);
// The mark a synthesis is started with: the channel's abort count now.
uint32_t TtsAbortCount(TtsChannel* channel);
// Ends a running synthesis of the channel early (from any thread).
uint32_t TtsAbort(TtsEngine* engine, TtsChannel* channel);
// Kept for the engine's call order; clears nothing that a synthesis still has to see.
uint32_t TtsResetAbort(TtsEngine* engine, TtsChannel* channel);
// Each clears the handle on success.
uint32_t TtsCloseChannel(TtsEngine* engine, TtsChannel*& channel);
uint32_t TtsCloseEngine(TtsSystem* system, TtsEngine*& engine);
uint32_t TtsUnloadLingware(TtsSystem* system, TtsLingware*& lingware);
uint32_t TtsTerminate(TtsSystem*& system);

// The espeak-ng voice of a language name ("english" -> "en"; "standard_1" -> "en"); empty
// when the language has none.
std::string TtsVoiceOfLanguage(const std::string& languageName);

} // namespace plat
