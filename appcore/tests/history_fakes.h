#pragma once
// Dialog history entries that record what the history asks of them, and a factory that
// makes them; interface thread only.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "appcore/dialog_history.h"

struct HistoryRecorder {
    // "Leave 6" for the entry of dialog 6; several entries of one dialog differ by parameter
    // ("Show 1/7").
    std::vector<std::string> calls;
    std::set<int32_t> refuseLeave; // dialogs whose entries refuse to be left
    std::set<int32_t> refuseShow;  // dialogs whose entries answer CanShow false
    // Run by the next Leave of that dialog's entry, then forgotten.
    std::function<void()> onLeave;
    int32_t onLeaveDialog = -1;
    int32_t made = 0;

    void Reset() { *this = HistoryRecorder(); }
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

class RecordingEntry : public CDialogHistoryEntryBase {
public:
    RecordingEntry(int32_t type, int32_t parameter, HistoryRecorder& recorder)
        : type_(type), parameter_(parameter), recorder_(recorder)
    {}
    bool Show() override { return Record("Show", true); }
    bool Leave() override
    {
        if (recorder_.onLeave && recorder_.onLeaveDialog == type_)
            std::exchange(recorder_.onLeave, nullptr)();
        return Record("Leave", recorder_.refuseLeave.count(type_) == 0);
    }
    bool Activate() override { return Record("Activate", true); }
    int32_t GetType() const override { return type_; }
    int32_t GetParameter() const override { return parameter_; }
    bool CanShow() override { return Record("CanShow", recorder_.refuseShow.count(type_) == 0); }

private:
    bool Record(const char* call, bool answer)
    {
        std::string line = std::string(call) + " " + std::to_string(type_);
        if (parameter_ != 0 && type_ != CDialogHistory::kRootDialog)
            line += "/" + std::to_string(parameter_);
        recorder_.calls.push_back(line);
        return answer;
    }
    int32_t type_;
    int32_t parameter_;
    HistoryRecorder& recorder_;
};

// One recorder for the process: the process-wide history keeps the entries it made.
inline HistoryRecorder& Recorder()
{
    static HistoryRecorder recorder;
    return recorder;
}

// Installs the recording factory for every dialog number for one test and resets the
// process-wide history to a fresh root of it.
struct RecordingHistory {
    RecordingHistory()
    {
        Recorder().Reset();
        CDialogHistory::SetEntryFactory([](int32_t dialog, int32_t parameter) {
            ++Recorder().made;
            return std::make_shared<RecordingEntry>(dialog, parameter, Recorder());
        });
        CDialogHistory::Instance()->ResetToRoot();
        CDialogHistory::Instance()->SetCurrentIndex(-1);
        Recorder().Reset();
    }
    ~RecordingHistory() { CDialogHistory::SetEntryFactory(nullptr); }
};
