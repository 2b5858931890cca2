#pragma once
// A save run into a fault at one of its file steps (platform/file.h's hook): a full disk fails
// that step only; a stopped process fails it and every step after it, as nothing more reaches
// the disk once the process is gone. A failed write leaves half its bytes.
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/file.h"

class FileFaults {
public:
    enum class Kind { FullDisk, Stop };

    // Counts the steps and fails none.
    FileFaults() { Install(); }
    FileFaults(size_t at, Kind kind) : at_(at), kind_(kind), armed_(true) { Install(); }
    ~FileFaults() { plat::SetFileFaultHook(nullptr); }
    FileFaults(const FileFaults&) = delete;
    FileFaults& operator=(const FileFaults&) = delete;

    size_t Steps() const { return steps_; }
    // The operation of each step, in order.
    const std::vector<plat::FileOp>& Ops() const { return ops_; }
    bool Hit() const { return hit_; }

    // The steps of one run of the save, without faults.
    static size_t StepsOf(const std::function<void()>& save) { return OpsOf(save).size(); }
    static std::vector<plat::FileOp> OpsOf(const std::function<void()>& save)
    {
        FileFaults counter;
        save();
        return counter.Ops();
    }

private:
    void Install()
    {
        plat::SetFileFaultHook([this](plat::FileOp op, size_t size) {
            const size_t step = steps_++;
            ops_.push_back(op);
            plat::FileFault fault;
            if (!armed_ || step < at_ || (kind_ == Kind::FullDisk && step > at_))
                return fault;
            hit_ = true;
            fault.fail = true;
            // A disk fills, and a process stops, in the middle of a write.
            if (op == plat::FileOp::Write && step == at_)
                fault.partial = size / 2;
            return fault;
        });
    }

    size_t at_ = 0;
    Kind kind_ = Kind::FullDisk;
    bool armed_ = false;
    size_t steps_ = 0;
    std::vector<plat::FileOp> ops_;
    bool hit_ = false;
};
