#pragma once
// The application around a filler under test, for the fillers' tests and those of the GUI
// commands that build fillers.
//
//   FillerTestKit kit;                         // navigation management's test application
//   kit.AddObject(170, kit.AddComposite(164)); // the tree, built in code under the root; other
//                                              // classes: new T(..., parent, id), the parent owns it
//   auto* formatter = new ScriptedFormatter<FooRecord>(probe);
//   formatter->Then(record).ThenFalse().ThenThrow();
//   kit.Post(new CFooFillerCmd(170, std::unique_ptr<IFillerDataSource<FooRecord>>(formatter)));
//   kit.Pass();                                // one pass of the real command handler
//   kit.WaitingOf<CNavUnblockInputCmd>();      // what the Do posted, in running order
//   kit.trace.texts                            // what was reported
//
// It holds: navigation management's kit (a fresh device root with the settings documents, the
// command handler, the language texts "T<id>" for every text id, the session state and the
// real event hub, a GuiTestTree root over the recording wrapper with the real event handler,
// 320 x 240 unless options.nav names another screen, and recorders behind what navigation
// management calls above it; the core only when asked for); the fillers' own services behind
// the hub's persistence call and the search models' command queue; the error trace recorded;
// the screen's scale factors, set and restored. Interface thread only, except the feeder.
//
// Dialogs by number, compiled and loaded through the application's factories: KitDialogs
// (kit_dialogs.h). The frame's controls are the real ones of app/ and draw into the tree's
// recording wrapper (kit.nav.tree->Draw(), kit.nav.tree->gfx); a control whose class has not
// landed yet gets a recording stand-in in the test that needs it, never here.
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/fillers/filler_services.h"
#include "appcore/filler_data_source.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/tests/support/trace_recorder.h"
#include "navmgmt/frame/nav_formatter.h"
#include "navmgmt/tests/support/nav_test_kit.h"

struct FillerTestKitOptions {
    NavTestKitOptions nav = NoCore();
    // 16.16 factors of the current resolution (ScaleX, ScaleY, ImageScaleX, ImageScaleY).
    int32_t scaleX = 0x10000;
    int32_t scaleY = 0x10000;

    static NavTestKitOptions NoCore()
    {
        NavTestKitOptions options;
        options.withCore = false;
        return options;
    }
};

class FillerTestKit {
public:
    explicit FillerTestKit(FillerTestKitOptions options = {});
    ~FillerTestKit();
    FillerTestKit(const FillerTestKit&) = delete;
    FillerTestKit& operator=(const FillerTestKit&) = delete;

    CGUI* Root() const { return nav.tree->root; }
    CGUICommandHandler& Handler() { return *CGUICommandHandler::GetInstance(); }
    // The object of that id under the root, or null.
    CGUIObject* Object(int32_t id) const;

    // The tree, built in code: an object (10 x 10 pixels) or a composite (a dialog, a panel)
    // under the parent (the root when null). The parent owns it.
    TestObject* AddObject(int32_t id, CGUICompositeObject* parent = nullptr);
    CGUICompositeObject* AddComposite(int32_t id, CGUICompositeObject* parent = nullptr);
    // Posts a command as the code that builds it does (AddCommand alone).
    void Post(CGUICommand* command) { Handler().AddCommand(command); }
    // Posts a command to run once (AddCommand, then RemoveCommand at once).
    void PostOnce(CGUICommand* command);
    // One pass of the command handler.
    void Pass() { Handler().Process(); }
    // Passes until nothing waits or works; a failure after maxPasses.
    void Pump(int maxPasses = 100) { nav.Pump(maxPasses); }
    // The waiting commands in running order: what a Do posted and has not run yet.
    std::vector<CGUICommand*> Waiting() { return Handler().GetWaitingCommands(); }
    template <class T> std::vector<T*> WaitingOf()
    {
        std::vector<T*> found;
        for (CGUICommand* command : Waiting())
            if (auto* typed = dynamic_cast<T*>(command))
                found.push_back(typed);
        return found;
    }
    NavTestKit nav;
    TraceRecorder trace;

private:
    int32_t scale_[4];
};

// What a scripted formatter did; shared so that it outlives the formatter: destroyed tells
// when its filler died.
struct FormatterProbe {
    int calls = 0;
    bool destroyed = false;
};

// A formatter answering each GetData with the next scripted step: a record (true), false with
// the record untouched, or a throw of an interface exception. Past the last step it answers
// false. It is a real navigation-management formatter: its queue takes a feeder's entries.
template <class Record> class ScriptedFormatter : public CNavFormatter, public IFillerDataSource<Record> {
public:
    explicit ScriptedFormatter(std::shared_ptr<FormatterProbe> probe = std::make_shared<FormatterProbe>())
        : probe(std::move(probe))
    {}
    ~ScriptedFormatter() override { probe->destroyed = true; }

    ScriptedFormatter& Then(const Record& record)
    {
        steps_.push_back({Step::kRecord, record});
        return *this;
    }
    ScriptedFormatter& ThenFalse()
    {
        steps_.push_back({Step::kFalse, Record()});
        return *this;
    }
    ScriptedFormatter& ThenThrow()
    {
        steps_.push_back({Step::kThrow, Record()});
        return *this;
    }

    bool GetData(Record& record) override
    {
        ++probe->calls;
        if (next_ >= steps_.size())
            return false;
        const Step& step = steps_[next_++];
        if (step.kind == Step::kThrow)
            throw CGUIException(CTextString("scripted failure"));
        if (step.kind == Step::kFalse)
            return false;
        record = step.record;
        return true;
    }

    // The oldest entry a feeder pushed, under the formatter's lock as list formatters take it.
    bool PopUnderLock(uint32_t& handle, bool& first)
    {
        auto lock = LockQueue();
        return PopResult(&handle, &first);
    }

    std::shared_ptr<FormatterProbe> probe;

private:
    struct Step {
        enum Kind { kRecord, kFalse, kThrow } kind;
        Record record;
    };
    std::vector<Step> steps_;
    size_t next_ = 0;
};

// A search worker feeding a formatter from its own thread: pushes the handles first to last
// (OnResultHandle, which takes the formatter's lock), then a closing handle 0. Joined by Join
// or the destructor; the formatter must outlive it.
class FormatterFeeder {
public:
    FormatterFeeder(CNavFormatter& formatter, std::vector<uint32_t> handles);
    ~FormatterFeeder() { Join(); }
    FormatterFeeder(const FormatterFeeder&) = delete;
    FormatterFeeder& operator=(const FormatterFeeder&) = delete;
    void Join();

private:
    std::thread thread_;
};
