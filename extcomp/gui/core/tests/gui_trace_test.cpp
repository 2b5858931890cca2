/*
 * Checks how a subject passes notifications to its observers and how an error report becomes both
 * a returned exception and a notification. Each Recorder logs what it receives in its own lists
 * and, if given one, in a log shared by several recorders, from which the tests read the order of
 * calls. Its hook runs after the logging, so a test can change the observer list, throw or report
 * again from inside a pass. One test expects the shared trace instance to have no observers, so
 * the others must leave none behind.
 */
#include "extcomp/gui/core/gui_trace.h"

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "extcomp/gui/core/tests/support/trace_recorder.h"

namespace {

class Recorder : public CGUIObserver {
public:
    // The log is borrowed and may be null; the recorder then fills only its own lists.
    explicit Recorder(std::string name, std::vector<std::string>* calls = nullptr) : name(std::move(name)), calls(calls)
    {}
    void OnNotification(const char* text) override
    {
        texts.emplace_back(text);
        if (calls)
            calls->push_back(name + ":" + text);
        // The hook comes last so that a call is on record even when the hook throws.
        if (onText)
            onText(text);
    }
    void OnNotification() override
    {
        ++bare;
        if (calls)
            calls->push_back(name);
        // An empty string stands for the missing text, so one hook serves both forms.
        if (onText)
            onText("");
    }
    std::string name;
    std::vector<std::string>* calls;
    std::vector<std::string> texts;
    int bare = 0;
    std::function<void(const std::string&)> onText;
};

TEST(GuiSubject, NotifiesTheObserverAddedLastFirstInEveryForm)
{
    std::vector<std::string> calls;
    Recorder a("a", &calls), b("b", &calls), c("c", &calls);
    CGUISubject subject;
    subject.AddObserver(&a);
    subject.AddObserver(&b);
    subject.AddObserver(&c);
    subject.NotifyObservers();
    subject.NotifyObservers("x");
    // Latin-1: the e with acute stays, the euro sign (above U+00FF) is dropped.
    subject.NotifyObservers(CTextString("caf\xc3\xa9 \xe2\x82\xac!", 0, CTextString::kUtf8));
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "b", "a", "c:x", "b:x", "a:x", "c:caf\xe9 !", "b:caf\xe9 !",
                                               "a:caf\xe9 !"}));
}

TEST(GuiSubject, DuplicatesAndRemovals)
{
    Recorder a("a"), b("b"), stranger("s");
    CGUISubject subject;
    subject.AddObserver(&a);
    subject.AddObserver(&b);
    subject.AddObserver(&a);
    subject.NotifyObservers();
    EXPECT_EQ(a.bare, 2);
    // One of the two entries for a goes and the stranger matches nothing, which leaves 3 - 1 = 2
    // entries. The next pass brings a from 2 to 3 and b from 1 to 2.
    subject.RemoveObserver(&a);
    subject.RemoveObserver(&stranger);
    EXPECT_EQ(subject.GetObserverCount(), 2u);
    subject.NotifyObservers();
    EXPECT_EQ(a.bare, 3);
    EXPECT_EQ(b.bare, 2);
}

TEST(GuiSubject, NullObserverIsReportedAndThrown)
{
    TraceRecorder trace;
    CGUISubject subject;
    try {
        subject.AddObserver(nullptr);
        FAIL() << "no exception";
    } catch (const CGUIException& e) {
        EXPECT_STREQ(e.GetMessage().GetData(), "ERROR: CGUISubject::AddObserver: Trying to add NULL pointer.\n");
    }
    EXPECT_EQ(subject.GetObserverCount(), 0u);
    EXPECT_EQ(trace.texts, std::vector<std::string>{"ERROR: CGUISubject::AddObserver: Trying to add NULL pointer.\n"});
}

TEST(GuiSubject, ObserversMayJoinAndLeaveDuringAPass)
{
    std::vector<std::string> calls;
    Recorder a("a", &calls), b("b", &calls), c("c", &calls), d("d", &calls), late("late", &calls);
    CGUISubject subject;
    for (Recorder* r : {&d, &c, &b, &a})
        subject.AddObserver(r); // called a, b, c, d
    // a leaves, b removes c (which follows it) and adds an observer behind the walk.
    a.onText = [&](const std::string&) { subject.RemoveObserver(&a); };
    b.onText = [&](const std::string&) {
        subject.RemoveObserver(&c);
        subject.AddObserver(&late);
    };
    subject.NotifyObservers();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "d"}));
    // Without this the second pass would run b's hook again and put late on the list a second
    // time, since duplicates are kept.
    a.onText = b.onText = nullptr;
    calls.clear();
    subject.NotifyObservers();
    EXPECT_EQ(calls, (std::vector<std::string>{"late", "b", "d"}));
}

TEST(GuiTrace, ReportJoinsPrefixAndTextForExceptionAndObservers)
{
    TraceRecorder trace;
    const CGUIException e =
        CGUITrace::ReportError("ERROR: ", CTextString("CFoo::Bar: Invalid id ") + CTextString(int32_t{-4}) + ".\n");
    EXPECT_STREQ(e.GetMessage().GetData(), "ERROR: CFoo::Bar: Invalid id -4.\n");
    EXPECT_EQ(trace.texts, std::vector<std::string>{"ERROR: CFoo::Bar: Invalid id -4.\n"});
}

TEST(GuiTrace, ObserversGetLatin1WhileTheExceptionKeepsEveryCharacter)
{
    TraceRecorder trace;
    // The literal is split because the letter e is a hex digit and would otherwise be read as part
    // of the escape before it.
    const CTextString text("Stra\xc3\x9f"
                           "e \xe5\x8c\x97",
                           0, CTextString::kUtf8);
    const CGUIException e = CGUITrace::ReportError("ERROR: ", text);
    EXPECT_STREQ(e.GetMessage().GetData(), "ERROR: Stra\xc3\x9f"
                                           "e \xe5\x8c\x97");
    EXPECT_EQ(trace.texts, std::vector<std::string>{"ERROR: Stra\xdf"
                                                    "e "});
}

TEST(GuiTrace, ReportWithoutObserversOnlyReturnsTheException)
{
    CGUISubject lonely;
    EXPECT_STREQ(CGUITrace::ReportError(lonely, "ERROR: ", "x").GetMessage().GetData(), "ERROR: x");
    EXPECT_EQ(CGUITrace::Instance().GetObserverCount(), 0u);
    EXPECT_STREQ(CGUITrace::ReportError("ERROR: ", "y").GetMessage().GetData(), "ERROR: y");
}

TEST(GuiTrace, ThrowingObserverDoesNotEndTheReport)
{
    std::vector<std::string> calls;
    Recorder first("first", &calls), thrower("thrower", &calls);
    CGUISubject subject;
    subject.AddObserver(&first);
    subject.AddObserver(&thrower); // called before first
    int throws = 0;
    // The counter lets the first two calls throw and later ones pass. Setting it to 1 further down
    // leaves one throw, so the second pass then gets through to first.
    thrower.onText = [&](const std::string&) {
        if (throws++ < 2)
            throw CGUIException("ERROR: observer failed");
    };
    const CGUIException e = CGUITrace::ReportError(subject, "ERROR: ", "report");
    EXPECT_STREQ(e.GetMessage().GetData(), "ERROR: report");
    // The pass stops at the throw; the second pass carries the caught text and its own throw
    // is dropped, so the report still returns.
    EXPECT_EQ(calls, (std::vector<std::string>{"thrower:ERROR: report", "thrower:ERROR: observer failed"}));

    calls.clear();
    throws = 1;
    CGUITrace::ReportError(subject, "ERROR: ", "again");
    EXPECT_EQ(calls, (std::vector<std::string>{"thrower:ERROR: again", "thrower:ERROR: observer failed",
                                               "first:ERROR: observer failed"}));

    // An exception of another type is not absorbed and reaches the caller of the report.
    thrower.onText = [](const std::string&) { throw std::runtime_error("not ours"); };
    EXPECT_THROW(CGUITrace::ReportError(subject, "ERROR: ", "third"), std::runtime_error);
}

// One observer reports from inside its notification, one throws, one records; two threads
// report at once. Each report reaches the recorder as one uninterrupted group.
TEST(GuiTrace, ReportsFromTwoThreadsWithNestedReportsAndThrowingObservers)
{
    constexpr int kReports = 200;
    Recorder thrower("thrower"), recorder("recorder"), reporter("reporter");
    // Finding the prefix at position 0 picks out the outer reports, so nested texts and the
    // follow-up text pass without a throw.
    thrower.onText = [](const std::string& t) {
        if (t.rfind("ERROR: from ", 0) == 0)
            throw CGUIException("ERROR: observer failed");
    };
    // The prefix check also ends the recursion, since a nested text begins differently. Cutting 12
    // characters turns "ERROR: from 0/17" into "0/17".
    reporter.onText = [](const std::string& t) {
        if (t.rfind("ERROR: from ", 0) == 0)
            CGUITrace::ReportError("ERROR: ", "nested " + CTextString(t.substr(12).c_str()));
    };
    CGUITrace& trace = CGUITrace::Instance();
    trace.AddObserver(&thrower);
    trace.AddObserver(&recorder);
    // The order shapes each group of three: reporter sends the nested text first, recorder then
    // gets the outer one, and thrower's exception starts the pass with the failure text.
    trace.AddObserver(&reporter); // called first
    // Each thread writes to its own list, so the failures need no lock.
    std::vector<std::string> failures[2];
    auto run = [&](int thread) {
        for (int i = 0; i < kReports; ++i) {
            const std::string text = "from " + std::to_string(thread) + "/" + std::to_string(i);
            const CGUIException e = CGUITrace::ReportError("ERROR: ", text.c_str());
            if (e.GetMessage().GetData() != "ERROR: " + text)
                failures[thread].push_back(e.GetMessage().GetData());
        }
    };
    std::thread t0(run, 0), t1(run, 1);
    t0.join();
    t1.join();
    trace.RemoveObserver(&reporter);
    trace.RemoveObserver(&recorder);
    trace.RemoveObserver(&thrower);
    EXPECT_TRUE(failures[0].empty());
    EXPECT_TRUE(failures[1].empty());
    // An assertion that stops the test, since the loop reads three texts at a time: 3 * 2 * 200 =
    // 1200.
    ASSERT_EQ(recorder.texts.size(), 3u * 2 * kReports);
    int seen[2] = {0, 0};
    for (size_t i = 0; i < recorder.texts.size(); i += 3) {
        const std::string id = recorder.texts[i + 1].substr(12);
        EXPECT_EQ(recorder.texts[i], "ERROR: nested " + id);
        EXPECT_EQ(recorder.texts[i + 1], "ERROR: from " + id);
        EXPECT_EQ(recorder.texts[i + 2], "ERROR: observer failed");
        // The id starts with the thread number, so "1/17" counts for thread 1.
        ++seen[id[0] - '0'];
    }
    EXPECT_EQ(seen[0], kReports);
    EXPECT_EQ(seen[1], kReports);
}

} // namespace
