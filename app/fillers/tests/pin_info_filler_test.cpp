// The PIN information popup: its three texts, 13 characters of the 14-character reset code,
// and its OK button closing popup 77 and returning to the PIN popup with button 10 (mode 1)
// or 9 (mode 2).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/builders.h"
#include "app/fillers/pin_info_filler.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "app/fillers/tests/support/kit_dialogs.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"

namespace {

// Converts pixels to 16.16 fixed point; Px(50) is 3276800.
constexpr int32_t Px(int32_t pixels)
{
    return pixels << 16;
}
// The dialog's id, which the builders are called with; the object that the filler is addressed to
// has its own id, 700.
constexpr int32_t kPinDialog = 78;
constexpr int32_t kPinPopupObject = 700;

// What the builders were asked for; the commands stand in for the real ones.
struct Built {
    // One line per builder call, in the order of the calls.
    std::vector<std::string> calls;
};

class NoteCommand : public CGUICommand {
public:
    NoteCommand() : CGUICommand(0) {}
    void Do() override {}
};

class PinInfoFiller : public testing::Test {
protected:
    // A failure while building would otherwise surface only as an exception. The traced texts are
    // added to the test's output first, and the rethrow then keeps the test body from running on a
    // half-built fixture.
    void SetUp() override
    {
        try {
            Build();
        } catch (...) {
            for (const std::string& text : kit.trace.texts)
                ADD_FAILURE() << text;
            throw;
        }
    }
    void Build()
    {
        // What a text built in code starts with: font, size, colour and font parameter.
        CGUIProperties& properties = *CGUIProperties::GetInstance();
        // Set before the text fields below are created, since their texts read these properties.
        properties.SetGlobalIntegerProperty(-21, 7);
        properties.SetGlobalIntegerProperty(-20, 12);
        properties.SetGlobalIntegerProperty(-29, 0x102030);
        properties.SetGlobalFloatProperty(-19, 0.0f);
        dialogs.Add(kPinDialog, kPinPopupObject, KitDialogs::Dialog(kPinPopupObject, ""));
        dialogs.Install();
        kit.AddComposite(kPinPopupObject);
        auto* info = kit.AddComposite(CShowPinInfoFillerCmd::kInfoPopupObject);
        // 660 to 662 take the three texts and 663 the code. They start as "old", so a field the
        // filler misses is noticed.
        for (int32_t id = 660; id <= 663; ++id)
            new CGUITextField(0, 0, Px(50), Px(10), info, CTextString(L"old"), nullptr, id, 0);
        // Starts without a command, so a command found later was bound by the filler.
        ok = new CGUIButton(0, 0, Px(20), Px(10), 0, info, CShowPinInfoFillerCmd::kOkButton, nullptr);
        CAppBuilders& builders = GetAppBuilders();
        // Both fakes capture this fixture, which is why TearDown has to empty the slots before the
        // fixture goes away.
        builders.navHandlePinProtectionPopupCmd.Install([this](int32_t dialog, int32_t button) -> CGUICommand* {
            built.calls.push_back("pin " + std::to_string(dialog) + " " + std::to_string(button));
            return new NoteCommand();
        });
        builders.navDestroyPopupCmd.Install(
            [this](int32_t dialog, int32_t fade, bool keyboard, CGUICommand* followUp) -> CGUICommand* {
                // Closing popup 77 is noted as "destroy 77 2 no-kb +follow-up" when a follow-up
                // command comes with it.
                built.calls.push_back("destroy " + std::to_string(dialog) + " " + std::to_string(fade) + " " +
                                      (keyboard ? "kb" : "no-kb") + (followUp ? " +follow-up" : ""));
                return new NoteCommand();
            });
    }
    void TearDown() override
    {
        GetAppBuilders().navHandlePinProtectionPopupCmd.Install({});
        GetAppBuilders().navDestroyPopupCmd.Install({});
    }
    // Answers "(none)" if the field or its label is missing, so the comparison fails with a
    // readable value instead of a null access.
    std::string Label(int32_t id)
    {
        auto* field = dynamic_cast<CGUITextField*>(kit.Object(id));
        return field && field->GetLabel() ? field->GetLabel()->GetText().GetData() : "(none)";
    }

    FillerTestKit kit;
    KitDialogs dialogs;
    CGUIButton* ok = nullptr;
    Built built;
};

TEST_F(PinInfoFiller, ShowsTheTextsAndTheCodeAndReturnsByMode)
{
    struct Case {
        int32_t mode;
        const char* returnCall;
    };
    const Case cases[] = {{1, "pin 78 10"}, {2, "pin 78 9"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The calls are compared as a whole list, so those of the mode before must be gone.
        built.calls.clear();
        auto* formatter = new ScriptedFormatter<PinResetCodeData>();
        // Fourteen characters without a terminator: the popup shows the first 13.
        PinResetCodeData data;
        // Copies only the array's own size, which leaves out the literal's terminating zero. Code
        // that reads on until a zero would run past the array; the expected text ends at P and
        // drops the Q.
        std::memcpy(data.code, "ABCDEFGHJKMNPQ", sizeof data.code);
        formatter->Then(data);
        kit.PostOnce(new CShowPinInfoFillerCmd(
            ui::ObjectId(kPinPopupObject), std::unique_ptr<IFillerDataSource<PinResetCodeData>>(formatter), c.mode));
        kit.Pump();
        EXPECT_EQ(Label(660), "T810");
        EXPECT_EQ(Label(661), "T811");
        EXPECT_EQ(Label(662), "T812");
        EXPECT_EQ(Label(663), "ABCDEFGHJKMNP");
        // The return command is noted first because it must exist before the destroy command,
        // which receives it as its follow-up.
        EXPECT_EQ(built.calls, (std::vector<std::string>{c.returnCall, "destroy 77 2 no-kb +follow-up"}));
        EXPECT_NE(ok->GetCommand(), nullptr);
    }
    EXPECT_TRUE(kit.trace.texts.empty());
}

TEST_F(PinInfoFiller, AMissingPopupIsReportedAndBindsNothing)
{
    delete kit.Object(CShowPinInfoFillerCmd::kInfoPopupObject);
    // The formatter has nothing scripted: the missing popup alone has to lead to the report.
    kit.PostOnce(new CShowPinInfoFillerCmd(ui::ObjectId(kPinPopupObject),
                                           std::make_unique<ScriptedFormatter<PinResetCodeData>>(), 1));
    kit.Pump();
    // Stops here if nothing was traced, as the next check reads the first text. That check looks
    // for a part of the line, so further output does not disturb it.
    ASSERT_GE(kit.trace.texts.size(), 1u);
    EXPECT_NE(kit.trace.texts[0].find("CShowPinInfoFillerCmd::Do: One of the pointers is NULL."), std::string::npos);
    // Neither builder may be called when there is no popup whose button could take the command.
    EXPECT_TRUE(built.calls.empty());
}

} // namespace
