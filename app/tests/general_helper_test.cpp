#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/builders.h"
#include "app/dialog_table.h"
#include "app/general_helper.h"
#include "app/tests/app_fixture.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"

namespace {

// A command that stays unfinished for a number of passes and tells when it is deleted.
class CountingCommand : public CGUICommand {
public:
    CountingCommand(int passes, std::vector<std::string>& log, std::string name = "command")
        : CGUICommand(0), passes_(passes), log_(log), name_(std::move(name))
    {}
    ~CountingCommand() override { log_.push_back(name_ + " deleted"); }
    void Do() override
    {
        ++runs;
        log_.push_back(name_ + " run " + std::to_string(runs));
        SetFinished(runs >= passes_);
    }
    int runs = 0;

private:
    int passes_;
    std::vector<std::string>& log_;
    std::string name_;
};

class GeneralHelperTest : public PackFixture {
protected:
    void TearDown() override
    {
        CAppBuilders& builders = GetAppBuilders();
        builders.navLoadPopupCmd.Install(nullptr);
        builders.navHandleSaveTargetPopupCmd.Install(nullptr);
        builders.navHandleStoreRoutePopupCmd.Install(nullptr);
        tree.reset();
        PackFixture::TearDown();
    }
    void Build() { tree.emplace(); }
    CGUICommandHandler& Handler() { return *CGUICommandHandler::GetInstance(); }

    // Recording builders: each call is written down and builds a command of the handler.
    void InstallRecorders()
    {
        CAppBuilders& builders = GetAppBuilders();
        builders.navLoadPopupCmd.Install(
            [this](int32_t dialog, int32_t parent, int32_t fade, CGUICommand* followUp, PopupLoadOptions options) {
                const auto [keyboard, invisible, stopWait, isParent] = options;
                calls.push_back("load " + std::to_string(dialog) + " " + std::to_string(parent) + " " +
                                std::to_string(fade) + " " + std::to_string(keyboard) + " " +
                                std::to_string(invisible) + std::to_string(stopWait) + std::to_string(isParent));
                followUps.push_back(followUp);
                return static_cast<CGUICommand*>(new CountingCommand(1, log, "load"));
            });
        builders.navHandleSaveTargetPopupCmd.Install(
            [this](int32_t button, int32_t source, int32_t fade, bool destroyKeyboard, int32_t origin) {
                calls.push_back("save " + std::to_string(button) + " " + std::to_string(source) + " " +
                                std::to_string(fade) + " " + std::to_string(destroyKeyboard) + " " +
                                std::to_string(origin));
                built.push_back(new CountingCommand(1, log, "save"));
                return built.back();
            });
        builders.navHandleStoreRoutePopupCmd.Install(
            [this](int32_t button, int32_t mode, int32_t fade, bool destroyKeyboard) {
                calls.push_back("store " + std::to_string(button) + " " + std::to_string(mode) + " " +
                                std::to_string(fade) + " " + std::to_string(destroyKeyboard));
                built.push_back(new CountingCommand(1, log, "store"));
                return built.back();
            });
    }

    std::optional<GuiTestTree> tree;
    std::vector<std::string> calls;
    std::vector<CGUICommand*> followUps;
    std::vector<CGUICommand*> built;
    std::vector<std::string> log;
    CGeneralHelper helper;
};

TEST_F(GeneralHelperTest, CheckedLookupsReportWhatIsMissing)
{
    Build();
    auto* dialog = new CGUICompositeObject(0, 0, Px(100), Px(100), tree->root, 10);
    auto* button = new TestObject(0, 0, Px(10), Px(10), dialog, 11);
    EXPECT_EQ(helper.GetAndCheckObjectByID(tree->root, 11), button);
    EXPECT_EQ(helper.GetAndCheckParent(button), dialog);

    EXPECT_EQ(Thrown([&] { helper.GetAndCheckObjectByID(dialog, 12); }),
              "ERROR: CGeneralHelper::GetAndCheckObjectByID: The pointer of the object with ID 12 is NULL.\n");
    EXPECT_EQ(Thrown([&] { helper.GetAndCheckObjectByID(dialog, 12, CTextString("save button")); }),
              "ERROR: CGeneralHelper::GetAndCheckObjectByID: The pointer of the object with ID 12 (save button) is "
              "NULL.\n");
    EXPECT_EQ(Thrown([&] { helper.GetAndCheckParent(tree->root); }),
              "ERROR: CGeneralHelper::GetAndCheckParent: The pointer of the parent of the object is NULL.\n");
    EXPECT_EQ(trace.texts.size(), 3u);
}

TEST_F(GeneralHelperTest, CyclicControlPartsAreFoundByIndexOrReported)
{
    Build();
    auto* control = new CGUICompositeObject(0, 0, Px(200), Px(50), tree->root, 20);
    auto* whole = new CGUICompositeObject(0, 0, Px(200), Px(50), control, 21);
    std::vector<CGUIObject*> parts;
    for (int i = 0; i < 5; ++i)
        parts.push_back(new TestObject(0, 0, Px(10), Px(10), whole, 30 + i));
    auto* partial = new CGUICompositeObject(0, 0, Px(200), Px(50), control, 22);
    new TestObject(0, 0, Px(10), Px(10), partial, 40); // only the image
    new TestObject(0, 0, Px(10), Px(10), control, 23); // an entry that is no layout

    EXPECT_EQ(NHelper::GetLayout(control, 0), whole);
    EXPECT_EQ(NHelper::GetPOIImage(control, 0), parts[0]);
    EXPECT_EQ(NHelper::GetTextField1(control, 0), parts[1]);
    EXPECT_EQ(NHelper::GetTextField2(control, 0), parts[2]);
    EXPECT_EQ(NHelper::GetButtonLeft(control, 0), parts[3]);
    EXPECT_EQ(NHelper::GetButtonRight(control, 0), parts[4]);

    const std::string layout = "ERROR: NHelper::GetLayout: Pointer to layout of horizontal cyclic control is NULL.\n";
    struct Case {
        CGUIObject* (*get)(CGUICompositeObject*, uint32_t);
        uint32_t index;
        std::string message;
    };
    const Case cases[] = {
        {NHelper::GetTextField1, 1,
         "ERROR: NHelper::GetTextField1: Pointer to text field #1 of horizontal cyclic control is NULL.\n"},
        {NHelper::GetTextField2, 1,
         "ERROR: NHelper::GetTextField2: Pointer to text field #2 of horizontal cyclic control is NULL.\n"},
        {NHelper::GetButtonLeft, 1,
         "ERROR: NHelper::GetButtonLeft: Pointer to left button of horizontal cyclic control is NULL.\n"},
        {NHelper::GetButtonRight, 1,
         "ERROR: NHelper::GetButtonRight: Pointer to right button of horizontal cyclic control is NULL.\n"},
        {NHelper::GetPOIImage, 2, layout},
        {NHelper::GetPOIImage, 3, layout},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Thrown([&] { c.get(control, c.index); }), c.message) << c.index;
    EXPECT_EQ(Thrown([&] { NHelper::GetLayout(nullptr, 0); }), layout);
    EXPECT_EQ(NHelper::GetPOIImage(control, 1)->GetID(), 40);
}

TEST_F(GeneralHelperTest, AnExecutedCommandRunsUntilFinishedAndIsThenDeleted)
{
    Build();
    helper.ExecuteCommand(nullptr);
    auto* command = new CountingCommand(3, log);
    helper.ExecuteCommand(command);
    for (int pass = 0; pass < 5; ++pass)
        Handler().Process();
    EXPECT_EQ(log, (std::vector<std::string>{"command run 1", "command run 2", "command run 3", "command deleted"}));
    EXPECT_EQ(Handler().GetIdleCount() + Handler().GetWaitingCount() + Handler().GetWorkingCount() +
                  Handler().GetCompletedCount(),
              0u);
}

TEST_F(GeneralHelperTest, AssignTextCopiesAssignsOrDeletes)
{
    Build();
    // The text defaults a text takes from the global properties.
    CGUIProperties& properties = *CGUIProperties::GetInstance();
    properties.SetGlobalIntegerProperty(-21, 3);
    properties.SetGlobalIntegerProperty(-20, 14);
    properties.SetGlobalIntegerProperty(-29, 0x102030);
    properties.SetGlobalFloatProperty(-19, 0.0f);
    tree->gfx.RegisterFont(3, "sans", 14, 0);
    auto* owner = new TestObject(0, 0, Px(100), Px(20), tree->root, 50);
    const CGUIText source(owner, CTextString("Main Street"));
    // Neither: none, nothing deleted.
    EXPECT_EQ(helper.AssignText(nullptr, nullptr), nullptr);
    // A source only: a new copy.
    CGUIText* copy = helper.AssignText(nullptr, &source);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &source);
    EXPECT_STREQ(copy->GetText().GetData(), "Main Street");
    // Both: the target takes the source and is handed back.
    CGUIText* target = new CGUIText(owner, CTextString("old"));
    EXPECT_EQ(helper.AssignText(target, &source), target);
    EXPECT_STREQ(target->GetText().GetData(), "Main Street");
    // A target only: deleted (LeakSanitizer would see it kept).
    EXPECT_EQ(helper.AssignText(target, nullptr), nullptr);
    EXPECT_EQ(helper.AssignText(copy, nullptr), nullptr);
}

TEST_F(GeneralHelperTest, PopupCommandsAreBuiltThroughTheBuildersAroundTheirFollowUps)
{
    Install({{"dialogs.xml", "<DialogTable><Version>1</Version><DialogInfo><DialogID>14</DialogID><Filename>m.bin"
                             "</Filename><ObjectHandle>452</ObjectHandle></DialogInfo><DialogInfo><DialogID>-1"
                             "</DialogID><Filename></Filename><ObjectHandle>0</ObjectHandle></DialogTable>"}});
    CDialogManager::ReadDialogFilenames(CTextString("dialogs.xml"));
    Build();
    InstallRecorders();

    CGUICommand* load = helper.LoadPopup(ui::ObjectId{452}, ui::ObjectId{7}, 365);
    CGUICommand* store = helper.LoadStoreRoutePopup(ui::ObjectId{452}, ui::ObjectId{8});
    EXPECT_EQ(calls, (std::vector<std::string>{"save 0 14 7 1 365", "load 26 452 7 1 000", "store 0 0 2 1",
                                               "load 31 452 8 1 000"}));
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(followUps, built);
    EXPECT_NE(load, nullptr);
    EXPECT_NE(store, nullptr);
    // An object of no dialog gives the source dialog -1.
    calls.clear();
    helper.LoadPopup(ui::ObjectId{999}, ui::ObjectId{}, 0);
    EXPECT_EQ(calls.front(), "save 0 -1 0 1 0");
}

TEST_F(GeneralHelperTest, AnEmptyBuilderThrowsAndTheFollowUpBuiltBeforeGoesAgain)
{
    Build();
    InstallRecorders();
    CAppBuilders& builders = GetAppBuilders();
    builders.navLoadPopupCmd.Install(nullptr);

    EXPECT_EQ(Thrown([&] { helper.LoadStoreRoutePopup(ui::ObjectId{1}, ui::ObjectId{2}); }),
              "ERROR: CNavLoadPopupCmd: no builder installed.\n");
    EXPECT_EQ(log, (std::vector<std::string>{"store deleted"}));
    EXPECT_EQ(Handler().GetIdleCount(), 0u);

    // A load builder that cannot build: none returned, the follow-up removed.
    builders.navLoadPopupCmd.Install(
        [](int32_t, int32_t, int32_t, CGUICommand*, PopupLoadOptions) -> CGUICommand* { return nullptr; });
    EXPECT_EQ(helper.LoadPopup(ui::ObjectId{1}, ui::ObjectId{2}, 0), nullptr);
    EXPECT_EQ(log.back(), "save deleted");
    EXPECT_EQ(Handler().GetIdleCount(), 0u);

    builders.navHandleSaveTargetPopupCmd.Install(nullptr);
    EXPECT_EQ(Thrown([&] { helper.LoadPopup(ui::ObjectId{1}, ui::ObjectId{2}, 0); }),
              "ERROR: CNavHandleSaveTargetPopupCmd: no builder installed.\n");
}

TEST(GeneralHelperProcess, StartTextAndStartDoneFlag)
{
    CGeneralHelper& helper = GetGeneralHelper();
    EXPECT_FALSE(helper.IsStartDone());
    EXPECT_STREQ(helper.GetStartText().GetData(), "");
    helper.SetStartText(CTextString("Main Street"));
    helper.SetStartDone(true);
    EXPECT_TRUE(GetGeneralHelper().IsStartDone());
    EXPECT_STREQ(GetGeneralHelper().GetStartText().GetData(), "Main Street");
    helper.SetStartDone(false);
    helper.SetStartText(CTextString());
}

} // namespace
