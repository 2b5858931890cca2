// The logbook status popup's text: text 301, the comment, the mileage and the purpose text for
// each purpose index (8 giving text id 0), and a formatter answering false leaving the text.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/fillers/logbook_status_filler.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "app/fillers/tests/support/kit_dialogs.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"

namespace {

constexpr int32_t Px(int32_t pixels)
{
    return pixels << 16;
}

class LogbookStatusFiller : public testing::Test {
protected:
    void SetUp() override
    {
        // What a text built in code starts with: font, size, colour and font parameter.
        CGUIProperties& properties = *CGUIProperties::GetInstance();
        properties.SetGlobalIntegerProperty(-21, 7);
        properties.SetGlobalIntegerProperty(-20, 12);
        properties.SetGlobalIntegerProperty(-29, 0x102030);
        properties.SetGlobalFloatProperty(-19, 0.0f);
        dialogs.Add(44, 440, KitDialogs::Dialog(440, ""));
        dialogs.Install();
        new CGUITextField(0, 0, Px(100), Px(40), kit.AddComposite(440), CTextString(L"old"), nullptr,
                          CLogbookStatusFillerCmd::kStatusObjectId, 0);
    }
    std::string Run(IFillerDataSource<LogBookTripData>* formatter)
    {
        kit.PostOnce(new CLogbookStatusFillerCmd(CLogbookStatusFillerCmd::kStatusObjectId,
                                                 std::unique_ptr<IFillerDataSource<LogBookTripData>>(formatter)));
        kit.Pump();
        auto* field = dynamic_cast<CGUITextField*>(kit.Object(CLogbookStatusFillerCmd::kStatusObjectId));
        return field && field->GetLabel() ? field->GetLabel()->GetText().GetData() : "(none)";
    }

    FillerTestKit kit;
    KitDialogs dialogs;
};

TEST_F(LogbookStatusFiller, ShowsTheTripWithThePurposeTextByIndex)
{
    // Index 8 gives text id 0, which the kit's language file leaves empty.
    const char* const purposes[] = {"T305", "T306", "T782", "T783", "T786", "T787", "T784", "T785", ""};
    for (int32_t purpose = 0; purpose <= 8; ++purpose) {
        SCOPED_TRACE(purpose);
        LogBookTripData trip;
        trip.comment = CTextString(L"Customer visit");
        trip.mileage = CTextString(L"1234 km");
        trip.purpose = purpose;
        auto* formatter = new ScriptedFormatter<LogBookTripData>();
        formatter->Then(trip);
        EXPECT_EQ(Run(formatter), std::string("T301\nCustomer visit\n1234 km\n") + purposes[purpose]);
    }
    EXPECT_TRUE(kit.trace.texts.empty());
}

TEST_F(LogbookStatusFiller, AFormatterAnsweringFalseLeavesTheText)
{
    auto* formatter = new ScriptedFormatter<LogBookTripData>();
    formatter->ThenFalse();
    EXPECT_EQ(Run(formatter), "old");
    EXPECT_TRUE(kit.trace.texts.empty());
}

} // namespace
