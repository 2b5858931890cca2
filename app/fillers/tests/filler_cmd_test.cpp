// The filler base over the real command handler and event hub: the frame every run goes
// through, and the shared steps of a derived Do.
#include "app/fillers/filler_cmd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/fillers/tests/support/filler_test_kit.h"
#include "app/fillers/tests/support/kit_dialogs.h"
#include "appcore/nav_event_hub.h"

namespace {

constexpr int32_t kTarget = 170;

// A derived filler of the common shape: it shows its record as the target's greyed-out state
// and counts what it applied. With throwUnguarded the formatter's exception reaches the
// catch-all instead of the guard around GetData.
class ProbeFiller : public CFillerCmdOf<int> {
public:
    ProbeFiller(int32_t target, std::unique_ptr<IFillerDataSource<int>> formatter, std::shared_ptr<int> runs,
                std::shared_ptr<bool> deleted)
        : CFillerCmdOf<int>(ui::ObjectId(target), std::move(formatter)), runs(std::move(runs)),
          deleted(std::move(deleted))
    {}
    ~ProbeFiller() override { *deleted = true; }

    void Do() override
    {
        try {
            CFillerCmd::Do();
            ++*runs;
            if (!Source() || !GetTarget())
                return;
            int record = 0;
            if (throwUnguarded) {
                if (!Source()->GetData(record))
                    return;
            } else if (!GetDataGuarded(*Source(), record,
                                       GetDataFailureText("CProbeFillerCmd", "CScriptedFormatter"))) {
                return;
            }
            if (!StateChanged(last, record))
                return;
            GetTarget()->SetGrayedOut(record != 0);
            ++applied;
        } catch (...) {
            ReportCaught("CProbeFillerCmd::Do: Caught an exception.\n");
        }
    }

    std::shared_ptr<int> runs;
    std::shared_ptr<bool> deleted;
    bool throwUnguarded = false;
    int last = -1;
    int applied = 0;
};

class FillerBase : public testing::Test {
protected:
    // The filler's formatter (none when withFormatter is false) answers 1 on every run.
    ProbeFiller* Make(bool withFormatter)
    {
        std::unique_ptr<ScriptedFormatter<int>> formatter;
        if (withFormatter) {
            formatter = std::make_unique<ScriptedFormatter<int>>(probe);
            formatter->Then(1).Then(1).Then(2);
        }
        return new ProbeFiller(kTarget, std::move(formatter), runs, deleted);
    }
    // Subscribed to kinds the hub does not post at once, as a switch subscribes its fillers.
    void Subscribe(ProbeFiller* filler)
    {
        ASSERT_TRUE(Hub()->Subscribe(HubEvent::TmcQuestion, filler, kTarget));
        ASSERT_TRUE(Hub()->Subscribe(HubEvent::GuidanceStopped, filler, kTarget));
    }
    static std::shared_ptr<CNavEventHub> Hub() { return CNavEventHub::Instance(); }
    size_t Subscriptions()
    {
        size_t count = 0;
        for (int32_t kind = 0; kind < CNavEventHub::kKindCount; ++kind)
            count += Hub()->GetSubscriberCount(static_cast<HubEvent>(kind));
        return count;
    }

    FillerTestKit kit;
    std::shared_ptr<FormatterProbe> probe = std::make_shared<FormatterProbe>();
    std::shared_ptr<int> runs = std::make_shared<int>(0);
    std::shared_ptr<bool> deleted = std::make_shared<bool>(false);
};

// One-shot or persistent x target present or gone x formatter or none; object 25 ends greyed
// out and passive in every row, and no row reports anything.
TEST_F(FillerBase, FrameOfEveryRun)
{
    struct Case {
        bool persistent, targetPresent, withFormatter;
        bool deletedAfterPass, askedFormatter;
    };
    const Case cases[] = {
        {false, true, true, true, true},    {false, true, false, true, false}, {false, false, true, true, false},
        {false, false, false, true, false}, {true, true, true, false, true},   {true, true, false, false, false},
        {true, false, true, true, false},   {true, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.persistent ? "persistent" : "one-shot") +
                     (c.targetPresent ? ", target" : ", no target") +
                     (c.withFormatter ? ", formatter" : ", no formatter"));
        *runs = 0;
        *deleted = false;
        probe = std::make_shared<FormatterProbe>();
        CGUICompositeObject* dialog = kit.AddComposite(900);
        TestObject* exitButton = kit.AddObject(CFillerCmd::kExitButtonId, dialog);
        if (c.targetPresent)
            kit.AddObject(kTarget, dialog);
        ProbeFiller* filler = Make(c.withFormatter);
        if (c.persistent) {
            Subscribe(filler);
            ASSERT_TRUE(filler->IsPersistent());
            Hub()->Fire(HubEvent::TmcQuestion);
        } else {
            kit.Post(filler);
        }
        kit.Pass();

        EXPECT_EQ(*runs, 1);
        EXPECT_EQ(probe->calls, c.askedFormatter ? 1 : 0);
        EXPECT_TRUE(exitButton->IsGrayedOut());
        EXPECT_TRUE(exitButton->IsPassive());
        EXPECT_EQ(*deleted, c.deletedAfterPass);
        if (c.withFormatter)
            EXPECT_EQ(probe->destroyed, c.deletedAfterPass);
        if (c.persistent) {
            // Kept: in kinds 5 and 7 and with the handler, run again by the next event.
            // Gone: out of all 31 kinds.
            EXPECT_EQ(Subscriptions(), c.deletedAfterPass ? 0u : 2u);
            if (!c.deletedAfterPass) {
                EXPECT_FALSE(filler->HasError());
                EXPECT_EQ(kit.Handler().GetIdleCount() + kit.Handler().GetCompletedCount(), 1u);
                Hub()->Fire(HubEvent::GuidanceStopped);
                kit.Pass();
                EXPECT_EQ(*runs, 2);
                EXPECT_FALSE(*deleted);
                Hub()->UnsubscribeCommand(HubEvent::Every, filler);
                kit.Pass();
            }
        }
        EXPECT_EQ(kit.Handler().GetIdleCount() + kit.Handler().GetCompletedCount(), 0u);
        EXPECT_TRUE(kit.trace.texts.empty());
        delete dialog;
    }
}

TEST_F(FillerBase, ErrorFlagStaysWhenTheTargetComesBack)
{
    TestObject* exitButton = kit.AddObject(CFillerCmd::kExitButtonId);
    ProbeFiller* filler = Make(true);
    filler->SetPersistent(true);
    kit.Post(filler);
    kit.Pass();
    // Persistent but never subscribed: the hub has nothing to take it out of, so it stays.
    EXPECT_TRUE(filler->HasError());
    EXPECT_FALSE(*deleted);
    kit.AddObject(kTarget);
    kit.Post(filler);
    kit.Pass();
    EXPECT_TRUE(filler->HasError());
    EXPECT_NE(filler->GetTarget(), nullptr);
    EXPECT_TRUE(exitButton->IsGrayedOut());
    kit.Handler().RemoveCommand(filler);
}

// The same state twice leaves the target untouched; false changes nothing.
TEST_F(FillerBase, SameStateTwiceAndFalseLeaveTheTargetAlone)
{
    kit.AddObject(kTarget);
    auto formatter = std::make_unique<ScriptedFormatter<int>>(probe);
    formatter->Then(1).Then(1).ThenFalse().Then(0);
    auto* filler = new ProbeFiller(kTarget, std::move(formatter), runs, deleted);
    filler->SetPersistent(true);
    std::vector<int> applied;
    std::vector<bool> grayed;
    for (int run = 0; run < 4; ++run) {
        kit.Post(filler);
        kit.Pass();
        applied.push_back(filler->applied);
        grayed.push_back(kit.Object(kTarget)->IsGrayedOut());
    }
    EXPECT_EQ(applied, (std::vector<int>{1, 1, 1, 2}));
    EXPECT_EQ(grayed, (std::vector<bool>{true, true, true, false}));
    kit.Handler().RemoveCommand(filler);
}

// A failure in the derived Do: its own text, the target cleared, the registration as the base
// left it (one-shot deleted, persistent kept); a failing GetData under its guard reports the
// formatter and keeps the target.
TEST_F(FillerBase, FailuresInADerivedDo)
{
    struct Case {
        bool persistent, unguarded;
        const char* text;
    };
    const Case cases[] = {
        {false, true, "ERROR: CProbeFillerCmd::Do: Caught an exception.\n"},
        {true, true, "ERROR: CProbeFillerCmd::Do: Caught an exception.\n"},
        {false, false,
         "ERROR: CProbeFillerCmd::Do: Caught an exception while executing CScriptedFormatter::GetData.\n"},
    };
    TestObject* target = kit.AddObject(kTarget);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        kit.trace.texts.clear();
        *deleted = false;
        auto formatter = std::make_unique<ScriptedFormatter<int>>(probe);
        formatter->ThenThrow();
        auto* filler = new ProbeFiller(kTarget, std::move(formatter), runs, deleted);
        filler->throwUnguarded = c.unguarded;
        filler->SetPersistent(c.persistent);
        kit.Post(filler);
        kit.Pass();
        EXPECT_EQ(kit.trace.texts, (std::vector<std::string>{c.text}));
        EXPECT_EQ(*deleted, !c.persistent);
        if (c.persistent) {
            EXPECT_EQ(filler->GetTarget(), nullptr);
            EXPECT_FALSE(filler->HasError());
            kit.Handler().RemoveCommand(filler);
        }
    }
    EXPECT_FALSE(target->IsGrayedOut());
}

TEST_F(FillerBase, ParentCheckNamesTheClass)
{
    struct ParentFiller : CFillerCmd {
        using CFillerCmd::CFillerCmd;
        void Do() override
        {
            try {
                CFillerCmd::Do();
                if (GetTarget())
                    CheckedParent("CParentFillerCmd");
                reached = true;
            } catch (...) {
                ReportCaught("CParentFillerCmd::Do: Caught an exception.\n");
            }
        }
        bool reached = false;
    };
    // A target outside the tree: the root's own id.
    kit.Root()->SetID(777);
    auto* filler = new ParentFiller(ui::ObjectId(777), nullptr);
    filler->SetPersistent(true);
    kit.Post(filler);
    kit.Pass();
    EXPECT_FALSE(filler->reached);
    EXPECT_EQ(kit.trace.texts, (std::vector<std::string>{"ERROR: CParentFillerCmd::Do: The parent pointer is NULL.\n",
                                                         "ERROR: CParentFillerCmd::Do: Caught an exception.\n"}));
    EXPECT_EQ(filler->GetTarget(), nullptr);
    kit.Handler().RemoveCommand(filler);
    kit.Root()->SetID(0);
}

} // namespace

namespace {

// The same frame on a dialog compiled, packed and loaded as the program loads its dialogs.
TEST_F(FillerBase, OnACompiledDialog)
{
    KitDialogs dialogs;
    const auto child = [](int32_t id) {
        return "<CGUICompositeObject ClassVersion='1' " + KitDialogs::Object(id, 10, 10, 40, 20) +
               "></CGUICompositeObject>";
    };
    dialogs.Add(12, 1000, KitDialogs::Dialog(1000, child(CFillerCmd::kExitButtonId) + child(kTarget)));
    dialogs.Install();
    CGUIObject* dialog = dialogs.Open(12);
    ASSERT_NE(dialog, nullptr);
    ProbeFiller* filler = Make(true);
    kit.Post(filler);
    kit.Pass();
    EXPECT_TRUE(*deleted);
    EXPECT_TRUE(kit.Object(kTarget)->IsGrayedOut());
    EXPECT_TRUE(kit.Object(CFillerCmd::kExitButtonId)->IsGrayedOut());
    EXPECT_TRUE(kit.Object(CFillerCmd::kExitButtonId)->IsPassive());
    delete dialog;
}

} // namespace

namespace {

// A filler whose Do is the shared frame with the options given: its body counts its runs and
// throws when told to; what the run left is noted before the handler deletes the filler.
struct FrameOutcome {
    int ran = 0;
    bool finished = false;
    bool targetKept = false;
};

class FramedFiller : public CFillerCmdOf<int> {
public:
    using CFillerCmd::DoFrame;
    FramedFiller(std::unique_ptr<IFillerDataSource<int>> formatter, const DoFrame& frame, bool throws,
                 FrameOutcome& outcome)
        : CFillerCmdOf<int>(ui::ObjectId(kTarget), std::move(formatter)), frame(frame), throws(throws), outcome(outcome)
    {}
    void Do() override
    {
        RunDo("CFramedFillerCmd", frame, [&] {
            // As a command that wants another pass: only the frame may finish it now.
            SetFinished(false);
            ++outcome.ran;
            if (throws)
                throw CGUIException(CTextString("scripted failure"));
        });
        outcome.finished = IsFinished();
        outcome.targetKept = GetTarget() != nullptr;
        SetFinished(true); // no second pass: the row's outcome ends with it
    }

    DoFrame frame;
    bool throws;
    FrameOutcome& outcome;
};

// What the frame asks before the body, and what a caught exception leaves: the class's text
// (its own wording where it gives one), the target cleared, the finished flag where asked.
TEST(FillerFrame, TheBodyRunsWithWhatItNeedsAndACaughtExceptionEndsAsTheClassSays)
{
    using Frame = FramedFiller::DoFrame;
    struct Case {
        const char* name;
        Frame frame;
        bool withSource = true, withTarget = true, throws = false;
        int ran = 1;
        const char* reported = nullptr;
        bool finished = false;
    };
    const Case cases[] = {
        {.name = "source and target"},
        {.name = "no source", .withSource = false, .ran = 0},
        {.name = "no target", .withTarget = false, .ran = 0},
        {.name = "a target alone", .frame = {.needs = Frame::kTarget}, .withSource = false},
        {.name = "no target for a target's body", .frame = {.needs = Frame::kTarget}, .withTarget = false, .ran = 0},
        {.name = "nothing needed", .frame = {.needs = Frame::kNothing}, .withSource = false, .withTarget = false},
        {.name = "caught", .throws = true, .reported = "ERROR: CFramedFillerCmd::Do: Caught an exception.\n"},
        {.name = "caught in the class's words",
         .frame = {.caught = "Caught an exception! \n"},
         .throws = true,
         .reported = "ERROR: CFramedFillerCmd::Do: Caught an exception! \n"},
        {.name = "caught and finished",
         .frame = {.finishOnCatch = true},
         .throws = true,
         .reported = "ERROR: CFramedFillerCmd::Do: Caught an exception.\n",
         .finished = true},
    };
    FillerTestKit kit;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit.trace.texts.clear();
        CGUICompositeObject* dialog = kit.AddComposite(900);
        if (c.withTarget)
            kit.AddObject(kTarget, dialog);
        std::unique_ptr<IFillerDataSource<int>> formatter;
        if (c.withSource)
            formatter = std::make_unique<ScriptedFormatter<int>>();
        FrameOutcome outcome;
        kit.Post(new FramedFiller(std::move(formatter), c.frame, c.throws, outcome));
        kit.Pass();
        EXPECT_EQ(outcome.ran, c.ran);
        if (c.reported)
            EXPECT_EQ(kit.trace.texts, std::vector<std::string>{c.reported});
        else
            EXPECT_TRUE(kit.trace.texts.empty());
        EXPECT_EQ(outcome.targetKept, c.withTarget && !c.reported);
        // A command is finished unless its body asked for another pass.
        EXPECT_EQ(outcome.finished, c.ran == 0 || c.finished);
        delete dialog;
    }
}

} // namespace
