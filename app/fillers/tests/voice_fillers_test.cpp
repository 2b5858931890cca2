// The voice popups' fillers: the matched and training fillers post the handler's next step
// once by their answer (nothing for a source answering false, nothing more on a second
// event), the matched one ends the training popup's subscriptions on every run; the message
// filler writes its text, reports a missing field and passes over a field without a label.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/builders.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "app/fillers/voice_fillers.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "navmgmt/search/search_control_cmds.h"

namespace {

constexpr int32_t Px(int32_t pixels)
{
    return pixels << 16;
}
constexpr int32_t kTrainingPopup = 359;

class StepCommand : public CGUICommand {
public:
    StepCommand(std::vector<std::string>* log, std::string name) : CGUICommand(0), log_(log), name_(std::move(name)) {}
    void Do() override { log_->push_back(name_); }

private:
    std::vector<std::string>* log_;
    std::string name_;
};

VoiceMatchData Match(bool result, const wchar_t* text = L"")
{
    VoiceMatchData data;
    data.result = result;
    data.text = CTextString(text);
    return data;
}

class VoiceFillers : public testing::Test {
protected:
    void SetUp() override
    {
        GetAppBuilders().navHandleVoicePopupCmd.Install([this](int32_t state, int32_t parent) -> CGUICommand* {
            return new StepCommand(&steps, "step " + std::to_string(state) + " " + std::to_string(parent));
        });
        kit.AddComposite(kTrainingPopup);
    }
    void TearDown() override { GetAppBuilders().navHandleVoicePopupCmd.Install({}); }
    // One hub event's run of a subscribed filler; true when it posted the unsubscription.
    bool Run(CFillerCmd* filler)
    {
        filler->SetPersistent(true);
        kit.Post(filler);
        kit.Pass();
        const bool unsubscribes = !kit.WaitingOf<CUnsubscribeEventsCmd>().empty();
        kit.Pump();
        return unsubscribes;
    }

    FillerTestKit kit;
    std::vector<std::string> steps;
};

TEST_F(VoiceFillers, MatchedAndTrainingPostTheirStepOnceByTheAnswer)
{
    struct Case {
        bool training;
        int answer; // 0 false, 1 true, 2 the source answers false
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {false, 1, {"step 4 14"}}, {false, 0, {"step 3 14"}}, {false, 2, {}},
        {true, 1, {"step 9 77"}},  {true, 0, {"step 10 77"}}, {true, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.training) + " " + std::to_string(c.answer));
        steps.clear();
        auto* formatter = new ScriptedFormatter<VoiceMatchData>();
        for (int i = 0; i < 2; ++i) {
            if (c.answer == 2)
                formatter->ThenFalse();
            else
                formatter->Then(Match(c.answer == 1));
        }
        std::unique_ptr<IFillerDataSource<VoiceMatchData>> source(formatter);
        CFillerCmd* filler = c.training
                                 ? static_cast<CFillerCmd*>(new CVoiceTrainingFinishedFillerCmd(
                                       ui::ObjectId(kTrainingPopup), std::move(source), ui::ObjectId{77}))
                                 : new CVoiceCommandMatchedFillerCmd(ui::ObjectId(kTrainingPopup), std::move(source));
        // The second event finds the filler done.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(Run(filler), !c.training) << "run " << i;
        EXPECT_EQ(steps, c.steps);
        kit.Handler().RemoveCommand(filler);
    }
    EXPECT_TRUE(kit.trace.texts.empty());
}

// The button's object is not needed: the step follows the recogniser's flag alone.
TEST_F(VoiceFillers, RecordedCommandsTrainOrInformByTheFlag)
{
    struct Case {
        int answer; // 0 false, 1 true, 2 the source answers false
        std::vector<std::string> steps;
    };
    const Case cases[] = {{1, {"step 2 14"}}, {0, {"step 1 14"}}, {2, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        steps.clear();
        auto* formatter = new ScriptedFormatter<bool>();
        if (c.answer == 2)
            formatter->ThenFalse();
        else
            formatter->Then(c.answer == 1);
        kit.PostOnce(
            new CRecordedVoiceCommandsFillerCmd(ui::ObjectId(21), std::unique_ptr<IFillerDataSource<bool>>(formatter)));
        kit.Pump();
        EXPECT_EQ(steps, c.steps);
    }
    EXPECT_TRUE(kit.trace.texts.empty());
}

TEST_F(VoiceFillers, MessageWritesItsFieldAndReportsAMissingOne)
{
    CGUIProperties& properties = *CGUIProperties::GetInstance();
    properties.SetGlobalIntegerProperty(-21, 7);
    properties.SetGlobalIntegerProperty(-20, 12);
    properties.SetGlobalIntegerProperty(-29, 0x102030);
    properties.SetGlobalFloatProperty(-19, 0.0f);
    CGUICompositeObject* popup = kit.AddComposite(360);
    auto* field = new CGUITextField(0, 0, Px(50), Px(10), popup, CTextString(L"old"), nullptr, 356, 0);
    kit.AddObject(357, popup); // no label to write

    auto post = [&](int32_t fieldId, const VoiceMatchData& data) {
        auto* formatter = new ScriptedFormatter<VoiceMatchData>();
        formatter->Then(data);
        kit.PostOnce(new CVoiceCommandMessageFillerCmd(ui::ObjectId(360), fieldId,
                                                       std::unique_ptr<IFillerDataSource<VoiceMatchData>>(formatter)));
        kit.Pump();
    };
    post(356, Match(true, L"Home"));
    EXPECT_EQ(std::string(field->GetLabel()->GetText().GetData()), "Home");
    post(357, Match(true, L"Work"));
    EXPECT_TRUE(kit.trace.texts.empty());
    post(358, Match(true, L"Work"));
    ASSERT_FALSE(kit.trace.texts.empty());
    // The report names the filler's own class.
    EXPECT_NE(kit.trace.texts[0].find("CVoiceCommandMessageFillerCmd::Do: the text field pointer is NULL."),
              std::string::npos);
}

} // namespace
