#pragma once
// Shared pieces of the routing data tests: a file in memory that can be made to fail, a
// clock that does not wait, a catcher of the routing messages and a manoeuvre history.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "mapdata/kwa_file.h"
#include "mapdata/kwa_message_box.h"
#include "mapdata/manoeuvre_history.h"
#include "platform/clock.h"

// A read-only KwaFile over bytes; failing reads and an unknown position on request.
class FakeKwaFile final : public KwaFile {
public:
    explicit FakeKwaFile(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    bool Open(const std::wstring&, uint32_t) override { return open_ = true; }
    bool Seek(int32_t offset, uint32_t origin) override
    {
        const int64_t base = origin == kKwaSeekEnd ? int64_t(bytes_.size()) : origin == kKwaSeekCurrent ? pos_ : 0;
        if (base + offset < 0)
            return false;
        pos_ = base + offset;
        return true;
    }
    bool Read(void* buffer, uint32_t count) override
    {
        ++reads;
        if (failReads > 0) {
            --failReads;
            return false;
        }
        if (pos_ + count > int64_t(bytes_.size()))
            return false;
        std::memcpy(buffer, bytes_.data() + pos_, count);
        pos_ += count;
        return true;
    }
    bool Write(const void*, uint32_t) override { return false; }
    const uint8_t* GetData() const override { return nullptr; }
    bool IsOpen() const override { return open_; }
    uint32_t Tell() override { return unknownPosition ? kKwaNoFilePosition : uint32_t(pos_); }
    void Close() override { open_ = false; }

    std::vector<uint8_t>& Bytes() { return bytes_; }
    int failReads = 0;
    int reads = 0;
    bool unknownPosition = false;

private:
    std::vector<uint8_t> bytes_;
    int64_t pos_ = 0;
    bool open_ = true;
};

// Counts the pauses instead of taking them.
class CountingClock final : public plat::ITimeSource {
public:
    CountingClock() { previous_ = plat::SetTimeSource(this); }
    ~CountingClock() override { plat::SetTimeSource(previous_); }
    uint64_t PerformanceCounter() override { return now; }
    uint64_t PerformanceFrequency() override { return 1000; }
    uint64_t MonotonicMilliseconds() override { return now; }
    void Sleep(uint32_t ms) override
    {
        now += ms;
        sleeps.push_back(ms);
    }
    uint64_t now = 0;
    std::vector<uint32_t> sleeps;

private:
    plat::ITimeSource* previous_ = nullptr;
};

class MessageCatcher {
public:
    MessageCatcher() { SetKwaMessageBoxHandler(&Catch, this); }
    ~MessageCatcher() { SetKwaMessageBoxHandler(nullptr, nullptr); }
    std::vector<std::pair<std::wstring, std::wstring>> shown; // text, caption

private:
    static void Catch(void* self, const std::wstring& text, const std::wstring& caption)
    {
        static_cast<MessageCatcher*>(self)->shown.emplace_back(text, caption);
    }
};

// The links driven before, newest first.
class FakeHistory final : public KwaManoeuvreHistory {
public:
    explicit FakeHistory(std::vector<uint32_t> slots = {}) : slots_(std::move(slots)) {}
    void StepBack() override { ++pos_; }
    bool IsValid() const override { return pos_ < slots_.size(); }
    void Seek() override { pos_ = 0; }
    uint32_t GetEntrySlot() const override { return slots_[pos_]; }
    KwaPendingRestrictions& GetMap() override { return map_; }
    size_t Position() const { return pos_; }

private:
    std::vector<uint32_t> slots_;
    size_t pos_ = 0;
    KwaPendingRestrictions map_;
};
