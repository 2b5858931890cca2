// The program's start on the repository's own pack, headless at every block's size: the
// application object reads the block's configuration, shows the start animations and registers
// the lists; the start-up command stays unrun.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/builders.h"
#include "app/config_reader.h"
#include "app/controls/picture_animator.h"
#include "app/general_helper.h"
#include "app/my_gui.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/gui_trace.h"
#include "platform/file.h"
#include "platform/tests/temporary_device_root.h"
#include "platform/window.h"
#include "tools/uiart/tests/ui_art_fixture.h"

namespace {

class StandIn : public CGUICommand {
public:
    StandIn() : CGUICommand(0) {}
    void Do() override {}
};

class Reports : public CGUIObserver {
public:
    Reports() { CGUITrace::Instance().AddObserver(this); }
    ~Reports() override { CGUITrace::Instance().RemoveObserver(this); }
    Reports(const Reports&) = delete;
    Reports& operator=(const Reports&) = delete;
    void OnNotification(const char* text) override { texts.emplace_back(text); }
    std::vector<std::string> texts;
};

struct Block {
    const char* name;
    int32_t width;
    int32_t height;
    bool native;
};

class ProgramStart : public testing::TestWithParam<Block> {
protected:
    void SetUp() override
    {
        const GeneratedUi& ui = Generated();
        ASSERT_FALSE(ui.pack.empty());
        previousFolder_ = plat::GetProgramFolder();
        plat::SetProgramFolder(L"\\App");
        std::filesystem::create_directories(root_.Path() / "App");
        std::ofstream(root_.Path() / "App" / "QX6ResourcesBinary.res", std::ios::binary)
            .write(reinterpret_cast<const char*>(ui.pack.data()), static_cast<std::streamsize>(ui.pack.size()));
        const std::filesystem::path runtime = root_.Path() / "run";
        std::filesystem::create_directories(runtime);
        chmod(runtime.c_str(), 0700);
        Keep("XDG_RUNTIME_DIR", runtime.string());
        Keep("ORVANTA_HEADLESS", "1");
        CAppBuilders& builders = GetAppBuilders();
        builders.navSwitchDialogCommand.Install([this](int32_t from, int32_t to, int32_t, bool, bool) {
            log_.push_back("switch " + std::to_string(from) + " " + std::to_string(to));
            return new StandIn();
        });
        builders.navShowTaskbarCommand.Install([this](bool show) {
            log_.push_back("taskbar " + std::to_string(show));
            return new StandIn();
        });
        TakeTaskbarCalls();
        GetGeneralHelper().SetStartText(CTextString());
    }
    void TearDown() override
    {
        gui_.reset();
        GetAppBuilders().navSwitchDialogCommand.Install(nullptr);
        GetAppBuilders().navShowTaskbarCommand.Install(nullptr);
        ScaleX = ScaleY = ImageScaleX = ImageScaleY = 0x10000;
        for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
        plat::SetProgramFolder(previousFolder_);
    }

    void Keep(const std::string& name, const std::string& value)
    {
        const char* old = std::getenv(name.c_str());
        kept_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name.c_str(), value.c_str(), 1);
    }

    TemporaryDeviceRoot root_{"programstart"};
    std::wstring previousFolder_;
    std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
    std::vector<std::string> log_;
    std::unique_ptr<CMyGUI> gui_;
};

TEST_P(ProgramStart, TheRepositorysPackBringsTheStartAnimationsUpAndPostsTheFirstSwitch)
{
    const Block block = GetParam();
    Reports reports;
    gui_ = std::make_unique<CMyGUI>(1, 0, 0, block.width << 16, block.height << 16, 1);
    try {
        gui_->Init();
    } catch (const CGUIException& e) {
        FAIL() << e.GetMessage().GetData();
    }
    // Files are looked for on disk first and found in the pack; nothing else is reported.
    for (const std::string& text : reports.texts)
        EXPECT_NE(text.find("from disk"), std::string::npos) << text;

    ASSERT_NE(gui_->GetWindow(), nullptr);
    EXPECT_EQ(gui_->GetWindow()->Width(), block.width);
    EXPECT_EQ(gui_->GetWindow()->Height(), block.height);
    if (block.native)
        EXPECT_EQ(ScaleX, 0x10000) << "the native block";
    else
        EXPECT_NE(ScaleY, 0x10000) << "the other blocks scale the native dialogs";

    auto* first = dynamic_cast<CNavPictureAnimator*>(gui_->GetObjectByID(378));
    auto* last = dynamic_cast<CNavPictureAnimator*>(gui_->GetObjectByID(380));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(first->IsRunning() || last->IsRunning());
    EXPECT_NE(CGUIResourceManager::GetInstance(), nullptr);

    EXPECT_EQ(log_, (std::vector<std::string>{"switch -1 9", "taskbar 0"}));
    gui_->RemoveAllObjects();
    EXPECT_EQ(gui_->GetWindow(), nullptr);
    EXPECT_EQ(gui_->GetNumberOfObjects(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Blocks, ProgramStart,
                         testing::Values(Block{"480x272", 480, 272, true}, Block{"800x480", 800, 480, false},
                                         Block{"272x480", 272, 480, false}, Block{"480x800", 480, 800, false}),
                         [](const testing::TestParamInfo<Block>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
