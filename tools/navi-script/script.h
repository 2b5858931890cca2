#pragma once
// The script navi-script plays: one command a line, '#' starts a comment, texts in double
// quotes (\" and \\ inside), numbers or the symbols of the interface's tables for objects and
// dialogs. A script that does not parse is refused with its line before the program starts.
//
//   click <object>               a press and a release at the object's centre, once the
//                                input before it is handled (taken, and the commands it
//                                posted run)
//   click <object> "<text>"      the same on the first shown object below it whose label
//                                holds the text (a list's entries have no ids); failing
//                                that, a settings row's side-by-side choice of that text,
//                                pressed at the choice
//   key <enter|escape|left|up|right|down|f1|backspace|delete>
//   type "<text>"                the characters, as typed
//   hwkey <back|zoom-in|zoom-out|info|screenshot>   through the device's hardware key map,
//                                once it holds the key (the keys are connected after the
//                                safety notice); screenshot is whichever key the screenshot
//                                service waits for
//   wait-dialog <dialog> [within <ms>]          shown; a start animation also once it played
//                                (on a slow start both can end before the first look)
//   wait-visible <object> [within <ms>]
//   wait-hidden <object> [within <ms>]         the object is gone or not shown
//   wait-usable <object> [within <ms>]         shown, neither greyed nor passive, input not
//                                blocked, inside the modal dialog if any and the input before
//                                handled: a click on it now reaches it
//   wait-result <list> [within <ms>]           the search list has taken the keys typed (its
//                                text ends with the last typed text) and offers a result for
//                                it: Enter now chooses one
//   wait-text <object> "<text>" [within <ms>]   the object's label, or that of a shown object
//                                below it (a button's or a route list row's second label too),
//                                holds the text
//   wait-speech "<text>" [within <ms>]          a transcript line holds the text
//   wait-fix [within <ms>]       the position has a valid GPS fix (the start from the car's
//                                position takes it without asking)
//   wait-driven <s> [within <ms>]   the position's fix time has moved on by the seconds since
//                                the line began: a stretch of the simulated drive, as long in
//                                its recording however slowly a busy machine plays it
//   wait-frame [within <ms>]     the screen has taken a frame of the map drawn since the line
//                                before ended, and presented it (a key's redrawn map, for the
//                                timing report; a drive's next frame)
//   wait-route-drawn [within <ms>]   the map's frame last put on the screen was drawn with
//                                the route the map holds and no later frame is asked of the
//                                map's drawing: a shot now shows the route's line
//   wait-map-drawn [within <ms>]   the map's drawing has drawn every frame asked of it and
//                                the screen shows the last: a shot now shows the map as it
//                                stands (not for a moving map)
//   wait-arrival-shown [within <ms>]   a simulated drive's end: the screen shows the frame
//                                the drive's end waited for, the car at its arrival, before
//                                the parked car's comes (next to a screenshot line)
//   wait-traffic [<n>] [within <ms>]   the traffic receiver holds n messages (1 unless
//                                given): the traffic list, filled when it opens, shows them
//   wait-idle [within <ms>]      the input given so far is handled, no hardware key waits for
//                                its listeners and no command runs: the screen it leads to is
//                                drawn (a click's dialog, a key's focus, a setting's value)
//   compare-redraw ["<name>"] [within <ms>]   once the input given so far has been handled
//                                and the last change is drawn, the window as
//                                shown against the whole window invalidated and drawn from
//                                scratch, the map's drawing held meanwhile so that both show
//                                its same frame: a pixel that differs (a leftover of an earlier
//                                screen) fails once the time (1000 ms unless given) is up; a
//                                pixel that no object draws counts as differing. A name
//                                (letters, digits, '-' and '_') keeps the frame as <name>.bmp
//                                in the report folder; a failure keeps both frames there
//   expect <a wait line but wait-speech>       the wait, whose time-out is noted and passed:
//                                the run goes on and at its end fails, naming every one
//   sleep <ms>
//   screenshot                   the screenshot key's shot, taken at once in the pass that
//                                reached the line: the key itself reaches the program a pass
//                                or more later, when the screen may have moved on
//   check-layout                 the shown objects keep the layout rules (layout_check.h): a
//                                fault fails the run, naming each object, rule and sizes
//   allow "<text>"               an error report holding the text does not fail the run
//   mask <object>                from this line on, the object's place (while it exists, shown
//                                or behind a popup's dimmed background) is painted grey in a
//                                named compare-redraw's frame before it meets its reference
//                                picture: a clock, a moving car, what differs from run to run
//   mask-below <object>          the same for a backdrop, painted under what lies over it:
//                                the frame is drawn once more without the object, over the
//                                mask's grey, so that the corners and gaps through which it
//                                shows take the grey too (the moving map under its buttons)
//   unmask <object>              from this line on, the object is painted no more: a mask
//                                for one stop (a countdown whose panel closes after it)
//   quit
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace naviscript {

// Milliseconds a wait gives its condition unless the line says otherwise.
constexpr uint32_t kDefaultWithinMs = 20000;
// The same for compare-redraw: long enough for a fade or a map frame to end, short enough that
// a screen drawn again by a timer does not hide a leftover.
constexpr uint32_t kRedrawWithinMs = 1000;

enum class Op {
    Click,
    Key,
    Type,
    HwKey,
    WaitDialog,
    WaitVisible,
    WaitHidden,
    WaitUsable,
    WaitResult,
    WaitText,
    WaitSpeech,
    WaitFix,
    WaitDriven,
    WaitFrame,
    WaitRouteDrawn,
    WaitIdle,
    WaitTraffic,
    WaitMapDrawn,
    WaitArrivalShown,
    CompareRedraw,
    Sleep,
    Quit,
    CheckLayout,
    Screenshot,
    Mask,
    MaskBelow,
    Unmask
};

struct Command {
    Op op = Op::Quit;
    int line = 0;
    int32_t number = 0; // object id, dialog number, milliseconds of a sleep, seconds driven
    std::string name;   // key or hardware key name
    std::string text;   // UTF-8; the frame name of compare-redraw
    uint32_t withinMs = kDefaultWithinMs;
    std::string source; // the line as written, for the report
    bool soft = false;  // an expect line: a time-out is noted, not the end of the run
};

struct Script {
    std::vector<Command> commands;
    std::vector<std::string> allowed; // texts of allowed error reports
};

// Names of the interface's tables (objects, dialogs, ...) to their numbers.
using Symbols = std::map<std::string, int32_t>;

// False with "line N: reason" for an unknown command, symbol or key name, a malformed number
// or bad quoting.
bool ParseScript(const std::string& text, const Symbols& symbols, Script& script, std::string& error);

} // namespace naviscript
