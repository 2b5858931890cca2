/*
 * Writes small language files to a test directory, loads them through a localisation handler and
 * checks which text each id returns. Each load goes through the resource file handler, whose
 * prefix must be set first so that the written file is found. A successful load replaces the whole
 * table and then notifies the observers, while a failed one leaves table and observers alone.
 * References returned by GetText() point into the current table, so whoever keeps one has to fetch
 * it again when notified.
 */
#include "extcomp/gui/core/gui_localisation_handler.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/tests/file_test_root.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "extcomp/gui/core/tests/support/trace_recorder.h"

namespace {

// The UTF-8 byte order mark. The loader skips three bytes without comparing them, as the
// "XYZStart" case shows.
const std::string kSignature = "\xEF\xBB\xBF";
const char* const kNotInitialized =
    "ERROR: CGUILocalisationHandler::GetText: Localisation texts are not initialized! Please load localisation file.\n";
const char* const kInvalidIndex =
    "ERROR: CGUILocalisationHandler::GetText: Tried to access invalid text resources index.\n";

// Numbers the lines from 1 so that line k is expected as text k; text 0 is not taken from the
// file.
std::string Lines(int count, const char* ending = "\n")
{
    std::string text = kSignature;
    for (int k = 1; k <= count; ++k)
        text += "line " + std::to_string(k) + ending;
    return text;
}

// A text observer as the interface's texts are: it keeps the reference it fetched.
struct TextObserver : CGUIObserver {
    TextObserver(CGUILocalisationHandler& handler, int32_t id) : handler(handler), id(id)
    {
        // Fetched before registering: GetText() throws when nothing is loaded, and then no
        // observer stays behind, since the destructor doesn't run for an object whose constructor
        // threw.
        text = &handler.GetText(id);
        handler.AddObserver(this);
    }
    ~TextObserver() override { handler.RemoveObserver(this); }
    void OnNotification() override
    {
        ++notifications;
        // The old reference belongs to the table that was just replaced, so it must not be used
        // any more. The new table has to be in place before observers are called.
        text = &handler.GetText(id);
    }
    CGUILocalisationHandler& handler;
    int32_t id;
    const CTextString* text;
    int notifications = 0;
};

class LocalisationHandlerTest : public FileTestRoot {
protected:
    void SetUp() override
    {
        FileTestRoot::SetUp();
        CGUIResourceFileHandler::CreateInstance();
        // Loads name files relative to this prefix: "language_files/English.lng" is looked up
        // under the res directory, where Load() writes it.
        CGUIResourceFileHandler::GetInstance()->prefix = "res\\";
    }
    void TearDown() override
    {
        CGUIResourceFileHandler::DeleteInstance();
        FileTestRoot::TearDown();
    }
    // Writes the language file and loads it; true when the load did not throw.
    bool Load(const std::string& content, const char* name = "English.lng")
    {
        WriteHost(std::string("res/language_files/") + name, content);
        // Only CGUIException counts as a refused load; any other exception goes through and fails
        // the test.
        try {
            handler.LoadLocalisationFile(CTextString("language_files/") + name);
            return true;
        } catch (const CGUIException&) {
            return false;
        }
    }
    std::string Text(int32_t id) { return handler.GetText(id).GetData(); }

    // A separate handler for each test, not the shared instance, so every test starts with no
    // texts loaded.
    CGUILocalisationHandler handler;
};

TEST_F(LocalisationHandlerTest, LanguageFiles)
{
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::pair<int32_t, std::string>> texts;
    };
    const Case cases[] = {
        {"first line is text 1, text 0 is empty", kSignature + "Start\n", {{0, ""}, {1, "Start"}, {2, ""}}},
        {"10 lines", Lines(10), {{1, "line 1"}, {10, "line 10"}, {11, ""}, {858, ""}}},
        {"900 lines: the rest is ignored", Lines(900), {{857, "line 857"}, {858, "line 858"}}},
        {"no final line break", kSignature + "one\ntwo", {{1, "one"}, {2, "two"}, {3, ""}}},
        {"CR LF line ends", Lines(3, "\r\n"), {{1, "line 1"}, {3, "line 3"}, {4, ""}}},
        {"a line of only CR LF is empty", kSignature + "\r\nsecond\r\n", {{1, ""}, {2, "second"}}},
        {"backslash n is a line feed, every time", kSignature + "two\\nwords\\n\n", {{1, "two\nwords\n"}}},
        {"a lone CR stays", kSignature + "a\rb\nc\r", {{1, "a\rb"}, {2, "c\r"}}},
        {"UTF-8 text",
         kSignature + "Stra\xc3\x9f"
                      "e\n",
         {{1, "Stra\xc3\x9f"
              "e"}}},
        {"the signature bytes are skipped whatever they hold", "XYZStart\n", {{1, "Start"}}},
        {"only the signature", kSignature, {{1, ""}, {858, ""}}},
        {"a line break inside the signature is not a line", "\n\n\nStart\n", {{1, "Start"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases load into the same handler, so each must also clear what the one before left.
        // After the 900 lines, text 3 of the two-line file has to be empty again.
        ASSERT_TRUE(Load(c.content));
        for (const auto& [id, text] : c.texts)
            EXPECT_EQ(Text(id), text) << id;
    }
}

TEST_F(LocalisationHandlerTest, TextIdsOutsideTheTableAndBeforeALoad)
{
    TraceRecorder trace;
    EXPECT_THROW(handler.GetText(0), CGUIException);
    ASSERT_TRUE(Load(Lines(2)));
    // 858 is the last valid id, so 859 is the first one past the end.
    EXPECT_THROW(handler.GetText(859), CGUIException);
    EXPECT_THROW(handler.GetText(-1), CGUIException);
    // Comparing the full list also shows that the successful load in between reported nothing, and
    // that a missing table and a wrong id are told apart.
    EXPECT_EQ(trace.texts, (std::vector<std::string>{kNotInitialized, kInvalidIndex, kInvalidIndex}));
}

// Files shorter than the signature are refused before anything is read from before their
// start; a refused load leaves no texts when none were loaded before.
TEST_F(LocalisationHandlerTest, UnreadableFilesAreRefused)
{
    const std::pair<const char*, std::string> files[] = {{"0 bytes", ""}, {"1 byte", "\n"}, {"2 bytes", "\r\n"}};
    for (const auto& [name, content] : files) {
        SCOPED_TRACE(name);
        TraceRecorder trace;
        EXPECT_FALSE(Load(content));
        // A file that is too short is reported with the same message as one that can't be opened.
        // This is checked before GetText(0) below adds its own report.
        EXPECT_EQ(trace.texts, std::vector<std::string>{"ERROR: CGUILocalisationHandler::CGUILocalisationHandler: "
                                                        "Could not open resource file language_files/English.lng\n"});
        EXPECT_THROW(handler.GetText(0), CGUIException);
        // A refused load must close the file it had opened.
        EXPECT_EQ(CGUIResourceFileHandler::GetInstance()->GetOpenFileCount(), 0u);
    }
    TraceRecorder trace;
    EXPECT_THROW(handler.LoadLocalisationFile("language_files/Missing.lng"), CGUIException);
    EXPECT_EQ(trace.texts.back(), "ERROR: CGUILocalisationHandler::CGUILocalisationHandler: Could not open resource "
                                  "file language_files/Missing.lng\n");
}

// A failed load keeps the language loaded before: texts hold references into it.
TEST_F(LocalisationHandlerTest, FailedLoadKeepsThePreviousTextsOfObservers)
{
    ASSERT_TRUE(Load(kSignature + "Start\n"));
    TextObserver observer(handler, 1);
    // One byte is shorter than the signature, so the load is refused. The observer's pointer is
    // read without being fetched again, which works only if the old table was left in place.
    EXPECT_FALSE(Load("\n", "German.lng"));
    EXPECT_EQ(observer.notifications, 0);
    EXPECT_STREQ(observer.text->GetData(), "Start");
    EXPECT_EQ(Text(1), "Start") << "the earlier language stays";

    ASSERT_TRUE(Load(kSignature + "Los\n", "German.lng"));
    EXPECT_EQ(observer.notifications, 1);
    EXPECT_STREQ(observer.text->GetData(), "Los") << "observers read the new texts while notified";
}

TEST_F(LocalisationHandlerTest, SingleInstance)
{
    CGUILocalisationHandler::CreateInstance();
    CGUILocalisationHandler* first = CGUILocalisationHandler::GetInstance();
    ASSERT_NE(first, nullptr);
    // A second call keeps the existing instance, so pointers obtained earlier stay valid.
    CGUILocalisationHandler::CreateInstance();
    EXPECT_EQ(CGUILocalisationHandler::GetInstance(), first);
    CGUILocalisationHandler::DeleteInstance();
    EXPECT_EQ(CGUILocalisationHandler::GetInstance(), nullptr);
}

} // namespace
