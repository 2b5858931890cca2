#include "app/commands/resolution_command.h"

#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "app/builders.h"
#include "app/commands/program_commands.h"
#include "app/commands/requester.h"
#include "app/config_reader.h"
#include "app/controls/demo_player.h"
#include "app/dialog_table.h"
#include "app/general_helper.h"
#include "app/my_gui.h"
#include "appcore/post_command.h"
#include "appcore/reset_device_cmd.h"
#include "appcore/ui_names.h"
#include "base/semaphore.h"
#include "base/service_slot.h"
#include "base/services/command_factory.h"
#include "base/settings_manager.h"
#include "extcomp/ergl/comps/ergl/code/ergl_lock.h"
#include "extcomp/gui/core/gfx_wrap_ergl_win.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image_cache.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/device/sound_device_cmds.h"
#include "navmgmt/map/map_view_manager.h"
#include "navmgmt/map/view_size_cmds.h"
#include "platform/sync.h"
#include "platform/window.h"

namespace {

CGUIException Report(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

// "Rotating the screen does not apply on this computer."
constexpr ui::TextId kRotationNotHereText = ui::TXT_ROTATION_NOT_HERE;
constexpr ui::TextId kOkText = ui::TXT_OK;

// Navigation management's commands remove themselves.
using appcore::Post;

// A quarter turn (codes 1 and 4) swaps the screen's width and height.
bool IsQuarterTurn(int32_t orientation)
{
    return orientation == 1 || orientation == 4;
}

// The map's drawing thread stays paused while the rebuild replaces what its drawing clients
// decode with; resumed by Resume or, on a failure, when this goes.
class MapDrawingPause {
public:
    MapDrawingPause()
    {
        if (six::RefCntPtr<CMapViewManager> manager = CMapViewManager::Instance()) {
            manager->PauseDrawing();
            m_paused = true;
            if (!manager->WaitForFrameEnd(CNavChangeResolutionCmd::kFrameWaitMs))
                Report("CNavChangeResolutionCmd::Do: The map's frame did not end in time.\n");
        }
    }
    ~MapDrawingPause() { Resume(); }
    MapDrawingPause(const MapDrawingPause&) = delete;
    MapDrawingPause& operator=(const MapDrawingPause&) = delete;

    void Resume()
    {
        if (!m_paused)
            return;
        m_paused = false;
        if (six::RefCntPtr<CMapViewManager> manager = CMapViewManager::Instance())
            manager->ResumeDrawing(true);
    }

private:
    bool m_paused = false;
};

// The renderer's draw lock for the whole replacement of wrapper and window, taken in the
// wrapper's order: the image lock first, the draw lock only tried while it is held (a thread
// that keeps a whole frame may wait for the image lock). The image lock is given back at once:
// the wrapper's own teardown and set-up take it again, from this thread.
class DrawLockInWrapperOrder {
public:
    DrawLockInWrapperOrder()
    {
        m_imageLock.Create(CGfxWrapeRGL::kImageLockName);
        for (;;) {
            const bool held = m_imageLock.Wait(plat::kInfinite);
            const bool drawing = eRGL_DrawLock().try_lock();
            if (held)
                m_imageLock.Release();
            if (drawing)
                return;
            std::this_thread::yield();
        }
    }
    ~DrawLockInWrapperOrder() { eRGL_DrawLock().unlock(); }
    DrawLockInWrapperOrder(const DrawLockInWrapperOrder&) = delete;
    DrawLockInWrapperOrder& operator=(const DrawLockInWrapperOrder&) = delete;

    // The image lock as well, around the window's replacement: a decoder holds it while it
    // works on the wrapper's screen. The draw lock is this thread's already.
    class ImageLockHeld {
    public:
        explicit ImageLockHeld(CSemaphore& lock) : m_lock(lock), m_held(lock.Wait(plat::kInfinite)) {}
        ~ImageLockHeld()
        {
            if (m_held)
                m_lock.Release();
        }
        ImageLockHeld(const ImageLockHeld&) = delete;
        ImageLockHeld& operator=(const ImageLockHeld&) = delete;

    private:
        CSemaphore& m_lock;
        bool m_held;
    };
    CSemaphore& ImageLock() { return m_imageLock; }

private:
    CSemaphore m_imageLock; // the wrapper's, opened by name: it outlives the old wrapper
};

// The settings store's commands run once on the interface thread, where the interface's own
// command is built and posted; it removes itself.
class CPostOnInterfaceThread : public IGuiCommand {
public:
    using Make = CGUICommand* (*)(int32_t value);
    CPostOnInterfaceThread(Make make, int32_t value) : m_make(make), m_value(value) {}
    void Do() override
    {
        try {
            Post(m_make(m_value));
        } catch (...) {
            Report("CPostOnInterfaceThread::Do: The command could not be made.\n");
        }
    }

private:
    Make m_make;
    int32_t m_value;
};

class CInterfaceCommandFactory : public ICommandFactory {
public:
    std::unique_ptr<IGuiCommand> MakeDeviceResetCommand() override
    {
        return std::make_unique<CPostOnInterfaceThread>(
            [](int32_t) -> CGUICommand* {
                // Posted once: the reset ends the program, but the handler would delete it.
                GetGeneralHelper().ExecuteCommand(new CResetDeviceCmd());
                return nullptr;
            },
            0);
    }
    std::unique_ptr<IGuiCommand> MakeStoreGlobalPropertyCommand(bool flag) override
    {
        return std::make_unique<CPostOnInterfaceThread>(
            [](int32_t value) -> CGUICommand* { return new CNavStoreGlobalPropertyCmd(value != 0); }, flag ? 1 : 0);
    }
    std::unique_ptr<IGuiCommand> MakeDemoInactivityCommand(int32_t milliseconds) override
    {
        return std::make_unique<CPostOnInterfaceThread>(
            [](int32_t value) -> CGUICommand* { return new CNavSetDemoInactivitySpanCmd(value); }, milliseconds);
    }
    std::unique_ptr<IGuiCommand> MakeMessageCommand(int32_t textId) override
    {
        return std::make_unique<CPostOnInterfaceThread>(
            // The number comes from below the interface's names.
            [](int32_t text) -> CGUICommand* {
                return GetAppBuilders().messageBoxRequester(ui::TextId(text), MessageBoxIcon::kInformation, ui::TXT_OK,
                                                            nullptr, {.fade = false});
            },
            textId);
    }
};

} // namespace

CNavChangeResolutionCmd::CNavChangeResolutionCmd() : CGUICommand(0) {}

CNavChangeResolutionCmd::CNavChangeResolutionCmd(int32_t propertyFlag) : CGUICommand(0), m_propertyFlag(propertyFlag) {}

void CNavChangeResolutionCmd::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavChangeResolutionCmd");
}

bool CNavChangeResolutionCmd::ApplyDisplayOrientation()
{
    const int32_t current = plat::GetDisplayOrientation();
    int32_t wanted = 0;
    if (six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance())
        settings->GetInt(kSettingsOrientation, L"Settings/Orientation", wanted);
    if (wanted == current)
        return false;
    if (wanted < 0) {
        auto* gui = dynamic_cast<CMyGUI*>(CGUI::GetInstance());
        return gui && gui->ResetDisplayOrientation();
    }
    return plat::ChangeDisplayOrientation(wanted);
}

void CNavChangeResolutionCmd::Do()
{
    try {
        auto* gui = dynamic_cast<CMyGUI*>(CGUI::GetInstance());
        if (!gui)
            throw Report("CNavChangeResolutionCmd::Do: No application object.\n");
        gui->ClearCurrentDisplayOrientation();
        const int32_t before = plat::GetDisplayOrientation();
        if (ApplyDisplayOrientation())
            Rebuild(before);
        else
            // A desktop window keeps the orientation it has: say so rather than nothing.
            Post(new CMessageBoxRequester(kRotationNotHereText, MessageBoxIcon::kInformation, kOkText, nullptr,
                                          {.fade = true, .scrollable = false, .oneShot = true}));
    } catch (...) {
        SetFinished(true);
        Report("CNavChangeResolutionCmd::Do: An exception happens by trying to change the screen resolution.\n");
    }
    try {
        CGUI* root = CGUI::GetInstance();
        Post(new CClearPoiPictureCacheCmd());
        Post(new NavigationManagement::CSetJunctionViewSizeCmd(root ? root->GetWidth() >> 16 : 0,
                                                               root ? root->GetHeight() >> 16 : 0));
    } catch (...) {
        Report("CNavChangeResolutionCmd::Do: An exception happens by trying to change the screen resolution.\n");
    }
}

void CNavChangeResolutionCmd::Rebuild(int32_t orientationBefore)
{
    auto* gui = dynamic_cast<CMyGUI*>(CGUI::GetInstance());
    if (!gui)
        throw Report("CNavChangeResolutionCmd::Do: No application object.\n");
    MapDrawingPause pause;
    // 1: every dialog, the demo player and a running busy animation with them; the root's own
    // RemoveAllObjects is the program's shutdown.
    gui->CGUICompositeObject::RemoveAllObjects();
    int32_t width = gui->GetWidth();
    int32_t height = gui->GetHeight();
    {
        DrawLockInWrapperOrder locks;
        // 2.
        if (CurrentGfxWrap) {
            CurrentGfxWrap->DeInit();
            CGfxWrapeRGLwin::DeleteInstance();
        }
        // 3 to 5: the screen's metrics are the window's size after the turn.
        {
            DrawLockInWrapperOrder::ImageLockHeld image(locks.ImageLock());
            gui->DestroyMainWindow();
            if (IsQuarterTurn(orientationBefore) != IsQuarterTurn(plat::GetDisplayOrientation()))
                std::swap(width, height);
            gui->SetScreenSize(width, height);
            if (!gui->CreateMainWindow())
                throw Report("CNavChangeResolutionCmd::Do: Could not create the main window.\n");
        }
        // 6.
        if (!CGfxWrapeRGLwin::CreateInstance(*gui->GetWindow()))
            throw Report("CNavChangeResolutionCmd::Do: Could not allocate graphics wrapper.\n");
        CurrentGfxWrap->Init();
        CurrentGfxWrap->CreateScreen(width >> 16, height >> 16);
    }
    // 7.
    char resolution[32];
    std::snprintf(resolution, sizeof resolution, "%dx%d", width >> 16, height >> 16);
    if (!CConfigReader::ReadConfigForResolution(CTextString(resolution)))
        throw Report(CTextString("CNavChangeResolutionCmd::Do: No configuration for ") + resolution + ".\n");
    // 8: what no longer fits goes before the new resolution's settings are read.
    CGUIResourceManager* resources = CGUIResourceManager::GetInstance();
    if (CGUIImageCache* cache = resources ? resources->GetImageCache() : nullptr) {
        cache->SetCacheSize(0);
        if (!cache->ReadCacheSettingsFromFile(ImageCacheSettingsFile))
            throw Report("CNavChangeResolutionCmd::Do: Could not read the image cache settings.\n");
    }
    // 9.
    CDialogManager::ReadDialogFilenames(DialogTableFile);
    CGUIProperties::GetInstance()->ReadGlobalPropertiesFromFile(GlobalPropertiesFile);
    if (resources) {
        resources->RegisterImageResourcesFromFile(ImageListFile);
        resources->RegisterFontResourcesFromFile(FontListFile);
        resources->RegisterSoundResourcesFromFile(SoundListFile);
    }
    // 10 to 12.
    CGeneralHelper& helper = GetGeneralHelper();
    helper.ExecuteCommand(
        GetAppBuilders().navSwitchDialogCommand(ui::kNoDialog, kTargetDialog, ui::ObjectId{}, false, true));
    pause.Resume();
    helper.ExecuteCommand(new CNavSaveOrientationCmd());
    helper.ExecuteCommand(new CNavStoreGlobalPropertyCmd((m_propertyFlag & 0xFF) != 0));
    // 13: the busy animation comes back unless a dialog of the switch brought it.
    if (!gui->GetObjectByID(kBusyAnimationId)) {
        CTextString name = gui->GetDialogFilename(kBusyAnimationDialog);
        const std::string text = name.GetData();
        const size_t slash = text.rfind('/');
        if (slash != std::string::npos)
            name.AssignUtf8(text.substr(slash + 1).c_str());
        if (CGUIObject* dialog = CGUIFactory::GetInstance()->LoadDialogFromFile(DialogFolder + name))
            dialog->SetParent(gui);
    }
}

CNavStoreGlobalPropertyCmd::CNavStoreGlobalPropertyCmd(bool flag) : CGUICommand(0), m_flag(flag) {}

void CNavStoreGlobalPropertyCmd::Do()
{
    try {
        CGUIProperties::GetInstance()->SetGlobalIntegerProperty(kPropertyId, m_flag ? 1 : 0);
    } catch (...) {
        Report("CNavStoreGlobalPropertyCmd::Do: Caught an exception.\n");
    }
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->RemoveCommand(this);
}

CNavSetDemoInactivitySpanCmd::CNavSetDemoInactivitySpanCmd(int32_t milliseconds) : CGUICommand(0), m_span(milliseconds)
{}

void CNavSetDemoInactivitySpanCmd::Do()
{
    GetDemoPlayerState().inactivityTimeSpan = m_span;
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->RemoveCommand(this);
}

void InstallCommandFactory()
{
    ServiceSlot<ICommandFactory>::InstallObject(std::make_shared<CInterfaceCommandFactory>());
}

void UninstallCommandFactory()
{
    ServiceSlot<ICommandFactory>::Clear();
}
