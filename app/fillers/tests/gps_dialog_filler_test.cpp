// The GPS status popup's filler: the record's texts in their objects, the address lines by
// the formatter's count, missing text objects skipped, and the save position button greyed
// out while the position cannot be used.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/fillers/gps_dialog_filler_cmd.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"

namespace {

// Widget sizes and positions are 16.16 fixed point, so Px(100) is 100 x 65536 = 6553600. The whole
// part has 15 bits and a sign, so 32767 is the largest pixel count that fits.
constexpr int32_t Px(int32_t pixels)
{
    return pixels << 16;
}

// Fills each record with the test's function; the count as the popup's handler makes it.
class RecordSource : public IGPSDialogSource {
public:
    RecordSource(uint32_t lines, std::function<void(GPSInfoData&)> fill) : lines_(lines), fill_(std::move(fill)) {}
    bool GetData(GPSInfoData& record) override
    {
        // The function runs anew on each call and its result is not kept, so one that captures a
        // variable by reference can give a different record on the next pass. The save button test
        // changes its flag this way.
        fill_(record);
        return true;
    }
    uint32_t GetAddressLineCount() const override { return lines_; }

private:
    uint32_t lines_;
    std::function<void(GPSInfoData&)> fill_;
};

// Object id to expected text. FillFix writes the record from this table and the tests compare the
// objects with it, so an id mixed up in the filler shows as a wrong text. A key that is not in the
// table makes at() throw.
const std::map<int32_t, std::string> kTexts = {{369, "12:00:05"}, {375, "E 11.5"}, {371, "N 48.1"}, {367, "520 m"},
                                               {368, "90 deg"},   {376, "7"},      {370, "1.2"},    {377, "50 km/h"}};

// A record with a usable position. It adds no address lines, so a test that wants some calls this
// first and then pushes its own, and a test that wants an unusable position sets noAddress
// afterwards.
void FillFix(GPSInfoData& record)
{
    record.noAddress = 0;
    record.fixState = 2;
    record.positionTime = CTextString(kTexts.at(369).c_str());
    // This text differs from every entry of kTexts, so finding it in an object can only mean that
    // the filler put the local time there.
    record.localTime = CTextString("13:00:05 local");
    record.longitude = CTextString(kTexts.at(375).c_str());
    record.latitude = CTextString(kTexts.at(371).c_str());
    record.altitude = CTextString(kTexts.at(367).c_str());
    record.heading = CTextString(kTexts.at(368).c_str());
    record.satellites = CTextString(kTexts.at(376).c_str());
    record.dilution = CTextString(kTexts.at(370).c_str());
    record.speed = CTextString(kTexts.at(377).c_str());
}

// Holds the popup with its save button, and the tests add the text objects they need. The two
// pointers are plain ones: after a test has deleted the button, save must not be used again.
class GpsDialogFiller : public testing::Test {
protected:
    void SetUp() override
    {
        // The properties belong to one shared instance, not to the kit object, so they are set
        // before each test and ahead of any text field that AddTexts creates.
        CGUIProperties& properties = *CGUIProperties::GetInstance();
        properties.SetGlobalIntegerProperty(-21, 7);
        properties.SetGlobalIntegerProperty(-20, 12);
        properties.SetGlobalIntegerProperty(-29, 0x102030);
        properties.SetGlobalFloatProperty(-19, 0.0f);
        popup = kit.AddComposite(CGPSDialogFillerCmd::kPopupId);
        save = kit.AddObject(CGPSDialogFillerCmd::kSavePositionButtonId, popup);
    }
    // The popup's text objects, each starting with the text "old".
    void AddTexts(const std::vector<int32_t>& ids)
    {
        // The new field gets the popup as its parent and no pointer is kept here; Text and the
        // clean-up in the address test find it again by its id.
        for (int32_t id : ids)
            new CGUITextField(0, 0, Px(100), Px(10), popup, CTextString("old"), nullptr, id, 0);
    }
    std::string Text(int32_t id) const
    {
        auto* field = dynamic_cast<CGUITextField*>(kit.Object(id));
        // A missing object and an object that is not a text field both give "(none)", because the
        // cast yields null for either. An empty label gives "" instead, so the tests can tell a
        // cleared field from an absent one.
        return field ? field->GetLabel()->GetText().GetData() : "(none)";
    }
    void RunOnce(uint32_t lines, std::function<void(GPSInfoData&)> fill)
    {
        // Each run posts a new command with its own source. Nothing happens until the pass below,
        // so the texts may be checked only after RunOnce has returned.
        kit.Post(new CGPSDialogFillerCmd(CGPSDialogFillerCmd::kPopupId,
                                         std::make_unique<RecordSource>(lines, std::move(fill))));
        kit.Pass();
    }

    FillerTestKit kit;
    CGUICompositeObject* popup = nullptr;
    TestObject* save = nullptr;
};

TEST_F(GpsDialogFiller, TheFixTextsGoToTheirObjectsAndTheLocalTimeNowhere)
{
    std::vector<int32_t> ids;
    for (const auto& [id, text] : kTexts)
        ids.push_back(id);
    AddTexts(ids);
    // Greyed out beforehand, so that the check after the run proves the filler switched the button
    // back on and did not merely leave it alone.
    save->SetGrayedOut(true);
    RunOnce(3, FillFix);
    for (const auto& [id, text] : kTexts)
        EXPECT_EQ(Text(id), text) << id;
    EXPECT_FALSE(save->IsGrayedOut());
    for (int32_t id : ids)
        EXPECT_NE(Text(id), "13:00:05 local");
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(kit.trace.texts.empty()) << kit.trace.texts.front();
}

// A short address leaves the lines below it empty (they used to repeat its last line: the
// position's one line, its street, stood there three times).
TEST_F(GpsDialogFiller, AddressLinesFollowTheFormattersCountAndLeaveTheLinesBelowAShortListEmpty)
{
    // The count is what the source reports and the lines are what the record holds. In shown, ""
    // means that the filler cleared the field and "old" that it did not touch it.
    struct Case {
        uint32_t count;
        std::vector<const char*> lines;
        std::vector<std::string> shown; // 372, 373, 374
    };
    // With count 3 and one line, 372 gets the line while 373 and 374 are cleared. With count 2 and
    // one line, 373 is cleared but 374 keeps "old". Count 4 behaves like count 2, and count 0
    // touches nothing.
    const Case cases[] = {
        {3, {"Main Street 1"}, {"Main Street 1", "", ""}},
        {3, {}, {"", "", ""}},
        {3, {"Main Street 1", "80331 Munich"}, {"Main Street 1", "80331 Munich", ""}},
        {3, {"a", "b", "c", "d"}, {"a", "b", "c"}},
        {1, {"a", "b", "c"}, {"a", "old", "old"}},
        {1, {}, {"", "old", "old"}},
        {2, {"a"}, {"a", "", "old"}},
        // Only a count of exactly three reaches the third line.
        {4, {"a", "b", "c"}, {"a", "b", "old"}},
        {0, {"a"}, {"old", "old", "old"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " for " + std::to_string(c.lines.size()) + " lines");
        // The fields of the last round must go before new ones with the same ids are added, and
        // the new ones start at "old" again. In the first round there are none, and deleting null
        // does nothing.
        for (int32_t id : CGPSDialogFillerCmd::kAddressLineIds)
            delete kit.Object(id);
        AddTexts({372, 373, 374});
        RunOnce(c.count, [&](GPSInfoData& record) {
            FillFix(record);
            for (const char* line : c.lines)
                record.address.PushBack(CTextString(line));
        });
        EXPECT_EQ((std::vector<std::string>{Text(372), Text(373), Text(374)}), c.shown);
    }
    EXPECT_TRUE(kit.trace.texts.empty()) << kit.trace.texts.front();
}

TEST_F(GpsDialogFiller, MissingTextObjectsAreSkipped)
{
    // Of the address fields only the second exists. The first line "a" is therefore dropped and
    // does not move down into 373, which still gets "b".
    AddTexts({375, 377, 373});
    RunOnce(3, [](GPSInfoData& record) {
        FillFix(record);
        record.address.PushBack(CTextString("a"));
        record.address.PushBack(CTextString("b"));
    });
    EXPECT_EQ(Text(375), kTexts.at(375));
    EXPECT_EQ(Text(377), kTexts.at(377));
    EXPECT_EQ(Text(373), "b"); // the lines keep their places
    EXPECT_EQ(Text(369), "(none)");
    EXPECT_TRUE(kit.trace.texts.empty()) << kit.trace.texts.front();
}

TEST_F(GpsDialogFiller, TheSaveButtonIsGreyedWhileThePositionIsUnusable)
{
    bool unusable = true;
    auto* filler = new CGPSDialogFillerCmd(CGPSDialogFillerCmd::kPopupId,
                                           std::make_unique<RecordSource>(3, [&](GPSInfoData& record) {
                                               FillFix(record);
                                               record.noAddress = unusable ? 1 : 0;
                                           }));
    // The same command object is posted three times below, so it has to outlive its first pass.
    // Its source reads the flag by reference and sees the new value each time.
    filler->SetPersistent(true); // as the hub's subscription makes it
    // The order covers both changes, from greyed to usable and back, on one button that keeps its
    // state between the passes.
    for (bool flag : {true, false, true}) {
        unusable = flag;
        kit.Post(filler);
        kit.Pass();
        EXPECT_EQ(save->IsGrayedOut(), flag);
    }
    // The persistent command is taken out by hand, while the local flag its source refers to still
    // exists.
    kit.Handler().RemoveCommand(filler);
}

TEST_F(GpsDialogFiller, AMissingSaveButtonIsReportedAfterTheTexts)
{
    // The texts are written before the button is looked up, so 369 is filled although the command
    // then fails. Two lines are reported: the lookup's own, then the one of the filler that caught
    // the exception.
    delete save;
    AddTexts({369});
    RunOnce(3, FillFix);
    EXPECT_EQ(Text(369), kTexts.at(369));
    EXPECT_EQ(kit.trace.texts,
              (std::vector<std::string>{
                  "ERROR: CGeneralHelper::GetAndCheckObjectByID: The pointer of the object with ID 104 (save position "
                  "button) is NULL.\n",
                  "ERROR: CGPSDialogFillerCmd::Do: Caught an exception.\n"}));
}

TEST_F(GpsDialogFiller, TheRealFormatterWithoutAFixGreysTheSaveButtonOut)
{
    AddTexts({372, 373, 374});
    auto* filler = new CGPSDialogFillerCmd(CGPSDialogFillerCmd::kPopupId, std::make_unique<CGPSInfoFormatter>(3));
    kit.Post(filler);
    kit.Pass();
    EXPECT_TRUE(save->IsGrayedOut());
    // The formatter made with 3 reaches the third line and clears it, as count 3 does in the table
    // of address cases. The field would still read "old" had the filler stopped early.
    EXPECT_EQ(Text(374), "");
}

} // namespace
