#pragma once
// Short interface sounds: PCM wave files from the resources, each loaded whole into memory
// and played on a wave-output device opened for it. Sound ids are 0 and 1. Interface thread
// only; spoken guidance does not come through here.
#include <cstdint>
#include <memory>
#include <string>

#include "base/text_string.h"
#include "platform/wave_out.h"

class CSndWrap {
public:
    static constexpr int32_t kSoundCount = 2;
    // Play flags.
    enum : uint32_t {
        kWaitUntilDone = 0x01,
        kDontWait = 0x02,
        kWaitForPrevious = 0x04,
        kKeepPlaying = 0x08,
        kNoPreviousCheck = 0x10,
    };

    CSndWrap();
    CSndWrap(const CSndWrap&) = delete;
    CSndWrap& operator=(const CSndWrap&) = delete;

    // Unloads both sounds.
    virtual bool DeInit();
    virtual bool Init() = 0;
    // 0 to 15, or -1 on a device error.
    virtual int32_t GetVolume() = 0;
    virtual bool PauseSnd(int32_t id) = 0;
    virtual bool Play(int32_t id, uint32_t flags) = 0;
    virtual bool Resume(int32_t id) = 0;
    // Level 0 to 16.
    virtual bool SetVolume(int32_t level) = 0;
    virtual bool Stop(int32_t id) = 0;
    virtual ~CSndWrap();
    virtual void LoadSnd(const CTextString& /*name*/, int32_t /*id*/, uint32_t /*deviceId*/) {}
    // The flag is not used.
    virtual void UnloadSnd(int32_t /*id*/, bool /*flag*/) {}

    // Replaces the record of the id; an id other than 0 and 1 is refused (thrown).
    bool RegisterSound(const CTextString& name, int32_t id);
    // The registered name (Latin-1), or none.
    const char* GetSoundName(int32_t id) const;

    static bool IsSoundId(int32_t id) { return id >= 0 && id < kSoundCount; }

protected:
    struct SoundRecord {
        std::string name; // Latin-1
        int32_t id = 0;
    };
    std::unique_ptr<SoundRecord> m_sounds[kSoundCount];
};

// The wrapper everything plays through, or none.
extern CSndWrap* CurrentSndWrap;

class CSndWrapWin : public CSndWrap {
public:
    // Bytes of the canonical wave header before the samples.
    static constexpr uint32_t kWaveHeaderSize = 44;
    // Added to a sound's duration when Play waits for it.
    static constexpr uint32_t kWaitMarginMs = 1000;

    CSndWrapWin() = default;
    // Stops every sound and takes its buffer back before the samples are freed.
    ~CSndWrapWin() override;

    static void CreateInstance();
    static void DeleteInstance();

    bool Init() override;
    int32_t GetVolume() override;
    bool PauseSnd(int32_t id) override;
    bool Play(int32_t id, uint32_t flags) override;
    bool Resume(int32_t id) override;
    bool SetVolume(int32_t level) override;
    bool Stop(int32_t id) override;
    // A file that cannot be opened, is not PCM, is shorter than its header or cannot be
    // played on the device stays unloaded (reported, not thrown); its name stays registered.
    void LoadSnd(const CTextString& name, int32_t id, uint32_t deviceId) override;
    void UnloadSnd(int32_t id, bool flag) override;

    bool IsLoaded(int32_t id) const { return IsSoundId(id) && m_sounds_ && m_sounds_->buffers[id]; }
    bool IsPaused(int32_t id) const { return IsLoaded(id) && *m_sounds_->states[id] != 0; }
    // The device's buffer of a loaded sound, for its flags.
    const plat::WaveHeader* GetHeader(int32_t id) const
    {
        return IsLoaded(id) ? &m_sounds_->buffers[id]->header : nullptr;
    }

private:
    struct Buffer {
        plat::WaveHeader header;
        std::unique_ptr<uint8_t[]> data;
        uint32_t durationMs = 0;
    };
    struct Tables {
        std::unique_ptr<uint8_t> states[kSoundCount];
        std::unique_ptr<Buffer> buffers[kSoundCount];
        std::unique_ptr<plat::WaveOutHandle> devices[kSoundCount];
    };

    // The first loaded sound, id 0 before 1; -1 when none is loaded.
    int32_t FirstLoaded() const;
    // Polls the buffer's flags until done(flags) or the sound's duration plus the margin passed.
    template <class Done> bool WaitFor(int32_t id, Done done);
    void CloseDevice(int32_t id);

    std::unique_ptr<Tables> m_sounds_;
};
