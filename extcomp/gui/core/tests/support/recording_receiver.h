#pragma once
// Objects, composites and behaviours that write every event entry they get into a shared log
// as "name.Entry(x,y)" (pixels; -1 stays -1). Each can be told which entries it consumes and
// given an action to run inside an entry.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "extcomp/gui/core/gui_behaviour.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_object.h"

struct ReceiverLog {
    std::vector<std::string> lines;
    bool userEvents = false; // DoUserEvent is written only when asked for
};

template <class Base> class Recording : public Base {
public:
    template <class... Args>
    Recording(std::string name, ReceiverLog* log, Args&&... args)
        : Base(std::forward<Args>(args)...), name(std::move(name)), log(log)
    {}

    bool DoClick(int32_t x, int32_t y) override { return Note("DoClick", {x, y}); }
    bool DoLongClick(int32_t x, int32_t y) override { return Note("DoLongClick", {x, y}); }
    bool DoDoubleClick(int32_t x, int32_t y) override { return Note("DoDoubleClick", {x, y}); }
    bool DoButtonDown(int32_t x, int32_t y) override { return Note("DoButtonDown", {x, y}); }
    bool DoButtonUp(int32_t x, int32_t y) override { return Note("DoButtonUp", {x, y}); }
    bool DoDrag(int32_t dx, int32_t dy, int32_t x, int32_t y) override { return Note("DoDrag", {dx, dy, x, y}); }
    bool DoUserEvent(CGUIEvent&) override { return Note("DoUserEvent", {}); }

    std::string name;
    ReceiverLog* log;
    std::set<std::string> consumes;
    // Runs inside the named entry, before it answers.
    std::string actOn;
    std::function<void()> action;

private:
    static std::string Coordinate(int32_t value) { return std::to_string(value == -1 ? -1 : value / 65536); }

    bool Note(const std::string& entry, std::vector<int32_t> values)
    {
        if (log && (entry != "DoUserEvent" || log->userEvents)) {
            std::string line = name + "." + entry + "(";
            for (size_t i = 0; i < values.size(); ++i)
                line += (i ? "," : "") + Coordinate(values[i]);
            log->lines.push_back(line + ")");
        }
        // The action may delete this object: read what is needed first.
        const bool consumed = consumes.count(entry) != 0;
        if (entry == actOn && action) {
            const std::function<void()> act = action; // outlives this object
            act();
        }
        return consumed;
    }
};

using RecordingObject = Recording<CGUIObject>;
using RecordingComposite = Recording<CGUICompositeObject>;

// A behaviour attaches itself to its owner.
class RecordingBehaviour : public Recording<CGUIBehaviour> {
public:
    RecordingBehaviour(std::string name, ReceiverLog* log, CGUIObject* owner)
        : Recording<CGUIBehaviour>(std::move(name), log, owner)
    {}
};
