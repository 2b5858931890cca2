#pragma once
// The interface of both voices: recorded sounds and text-to-speech. A voice turns a token text
// ("[Beep] [Attention] [EOF]") into sound on a thread of its own; callers never wait for
// speech.
#include <cstdint>
#include <string>

#include "base/listener_list.h"

// A voice's volume word: the percentage scaled to 16 bits, the same for the left (low) and
// the right (high) half. False for a percentage outside 0 to 100.
inline bool VoiceVolumeWord(int32_t percent, uint32_t& word)
{
    if (percent < 0 || percent > 100)
        return false;
    const uint32_t half = static_cast<uint32_t>(percent) * 65535 / 100;
    word = half + half * 65536;
    return true;
}

class IVoice {
public:
    IVoice() { ListenerList::Create(speaking_); }
    virtual ~IVoice() { ListenerList::Delete(speaking_); }
    IVoice(const IVoice&) = delete;
    IVoice& operator=(const IVoice&) = delete;

    // Prepares the voice for one language; flags are 0.
    virtual bool Init(uint32_t flags, std::wstring soundFolder, std::wstring languageName) = 0;
    // Queues the text and returns at once.
    virtual bool Speak(const std::wstring& tokenText) = 0;
    // Queues one file that lies inside an archive.
    virtual bool PlayArchiveFile(const std::wstring& archivePath, const std::wstring& fileName) = 0;
    // Queues one file of the plain file system.
    virtual bool PlayFile(const std::wstring& path) = 0;
    // "OK" when initialised, "Not OK" otherwise.
    virtual std::string GetStatusText() = 0;
    // Drops everything queued and stops what is being said as soon as possible.
    virtual bool Abort() = 0;
    // Ends the voice's thread and releases what Init built; true when there was something.
    virtual bool Close() = 0;
    // 0: the whole output's volume is set around each play pass; 1: Ogg playback applies the
    // voice volume to its own output.
    virtual bool SetOutputMode(int32_t mode) = 0;
    virtual int32_t GetOutputMode() = 0;
    // 0 to 100; other values are refused.
    virtual bool SetVolume(int32_t percent) = 0;
    virtual int32_t GetVolume() = 0;
    // Whether a play pass may set and restore the whole output's volume (initially true).
    virtual void SetDeviceVolumeControl(bool enabled) = 0;

    // Notified with a bool on the voice's thread: true when a play pass starts with sounds
    // queued, false when the sounds of a pass have ended.
    ListenerSlot& SpeakingListeners() { return speaking_; }

protected:
    void NotifySpeaking(bool speaking) { NotifyListeners(speaking_, speaking); }

private:
    ListenerSlot speaking_;
};
