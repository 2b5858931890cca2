// Dialogs written as XML, compiled, packed and loaded through the factory.
#include "extcomp/gui/core/gui_factory.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "extcomp/gui/core/gui_behaviour.h"
#include "extcomp/gui/core/gui_binary_stream_reader.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_layouter.h"
#include "extcomp/gui/core/gui_streaming_exception.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/tests/compiled_dialog_fixture.h"
#include "extcomp/gui/core/tests/support/trace_recorder.h"

namespace {

// Classes of the application's kind that the test factory builds.
const char* const kTestSchema = R"(<Schema>
  <Class name="Gauge" id="7"><Int name="Value"/><Part name="Object"/></Class>
  <Class name="Stranger" id="9"/>
  <Class name="Minus1" id="-1"/>
  <Class name="Breaker" id="8"/>
  <Class name="Stretch" id="3" kind="layouter"><Int name="Margin"/></Class>
  <Class name="Blink" id="1" kind="behaviour"><Int name="Rate"/></Class>
  <Class name="Go" id="5" kind="command"><Int name="Target"/></Class>
  <Class name="GoBare" id="5" kind="command"/>
  <Class name="BadGo" id="6" kind="command"/>
</Schema>)";

// A Gauge record holds Value first and the common object part after it, as the schema's Class
// element lists them. ReadFromStream has to take them in that order, because the reader moves
// through the bytes once and a swap would read the object's fields from Value's bytes.
class Gauge : public CGUIObject {
public:
    void ReadFromStream() override
    {
        value = CurrentStreamReader->ReadInt("Value");
        CGUIObject::ReadFromStream();
    }
    int32_t value = 0;
};

// Stretch, Blink and Go each carry a single integer, so a test can tell from that one value that
// the right class was built and that its own bytes were read.
class Stretch : public CGUILayouter {
public:
    void ReadFromStream() override { margin = CurrentStreamReader->ReadInt("Margin"); }
    void DoLayout() override {}
    int32_t margin = 0;
};

class Blink : public CGUIBehaviour {
public:
    void ReadFromStream() override { rate = CurrentStreamReader->ReadInt("Rate"); }
    int32_t rate = 0;
};

// The Target read here is what tells Go from the schema's GoBare: both have id 5, but GoBare has
// no fields and writes nothing after its id.
class Go : public CGUICommand {
public:
    Go() : CGUICommand(1) {}
    void ReadFromStream() override { target = CurrentStreamReader->ReadInt("Target"); }
    void Do() override {}
    int32_t target = 0;
};

// Builds ids 7, 3, 1 and 5; id 9 is nobody's (none); control 8 and command 6 throw.
class TestUserFactory : public CGUIFactory {
public:
    explicit TestUserFactory(int* commandsAsked) : m_commandsAsked(commandsAsked) {}
    // Shows the three outcomes a user factory can give: an exception for id 8, null for an id it
    // does not know, and a fully read object for id 7. The caller receives the new object and has
    // to delete it.
    CGUIObject* LoadControl(int32_t id) override
    {
        if (id == 8)
            throw CGUIException(CTextString("broken"));
        if (id != 7)
            return nullptr;
        auto* gauge = new Gauge();
        // If reading throws, nobody else holds the half-read gauge yet, so it is deleted here
        // before the exception goes on to the framework.
        try {
            gauge->ReadFromStream();
        } catch (...) {
            delete gauge;
            throw;
        }
        return gauge;
    }
    CGUILayouter* LoadLayouter(int32_t id) override { return Read<Stretch>(id == 3); }
    CGUIBehaviour* LoadBehaviour(int32_t id) override { return Read<Blink>(id == 1); }
    CGUICommand* LoadCommand(int32_t id) override
    {
        // Counted before the id is looked at, so requests that end in an exception or in null
        // count as well. A count of 0 therefore proves that the framework never came here for a
        // command.
        ++*m_commandsAsked;
        if (id == 6)
            throw CGUIException(CTextString("broken"));
        return Read<Go>(id == 5);
    }

private:
    // Returns null for an unknown id without touching the stream; for a known one it creates the
    // object and lets it read its own fields at the current position.
    template <class T> T* Read(bool known)
    {
        if (!known)
            return nullptr;
        T* t = new T();
        t->ReadFromStream();
        return t;
    }
    // Points at the fixture's counter and is not owned, so a test can read or reset the count
    // while the framework holds the factory.
    int* m_commandsAsked;
};

class FactoryTest : public CompiledDialogTest {
protected:
    // The base fixture is set up before its schema gets the test classes. A schema that does not
    // parse fails here with the parser's reason, and googletest then skips the test body.
    void SetUp() override
    {
        CompiledDialogTest::SetUp();
        std::string error;
        ASSERT_TRUE(schema.Add(kTestSchema, error)) << error;
    }
    // Tests call this only at the point where they want application classes to load, because
    // several of them first check what happens without a user factory. The fixture keeps no
    // pointer to the new factory.
    void UseUserFactory() { CGUIFactory::SetUserFactory(new TestUserFactory(&commandsAsked)); }
    // Used after successful and failed loads alike; anything but 0 means that a load left a dialog
    // or template file open.
    uint32_t OpenFiles() { return CGUIResourceFileHandler::GetInstance()->GetOpenFileCount(); }

    int commandsAsked = 0;
    TraceRecorder trace;
};

// The geometry most records share. The values are pixels, so Width='30' is stored as 30 * 65536,
// which is what Px(30) is compared with.
const std::string kAt = "X='1' Y='2' Width='30' Height='40'";
// A look written out inside the dialog itself. The colours are hexadecimal digits without a
// prefix, so '123456' loads as 0x123456. With a template name instead, the same values come from
// the template file.
const std::string kLook = "Template='NO_TEMPLATE' NormalColor='FF0000' FocusedColor='00FF00' GrayedColor='0000FF' "
                          "PressedColor='123456' Font='4' FontSize='18' FontParameter='0.5'";

TEST_F(FactoryTest, ACompiledTreeLoadsAsItsSource)
{
    // The tree covers the nesting the loader has to follow: a root with a plain object, a button
    // with an inline look, and an inner composite that holds a button with a template and another
    // plain object. One button has class version 0 and the other version 1, and both must load.
    const std::string xml = "<Dialog><CGUICompositeObject ClassVersion='1' " + Obj(kAt, 100) +
                            ">"
                            "<CGUIObject " +
                            Obj("X='10.5' Y='-0.75' Width='0.00001' Height='3'", 1,
                                "HasNeighbours='true' RightID='2' LeftID='-4' UpID='3' DownID='4'") +
                            "/>"
                            "<CGUIButton ClassVersion='0' " +
                            Obj(kAt, 2) + ">" + Text(kLook, "TextID='-1' Text='Ok caf\xC3\xA9'") +
                            "</CGUIButton>"
                            "<CGUICompositeObject ClassVersion='1' " +
                            Obj(kAt, 3) +
                            ">"
                            "<CGUIButton ClassVersion='1' " +
                            Obj(kAt, 4) + ">" + Text("Template='look.tpl'", "TextID='2'") +
                            "</CGUIButton><CGUIObject " + Obj(kAt, 5) +
                            "/></CGUICompositeObject>"
                            "</CGUICompositeObject></Dialog>";
    // The template's colours 1 to 4 differ from those in kLook, so the checks on the second button
    // can tell which source its label was filled from.
    const auto tpl = Compile("<GUITextTemplate NormalColor='1' FocusedColor='2' GrayedColor='3' PressedColor='4' "
                             "Font='3' FontSize='14' FontParameter='0'/>");
    Install({{"dlg.bin", Compile(xml)}, {"look.tpl", tpl}});
    CGUIObject* root = CGUIFactory::GetInstance()->LoadDialogFromFile("dlg.bin");
    ASSERT_NE(root, nullptr);
    // The dialog file must be closed by the time the call returns, not when the dialog is deleted.
    EXPECT_EQ(OpenFiles(), 0u);
    ASSERT_TRUE(root->IsComposite());
    auto* top = static_cast<CGUICompositeObject*>(root);
    EXPECT_EQ(top->GetID(), 100);
    ASSERT_EQ(top->GetNumberOfObjects(), 3u);
    // Right after loading, the draw order is the same as the child order, which is the order of
    // the elements in the XML.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(top->GetObjectByDrawIndex(i), top->GetObjectByIndex(i));

    CGUIObject* plain = top->GetObjectByIndex(0);
    // Fixed point keeps 16 fraction bits: 10.5 becomes 688128 and -0.75 becomes -49152, both
    // exactly.
    EXPECT_EQ(plain->GetX(), 10.5 * 65536);
    EXPECT_EQ(plain->GetY(), -0.75 * 65536);
    EXPECT_EQ(plain->GetWidth(), 0); // 0.65536 cut toward zero
    EXPECT_EQ(plain->GetHeight(), Px(3));
    // The XML names the neighbours as right, left, up, down, while GetNeighbourID counts left 0,
    // right 1, up 2, down 3. The array is in the second order, so a mix-up of right and left would
    // show as 2 in the place of -4.
    const int32_t neighbours[] = {-4, 2, 3, 4}; // left, right, up, down
    for (int d = 0; d < 4; ++d)
        EXPECT_EQ(plain->GetNeighbourID(d), neighbours[d]);

    auto* button = dynamic_cast<CGUIButton*>(top->GetObjectByIndex(1));
    ASSERT_NE(button, nullptr);
    for (int d = 0; d < 4; ++d)
        EXPECT_EQ(button->GetNeighbourID(d), 0); // no neighbours in the record
    EXPECT_EQ(button->GetX(), Px(1));
    EXPECT_EQ(button->GetCommand(), nullptr);
    CGUIText* label = button->GetLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetOwner(), button);
    // The expected text goes through the same UTF-8 conversion as the label's. The two bytes C3 A9
    // have to arrive as one character, not as two.
    EXPECT_STREQ(label->GetText().GetData(), CTextString("Ok caf\xC3\xA9", 0, CTextString::kUtf8).GetData());
    uint32_t colors[4] = {};
    // The colours come back as normal, focused, grayed, pressed. Checking the first and the last
    // is enough to notice a shift within the four.
    label->GetColors(colors[0], colors[1], colors[2], colors[3]);
    EXPECT_EQ(colors[0], 0xFF0000u);
    EXPECT_EQ(colors[3], 0x123456u);
    EXPECT_EQ(label->GetOffsetX(), 1.5 * 65536);
    EXPECT_EQ(label->GetWidth(), Px(100));
    EXPECT_EQ(label->GetHorizontalAlignment(), 2);
    EXPECT_EQ(label->GetVerticalAlignment(), 1);
    EXPECT_TRUE(label->IsSingleLine());

    auto* inner = static_cast<CGUICompositeObject*>(top->GetObjectByIndex(2));
    ASSERT_EQ(inner->GetNumberOfObjects(), 2u);
    auto* templated = dynamic_cast<CGUIButton*>(inner->GetObjectByIndex(0));
    ASSERT_NE(templated, nullptr);
    ASSERT_NE(templated->GetLabel(), nullptr);
    // Reuses the array that still holds the first label's colours, so the values 1 and 4 can only
    // come from the template.
    templated->GetLabel()->GetColors(colors[0], colors[1], colors[2], colors[3]);
    EXPECT_EQ(colors[0], 1u);
    EXPECT_EQ(colors[3], 4u);
    EXPECT_EQ(templated->GetLabel()->GetTextID(), 2);
    EXPECT_EQ(templated->GetLabel()->GetWidth(), Px(100)); // read back from the dialog after the template
    // The plain object follows the templated button in the record. Its id is right only if reading
    // went on in the dialog file exactly where the template had interrupted it.
    EXPECT_EQ(inner->GetObjectByIndex(1)->GetID(), 5);
    EXPECT_EQ(OpenFiles(), 0u);
    delete root;
}

// Geometry far beyond 16.16 (once undefined on conversion) is a damaged record; up to half the
// range loads, so that a position plus a size stays representable.
TEST_F(FactoryTest, GeometryBeyondHalfTheFixedPointRangeIsRefused)
{
    // Each row breaks one field and keeps the other three valid, so the name in the error text has
    // to be that of the broken field. The two rows with 16384 sit exactly on the limit, one on
    // each side of zero.
    const std::pair<std::string, std::string> refused[] = {
        {"X", "X='3.3e24' Y='0' Width='1' Height='1'"},
        {"Y", "X='0' Y='-1e30' Width='1' Height='1'"},
        {"Width", "X='0' Y='0' Width='16384' Height='1'"},
        {"Height", "X='0' Y='0' Width='1' Height='-16384'"},
    };
    for (const auto& [tag, geometry] : refused) {
        trace.texts.clear();
        EXPECT_NE(LoadFails(Compile("<Dialog><CGUIObject " + Obj(geometry, 1) + "/></Dialog>")), "") << tag;
        // Looked up anywhere in the trace, because the outer loading steps report the failure too
        // and add their own texts.
        EXPECT_NE(std::find(trace.texts.begin(), trace.texts.end(),
                            "ERROR: CGUIStreamReader::ReadFixed: Value of '" + tag + "' out of range.\n"),
                  trace.texts.end())
            << tag;
        EXPECT_EQ(OpenFiles(), 0u);
    }
    CGUIObject* edge =
        Load(Compile("<Dialog><CGUIObject " + Obj("X='16383.5' Y='-16383' Width='0' Height='0'", 1) + "/></Dialog>"));
    ASSERT_NE(edge, nullptr);
    // 16383.5 * 65536 is 1073709056, and twice that, 2147418112, still fits a signed 32-bit
    // integer. The value is exact as a double, so the comparison needs no tolerance.
    EXPECT_EQ(edge->GetX(), static_cast<int32_t>(16383.5 * 65536));
    EXPECT_EQ(edge->GetY(), Px(-16383));
    delete edge;
}

TEST_F(FactoryTest, FileVersionOtherThanOneLeavesNoFileOpen)
{
    auto dialog = Compile("<Dialog><CGUIObject " + Obj(kAt, 1) + "/></Dialog>");
    // The file starts with its version, low byte first, so changing byte 0 turns a valid dialog
    // into one of version 2 while the rest stays intact.
    dialog[0] = 2;
    EXPECT_EQ(LoadFails(dialog), "ERROR: CGUIFactory::LoadDialogFromFile: Invalid file version 2.\n");
    EXPECT_EQ(OpenFiles(), 0u);
    // Installing an empty set leaves no file to be found, which makes the second half test a
    // failed open and not a bad content.
    Install({});
    try {
        CGUIFactory::GetInstance()->LoadDialogFromFile("none.bin");
        // Reached only when the load returns without throwing. The failure is recorded there,
        // since the checks in the handler would simply not run.
        ADD_FAILURE();
    } catch (const CGUIException& e) {
        EXPECT_STREQ(e.GetMessage().GetData(),
                     "ERROR: CGUIFactory::LoadDialogFromFile: Could not open file 'none.bin'.\n");
    }
}

TEST_F(FactoryTest, IdsTheFrameworkDoesNotKnow)
{
    // These texts are compared in full, including the full stop and the line feed, because the
    // loader appends the id and the reason to them.
    const std::string unknown = "ERROR: CGUIFactory::LoadDialogFromStream: Cannot construct object that is associated "
                                "with control ID ";
    const std::string userFailed = "ERROR: CGUIFactory::LoadDialogFromStream(): User factory failed to stream control. "
                                   "ControlID ";
    const std::string couldNot =
        "ERROR: CGUIFactory::LoadDialogFromStream: Could not load dialog from streaming file.\n";
    const std::string failedFile =
        "ERROR: CGUIFactory::LoadDialogFromFile: LoadDialogFromStream: Failed while processing file 'dlg.bin'.\n";
    // This loop has to run before UseUserFactory, since it checks what happens to ids that neither
    // the framework nor a user factory can build. Id -1 is included because the framework's own
    // classes have negative ids too, such as -20 for the button.
    for (const char* cls : {"Minus1", "Stranger"}) {
        SCOPED_TRACE(cls);
        const std::string id = std::string(cls) == "Minus1" ? "-1" : "9";
        trace.texts.clear();
        EXPECT_EQ(LoadFails(Compile(std::string("<Dialog><") + cls + "/></Dialog>")), failedFile);
        // The order runs from the innermost step outwards: the unknown id, the failed user factory
        // step, the stream, and at last the file. The text of the exception that reaches the
        // caller is the last one traced.
        const std::vector<std::string> expected = {unknown + id + ". Unknown ID.\n",
                                                   userFailed + id + ". LoadControl() of user factory failed.\n",
                                                   couldNot, failedFile};
        EXPECT_EQ(trace.texts, expected);
        EXPECT_EQ(OpenFiles(), 0u);
    }

    UseUserFactory();
    EXPECT_EQ(Load(Compile("<Dialog><Stranger/></Dialog>")), nullptr); // nobody's id: none, no throw
    trace.texts.clear();
    EXPECT_EQ(LoadFails(Compile("<Dialog><Breaker/></Dialog>")), failedFile);
    // One text fewer than above: a user factory was there to ask, so the unknown id is not
    // reported and the trace begins with its failure.
    EXPECT_EQ(trace.texts, (std::vector<std::string>{userFailed + "8. LoadControl() of user factory failed.\n",
                                                     couldNot, failedFile}));
    CGUIObject* gauge = Load(Compile("<Dialog><Gauge Value='42' " + Obj(kAt, 6) + "/></Dialog>"));
    ASSERT_NE(dynamic_cast<Gauge*>(gauge), nullptr);
    // Value comes before the object part in the record, so a correct 42 together with a correct id
    // 6 shows that both parts were read in order and in full.
    EXPECT_EQ(static_cast<Gauge*>(gauge)->value, 42);
    EXPECT_EQ(gauge->GetID(), 6);
    delete gauge;
}

TEST_F(FactoryTest, ReferencesReadThroughTheUserFactory)
{
    // Without a user factory the command is reported and the record goes on right after its id.
    CGUIObject* bare =
        Load(Compile("<Dialog><CGUIButton ClassVersion='1' " + Obj(kAt, 2) + "><GoBare/></CGUIButton></Dialog>"));
    ASSERT_NE(bare, nullptr);
    // The missing command does not fail the load. GoBare has no fields, so there are no bytes of
    // the command left over that could be mistaken for the button's next field; the id and the
    // height below confirm it.
    EXPECT_EQ(static_cast<CGUIButton*>(bare)->GetCommand(), nullptr);
    EXPECT_EQ(bare->GetID(), 2);
    EXPECT_EQ(bare->GetHeight(), Px(40));
    EXPECT_NE(std::find(trace.texts.begin(), trace.texts.end(),
                        "ERROR: CGUIFactory::LoadCommandFromStream: Invalid command ID 5. There is no user factory.\n"),
              trace.texts.end());
    delete bare;

    // Compiled once, before the user factory is set, because compiling needs only the schema. The
    // three references are a command, a behaviour and a layouter, and each goes through a
    // different method of the user factory.
    const auto dialog = Compile("<Dialog><CGUIButton ClassVersion='1' " + Obj(kAt, 2) +
                                "><Go Target='11'/><Blink Rate='3'/><Stretch Margin='4'/></CGUIButton></Dialog>");
    UseUserFactory();
    CGUIObject* full = Load(dialog);
    ASSERT_NE(full, nullptr);
    // The cast to Go matters as much as the value: it shows that the object made by the user
    // factory itself was attached, not a substitute.
    auto* command = dynamic_cast<Go*>(static_cast<CGUIButton*>(full)->GetCommand());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->target, 11);
    auto* blink = dynamic_cast<Blink*>(full->GetBehaviour());
    ASSERT_NE(blink, nullptr);
    EXPECT_EQ(blink->rate, 3);
    // Loading must also connect the way back, so that the behaviour and the layouter know the
    // object they serve.
    EXPECT_EQ(blink->GetObject(), full);
    auto* stretch = dynamic_cast<Stretch*>(full->GetLayouter());
    ASSERT_NE(stretch, nullptr);
    EXPECT_EQ(stretch->margin, 4);
    EXPECT_EQ(stretch->GetObject(), full);
    delete full;

    // A reference loader that throws: its text with the id, then the control's.
    trace.texts.clear();
    LoadFails(Compile("<Dialog><CGUIButton ClassVersion='1' " + Obj(kAt, 2) + "><BadGo/></CGUIButton></Dialog>"));
    // Only the first two texts are fixed here. The outer steps may add more, but without these two
    // the indexing below would run past the end.
    ASSERT_GE(trace.texts.size(), 2u);
    EXPECT_EQ(trace.texts[0], "ERROR: CGUIFactory::LoadCommandFromStream: Could not load command with ID (6) from "
                              "streaming file.\n");
    // The number -20 is the class id of CGUIButton, not the id 2 that this button was given in the
    // XML.
    EXPECT_EQ(trace.texts[1], "ERROR: CGUIFactory::LoadControl: Exception while reading attributes of control with ID "
                              "-20.\n");
}

TEST_F(FactoryTest, RecordVersionsAndTextIdsAreRefused)
{
    // Set so that a command would really be requested and counted if a reader went on past a bad
    // version.
    UseUserFactory();
    const std::string couldNot =
        "ERROR: CGUIFactory::LoadDialogFromStream: Could not load dialog from streaming file.\n";
    // One damaged record and the text that its own reader must report. The texts of the outer
    // steps are the same for all rows and are checked separately in the loop.
    struct Case {
        const char* name;
        std::string xml;
        std::string reported; // the record's own text
    };
    const std::string version2 =
        "::ReadFromStream: Incompatible class version! Current version is 1, read version is 2.\n";
    // The compiler writes version numbers as given, so the refusal has to come from the readers.
    // The replace calls overwrite one digit: "ObjectVersion='" is 15 characters long, which puts
    // the digit at index 15. If the helpers' attribute order changes, these positions have to
    // change with it.
    const Case cases[] = {
        {"object version 2", "<CGUIObject " + Obj(kAt, 1).replace(15, 1, "2") + "/>", "ERROR: CGUIObject" + version2},
        {"composite version 2", "<CGUICompositeObject ClassVersion='2' " + Obj(kAt, 1) + "/>",
         "ERROR: CGUICompositeObject" + version2},
        {"button version 2, before its command",
         "<CGUIButton ClassVersion='2' " + Obj(kAt, 1) + "><Go Target='1'/></CGUIButton>",
         "ERROR: CGUIButton" + version2},
        {"text version 2",
         "<CGUIButton ClassVersion='1' " + Obj(kAt, 1) + ">" + Text(kLook, "TextID='1'").replace(23, 1, "2") +
             "</CGUIButton>",
         "ERROR: CGUIText" + version2},
        {"text id 859",
         "<CGUIButton ClassVersion='1' " + Obj(kAt, 1) + ">" + Text(kLook, "TextID='859'") + "</CGUIButton>",
         "ERROR: CGUIText::ReadFromStream: Invalid text ID 859.\n"},
        {"missing template",
         "<CGUIButton ClassVersion='1' " + Obj(kAt, 1) + ">" + Text("Template='gone.tpl'", "TextID='1'") +
             "</CGUIButton>",
         "ERROR: CGUIStreamReader::SetTemplateFile: Could not open template file 'gone.tpl'.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trace.texts.clear();
        // The counter adds up over loads, so it starts again for each row.
        commandsAsked = 0;
        LoadFails(Compile("<Dialog>" + c.xml + "</Dialog>"));
        auto reported = [&](const std::string& text) {
            return std::find(trace.texts.begin(), trace.texts.end(), text) != trace.texts.end();
        };
        EXPECT_TRUE(reported(c.reported));
        EXPECT_TRUE(reported(couldNot));
        // Tells most in the button row, which contains a command: the version has to be refused
        // before the references are read. In the missing template row, the zero open files below
        // show that the dialog file is closed although the failure came from another file.
        EXPECT_EQ(commandsAsked, 0);
        EXPECT_EQ(OpenFiles(), 0u);
    }
    // Version 0 is accepted everywhere.
    CGUIObject* old = Load(
        Compile("<Dialog><CGUICompositeObject ClassVersion='0' " + Obj(kAt, 1).replace(15, 1, "0") + "/></Dialog>"));
    // Both the composite's own version and that of its object part are 0 here, so the two checks
    // are passed one after the other.
    EXPECT_NE(old, nullptr);
    delete old;
}

TEST_F(FactoryTest, ChildCountsOfZeroOrLessReadNoChildren)
{
    // ChildCount is normally left out and filled in by the compiler from the nested elements.
    // Given explicitly, it is written as it stands, which allows a count of -3; taken as unsigned,
    // that would be a huge number of children.
    for (const char* count : {"0", "-3"}) {
        SCOPED_TRACE(count);
        const std::string xml = "<Dialog><CGUICompositeObject ClassVersion='1' " + Obj(kAt, 1) +
                                ">"
                                "<CGUICompositeObject ClassVersion='1' ChildCount='" +
                                count + "' " + Obj(kAt, 2) +
                                "/>"
                                "<CGUIObject " +
                                Obj(kAt, 3) + "/></CGUICompositeObject></Dialog>";
        auto* root = static_cast<CGUICompositeObject*>(Load(Compile(xml)));
        ASSERT_NE(root, nullptr);
        // The inner composite is followed by a sibling that serves as a probe. If the inner one
        // took even one child, the sibling would be missing from the root or be read from the
        // wrong place.
        ASSERT_EQ(root->GetNumberOfObjects(), 2u);
        EXPECT_EQ(static_cast<CGUICompositeObject*>(root->GetObjectByIndex(0))->GetNumberOfObjects(), 0u);
        EXPECT_EQ(root->GetObjectByIndex(1)->GetID(), 3); // nothing after the count was taken
        delete root;
    }
}

// A dialog that ends early fails with the file and the id of the innermost control that was
// being read, instead of being built from values no byte supplied.
TEST_F(FactoryTest, CutDialogsFailNamingTheFileAndTheControl)
{
    const std::string child =
        "<CGUIButton ClassVersion='1' " + Obj(kAt, 2) + ">" + Text(kLook, "TextID='-1' Text='Go'") + "</CGUIButton>";
    const auto whole = Compile("<Dialog><CGUICompositeObject ClassVersion='1' " + Obj(kAt, 1) + ">" + child +
                               "</CGUICompositeObject></Dialog>");
    // As in the other messages, the number is the id of the class: -21 for the composite and -20
    // for the button. The ids 1 and 2 from the XML do not appear.
    const std::string composite = "Could not stream control attributes of Control with id -21.\n";
    const std::string button = "Could not stream control attributes of Control with id -20.\n";
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string control;
    };
    // Copies the first n bytes. The positions below depend on the layout of the records, so a
    // changed field size moves them and can change which control is named.
    auto cut = [&](size_t n) { return std::vector<uint8_t>(whole.begin(), whole.begin() + n); };
    // While the composite reads its own fields, the composite is named; once a child has begun,
    // the child is. The last byte of the file belongs to the button, since the children end the
    // composite's record. With three children counted and one present, the button is complete and
    // the next id is missing, so it is the composite again.
    const Case cases[] = {
        {"inside the root's object part", cut(20), composite},
        {"before the child count", cut(8 + 4 + 16 + 4 + 4 + 5 + 8), composite},
        {"inside the child's label", cut(whole.size() - 40), button},
        {"last byte missing", cut(whole.size() - 1), button},
        {"more children counted than present",
         Compile("<Dialog><CGUICompositeObject ClassVersion='1' ChildCount='3' " + Obj(kAt, 1) + ">" + child +
                 "</CGUICompositeObject></Dialog>"),
         composite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = LoadFails(c.bytes);
        // Searching backwards from position 0 can only match at the start, so this checks the
        // beginning of the message and leaves the rest open.
        EXPECT_EQ(message.rfind("ERROR: " + c.control + "Error in StreamingFile \"dlg.bin\"", 0), 0u) << message;
        EXPECT_EQ(OpenFiles(), 0u);
    }
    // The whole one loads.
    delete Load(whole);
}

TEST_F(FactoryTest, ChildrenOfADialogMoveIntoAnExistingComposite)
{
    const std::string xml = "<Dialog><CGUICompositeObject ClassVersion='1' " + Obj(kAt, 1) + "><CGUIObject " +
                            Obj(kAt, 2) + "/><CGUIObject " + Obj(kAt, 3) + "/></CGUICompositeObject></Dialog>";
    Install({{"dlg.bin", Compile(xml)}, {"one.bin", Compile("<Dialog><CGUIObject " + Obj(kAt, 9) + "/></Dialog>")}});
    // The target exists before the load and has an id of its own, 50. The loaded root with id 1
    // must not show up in it, only the root's two children.
    CGUICompositeObject target(0, 0, Px(100), Px(100), nullptr, 50);
    CGUIFactory::GetInstance()->LoadChildrenOfDialogFromFile("dlg.bin", &target);
    ASSERT_EQ(target.GetNumberOfObjects(), 2u);
    EXPECT_EQ(target.GetObjectByIndex(0)->GetID(), 2);
    // The moved child has to name the target as its parent, not the root it was loaded under.
    EXPECT_EQ(target.GetObjectByIndex(1)->GetParent(), &target);
    try {
        CGUIFactory::GetInstance()->LoadChildrenOfDialogFromFile("one.bin", &target);
        ADD_FAILURE();
    } catch (const CGUIException& e) {
        EXPECT_STREQ(e.GetMessage().GetData(),
                     "ERROR: CGUIFactory::LoadChildrenOfDialogFromFile: The container is not a composite object.\n");
    }
    // The refused load must leave the children from the first one in place and add nothing.
    EXPECT_EQ(target.GetNumberOfObjects(), 2u);
}

TEST_F(FactoryTest, TheCompilerRefusesWhatTheReadersCannotCarry)
{
    // An opened button element; the rows that use it add their content and the closing tag.
    const std::string body = "<CGUIButton ClassVersion='1' " + Obj(kAt, 1) + ">";
    struct Case {
        const char* name;
        std::string xml;
        std::string error; // a part of the reason
    };
    // The line breaks are written as character references because an XML parser turns a literal
    // one inside an attribute into a space. RightID is a known name, but it is a field only when
    // HasNeighbours is set, so without the flag it counts as unknown.
    const Case cases[] = {
        {"string of 1024 bytes",
         body + Text(kLook, "TextID='-1' Text='" + std::string(1024, 'a') + "'") + "</CGUIButton>", "longer than 1023"},
        {"line feed", body + Text(kLook, "TextID='-1' Text='a&#10;b'") + "</CGUIButton>", "NUL, CR or LF"},
        {"carriage return", body + Text(kLook, "TextID='-1' Text='a&#13;b'") + "</CGUIButton>", "NUL, CR or LF"},
        {"unknown class", "<CGUIThing/>", "unknown class"},
        {"unknown nested class", body + "<Nothing/></CGUIButton>", "unknown class"},
        {"unknown field", "<CGUIObject Colour='1' " + Obj(kAt, 1) + "/>", "unknown field 'Colour'"},
        {"missing field", "<CGUIObject ObjectVersion='1'/>", "missing field 'X'"},
        {"neighbours given without the flag", "<CGUIObject RightID='1' " + Obj(kAt, 1) + "/>",
         "unknown field 'RightID'"},
        {"a bad number", "<CGUIObject " + Obj("X='one' Y='2' Width='30' Height='40'", 1) + "/>", "bad value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Calls the compiler directly, because the reason for the refusal is wanted. A refused
        // dialog has to give no bytes at all, not those written up to the error.
        const dialogc::Result r = dialogc::Compile("<Dialog>" + c.xml + "</Dialog>", schema);
        EXPECT_TRUE(r.bytes.empty());
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
    // 1023 bytes still fit.
    EXPECT_FALSE(Compile("<Dialog>" + body + Text(kLook, "TextID='-1' Text='" + std::string(1023, 'a') + "'") +
                         "</CGUIButton></Dialog>")
                     .empty());
}

} // namespace
