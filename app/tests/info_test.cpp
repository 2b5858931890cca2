// The info boxes of the map screen: the background and the height by the header and the
// visible fields, the children the box takes and keeps, the streams it refuses, and the icon
// and text boxes drawn.
#include <memory>
#include <string>

#include "app/controls/info.h"
#include "app/tests/control_fixture.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"

namespace {

// Images 11 to 16 in the order of the box's fields, 10 pixels higher each: 20 to 70.
class InfoTest : public ControlTest {
protected:
    // The picture sizes have to be known before a box is loaded or laid out, since the box takes
    // its height from the chosen picture.
    void SetUp() override
    {
        ControlTest::SetUp();
        for (int32_t id = 11; id <= 16; ++id)
            tree->gfx.SetImageSize(id, 100, 20 + (id - 11) * 10);
    }
    // The caller owns the dialog, and with it each box and field found inside; references to them
    // end with it.
    std::unique_ptr<CGUIObject> LoadDialog(const std::string& xml)
    {
        return std::unique_ptr<CGUIObject>(Load(Compile(InDialog(xml))));
    }
    // Gives the first text traced while loading failed. The trace is cleared beforehand so that an
    // older message can't be taken for this one. The result is "" when the stream loads and also
    // when it fails without a trace.
    std::string StreamRefusal(const std::string& xml)
    {
        trace.texts.clear();
        if (LoadFails(Compile(InDialog(xml))).empty() || trace.texts.empty())
            return "";
        return trace.texts.front();
    }
};

// A title field 14 high with id 20. Its height matters to the cases below: the first field stands
// at 14 while the header shows and at 0 while it is hidden.
std::string Header(bool visible = true)
{
    std::string object = Obj(At(0, 0, 100, 14), 20);
    // 17 is the length of the text being replaced. The attribute must occur in the generated
    // object, since replacing at a position that was not found would throw.
    if (!visible)
        object.replace(object.find("Invisible='false'"), 17, "Invisible='true'");
    return "<CGUITextField ClassVersion='1' BackgroundImageID='0' " + object + ">" + StringText("Next") +
           "</CGUITextField>";
}

// A plain object 12 high, enough to count as a field: the box looks at its visibility and height,
// not at a text.
std::string Field(int id, bool visible = true)
{
    std::string object = Obj(At(0, 0, 100, 12), id);
    if (!visible)
        object.replace(object.find("Invisible='false'"), 17, "Invisible='true'");
    return "<CGUIObject " + object + "/>";
}

// Builds the box with id 7, 50 high at (10, 20). Pictures 11 to 16 come in pairs for one, two and
// three fields, without and with the header. A gap of 0 makes each child's position the plain sum
// of the heights above it.
std::string Box(const std::string& children, bool invisible = false, const std::string& version = "1")
{
    std::string object = Obj(At(10, 20, 100, 50), 7);
    if (invisible)
        object.replace(object.find("Invisible='false'"), 17, "Invisible='true'");
    return "<CNavInfo ClassVersion='" + version +
           "' ImageNoHeaderOne='11' ImageHeaderOne='12' ImageNoHeaderTwo='13' ImageHeaderTwo='14' "
           "ImageNoHeaderThree='15' ImageHeaderThree='16' RepositionVersion='1' Stacking='0' Gap='0' "
           "CompositeVersion='1' " +
           object + ">" + children + "</CNavInfo>";
}

// The dialog must hold a loaded box with id 7, because the result of the cast is used at once.
CNavInfo& InfoOf(CGUIObject& dialog)
{
    return *dynamic_cast<CNavInfo*>(dialog.GetObjectByID(7));
}

// The header and field count are the input; the picture and the box's own visibility are the
// expected result.
struct ImageCase {
    bool header;
    int visibleFields; // of three
    int32_t image;
    bool invisible;
};

// The picture is 11, plus 2 for each visible field after the first, plus 1 with a header: two
// fields and a header give 11 + 2 + 1 = 14. Without any visible field the box hides, even under a
// visible header, yet it still chooses from the one-field pair.
const ImageCase kImages[] = {
    {false, 0, 11, true},  {true, 0, 12, true},  {false, 1, 11, false}, {true, 1, 12, false},
    {false, 2, 13, false}, {true, 2, 14, false}, {false, 3, 15, false}, {true, 3, 16, false},
};

TEST_F(InfoTest, TheBackgroundAndTheHeightFollowTheHeaderAndTheVisibleFields)
{
    // One box goes through all the cases, so each starts from the layout the previous one left.
    // The third case, for example, has to show a box that the second had hidden.
    std::unique_ptr<CGUIObject> dialog(LoadDialog(Box(Header() + Field(1) + Field(2) + Field(3))));
    CNavInfo& box = InfoOf(*dialog);
    for (const ImageCase& c : kImages) {
        SCOPED_TRACE(std::to_string(c.header) + " " + std::to_string(c.visibleFields));
        box.GetHeaderField()->SetInvisible(!c.header);
        // Index 0 is the header, so the fields are 1 to 3, and the first visibleFields of them are
        // shown.
        for (uint32_t i = 1; i <= 3; ++i)
            box.GetObjectByIndex(i)->SetInvisible(static_cast<int>(i) > c.visibleFields);
        // The picture, height and visibility are read after this call, which lays the box out for
        // the flags just set.
        box.RepositionElements();
        EXPECT_EQ(box.GetImageToDraw(), c.image);
        EXPECT_EQ(box.IsInvisible(), c.invisible);
        // Picture 14 is 20 + 3 * 10 = 50 high, and the box must match it whatever height it was
        // streamed with.
        EXPECT_EQ(box.GetHeight(), Px(20 + (c.image - 11) * 10));
        // The last visible field stands below the header and the ones before it.
        if (c.visibleFields > 0)
            EXPECT_EQ(box.GetObjectByIndex(c.visibleFields)->GetY(),
                      Px((c.header ? 14 : 0) + 12 * (c.visibleFields - 1)));
    }
    // Taking a field away chooses again.
    box.GetHeaderField()->SetInvisible(false);
    // The last case left the header and three fields showing, with picture 16. Removing a field
    // passes it to the caller, who has to delete it.
    CGUIObject* third = box.GetObjectByIndex(3);
    ASSERT_TRUE(box.RemoveObject(third));
    delete third;
    // RemoveObject lays the box out again on its own: a header and two fields choose picture 14,
    // and the box is drawn 50 high without a call to RepositionElements.
    EXPECT_EQ(box.GetImageToDraw(), 14);
    EXPECT_EQ(Blits(box), (std::vector<Blit>{{14, Px(10), Px(20), Px(100), Px(50)}}));
}

TEST_F(InfoTest, TheBoxTakesFourChildrenAndNeverGivesUpItsHeader)
{
    // The stream holds five children. The load still succeeds, but the last field is left out and
    // can't be found in the dialog either.
    std::unique_ptr<CGUIObject> dialog(LoadDialog(Box(Header() + Field(1) + Field(2) + Field(3) + Field(4))));
    CNavInfo& box = InfoOf(*dialog);
    EXPECT_EQ(box.GetNumberOfObjects(), 4u);
    EXPECT_EQ(dialog->GetObjectByID(4), nullptr);
    // The object is made without a parent and belongs to the test. Neither AddObject nor SetParent
    // may attach it to the full box, so its parent stays null and the unique_ptr remains its sole
    // owner.
    std::unique_ptr<TestObject> fifth(new TestObject(0, 0, Px(10), Px(10), nullptr, 5));
    box.AddObject(fifth.get());
    fifth->SetParent(&box);
    EXPECT_EQ(box.GetNumberOfObjects(), 4u);
    EXPECT_EQ(fifth->GetParent(), nullptr);

    // The header is refused for removal and keeps its place at index 0 and its parent. The box
    // depends on it there, as the picture is chosen by its visibility.
    EXPECT_FALSE(box.RemoveObject(box.GetHeaderField()));
    EXPECT_EQ(box.GetObjectByIndex(0), box.GetHeaderField());
    EXPECT_EQ(box.GetHeaderField()->GetParent(), &box);
}

TEST_F(InfoTest, ABoxStreamedInvisibleStaysInvisible)
{
    // Loading already picks the picture and height for a header and two fields, 14 and 50, but
    // leaves the streamed invisible flag alone.
    std::unique_ptr<CGUIObject> dialog(LoadDialog(Box(Header() + Field(1) + Field(2), true)));
    CNavInfo& box = InfoOf(*dialog);
    EXPECT_TRUE(box.IsInvisible());
    EXPECT_EQ(box.GetImageToDraw(), 14);
    EXPECT_EQ(box.GetHeight(), Px(50));
    // Laid out again, the visible fields show it.
    box.RepositionElements();
    EXPECT_FALSE(box.IsInvisible());
}

// The height comes from the chosen picture at the image scale; the scaled factory keeps it.
TEST_F(InfoTest, AScaledScreenKeepsTheHeightOfTheChosenBackground)
{
    // The installed factory is replaced by one that scales by 1.5 across and 1.25 down.
    // ImageScaleY is set to the same 1.25 by hand, as the picture's height follows that variable.
    CGUIFactory::DeleteUserFactory();
    InstallUserFactory(new CMyScaledFactory(Px(3) / 2, Px(5) / 4));
    ImageScaleY = Px(5) / 4;
    std::unique_ptr<CGUIObject> dialog(LoadDialog(Box(Header() + Field(1))));
    CNavInfo& box = InfoOf(*dialog);
    EXPECT_EQ(box.GetImageToDraw(), 12);
    EXPECT_EQ(box.GetX(), Px(15));
    EXPECT_EQ(box.GetWidth(), Px(150));
    // Picture 12 is 30 high, and 30 * 1.25 = 37.5. Scaling the result a second time would give
    // 46.875. Position and width take the other factor: 10 * 1.5 = 15 and 100 * 1.5 = 150.
    EXPECT_EQ(box.GetHeight(), Px(75) / 2);
}

TEST_F(InfoTest, ABoxWithoutATextFieldHeaderFirstIsRefused)
{
    const std::string refusal =
        "ERROR: CNavInfo::ReadFromStream: The first child must be the header text field (CGUITextField).\n";
    EXPECT_EQ(StreamRefusal(Box("")), refusal);
    // A text field is present here but comes second; the rule is about the first child, so the box
    // is refused just like an empty one.
    EXPECT_EQ(StreamRefusal(Box(Field(1) + Header())), refusal);
    for (int32_t id = 11; id <= 16; ++id)
        EXPECT_EQ(Uses(id), 0u);
    // The children are valid this time, so the message must be the one about the version.
    EXPECT_EQ(StreamRefusal(Box(Header(), false, "2")),
              "ERROR: CNavInfo::ReadFromStream: Incompatible class version! Current version is 1, read version is "
              "2. \n");
}

TEST_F(InfoTest, ABoxBuiltInCodeHidesAnEmptyHeaderAndHoldsItsImages)
{
    const CNavInfo::Images images = {11, 12, 13, 14, 15, 16};
    // An empty title leaves the header in place but hidden, so index 0 still belongs to it and the
    // objects added later are counted as fields.
    std::unique_ptr<CNavInfo> box(new CNavInfo(0, 0, Px(100), Px(50), tree->root, 7, 0, 0, images, "", Px(14)));
    EXPECT_TRUE(box->GetHeaderField()->IsInvisible());
    EXPECT_EQ(Uses(13), 1u);
    // Passing the box as parent hands the objects to it, so they aren't deleted here. Two fields
    // below a hidden header choose picture 13.
    new TestObject(0, 0, Px(100), Px(12), box.get(), 1);
    new TestObject(0, 0, Px(100), Px(12), box.get(), 2);
    box->RepositionElements();
    EXPECT_EQ(box->GetImageToDraw(), 13);
    EXPECT_TRUE(box->IsPassive());

    std::unique_ptr<CNavInfo> titled(new CNavInfo(0, 0, Px(100), Px(50), tree->root, 8, 0, 0, images, "Trip", Px(14)));
    EXPECT_FALSE(titled->GetHeaderField()->IsInvisible());
    EXPECT_EQ(titled->GetHeaderField()->GetHeight(), Px(14));
    // Both boxes hold the same picture, each with its own use.
    EXPECT_EQ(Uses(13), 2u);
    // The new set takes the place of the old one in this box alone: picture 13 drops from 2 uses
    // to the 1 of the other box, and 23 gains its first.
    titled->SetImages({21, 22, 23, 24, 25, 26});
    EXPECT_EQ(Uses(13), 1u);
    EXPECT_EQ(Uses(23), 1u);
    box.reset();
    titled.reset();
    EXPECT_EQ(Uses(13), 0u);
    EXPECT_EQ(Uses(23), 0u);
}

TEST_F(InfoTest, TheIconAndTheTextBoxesDrawTheirPicturesAndTexts)
{
    tree->gfx.SetImageSize(31, 16, 8);
    // Both horizontal factors are 2 while the vertical ones are left as they were, so any mix-up
    // of the axes shows in the icon's rectangle.
    ImageScaleX = Px(2);
    ScaleX = Px(2);
    const std::string icon = "<CNavIconInfo ClassVersion='1' BackgroundImage='30' IconImage='31' IconX='4' IconY='6' " +
                             Obj(At(10, 20, 100, 30), 5) + ">" + StringText("12 km") + "</CNavIconInfo>";
    const std::string text = "<CNavTextInfo ClassVersion='1' BackgroundImage='32' " + Obj(At(10, 60, 100, 30), 6) +
                             ">" + StringText("ETA") + StringText("12:30", 50, 50) + "</CNavTextInfo>";
    std::unique_ptr<CGUIObject> dialog(LoadDialog(icon + text));
    auto* iconInfo = dynamic_cast<CNavIconInfo*>(dialog->GetObjectByID(5));
    auto* textInfo = dynamic_cast<CNavTextInfo*>(dialog->GetObjectByID(6));
    ASSERT_NE(iconInfo, nullptr);
    ASSERT_NE(textInfo, nullptr);
    EXPECT_EQ(Uses(31), 1u);
    // The icon stands at 10 + 4 * 2 = 18 across and 20 + 6 = 26 down, and its 16 by 8 picture is
    // drawn 32 by 8. The background comes first and keeps the streamed rectangle of the box.
    EXPECT_EQ(Blits(*iconInfo),
              (std::vector<Blit>{{30, Px(10), Px(20), Px(100), Px(30)}, {31, Px(18), Px(26), Px(32), Px(8)}}));
    std::vector<TextLine> lines = Texts(*iconInfo);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "12 km");
    EXPECT_EQ(Blits(*textInfo), (std::vector<Blit>{{32, Px(10), Px(60), Px(100), Px(30)}}));
    lines = Texts(*textInfo);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "ETA");
    EXPECT_EQ(lines[1].text, "12:30");

    // Changing the icon lets go of the old picture at once; the new one is held until the dialog
    // is destroyed.
    iconInfo->SetIconImage(33);
    EXPECT_EQ(Uses(31), 0u);
    EXPECT_EQ(Uses(33), 1u);
    dialog.reset();
    EXPECT_EQ(Uses(33), 0u);
    EXPECT_EQ(Uses(32), 0u);
}

TEST_F(InfoTest, TheIconAndTextBoxesRefuseAVersionAboveOne)
{
    // The two boxes word the refusal alike but end it differently: the first has a blank after the
    // full stop and the second has none. Both are compared exactly.
    EXPECT_EQ(StreamRefusal("<CNavIconInfo ClassVersion='2' BackgroundImage='30' IconImage='31' IconX='4' IconY='6' " +
                            Obj(At(10, 20, 100, 30), 5) + ">" + StringText("x") + "</CNavIconInfo>"),
              "ERROR: CNavIconInfo::ReadFromStream: Incompatible class version! Current version is 1, read version "
              "is 2. \n");
    EXPECT_EQ(StreamRefusal("<CNavTextInfo ClassVersion='2' BackgroundImage='32' " + Obj(At(10, 60, 100, 30), 6) + ">" +
                            StringText("a") + StringText("b") + "</CNavTextInfo>"),
              "ERROR: CNavTextInfo::ReadFromStream: Incompatible class version! Current version is 1, read version "
              "is 2.\n");
    EXPECT_EQ(Uses(30), 0u);
    EXPECT_EQ(Uses(32), 0u);
}

} // namespace
