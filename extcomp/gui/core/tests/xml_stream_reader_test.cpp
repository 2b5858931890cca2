/*
 * Reads short XML texts through the process's XML stream reader and checks the typed values, line
 * numbers and end-of-data state. The fixture keeps the text and its file alive, creates the
 * reader, attaches the file, and undoes this in reverse at the end of each test. Values are taken
 * strictly in order, so each read depends on the ones before it. The template tests add a resource
 * pack and follow reads that switch into a template and back to the source. There the handler's
 * count of open files shows whether each file was given back.
 */
#include "extcomp/gui/core/gui_xml_stream_reader.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/memory_file.h"
#include "extcomp/gui/core/gui_binary_stream_reader.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "extcomp/gui/core/tests/support/trace_recorder.h"
#include "tools/guipack/guipack_writer.h"

namespace {

// The XML reader of the process over a text given in the test, as the reading protocol uses it.
class XmlReaderTest : public testing::Test {
protected:
    void Attach(std::string text)
    {
        // The text is kept in a member because the file is built over its buffer, which has to
        // last as long as the reader uses it.
        data = std::move(text);
        file = std::make_unique<CMemoryFile>(data.data(), static_cast<uint32_t>(data.size()), CFileBase::kModeRead);
        // Tells whether this call made the instance. RestoreStreamReader needs the answer later to
        // decide whether to delete it.
        created = CGUIXmlStreamReader::CreateInstance();
        ASSERT_TRUE(created);
        reader = CurrentStreamReader;
        reader->AttachFile(file.get());
    }
    void TearDown() override
    {
        // A test may already have deleted the instance, and then the reader pointer is dead and
        // must not be used.
        if (CGUIXmlStreamReader::GetInstance()) {
            reader->DetachFile();
            CGUIXmlStreamReader::RestoreStreamReader(created);
        }
        CGUIBinaryStreamReader::DeleteInstance();
    }
    std::string data;
    std::unique_ptr<CMemoryFile> file;
    bool created = false;
    CGUIStreamReader* reader = nullptr;
};

TEST_F(XmlReaderTest, TypedValuesIgnoreTagNames)
{
    // The string literal is split after \x9f because a hex escape takes in every hex digit that
    // follows, and the next letter, e, is one.
    Attach("<a>12</a><colour>0x1F</colour>\n<flag>true</flag><z>True</z><f>2.5</f><s>Stra\xc3\x9f"
           "e</s>"
           "<neg>-7</neg><wide>70000</wide><minus>-2</minus><x>abc</x><h>7</h><h>0x</h><h></h>");
    EXPECT_EQ(reader->ReadInt("width"), 12);
    EXPECT_EQ(reader->ReadHex(nullptr), 31u);
    EXPECT_EQ(reader->ReadBool("other"), 1);
    EXPECT_EQ(reader->ReadBool(nullptr), 0) << "only lower-case true";
    EXPECT_EQ(reader->ReadFloat(nullptr), 2.5f);
    EXPECT_STREQ(reader->ReadString(nullptr).GetData(), "Stra\xc3\x9f"
                                                        "e");
    EXPECT_EQ(reader->ReadInt(nullptr), -7);
    // 70000 - 65536 = 4464 is what remains. The result is unsigned, so -2 in the next element
    // reads as 0xFFFE.
    EXPECT_EQ(reader->ReadShort(nullptr), 70000 & 0xFFFF) << "low 16 bits";
    EXPECT_EQ(reader->ReadShort(nullptr), 0xFFFE);
    EXPECT_EQ(reader->ReadInt(nullptr), 0) << "no number";
    // Shorter than the two-character prefix: no digits at all.
    EXPECT_EQ(reader->ReadHex(nullptr), 0u);
    EXPECT_EQ(reader->ReadHex(nullptr), 0u);
    EXPECT_EQ(reader->ReadHex(nullptr), 0u);
    // Reading the last value does not yet count as the end; that is noted only when a read finds
    // nothing more.
    EXPECT_FALSE(reader->IsEndOfData());
}

TEST_F(XmlReaderTest, StructuralTagsAndLineNumbers)
{
    Attach("<Config>\n  <Width>480</Width>\n  <Name>two\nlines</Name>\n</Config>");
    reader->SkipTag("Config");
    EXPECT_EQ(reader->GetLineNumber(), 1);
    EXPECT_EQ(reader->ReadInt("Width"), 480);
    EXPECT_EQ(reader->GetLineNumber(), 2);
    EXPECT_STREQ(reader->ReadString("Name").GetData(), "two\nlines");
    EXPECT_EQ(reader->GetLineNumber(), 4) << "the value spans two lines";
    reader->SkipTag("Config");
    EXPECT_FALSE(reader->IsEndOfData());
}

TEST_F(XmlReaderTest, EmptyElementsAndRereadWithoutFile)
{
    Attach("<a></a><b></b><c>5</c>");
    // An empty element gives 0 or an empty string, not the value read before it. Only a read with
    // no file attached repeats the last value.
    EXPECT_EQ(reader->ReadInt(nullptr), 0);
    EXPECT_STREQ(reader->ReadString(nullptr).GetData(), "");
    EXPECT_EQ(reader->ReadInt(nullptr), 5);
    reader->DetachFile();
    EXPECT_EQ(reader->ReadInt(nullptr), 5) << "nothing attached: the last value again";
}

TEST_F(XmlReaderTest, LongValueIsCutAndConsumedToItsClosingTag)
{
    Attach("<v>" + std::string(2000, 'y') + "</v><n>9</n>");
    // The value is cut to 1023 characters, and the other 977 are skipped up to the closing tag.
    // Without that skip the next read would start inside the long value.
    EXPECT_EQ(std::string(reader->ReadString(nullptr).GetData()), std::string(1023, 'y'));
    EXPECT_EQ(reader->ReadInt(nullptr), 9);
    EXPECT_FALSE(reader->IsEndOfData());
}

TEST_F(XmlReaderTest, FileCutInsideAnElementStopsAtTheEnd)
{
    // The cuts fall in an opening tag, in a value, in a closing tag and in blanks after a whole
    // element.
    const char* const cuts[] = {"<a>1</a><b", "<a>1</a><b>2", "<a>1</a><b>2</b", "<a>1</a>  "};
    for (const char* cut : cuts) {
        SCOPED_TRACE(cut);
        Attach(cut);
        EXPECT_EQ(reader->ReadInt(nullptr), 1);
        EXPECT_FALSE(reader->IsEndOfData());
        // A value without its complete closing tag is not handed out: "<b>2" gives 0 and not 2.
        EXPECT_EQ(reader->ReadInt(nullptr), 0);
        EXPECT_STREQ(reader->ReadString(nullptr).GetData(), "");
        reader->SkipTag(nullptr);
        EXPECT_TRUE(reader->IsEndOfData());
        reader->DetachFile();
        // Deletes the instance in every round, because Attach insists on creating a new one.
        CGUIXmlStreamReader::RestoreStreamReader(created);
    }
}

TEST_F(XmlReaderTest, InstanceOperationsOfTheProtocol)
{
    // Made first, so there is another reader to fall back on when the XML reader steps aside.
    CGUIBinaryStreamReader::CreateInstance();
    Attach("<a>1</a>");
    EXPECT_EQ(CurrentStreamReader, CGUIXmlStreamReader::GetInstance());
    EXPECT_FALSE(CGUIXmlStreamReader::CreateInstance()) << "exists";
    CGUIBinaryStreamReader::MakeCurrent();
    EXPECT_TRUE(CGUIXmlStreamReader::MakeCurrent());
    EXPECT_EQ(CurrentStreamReader, reader);
    reader->DetachFile();
    // With false the instance survives, but the current reader still changes back to the binary
    // one. With true the instance is deleted as well.
    CGUIXmlStreamReader::RestoreStreamReader(false);
    EXPECT_NE(CGUIXmlStreamReader::GetInstance(), nullptr) << "not created by that caller";
    EXPECT_EQ(CurrentStreamReader, CGUIBinaryStreamReader::GetInstance());
    CGUIXmlStreamReader::RestoreStreamReader(true);
    EXPECT_EQ(CGUIXmlStreamReader::GetInstance(), nullptr);
    EXPECT_FALSE(CGUIXmlStreamReader::MakeCurrent());
    EXPECT_EQ(CurrentStreamReader, CGUIBinaryStreamReader::GetInstance());
}

// Templates come from the resource file handler and are given back to it; the source file
// stays the caller's.
class TemplateTest : public XmlReaderTest {
protected:
    void SetUp() override
    {
        CGUIResourceFileHandler::CreateInstance();
        pack = guipack::Build(
            {{"font.tpl", {'<', 'f', '>', '3', '<', '/', 'f', '>', '<', 'g', '>', '4', '<', '/', 'g', '>'}}});
        // The handler is given a pointer to the pack's bytes, so the pack is a member and stays
        // until the handler is deleted.
        handler()->SetResourceData(pack.bytes.data(), static_cast<uint32_t>(pack.bytes.size()));
    }
    void TearDown() override
    {
        // The reader goes first: it may still hold a template, which has to be given back to a
        // handler that exists.
        XmlReaderTest::TearDown();
        CGUIResourceFileHandler::DeleteInstance();
    }
    static CGUIResourceFileHandler* handler() { return CGUIResourceFileHandler::GetInstance(); }
    guipack::Pack pack;
    TraceRecorder trace;
};

TEST_F(TemplateTest, ReadsContinueInTheTemplateAndReturnToTheSource)
{
    Attach("<a>1</a>\n<b>2</b>");
    EXPECT_EQ(reader->ReadInt(nullptr), 1);
    reader->SetTemplateFile("font.tpl");
    EXPECT_TRUE(reader->HasTemplateFile());
    EXPECT_EQ(reader->ReadInt(nullptr), 3);
    // A second template is refused with a trace message and no exception. Reading goes on in the
    // first, and the open count stays at 1.
    reader->SetTemplateFile("font.tpl");
    EXPECT_EQ(trace.texts, std::vector<std::string>{"ERROR: CGUIStreamReader::SetTemplateFile: Another template file "
                                                    "was set before. New template was not set.\n"});
    EXPECT_EQ(reader->ReadInt(nullptr), 4) << "the first template is kept";
    EXPECT_EQ(handler()->GetOpenFileCount(), 1u);
    reader->RemoveTemplateFile();
    EXPECT_EQ(handler()->GetOpenFileCount(), 0u);
    EXPECT_EQ(reader->ReadInt(nullptr), 2);
    // The line is counted in the source alone; the two values read from the template do not change
    // it.
    EXPECT_EQ(reader->GetLineNumber(), 2);
    trace.texts.clear();
    reader->RemoveTemplateFile();
    EXPECT_EQ(trace.texts, std::vector<std::string>{
                               "ERROR: CGUIStreamReader::RemoveTemplateFile: No template was not set before.\n"});
}

TEST_F(TemplateTest, MissingTemplateIsThrownAndReadsStayInTheSource)
{
    Attach("<a>1</a>");
    try {
        // A template that cannot be opened throws, unlike a second one, which is only traced. The
        // reader is left without a template and still at its place in the source.
        reader->SetTemplateFile("absent.tpl");
        FAIL() << "accepted";
    } catch (const CGUIException& e) {
        EXPECT_STREQ(e.GetMessage().GetData(),
                     "ERROR: CGUIStreamReader::SetTemplateFile: Could not open template file 'absent.tpl'.\n");
    }
    EXPECT_FALSE(reader->HasTemplateFile());
    EXPECT_EQ(reader->ReadInt(nullptr), 1);
}

TEST_F(TemplateTest, DeletingTheReaderClosesItsTemplateAndLeavesTheSource)
{
    CFileBase* source = handler()->Open("font.tpl");
    ASSERT_NE(source, nullptr);
    {
        // A reader of its own instead of the process's instance, so that the end of this block
        // runs its destructor with the template still set.
        CGUIXmlStreamReader own;
        own.AttachFile(source);
        own.SetTemplateFile("font.tpl"); // the same member: one shared file, opened twice
        EXPECT_EQ(own.ReadInt(nullptr), 3);
    }
    // One opening remains, the caller's. The destructor closed the template once and left the
    // attached source alone.
    EXPECT_EQ(handler()->GetOpenFileCount(), 1u);
    EXPECT_TRUE(handler()->Close(source)) << "the caller's file survived the reader";
    EXPECT_EQ(handler()->GetOpenFileCount(), 0u);
}

} // namespace
