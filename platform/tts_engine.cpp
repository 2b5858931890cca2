/*
 * Speech synthesis through espeak-ng behind a chain of handles: loading lingware gives the system
 * a voice name, an engine copies it, and the engine's channels copy it again and hold the
 * callbacks. TtsSynthString turns a text into SSML with numbered marks; OnSynth then passes
 * samples and labels to the channel's callbacks before the call returns. All channels share
 * g_synthMutex, held through the whole synthesis, callbacks included, while an abort only raises
 * an atomic count and needs no lock. Handles are closed from the inside out: channels, then their
 * engine, then the system.
 */
#include "platform/tts_engine.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/file.h"
#include "platform/text.h"
#include "platform/transcript.h"

namespace plat {

// The two counts are what TtsTerminate checks: the system cannot go while lingware or engines made
// from it remain.
struct TtsSystem {
    std::string voice; // of the lingware loaded last
    int32_t lingwares = 0;
    int32_t engines = 0;
};

// Holds no speech data: loading settles only which espeak-ng voice the folder's language has.
struct TtsLingware {
    std::string voice;
};

// The voice is copied when the engine is made, so lingware loaded into the system later does not
// change it.
struct TtsEngine {
    TtsSystem* system = nullptr;
    std::string voice;
    int32_t channels = 0;
};

// The callbacks and userData are read by a running synthesis and therefore change only under
// g_synthMutex.
struct TtsChannel {
    TtsEngine* engine = nullptr;
    std::string voice;
    std::map<std::string, std::pair<TtsAudioDecoder, void*>> decoders;
    TtsSampleCallback samples = nullptr;
    TtsLabelCallback labels = nullptr;
    void* userData = nullptr;
    // Only ever counts up. Atomic because TtsAbort raises it without g_synthMutex while a
    // synthesis reads it.
    std::atomic<uint32_t> aborts{0};
};

namespace {

// espeak-ng's process-wide state: its users, and the synthesis that owns its callback.
std::mutex g_stateMutex; // guards g_users, g_rate
int32_t g_users = 0;
int g_rate = 0;          // 0 until espeak-ng has started
std::mutex g_synthMutex; // one synthesis at a time; guards g_current, g_voiceSet
// The voice espeak-ng was last switched to; channels with the same voice can then speak in turn
// without setting it again.
std::string g_voiceSet;

// One call of TtsSynthString, living on that call's stack. The position of a mark is worked out
// against delivered, so it has to count every sample passed over, heard or not.
struct Synthesis {
    TtsChannel* channel;
    uint32_t abortMark;
    std::vector<std::string> labels; // of the texts' marks, in order
    uint64_t delivered = 0;          // samples handed on so far
};
// How OnSynth finds its synthesis. Set only around espeak_Synth and null otherwise, because the
// object it points to ends with the call.
Synthesis* g_current = nullptr;

// Buffers of this many ms: marks are placed at most this far from their point.
constexpr int kBufferMs = 20;

// Tests for a difference, not for a greater count: a synthesis started with mark 3 ends once the
// count is 4, and a wrap to 0 would be noticed just as well.
bool Aborted(const Synthesis& s)
{
    return s.channel->aborts.load() != s.abortMark;
}

// Counts the samples even when the channel has no sample callback; otherwise the labels that
// follow would be placed too late.
void Deliver(Synthesis& s, const short* wav, int count)
{
    if (count > 0 && s.channel->samples)
        s.channel->samples(reinterpret_cast<const int16_t*>(wav), static_cast<uint32_t>(count), s.channel->userData);
    s.delivered += static_cast<uint64_t>(std::max(count, 0));
}

// Splits each buffer at its marks, so that a label comes between the samples around it. An
// aborted synthesis runs on silently: espeak-ng leaks the state of a synthesis that its
// callback stops, and the rest of a sentence takes it a few milliseconds.
int OnSynth(short* wav, int count, espeak_EVENT* events)
{
    Synthesis* s = g_current;
    if (!s || Aborted(*s))
        return 0;
    int used = 0;
    for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        if (e->type != espeakEVENT_MARK || !e->id.name)
            continue;
        // audio_position is in milliseconds from the start of the synthesis, delivered in samples.
        // At a rate of 22050, a mark at 1010 ms is sample 22270; with 22050 samples delivered and
        // a buffer of 441, 220 go out before the label and 221 after it.
        const uint64_t at =
            static_cast<uint64_t>(std::max(e->audio_position, 0)) * static_cast<uint64_t>(g_rate) / 1000;
        // Signed, as a mark may lie behind what was already delivered: it then gets 0 and its
        // label comes at once. A mark past this buffer is held to the buffer's end, so wav + used
        // stays inside it.
        const int before = static_cast<int>(
            std::clamp<int64_t>(static_cast<int64_t>(at) - static_cast<int64_t>(s->delivered), 0, count - used));
        if (wav)
            Deliver(*s, wav + used, before);
        used += before;
        // Marks are numbered in the text sent to the engine, so that no name of ours is taken
        // for markup.
        const size_t index = static_cast<size_t>(std::strtoul(e->id.name + 1, nullptr, 10));
        if (e->id.name[0] == 'm' && index < s->labels.size() && s->channel->labels)
            s->channel->labels(s->labels[index].c_str(), s->channel->userData);
        // The label callback, or another thread meanwhile, may have raised the abort count; the
        // rest of the buffer is then dropped.
        if (Aborted(*s))
            return 0;
    }
    if (wav && count > used)
        Deliver(*s, wav + used, count - used);
    return 0;
}

// Needed because the text goes to espeak-ng as SSML, where a bare "<" or "&" would be read as
// markup. Working byte by byte is fine for UTF-8: the bytes of a multi-byte character never equal
// these ASCII signs.
void AppendEscaped(std::string& out, const std::string& text)
{
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
}

// The text as the engine reads it: plain text escaped, each "<mark:name>" a numbered mark.
std::string EngineText(const std::wstring& text, std::vector<std::string>& labels)
{
    // Example: "Go <mark:a>on" becomes "<speak>Go <mark name="m0"/>on</speak>" with labels {"a"}.
    // The number in the mark is the index into labels, which is how OnSynth finds the name again.
    static const std::wstring kOpen = L"<mark:";
    std::string out = "<speak>";
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find(kOpen, at);
        const size_t close = open == std::wstring::npos ? open : text.find(L'>', open);
        // Reached with no further mark as well as with one that lacks its ">"; the latter is
        // spoken as plain text.
        if (close == std::wstring::npos) {
            AppendEscaped(out, WideToUtf8(text.substr(at)));
            break;
        }
        AppendEscaped(out, WideToUtf8(text.substr(at, open - at)));
        labels.push_back(WideToUtf8(text.substr(open + kOpen.size(), close - open - kOpen.size())));
        out += "<mark name=\"m" + std::to_string(labels.size() - 1) + "\"/>";
        at = close + 1;
    }
    out += "</speak>";
    return out;
}

// The text as it is heard, for the transcript: the labels left out.
std::string SpokenText(const std::wstring& text)
{
    // Has to find marks just as EngineText does, or the transcript would differ from what is
    // spoken: "a<mark:x>b" gives "ab", and an unclosed mark stays in the text.
    static const std::wstring kOpen = L"<mark:";
    std::wstring spoken;
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find(kOpen, at);
        const size_t close = open == std::wstring::npos ? open : text.find(L'>', open);
        if (close == std::wstring::npos) {
            spoken += text.substr(at);
            break;
        }
        spoken += text.substr(at, open - at);
        at = close + 1;
    }
    return WideToUtf8(spoken);
}

// Takes the last part of the path and drops "_tts": "sound\german_tts\" gives "german". Trailing
// separators go first, since the last part would otherwise be empty. A name without the suffix is
// returned whole.
std::string LanguageOfFolder(std::string folder)
{
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    const size_t slash = folder.find_last_of("\\/");
    std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
    const std::string suffix = "_tts";
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return name;
}

} // namespace

std::string TtsVoiceOfLanguage(const std::string& languageName)
{
    static const std::map<std::string, std::string> kVoices = {
        {"german", "de"},       {"english", "en"},      {"french", "fr"},        {"spanish", "es"},
        {"italian", "it"},      {"dutch", "nl"},        {"portuguese", "pt"},    {"swedish", "sv"},
        {"danish", "da"},       {"finnish", "fi"},      {"norwegian", "nb"},     {"czech", "cs"},
        {"greek", "el"},        {"usenglish", "en-US"}, {"usspanish", "es-419"}, {"turkish", "tr"},
        {"polish", "pl"},       {"flemish", "nl"},      {"russian", "ru"},       {"hungarian", "hu"},
        {"brazilian", "pt-BR"}, {"canadianfr", "fr"},
    };
    // The family form names the language by its number; numbers without a language of
    // their own are German, as for the recorded voices.
    static const std::map<int, std::string> kNumbers = {
        {1, "english"},    {3, "french"},     {4, "spanish"},     {5, "italian"},    {6, "dutch"},    {7, "portuguese"},
        {8, "swedish"},    {9, "danish"},     {10, "finnish"},    {11, "norwegian"}, {12, "czech"},   {20, "greek"},
        {21, "usenglish"}, {22, "usspanish"}, {23, "turkish"},    {24, "polish"},    {26, "flemish"}, {29, "russian"},
        {32, "hungarian"}, {65, "brazilian"}, {67, "canadianfr"},
    };
    // Lower case by hand for A to Z only, so the result does not depend on the locale.
    std::string name;
    for (char c : languageName)
        name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const std::string family = "standard_";
    if (name.size() > family.size() && name.compare(0, family.size(), family) == 0) {
        const std::string digits = name.substr(family.size());
        // At most nine digits keeps std::stoi within the range of int, so it cannot throw here.
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            return std::string();
        // "Standard_21" arrives as 21 and gives "usenglish", then "en-US"; 2 is not in the table
        // and gives "german", then "de". An unknown plain name gets no such default and ends as an
        // empty string.
        const auto found = kNumbers.find(std::stoi(digits));
        name = found == kNumbers.end() ? "german" : found->second;
    }
    const auto voice = kVoices.find(name);
    return voice == kVoices.end() ? std::string() : voice->second;
}

uint32_t TtsInitialize(const std::string& /*lingwareFolder*/, TtsSystem*& system)
{
    system = nullptr;
    std::lock_guard<std::mutex> lock(g_stateMutex);
    // A failed start leaves g_rate at 0, so the next call tries again; after a success, later
    // users only get a system of their own.
    if (g_rate == 0) {
        // Synchronous output into our callback; espeak-ng's own data of its package.
        const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, kBufferMs, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (rate <= 0)
            return kTtsError;
        // g_synthMutex is taken inside g_stateMutex here. Code that needs both must keep this
        // order, or two threads could block each other.
        g_rate = rate;
        espeak_SetSynthCallback(&OnSynth);
        std::lock_guard<std::mutex> synth(g_synthMutex);
        g_voiceSet.clear();
    }
    ++g_users;
    system = new TtsSystem;
    return kTtsOk;
}

// The file only has to exist; its content is not read. The voice comes from the folder's name
// alone, and the system's voice changes only when both checks have passed.
uint32_t TtsLoadLingware(TtsSystem* system, const std::string& folder, const std::string& fileName,
                         TtsLingware*& lingware)
{
    lingware = nullptr;
    if (!system)
        return kTtsBadArgument;
    std::string path = folder;
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += '\\';
    if (!FileExists(CodePageToWide(path + fileName)))
        return kTtsNoLingware;
    const std::string voice = TtsVoiceOfLanguage(LanguageOfFolder(folder));
    if (voice.empty())
        return kTtsNoVoice;
    lingware = new TtsLingware{voice};
    system->voice = voice;
    ++system->lingwares;
    return kTtsOk;
}

uint32_t TtsNewEngine(TtsSystem* system, const std::string& /*name*/, TtsEngine*& engine)
{
    engine = nullptr;
    if (!system)
        return kTtsBadArgument;
    // With no lingware loaded yet the voice is empty; the engine is still made, and TtsNewChannel
    // then refuses it.
    engine = new TtsEngine{system, system->voice, 0};
    ++system->engines;
    return kTtsOk;
}

// The channel belongs to the caller until TtsCloseChannel. sampleRate is written only on success
// and is the rate espeak-ng reported at its start, the same for every channel.
uint32_t TtsNewChannel(TtsEngine* engine, const std::string& /*name*/, TtsChannel*& channel, uint32_t& sampleRate)
{
    channel = nullptr;
    if (!engine)
        return kTtsBadArgument;
    if (engine->voice.empty())
        return kTtsNoVoice; // no lingware was loaded
    channel = new TtsChannel;
    channel->engine = engine;
    channel->voice = engine->voice;
    ++engine->channels;
    std::lock_guard<std::mutex> lock(g_stateMutex);
    sampleRate = static_cast<uint32_t>(g_rate);
    return kTtsOk;
}

uint32_t TtsAddExternalAudioDecoder(TtsEngine* engine, TtsChannel* channel, const std::string& kind,
                                    TtsAudioDecoder decoder, void* userData)
{
    if (!engine || !channel || !decoder)
        return kTtsBadArgument;
    // Registering a kind again replaces its decoder and user data.
    channel->decoders[kind] = {decoder, userData};
    return kTtsOk;
}

TtsAudioDecoder TtsFindExternalAudioDecoder(TtsChannel* channel, const std::string& kind)
{
    if (!channel)
        return nullptr;
    const auto found = channel->decoders.find(kind);
    return found == channel->decoders.end() ? nullptr : found->second.first;
}

// Checks the handles and ignores the type: samples reach the callback as 16-bit values whatever is
// asked for. The encoding and the modifier text of the calls below are ignored in the same way.
uint32_t TtsSetOutputType(TtsEngine* engine, TtsChannel* channel, int32_t /*type*/)
{
    return engine && channel ? kTtsOk : kTtsBadArgument;
}

uint32_t TtsSetAudioEncoding(TtsEngine* engine, TtsChannel* channel, int32_t /*encoding*/)
{
    return engine && channel ? kTtsOk : kTtsBadArgument;
}

uint32_t TtsSetOutputCallbacks(TtsEngine* engine, TtsChannel* channel, TtsSampleCallback samples,
                               TtsLabelCallback labels, void* /*reserved*/, void* userData)
{
    if (!engine || !channel)
        return kTtsBadArgument;
    // A sample or label callback must not call this: it runs with the mutex already held by its
    // own thread.
    std::lock_guard<std::mutex> lock(g_synthMutex); // not while one of its syntheses runs
    channel->samples = samples;
    channel->labels = labels;
    channel->userData = userData;
    return kTtsOk;
}

uint32_t TtsPutSynthModifStr(TtsEngine* engine, TtsChannel* channel, int32_t /*mode*/, const std::string& /*text*/)
{
    return engine && channel ? kTtsOk : kTtsBadArgument;
}

uint32_t TtsSynthString(TtsEngine* engine, TtsChannel* channel, const std::wstring& text, int32_t /*mode*/,
                        uint32_t abortMark)
{
    if (!engine || !channel)
        return kTtsBadArgument;
    Synthesis synthesis{channel, abortMark, {}, 0};
    // Done before the lock, so that other channels do not wait for the conversion.
    const std::string engineText = EngineText(text, synthesis.labels);
    std::lock_guard<std::mutex> lock(g_synthMutex);
    // Asked again once the lock is held, as the wait for another channel's synthesis may be long.
    // If an abort came meanwhile, nothing is spoken, nothing reaches the transcript, and the call
    // still succeeds.
    if (Aborted(synthesis))
        return kTtsOk;
    if (g_voiceSet != channel->voice) {
        if (espeak_SetVoiceByName(channel->voice.c_str()) != EE_OK)
            return kTtsNoVoice;
        // Noted only after the switch succeeded, so a voice that failed is tried again next time.
        g_voiceSet = channel->voice;
    }
    // Written before the synthesis: a text aborted halfway still stands in the transcript in full.
    if (HasSpeechTranscript())
        AppendSpeechTranscript(SpokenText(text));
    g_current = &synthesis;
    const espeak_ERROR result = espeak_Synth(engineText.c_str(), engineText.size() + 1, 0, POS_CHARACTER, 0,
                                             espeakCHARS_UTF8 | espeakSSML, nullptr, nullptr);
    g_current = nullptr;
    return result == EE_OK ? kTtsOk : kTtsError;
}

uint32_t TtsAbortCount(TtsChannel* channel)
{
    return channel ? channel->aborts.load() : 0;
}

// Takes no lock, so it returns at once and may be called from a callback. It also ends syntheses
// of this channel that still wait for g_synthMutex with an older mark.
uint32_t TtsAbort(TtsEngine* engine, TtsChannel* channel)
{
    if (!engine || !channel)
        return kTtsBadArgument;
    ++channel->aborts;
    return kTtsOk;
}

uint32_t TtsResetAbort(TtsEngine* engine, TtsChannel* channel)
{
    return engine && channel ? kTtsOk : kTtsBadArgument;
}

// The engine must be the one the channel was made from, since its count is lowered. Waiting on
// g_synthMutex means this cannot be called from a sample or label callback.
uint32_t TtsCloseChannel(TtsEngine* engine, TtsChannel*& channel)
{
    if (!engine || !channel || channel->engine != engine)
        return kTtsBadArgument;
    {
        std::lock_guard<std::mutex> lock(g_synthMutex); // waits for its synthesis
        --engine->channels;
    }
    delete channel;
    channel = nullptr;
    return kTtsOk;
}

uint32_t TtsCloseEngine(TtsSystem* system, TtsEngine*& engine)
{
    if (!system || !engine || engine->system != system)
        return kTtsBadArgument;
    // Open channels still point to the engine and lower its count when they close, so they have to
    // go first.
    if (engine->channels > 0)
        return kTtsBusy;
    --system->engines;
    delete engine;
    engine = nullptr;
    return kTtsOk;
}

// Allowed while engines are open, as they speak with their own copy of the voice.
uint32_t TtsUnloadLingware(TtsSystem* system, TtsLingware*& lingware)
{
    if (!system || !lingware)
        return kTtsBadArgument;
    --system->lingwares;
    delete lingware;
    lingware = nullptr;
    return kTtsOk;
}

uint32_t TtsTerminate(TtsSystem*& system)
{
    if (!system)
        return kTtsBadArgument;
    // Engines point back to the system, and both closing an engine and unloading lingware change
    // its counts, so it must outlive them. The handle stays valid after kTtsBusy and the call can
    // be repeated.
    if (system->engines > 0 || system->lingwares > 0)
        return kTtsBusy;
    delete system;
    system = nullptr;
    // espeak-ng stays started once its last user has gone: started again after espeak_Terminate
    // in the same process it hangs.
    std::lock_guard<std::mutex> lock(g_stateMutex);
    --g_users;
    return kTtsOk;
}

} // namespace plat
