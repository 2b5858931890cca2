#pragma once
// The application's main object: the little state that outlives single interface commands,
// between the interface and the navigation library. One process-wide instance.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class CNavAppCore {
public:
    CNavAppCore() = default;
    virtual ~CNavAppCore() = default;
    CNavAppCore(const CNavAppCore&) = delete;
    CNavAppCore& operator=(const CNavAppCore&) = delete;

    // Made on first use; empty for good after Release.
    static std::shared_ptr<CNavAppCore> Instance();
    // The last holder's release destroys the object.
    static void Release();

    // The TMC message list dialog's state, kept here between its commands.
    void SetState(int32_t state) { tmcListState.store(state); }
    int32_t GetState() const { return tmcListState.load(); }

    // The user's decisions on TMC messages; interface thread only.
    void ToggleTmcChoice(int32_t messageId);
    bool HasTmcChoice(int32_t messageId) const;

private:
    std::atomic<int32_t> tmcListState{0};
    std::vector<int32_t> tmcChoices;
};
