#pragma once
// The recorded-sound voice: each token of a text names one sound file of the language's voice
// archive ("<language>_waves.sfs" with WAV files, else "<language>_sound.sfs" with Ogg Vorbis
// files); the files are played one after another on the voice's own thread. Single files
// inside an archive or in the plain file system can be queued too.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/ref_cnt_ptr.h"
#include "base/sfs.h"
#include "speech/ogg_player.h"
#include "speech/voice.h"

// How a sound file is played.
enum SoundKind : int32_t {
    kSoundNone = 0,
    kSoundWav = 1,
    kSoundOgg = 2,
};

// From the name's last four characters: ".wav"/".WAV" or ".ogg"/".OGG"; none otherwise.
SoundKind SoundKindOfName(const std::wstring& name);

struct SoundQueueEntry {
    SoundKind kind = kSoundNone;
    int32_t inArchive = 0; // 1: `name` is a member of the archive `archive`; 0: a plain path
    std::wstring archive;
    std::wstring name;
    uint32_t abortCount = 0; // aborts asked before the entry was queued
    // On the first member of a spoken text: that text's words for the transcript, written
    // when the member's turn comes ("" on every other entry).
    std::string sentence = {};
};

struct SoundPlayerContext;

class SoundPlayer : public IVoice {
public:
    static constexpr uint32_t kWavBufferSize = 204800;
    static constexpr uint32_t kOggBufferSize = 24576;

    SoundPlayer();
    ~SoundPlayer() override;

    bool Init(uint32_t flags, std::wstring soundFolder, std::wstring languageName) override;
    bool Speak(const std::wstring& tokenText) override;
    bool PlayArchiveFile(const std::wstring& archivePath, const std::wstring& fileName) override;
    bool PlayFile(const std::wstring& path) override;
    std::string GetStatusText() override;
    bool Abort() override;
    bool Close() override;
    bool SetOutputMode(int32_t mode) override;
    int32_t GetOutputMode() override;
    bool SetVolume(int32_t percent) override;
    int32_t GetVolume() override;
    void SetDeviceVolumeControl(bool enabled) override;

    // The member names a token text stands for with this voice ("[Beep]" -> "Beep.ogg"); empty
    // before Init.
    std::vector<std::wstring> MemberNames(const std::wstring& tokenText) const;
    // The words a token text says, blank-separated, without the beep before it and the end
    // token after it that the speech output frames every text with: "[Beep][In] [200]
    // [metres][EOF]" -> "In 200 metres".
    static std::string SentenceOf(const std::wstring& tokenText);
    // The voice archive in use ("" before Init).
    std::wstring GetArchivePath() const;

private:
    friend struct SoundPlayerContext;
    bool Queue(std::vector<SoundQueueEntry> entries);

    std::unique_ptr<SoundPlayerContext> context_;
    SfsArchiveSet archives_; // used by Init, Close and the player thread, never at once
    OggPlayer oggPlayer_;
};

// The voice as the core keeps it; the pointer is empty when it cannot be made.
void CreateSoundPlayer(six::RefCntPtr<IVoice>& out);
