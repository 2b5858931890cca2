// The TMC status popup: frequency and station texts, the reception images by the table, the
// two settings controls configured on the first run and only moved and grayed later; a
// category giving fewer than two options leaves the controls without one as they are.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/controls/settings_control.h"
#include "app/fillers/tmc_status_filler.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "extcomp/gui/core/gui_image.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"

namespace {

constexpr int32_t Px(int32_t pixels)
{
    return pixels << 16;
}

// Images a test starts the reception images with, so that a run that leaves them shows.
constexpr int32_t kOldImage = 1;

six::RefCntPtr<CSettingsOption> Option(int32_t id, bool single, std::vector<std::string> texts, uint32_t current,
                                       uint8_t flag = 0)
{
    six::RefCntPtr<CSettingsOption> option(new CSettingsOption(id, 0));
    option->SetFlag(flag);
    if (single) {
        option->SetValues(six::RefCntPtr<OptionValues>(new SingleOptionValue(current)));
    } else {
        auto* multi = new MultiOptionValue;
        multi->GetIndices() = {current};
        option->SetValues(six::RefCntPtr<OptionValues>(multi));
    }
    auto* list = new OptionTextList;
    for (const std::string& t : texts)
        list->GetTexts().PushBack(CTextString(t.c_str()));
    option->SetTexts(six::RefCntPtr<OptionTexts>(list));
    return option;
}

TmcSettingsData Status(std::vector<six::RefCntPtr<CSettingsOption>> options, int32_t reception = 2)
{
    TmcSettingsData record;
    record.options.options = std::move(options);
    record.reception = reception;
    record.frequency = CTextString("101.7 MHz");
    record.station = CTextString("Radio Traffic");
    return record;
}

std::vector<six::RefCntPtr<CSettingsOption>> BothOptions(uint32_t scan = 1, uint32_t second = 0, uint8_t scanFlag = 0,
                                                         uint8_t secondFlag = 1)
{
    return {Option(651, true, {"auto", "manual", "off"}, scan, scanFlag),
            Option(652, true, {"no", "yes"}, second, secondFlag)};
}

struct EntryView {
    std::string text;
    bool flag;
    int32_t value;
    bool operator==(const EntryView& other) const
    {
        return text == other.text && flag == other.flag && value == other.value;
    }
};

void PrintTo(const EntryView& e, std::ostream* os)
{
    *os << "{" << e.text << ", " << e.flag << ", " << e.value << "}";
}

std::vector<EntryView> EntriesOf(const CNavSettingsControl& control)
{
    std::vector<EntryView> out;
    for (const CNavSettingsControl::Entry& e : control.GetEntries())
        out.push_back({e.text ? e.text->GetText().GetData() : "(none)", e.flag, e.value});
    return out;
}

class TmcStatusFiller : public testing::Test {
protected:
    void SetUp() override
    {
        CGUIProperties& properties = *CGUIProperties::GetInstance();
        properties.SetGlobalIntegerProperty(-21, 7);
        properties.SetGlobalIntegerProperty(-20, 12);
        properties.SetGlobalIntegerProperty(-29, 0x102030);
        properties.SetGlobalFloatProperty(-19, 0.0f);
        popup = kit.AddComposite(CTMCStatusPopupFillerCmd::kPopupId);
        new CGUITextField(0, 0, Px(100), Px(12), popup, CTextString("old"), nullptr,
                          CTMCStatusPopupFillerCmd::kFrequencyId, 0);
        new CGUITextField(0, Px(12), Px(100), Px(12), popup, CTextString("old"), nullptr,
                          CTMCStatusPopupFillerCmd::kStationId, 0);
        for (int i = 0; i < 4; ++i)
            images[i] = new CGUIImage(Px(10 * i), Px(30), Px(10), Px(10), popup, nullptr,
                                      CTMCStatusPopupFillerCmd::kReceptionImageIds[i], kOldImage, false);
        MakeControls();
    }
    // Both controls as the popup's file leaves them: not configured (mode 3).
    void MakeControls()
    {
        delete scan;
        delete second;
        scan = new CNavSettingsControl(0, Px(50), Px(200), Px(30), 0, popup,
                                       CTMCStatusPopupFillerCmd::kStationScanControlId, nullptr, Px(180));
        second = new CNavSettingsControl(0, Px(90), Px(200), Px(30), 0, popup,
                                         CTMCStatusPopupFillerCmd::kSecondControlId, nullptr, Px(180));
    }
    void TearDown() override { CNavSettingsControl::ReloadOptions(CDialogPage()); }

    // A filler kept by the handler between runs, as the hub keeps the subscribed ones.
    ScriptedFormatter<TmcSettingsData>& Filler()
    {
        auto* formatter = new ScriptedFormatter<TmcSettingsData>();
        filler = new CTMCStatusPopupFillerCmd(ui::ObjectId(CTMCStatusPopupFillerCmd::kPopupId),
                                              std::unique_ptr<IFillerDataSource<TmcSettingsData>>(formatter));
        filler->SetPersistent(true);
        return *formatter;
    }
    void Run()
    {
        kit.Post(filler);
        kit.Pass();
    }
    std::string Label(int32_t id) const
    {
        auto* field = dynamic_cast<CGUITextField*>(kit.Object(id));
        return field && field->GetLabel() ? field->GetLabel()->GetText().GetData() : "(none)";
    }
    std::vector<int32_t> Images() const
    {
        std::vector<int32_t> ids;
        for (CGUIImage* image : images)
            ids.push_back(image->GetImage());
        return ids;
    }
    int32_t LabelId(const CNavSettingsControl& control) const
    {
        return control.GetLabel() ? control.GetLabel()->GetTextID() : -1;
    }
    size_t ReportsWith(const std::string& text) const
    {
        size_t count = 0;
        for (const std::string& t : kit.trace.texts)
            count += t.find(text) != std::string::npos;
        return count;
    }
    void ExpectNoReport() const
    {
        for (const std::string& t : kit.trace.texts)
            ADD_FAILURE() << t;
    }

    FillerTestKit kit;
    CGUICompositeObject* popup = nullptr;
    CGUIImage* images[4] = {};
    CNavSettingsControl* scan = nullptr;
    CNavSettingsControl* second = nullptr;
    CTMCStatusPopupFillerCmd* filler = nullptr;
};

TEST_F(TmcStatusFiller, ReceptionImagesByTheTable)
{
    struct Case {
        int32_t reception;
        std::vector<int32_t> images;
    };
    const std::vector<int32_t> old(4, kOldImage);
    const Case cases[] = {
        {0, {514, 521, 519, 517}},
        {1, {514, 520, 519, 517}},
        {2, {514, 520, 518, 517}},
        {3, {514, 520, 518, 516}},
        {4, old},
        {-1, old},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("reception " + std::to_string(c.reception));
        for (CGUIImage* image : images)
            image->SetImage(kOldImage, false);
        Filler().Then(Status(BothOptions(), c.reception));
        Run();
        ExpectNoReport();
        EXPECT_EQ(Images(), c.images);
        EXPECT_EQ(images[0]->GetWidth(), Px(10));
    }
}

TEST_F(TmcStatusFiller, FirstRunConfiguresBothControls)
{
    Filler().Then(Status(BothOptions()));
    Run();
    ExpectNoReport();
    EXPECT_EQ(Label(CTMCStatusPopupFillerCmd::kFrequencyId), "101.7 MHz");
    EXPECT_EQ(Label(CTMCStatusPopupFillerCmd::kStationId), "Radio Traffic");
    ASSERT_EQ(CNavSettingsControl::GetOptions().options.size(), 2u);

    EXPECT_EQ(LabelId(*scan), 651);
    EXPECT_FALSE(scan->IsGrayedOut());
    EXPECT_EQ(EntriesOf(*scan), (std::vector<EntryView>{{"auto", false, 0}, {"manual", true, 0}, {"off", false, 0}}));
    EXPECT_EQ(scan->GetCurrentEntry(), 1);
    EXPECT_FALSE(scan->IsMultipleSelection());
    EXPECT_EQ(scan->GetOptionIndex(), 0);
    EXPECT_TRUE(scan->IsWriteBack());

    EXPECT_EQ(LabelId(*second), 652);
    EXPECT_TRUE(second->IsGrayedOut());
    EXPECT_EQ(EntriesOf(*second), (std::vector<EntryView>{{"no", true, 0}, {"yes", false, 0}}));
    EXPECT_EQ(second->GetOptionIndex(), 1);
    EXPECT_TRUE(second->IsWriteBack());
}

TEST_F(TmcStatusFiller, LaterRunsMoveOnlyCurrentEntriesAndGrayedStates)
{
    Filler().Then(Status(BothOptions())).Then(Status(BothOptions(2, 1, 1, 0)));
    Run();
    Run();
    ExpectNoReport();
    EXPECT_EQ(EntriesOf(*scan), (std::vector<EntryView>{{"auto", false, 0}, {"manual", false, 0}, {"off", true, 0}}));
    EXPECT_EQ(scan->GetCurrentEntry(), 2);
    EXPECT_TRUE(scan->IsGrayedOut());
    EXPECT_EQ(second->GetCurrentEntry(), 1);
    EXPECT_FALSE(second->IsGrayedOut());
    EXPECT_EQ(second->GetEntryCount(), 2);
    EXPECT_TRUE(scan->IsWriteBack());
    EXPECT_TRUE(second->IsWriteBack());
}

TEST_F(TmcStatusFiller, AStationScanOptionThatIsNoSingleSelectEndsTheFirstRun)
{
    Filler().Then(Status({Option(651, false, {"a", "b"}, 0), Option(652, true, {"no", "yes"}, 0)}));
    Run();
    EXPECT_EQ(ReportsWith("CTMCStatusPopupFillerCmd::Do: Wrong type is set for the station scan settings control.\n"),
              1u);
    EXPECT_EQ(ReportsWith("CTMCStatusPopupFillerCmd::Do: Caught an exception.\n"), 1u);
    EXPECT_EQ(scan->GetEntryCount(), 0);
    EXPECT_EQ(second->GetEntryCount(), 0);
    EXPECT_EQ(LabelId(*second), -1);
}

TEST_F(TmcStatusFiller, ASecondOptionThatIsNoSingleSelectGetsNoEntries)
{
    Filler().Then(Status({Option(651, true, {"a", "b"}, 0), Option(652, false, {"x", "y"}, 1, 1)}));
    Run();
    ExpectNoReport();
    EXPECT_EQ(scan->GetEntryCount(), 2);
    EXPECT_EQ(LabelId(*second), 652);
    EXPECT_TRUE(second->IsGrayedOut());
    EXPECT_EQ(second->GetEntryCount(), 0);
}

// Fewer than two options: the texts and images are still set, a control without its option
// is left as it is and reported.
TEST_F(TmcStatusFiller, AControlWithoutItsOptionIsLeftAndReported)
{
    struct Case {
        const char* name;
        size_t options;
    };
    const Case cases[] = {{"one option", 1}, {"no option", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeControls();
        std::vector<six::RefCntPtr<CSettingsOption>> options = BothOptions();
        options.resize(c.options);
        Filler().Then(Status(options, 0)).Then(Status(options, 3));
        Run();
        EXPECT_EQ(Label(CTMCStatusPopupFillerCmd::kFrequencyId), "101.7 MHz");
        EXPECT_EQ(Label(CTMCStatusPopupFillerCmd::kStationId), "Radio Traffic");
        EXPECT_EQ(Images(), (std::vector<int32_t>{514, 521, 519, 517}));
        EXPECT_EQ(scan->GetEntryCount(), c.options > 0 ? 3 : 0);
        EXPECT_EQ(second->GetEntryCount(), 0);
        EXPECT_EQ(LabelId(*second), -1);
        EXPECT_FALSE(second->IsWriteBack());
        EXPECT_EQ(ReportsWith("the settings control 500.\n"), 1u);
        EXPECT_EQ(ReportsWith("the settings control 499.\n"), c.options > 0 ? 0u : 1u);
        EXPECT_EQ(ReportsWith("Caught an exception"), 0u);
        // A later run goes on the same way.
        Run();
        EXPECT_EQ(Images(), (std::vector<int32_t>{514, 520, 518, 516}));
        EXPECT_EQ(second->GetEntryCount(), 0);
        EXPECT_EQ(ReportsWith("Caught an exception"), 0u);
        kit.trace.texts.clear();
    }
}

TEST_F(TmcStatusFiller, AMissingControlIsReported)
{
    delete second;
    second = nullptr;
    ScriptedFormatter<TmcSettingsData>& formatter = Filler();
    formatter.Then(Status(BothOptions()));
    Run();
    EXPECT_EQ(ReportsWith("CTMCStatusPopupFillerCmd::Do: One pointer to the TMC settings controls is NULL.\n"), 1u);
    EXPECT_EQ(formatter.probe->calls, 0);
    EXPECT_EQ(Label(CTMCStatusPopupFillerCmd::kFrequencyId), "old");
}

TEST_F(TmcStatusFiller, AFailingFormatterIsReported)
{
    Filler().ThenThrow();
    Run();
    EXPECT_EQ(ReportsWith("CTMCStatusPopupFillerCmd::Do: Caught an exception while executing "
                          "CTMCStatusDlgFormatter::GetData.\n"),
              1u);
    EXPECT_EQ(ReportsWith("CTMCStatusPopupFillerCmd::Do: Caught an exception.\n"), 1u);
    EXPECT_EQ(scan->GetEntryCount(), 0);
}

} // namespace
