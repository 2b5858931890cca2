// The start dialogs 73 and 75 as the application's start-up loads them (before any image
// list or language text), at the native block and the desktop's: the block read from the
// generated pack's configuration, the factories for its factors, the dialogs loaded from its
// start folder and started, the first handing over to the second while the block's lists are
// registered.
#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

#include "app/config_reader.h"
#include "app/controls/picture_animator.h"
#include "app/my_factory.h"
#include "app/tests/control_fixture.h"
#include "extcomp/ergl/comps/ergl/code/ergl_lock.h"
#include "extcomp/gui/core/gui_trace.h"
#include "tools/uiart/tests/ui_art_fixture.h"

namespace {

class ErrorRecorder : public CGUIObserver {
public:
    ErrorRecorder() { CGUITrace::Instance().AddObserver(this); }
    ~ErrorRecorder() override { CGUITrace::Instance().RemoveObserver(this); }
    ErrorRecorder(const ErrorRecorder&) = delete;
    ErrorRecorder& operator=(const ErrorRecorder&) = delete;
    void OnNotification(const char* text) override { texts.emplace_back(text); }
    std::vector<std::string> texts;
};

class StartAnimations : public ControlTest, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        const GeneratedUi& ui = Generated();
        ASSERT_FALSE(ui.pack.empty());
        CGUIResourceFileHandler::GetInstance()->UnloadResourceFile();
        CGUIResourceFileHandler::GetInstance()->prefix = "";
        CGUIResourceFileHandler::GetInstance()->SetResourceData(ui.pack.data(), static_cast<uint32_t>(ui.pack.size()));
        ASSERT_TRUE(CConfigReader::ReadConfigForResolution(GetParam()));
        DeleteFactories();
        ASSERT_TRUE(InstallFactories(ScaleX, ScaleY));
    }

    // The dialog's file name from the table, below the start dialog folder.
    CNavPictureAnimator* LoadStartDialog(int32_t number)
    {
        for (const uires::Dialog& d : Generated().tables.dialogs) {
            if (d.number != number)
                continue;
            CGUIObject* object = CGUIFactory::GetInstance()->LoadDialogFromFile(StartDialogFolder + d.file.c_str());
            auto* animator = dynamic_cast<CNavPictureAnimator*>(object);
            EXPECT_NE(animator, nullptr) << number;
            if (!animator)
                delete object;
            return animator;
        }
        ADD_FAILURE() << "no dialog " << number;
        return nullptr;
    }

    // The frames drawn, in order, each once however often it was drawn in a row; read under
    // the lock the animators draw under.
    std::vector<int32_t> FramesShown() const
    {
        eRGL_DrawGuard drawing(eRGL_DrawLock());
        std::vector<int32_t> shown;
        for (const std::string& call : tree->gfx.calls) {
            std::istringstream in(call);
            std::string name;
            int32_t id = 0;
            if (in >> name >> id && name.rfind("BlitImage", 0) == 0 && (shown.empty() || shown.back() != id))
                shown.push_back(id);
        }
        return shown;
    }

    ErrorRecorder errors;
};

TEST_P(StartAnimations, TheFirstPlaysOnceAndHandsOverToTheSecondWhileTheListsAreRegistered)
{
    // A text would need the language file, which is loaded after these dialogs; the other
    // dialogs load later and may hold texts.
    for (const auto& [file, source] : Generated().dialogs) {
        for (const uires::Dialog& d : Generated().tables.dialogs)
            if (d.folder != "dialog" && d.file.substr(0, d.file.find('.')) == file.substr(0, file.find('.')))
                EXPECT_EQ(source.find("Text"), std::string::npos) << file;
    }
    CNavPictureAnimator* first = LoadStartDialog(73);
    CNavPictureAnimator* second = LoadStartDialog(75);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetID(), 378);
    EXPECT_EQ(second->GetID(), 380);
    EXPECT_EQ(first->GetMode(), 0);
    EXPECT_GT(first->GetFrameTime(), 0);
    EXPECT_GT(second->GetFrameTime(), 0);
    // Laid out by the block's factors, the frames drawn at their own size.
    EXPECT_EQ(first->GetWidth(), static_cast<int32_t>((int64_t{64} * ScaleX)));
    EXPECT_EQ(first->GetHeight(), static_cast<int32_t>((int64_t{64} * ScaleY)));
    first->SetParent(tree->root);
    second->SetParent(tree->root);

    first->StartAnimation(true);
    EXPECT_TRUE(first->IsRunning());
    EXPECT_FALSE(first->IsRepeatingOrStopped()) << "the second waits for the first";
    // The lists come after the start dialogs; registering them leaves the running frames alone.
    // The interface thread uses the graphics wrapper only between the animators' frames.
    CGUIResourceManager* resources = CGUIResourceManager::GetInstance();
    {
        eRGL_DrawGuard drawing(eRGL_DrawLock());
        resources->SetPreloadResources(1);
        resources->RegisterImageResourcesFromFile(ImageListFile);
        resources->RegisterFontResourcesFromFile(FontListFile);
        resources->RegisterSoundResourcesFromFile(SoundListFile);
    }
    // The lists give the frames the files the dialogs named.
    for (CNavPictureAnimator* a : {first, second})
        for (uint32_t i = 0; i < a->GetFrameCount(); ++i)
            EXPECT_EQ(std::string(resources->GetImagePath(a->GetFrame(i)).GetData()).rfind("start/pictures/IMG_", 0),
                      0u);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool secondRan = false;
    while (std::chrono::steady_clock::now() < deadline) {
        secondRan = secondRan || second->IsRunning();
        // Finished: each thread has left its last step (a play-once animation drops its own
        // thread handle, so nothing else waits for it).
        if (secondRan && first->IsFinished() && second->IsFinished())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(secondRan) << "the first start animation's thread starts the second";
    EXPECT_FALSE(first->IsRunning());
    EXPECT_FALSE(second->IsRunning()) << "the second plays once too";
    tree->root->CGUICompositeObject::RemoveAllObjects();
    // A thread's first step already advances, so a play-once animation shows its frames from
    // the second on: 871 and 872 of the first, then 874 of the second.
    const std::vector<int32_t> frames = {870, 871, 872, 873, 874};
    std::vector<int32_t> seen;
    for (int32_t id : FramesShown())
        if (std::find(frames.begin(), frames.end(), id) != frames.end())
            seen.push_back(id);
    EXPECT_EQ(seen, (std::vector<int32_t>{871, 872, 874}));
    for (const std::string& text : errors.texts)
        EXPECT_EQ(text.rfind("ERROR", 0), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Blocks, StartAnimations, testing::Values("480x272", "800x480"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return info.index == 0 ? std::string("Native") : std::string("Desktop");
                         });

} // namespace
