/*
 * Stands in for the zoom commands and the dialog switch, so that a test can read which key actions
 * ran. The two factories hand out RecordedCommand objects whose name spells out what was asked
 * for, and Do writes "ran " plus that name into a KeyActionLog held by reference. Making a command
 * writes no line, so an entry shows that the command was really run. The log has to outlive the
 * factories and commands that refer to it.
 */
#pragma once
// What the hardware key tests install behind the key actions: the zoom commands and the dialog
// switch, each a command that records its making and its run.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navmgmt/device/hardware_key_listener.h"
#include "navmgmt/tests/support/nav_test_kit.h"

struct KeyActionLog {
    std::mutex lock; // guards lines
    std::vector<std::string> lines;
    void Add(std::string line)
    {
        std::lock_guard<std::mutex> guard(lock);
        lines.push_back(std::move(line));
    }
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> guard(lock);
        // Empties the log in the same locked step, so each Take returns just the lines added since
        // the one before.
        return std::exchange(lines, {});
    }
};

class RecordedCommand : public CGUICommand {
public:
    RecordedCommand(KeyActionLog& log, std::string name) : CGUICommand(0), log_(log), name_(std::move(name)) {}
    void Do() override
    {
        // Logged first, because the command then takes itself out of the handler and uses no
        // member afterwards.
        log_.Add("ran " + name_);
        CGUICommandHandler::GetInstance()->RemoveCommand(this);
    }
    const std::string& Name() const { return name_; }

private:
    KeyActionLog& log_;
    std::string name_;
};

class RecordingZoom : public IMapZoomCommands {
public:
    explicit RecordingZoom(KeyActionLog& log) : log_(log) {}
    CGUICommand* MakeZoomInMapCommand() override { return new RecordedCommand(log_, "zoom in"); }
    CGUICommand* MakeZoomOutMapCommand() override { return new RecordedCommand(log_, "zoom out"); }

private:
    KeyActionLog& log_;
};

class SwitchingFrame : public RecordingInterfaceFrame {
public:
    explicit SwitchingFrame(KeyActionLog& log) : log_(log) {}
    CGUICommand* MakeSwitchDialogCommand(int32_t from, int32_t to, int32_t focus, CGUICommand* followUp,
                                         bool check) override
    {
        // From 3 to 12 with focus 0, no follow-up and check set gives "switch 3>12 focus 0 check".
        return new RecordedCommand(log_, "switch " + std::to_string(from) + ">" + std::to_string(to) + " focus " +
                                             std::to_string(focus) + (followUp ? " next" : "") +
                                             (check ? " check" : ""));
    }

private:
    KeyActionLog& log_;
};
