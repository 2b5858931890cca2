/*
 * Checks the text and the fields of the streaming exception, then two small system functions,
 * Sleep and WriteLineEnd. The exception collects a file name, line, tags, control id and kind
 * through setters, and builds its message from them only when asked. The kind selects the first
 * sentence and the position follows it. Sleep is observed through a replaced time source,
 * WriteLineEnd through a small memory file.
 */
#include "extcomp/gui/core/gui_streaming_exception.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/memory_file.h"
#include "platform/clock.h"

namespace {

// GetMessage works on the string it is given, so initial shows whether text already there is kept
// or replaced.
std::string Message(const CGUIStreamingException& e, const char* initial = "")
{
    CTextString out(initial);
    e.GetMessage(out);
    return out.GetData();
}

TEST(GuiStreamingException, MessageByKind)
{
    const std::string position = "Error in StreamingFile \"Dialogs/Main.dlg\". Error found in line 7. Found tag: "
                                 "\"width\", expected tag: \"x\". \n";
    struct Case {
        int32_t kind;
        std::string head;
    };
    // Kinds 1 to 5 replace the caller's text with their own sentence. The values just outside, 0
    // and 6, have none, so the caller's text stays and the position is appended to it. Only kind 1
    // mentions the control id.
    const Case cases[] = {
        {1, "Could not stream control attributes of Control with id 42.\n"},
        {2, "Could not stream GUIImages.\n"},
        {3, "Could not stream GUISounds.\n"},
        {4, "Could not stream GUIFonts.\n"},
        {5, "Could not stream GUIProperties.\n"},
        {0, "caller's "},
        {6, "caller's "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CGUIStreamingException e;
        e.SetFileName("Dialogs/Main.dlg");
        e.SetLineNumber(7);
        e.SetFoundTag("width");
        e.SetExpectedTag("x");
        e.SetControlId(42);
        e.SetKind(c.kind);
        EXPECT_EQ(Message(e, "caller's "), c.head + position);
    }
}

TEST(GuiStreamingException, FreshExceptionReportsEmptyPosition)
{
    CGUIStreamingException e;
    // The unset id is -1, not 0, because 0 is an id that can be set.
    EXPECT_EQ(e.GetControlId(), -1);
    e.SetKind(1);
    EXPECT_EQ(Message(e),
              "Could not stream control attributes of Control with id -1.\n"
              "Error in StreamingFile \"\". Error found in line 0. Found tag: \"\", expected tag: \"\". \n");
}

TEST(GuiStreamingException, FirstValueWinsExceptForTheKind)
{
    CGUIStreamingException e;
    // An empty name counts as not set, so the next one is still accepted; once inner.res is in,
    // outer.res is ignored.
    e.SetFileName("");
    e.SetFileName("inner.res");
    e.SetFileName("outer.res");
    e.SetLineNumber(0);
    e.SetLineNumber(12);
    e.SetLineNumber(30);
    e.SetControlId(0);
    e.SetControlId(5);
    e.SetFoundTag("a");
    e.SetFoundTag("b");
    e.SetExpectedTag("c");
    e.SetExpectedTag("d");
    e.SetKind(2);
    // The kind is the exception to the rule: the last value set replaces the earlier one.
    e.SetKind(1);
    EXPECT_STREQ(e.GetFileName().GetData(), "inner.res");
    EXPECT_EQ(e.GetLineNumber(), 12) << "0 counts as not set";
    EXPECT_EQ(e.GetControlId(), 0) << "a first id of 0 stays";
    EXPECT_STREQ(e.GetFoundTag().GetData(), "a");
    EXPECT_STREQ(e.GetExpectedTag().GetData(), "c");
    EXPECT_EQ(e.GetKind(), 1);
    // Caught as the framework's exception, it keeps its own message untouched.
    try {
        e.SetMessage("ERROR: outer");
        // Throws a copy, so the message has to survive copying as well as being read through the
        // base class.
        throw e;
    } catch (const CGUIException& caught) {
        EXPECT_STREQ(caught.GetMessage().GetData(), "ERROR: outer");
    }
}

// Stands in for the platform's clock and notes each requested sleep without waiting.
class RecordingClock : public plat::ITimeSource {
public:
    uint64_t PerformanceCounter() override { return 0; }
    uint64_t PerformanceFrequency() override { return 1000; }
    uint64_t MonotonicMilliseconds() override { return 0; }
    void Sleep(uint32_t ms) override { sleeps.push_back(ms); }
    std::vector<uint32_t> sleeps;
};

TEST(GuiSystemFunctions, SleepGoesThroughThePlatformClock)
{
    RecordingClock clock;
    plat::ITimeSource* previous = plat::SetTimeSource(&clock);
    Sleep(10);
    // A sleep of zero must be passed on too, not dropped as having nothing to do.
    Sleep(0);
    // The previous source has to come back before clock goes out of scope, or later calls would
    // reach a destroyed object.
    plat::SetTimeSource(previous);
    EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{10, 0}));
}

TEST(GuiSystemFunctions, WriteLineEndWritesCarriageReturnAndLineFeed)
{
    // Three bytes leave room for one full line end and half of another. The filler differs from 13
    // and 10, so a byte that was not written cannot pass the checks.
    uint8_t buffer[3] = {0xAA, 0xAA, 0xAA};
    CMemoryFile file(buffer, sizeof buffer, CFileBase::kModeWrite);
    EXPECT_TRUE(WriteLineEnd(file));
    EXPECT_EQ(buffer[0], 13);
    EXPECT_EQ(buffer[1], 10);
    EXPECT_EQ(file.GetPosition(), 2u);
    // One byte of room: the carriage return lands, the line end is reported short.
    EXPECT_FALSE(WriteLineEnd(file));
    EXPECT_EQ(buffer[2], 13);
}

} // namespace
