/*
 * Builds a small but complete program around a resolution change and takes it down again. SetUp()
 * redirects process-wide state to a temporary folder and a recording switch command, and Start()
 * writes the pack and creates the root, window, wrapper, reader and factories from it. A test then
 * stores an orientation, runs the change and reads the recorded switches, the waiting commands and
 * the trace. TearDown() puts the shared state back, since the configuration values, settings and
 * environment belong to the whole process.
 */
#pragma once
// The application object around the resolution change: a CMyGUI root of 480x272 on the
// headless window with its graphics wrapper, the stream reader and the factories, and a pack in
// the program folder ("\App") whose configuration has the blocks the test asks for, an image
// cache settings file, the dialog table (dialog 74 is the busy animation, object 379, in each
// block's dialog folder), properties and empty lists. The switch to dialog 12 is a recording
// stand-in. Interface thread only, but for what the threads test starts itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/builders.h"
#include "app/config_reader.h"
#include "app/dialog_table.h"
#include "app/my_factory.h"
#include "app/my_gui.h"
#include "appcore/screenshot_service.h"
#include "base/settings_manager.h"
#include "extcomp/gui/core/gfx_wrap_ergl_win.h"
#include "extcomp/gui/core/gui_binary_stream_reader.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "extcomp/gui/core/tests/support/trace_recorder.h"
#include "navmgmt/map/map_view_manager.h"
#include "platform/file.h"
#include "platform/tests/temporary_device_root.h"
#include "platform/window.h"
#include "tools/dialogc/dialog_compiler.h"
#include "tools/guipack/guipack_writer.h"

// What the pack holds; each field changed breaks one step of the rebuild.
struct ResolutionPack {
    bool portraitBlock = true; // "272x480" is in the configuration
    bool cacheSettings = true; // the cache settings file is in the pack
    bool cachePortrait = true; // it has an entry for "272x480"
};

class ResolutionTest : public testing::Test {
protected:
    static constexpr int32_t kWidth = 480;
    static constexpr int32_t kHeight = 272;
    static constexpr int32_t kOldDialogObject = 512; // dialog 12 as it was before the rebuild

    // The recorded switch: it marks its run.
    class SwitchStandIn : public CGUICommand {
    public:
        // Borrows the fixture's counter, which has to outlive the command.
        explicit SwitchStandIn(int* runs) : CGUICommand(0), m_runs(runs) {}
        void Do() override { ++*m_runs; }

    private:
        int* m_runs;
    };

    // A test may call TearDown() and SetUp() between its cases to start afresh, so both have to
    // work repeatedly on one fixture object.
    void SetUp() override
    {
        root_.emplace("resolution");
        previousFolder_ = plat::GetProgramFolder();
        // The device path "\App" and the folder created in the temporary root below are the same
        // place, seen by the program and by the test.
        plat::SetProgramFolder(L"\\App");
        std::filesystem::create_directories(root_->Path() / "App");
        // Has to be set before Start() creates the window.
        Keep("ORVANTA_HEADLESS", "1");
        std::string error;
        ASSERT_TRUE(schema_.AddFile(dialogc::DefaultSchemaPath(), error)) << error;
        GetAppBuilders().navSwitchDialogCommand.Install(
            [this](int32_t from, int32_t to, int32_t focus, bool check, bool flag) -> CGUICommand* {
                switches.push_back(std::to_string(from) + " " + std::to_string(to) + " " + std::to_string(focus) + " " +
                                   std::to_string(check) + " " + std::to_string(flag));
                return new SwitchStandIn(&switchRuns);
            });
        plat::ChangeDisplayOrientation(0);
        // TearDown() puts these back by index, so the order of this list and of the assignments
        // there must stay the same.
        kept_config_ = {DialogTableFile,      ImageCacheSettingsFile, ImageListFile, DialogFolder,
                        GlobalPropertiesFile, FontListFile,           SoundListFile, StartDialogFolder};
    }

    void TearDown() override
    {
        if (gui) {
            // The wrapper was created on the root's window, so it goes before the root does. A
            // test that failed early may have no wrapper.
            if (CurrentGfxWrap) {
                CurrentGfxWrap->DeInit();
                CGfxWrapeRGLwin::DeleteInstance();
            }
            gui.reset();
        }
        DeleteFactories();
        CGUIBinaryStreamReader::DeleteInstance();
        CMapViewManager::ReleaseInstance();
        CMapViewManager::RestartForTesting();
        // The installed callback captures this fixture and must not outlive it.
        GetAppBuilders().navSwitchDialogCommand.Install(nullptr);
        plat::ChangeDisplayOrientation(0);
        // The settings object is shared by the process, so a stored 1 or -1 would still be there
        // for the next test.
        if (six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance())
            settings->SetInt(kSettingsOrientation, L"Settings/Orientation", 0);
        // Goes backwards so that a variable kept more than once ends with its oldest value.
        for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
            // An empty optional means that the variable did not exist; it is then removed and not
            // set to an empty text.
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
        plat::SetProgramFolder(previousFolder_);
        // The temporary folder goes only after the root, reader and factories that worked with its
        // files.
        root_.reset();
        // The configuration's values are process-wide: later tests find them as they were.
        if (kept_config_.size() == 8) {
            // The size is 8 only if SetUp() got to its end; after an early stop there is nothing
            // to put back.
            DialogTableFile = kept_config_[0];
            ImageCacheSettingsFile = kept_config_[1];
            ImageListFile = kept_config_[2];
            DialogFolder = kept_config_[3];
            GlobalPropertiesFile = kept_config_[4];
            FontListFile = kept_config_[5];
            SoundListFile = kept_config_[6];
            StartDialogFolder = kept_config_[7];
        }
        // The scales are 16.16 fixed point: 0x10000 is 1.0, the value each configuration block
        // gives as well.
        ScaleX = ScaleY = ImageScaleX = ImageScaleY = 0x10000;
    }

    // The root at 480x272 with its window, wrapper, reader and factories, over the pack; the
    // current dialog 12 is a plain object under the root.
    void Start(const ResolutionPack& pack = {})
    {
        // The pack must be on disk before the resource handler is pointed at it below.
        WritePack(pack);
        gui = std::make_unique<CMyGUI>(1, 0, 0, kWidth << 16, kHeight << 16, 1);
        // An assertion in a helper leaves only the helper: the test fails but its body goes on
        // after Start().
        ASSERT_TRUE(gui->CreateMainWindow());
        ASSERT_TRUE(CGfxWrapeRGLwin::CreateInstance(*gui->GetWindow()));
        CurrentGfxWrap->Init();
        CurrentGfxWrap->CreateScreen(kWidth, kHeight);
        CGUIResourceFileHandler* files = CGUIResourceFileHandler::GetInstance();
        // Prefix and resource file have to be set before the configuration and the dialog table
        // are read, because both are members of the pack.
        files->prefix = CTextString("\\App\\");
        files->SetResourceData(CTextString("QX6ResourcesBinary.res"));
        CGUIBinaryStreamReader::CreateInstance();
        CGUIBinaryStreamReader::MakeCurrent();
        CGUIFactory::CreateInstance();
        InstallUserFactory(new CMyFactory());
        // Reading the configuration fills DialogTableFile, which the next line uses, so the two
        // cannot change places.
        ASSERT_TRUE(CConfigReader::ReadConfigForResolution(CTextString("480x272")));
        CDialogManager::ReadDialogFilenames(DialogTableFile);
        // Gives the tests something to look for: it must survive when nothing is rebuilt and be
        // gone after a rebuild.
        new CGUICompositeObject(0, 0, kWidth << 16, kHeight << 16, gui.get(), kOldDialogObject);
        gui->SaveDisplayOrientation(); // the start's orientation, 0
        // Texts from starting up are dropped, so a test can demand an empty trace for the change
        // alone.
        trace.texts.clear();
    }

    // "Settings/Orientation" of the orientation document, loaded from the program folder.
    void StoreOrientation(int32_t orientation)
    {
        six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance();
        ASSERT_TRUE(settings);
        const std::filesystem::path folder = root_->Path() / "App" / "Settings";
        std::filesystem::create_directories(folder);
        const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Settings>\n<Product>QX</Product>\n"
                                 "<Version>6.0</Version>\n";
        // The temporary stream is destroyed at the end of the statement, which closes the file
        // before the settings are loaded from it.
        std::ofstream(folder / "ApplicationSettingsPathes.xml") << head
                                                                << "<UserSettings>./Settings</UserSettings>\n"
                                                                   "</Settings>\n";
        std::ofstream(folder / "UserSettingsOrientation.xml") << head << "<Orientation>0</Orientation>\n</Settings>\n";
        // The order is fixed: the base path leads to the paths document, and that names the folder
        // of the orientation document.
        settings->SetBasePath(L"\\App");
        ASSERT_EQ(settings->LoadPaths(), 1);
        ASSERT_EQ(settings->LoadOrientationSettings(), 1);
        // The document holds 0; the wanted value is set over it after loading, as loading later
        // would bring the 0 back.
        settings->SetInt(kSettingsOrientation, L"Settings/Orientation", orientation);
        // Starts at 99, which no test stores, so an untouched variable cannot pass for a stored
        // orientation.
        int32_t stored = 99;
        ASSERT_TRUE(settings->GetInt(kSettingsOrientation, L"Settings/Orientation", stored));
        ASSERT_EQ(stored, orientation);
    }

    // Runs the handler's passes until nothing waits or works, or after 50 passes.
    void Pump(int passes = 50)
    {
        // The number of passes is fixed, so a command that keeps waiting, such as the one for
        // object 485, cannot hold up the test.
        for (int pass = 0; pass < passes; ++pass)
            CGUICommandHandler::GetInstance()->Process();
    }

    // The list is a snapshot: its pointers may dangle once a pass has run and removed commands.
    std::vector<CGUICommand*> Waiting() { return CGUICommandHandler::GetInstance()->GetWaitingCommands(); }
    template <class T> size_t WaitingOf()
    {
        // The cast also matches classes derived from T, so these are counted too.
        size_t count = 0;
        for (CGUICommand* command : Waiting())
            if (dynamic_cast<T*>(command))
                ++count;
        return count;
    }

    TraceRecorder trace;
    std::unique_ptr<CMyGUI> gui;
    // Grows when a switch is built, even if it never runs; switchRuns counts the runs.
    std::vector<std::string> switches; // "from to focus check flag"
    int switchRuns = 0;

private:
    std::vector<uint8_t> Compile(const std::string& xml)
    {
        const dialogc::Result r = dialogc::Compile(xml, schema_);
        // The function returns a value, so an assertion that leaves it is not possible here; a
        // failure is recorded and the bytes are handed on.
        EXPECT_TRUE(r.error.empty()) << r.error;
        return r.bytes;
    }
    static std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

    // The folder must end in a slash, as it is put straight before the file names: "port/" gives
    // "port/images.bin". Both blocks share the start folder and differ only in name and folder.
    static std::string Block(const std::string& name, const std::string& folder)
    {
        auto v = [](const char* tag, const std::string& value) {
            return std::string("<") + tag + ">" + value + "</" + tag + ">";
        };
        return "<Resolution>" + v("Name", name) + v("ImageListFile", folder + "images.bin") +
               v("DialogFolder", folder) + v("GlobalPropertiesFile", folder + "props.bin") +
               v("FontListFile", folder + "fonts.bin") + v("SoundListFile", folder + "sounds.bin") +
               v("ScaleX", "1.0") + v("ScaleY", "1.0") + v("ImageScaleX", "1.0") + v("ImageScaleY", "1.0") +
               v("StartDialogFolder", "start/") + "</Resolution>\n";
    }

    void WritePack(const ResolutionPack& spec)
    {
        // The 480x272 block is written in every case, because Start() itself reads it; only the
        // portrait block can be left out.
        std::string config = "<BinaryConfig>\n<Version>1</Version>\n<DialogTableFile>dialogs.xml</DialogTableFile>\n"
                             "<ImageCacheSettingsFile>cache.xml</ImageCacheSettingsFile>\n" +
                             Block("480x272", "land/");
        if (spec.portraitBlock)
            config += Block("272x480", "port/");
        config += "</BinaryConfig>\n";
        // The pack has no "any/" folder: busy.bin lies only under land/ and port/, so the busy
        // animation can be found only through the current block's dialog folder.
        const std::string table = "<DialogTable>\n<Version>1</Version>\n"
                                  "<DialogInfo><DialogID>74</DialogID><Filename>any/busy.bin</Filename>"
                                  "<ObjectHandle>379</ObjectHandle></DialogInfo>\n"
                                  "<DialogInfo><DialogID>-1</DialogID><Filename></Filename><ObjectHandle>0"
                                  "</ObjectHandle>\n</DialogTable>\n";
        // The memory size is 64 in each entry, so leaving out the portrait one makes the lookup
        // for 272x480 and 64 MB fail.
        auto entry = [](const char* key) {
            return std::string("<Entry><Key>") + key +
                   "</Key><MemorySize>64</MemorySize><CacheSize>1000000</CacheSize><UnusedPolicy>0</UnusedPolicy>"
                   "<UsedPolicy>0</UsedPolicy></Entry>\n";
        };
        // The count has to follow the entries written: 2 with the portrait one, 1 without it.
        const std::string cache = "<CacheSettings>\n<Version>1</Version>\n<Count>" +
                                  std::string(spec.cachePortrait ? "2" : "1") + "</Count>\n" + entry("480x272") +
                                  (spec.cachePortrait ? entry("272x480") : "") + "</CacheSettings>\n";
        // Properties: version 1, first id -29, no records.
        const std::vector<uint8_t> properties = {1, 0, 0, 0, 0xE3, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
        std::vector<guipack::Member> members = {{"BinaryConfig.xml", Bytes(config)}, {"dialogs.xml", Bytes(table)}};
        // Both folders are filled even when the portrait block is missing, so that case fails for
        // the block alone and not for lost files.
        for (const char* folder : {"land/", "port/"}) {
            const std::string f = folder;
            members.push_back({f + "props.bin", properties});
            members.push_back({f + "images.bin", Compile("<ImageList FirstID='1'></ImageList>")});
            members.push_back({f + "fonts.bin", Compile("<FontList FirstID='1'></FontList>")});
            members.push_back({f + "sounds.bin", Compile("<SoundList FirstID='0'></SoundList>")});
            members.push_back(
                {f + "busy.bin", Compile("<Dialog><CGUICompositeObject ClassVersion='1' ObjectVersion='1' "
                                         "X='0' Y='0' Width='10' Height='10' ID='379' Focusable='false' "
                                         "Invisible='false' GrayedOut='false' Passive='true' "
                                         "HasNeighbours='false'></CGUICompositeObject></Dialog>")});
        }
        // The file is left out altogether and not written empty, which makes loading it fail and
        // not just the search for an entry.
        if (spec.cacheSettings)
            members.push_back({"cache.xml", Bytes(cache)});
        const guipack::Pack pack = guipack::Build(members);
        ASSERT_FALSE(pack.bytes.empty()) << pack.error;
        // Binary mode keeps the bytes unchanged, and the stream closes at the end of the
        // statement, before the pack is read.
        std::ofstream(root_->Path() / "App" / "QX6ResourcesBinary.res", std::ios::binary)
            .write(reinterpret_cast<const char*>(pack.bytes.data()), static_cast<std::streamsize>(pack.bytes.size()));
    }

    void Keep(const std::string& name, const std::string& value)
    {
        // The old value is copied into kept_ before setenv(), which may invalidate the pointer
        // that getenv() returned.
        const char* old = std::getenv(name.c_str());
        kept_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name.c_str(), value.c_str(), 1);
    }

    // Optional so that TearDown() can remove the folder at a chosen moment and SetUp() can make a
    // new one.
    std::optional<TemporaryDeviceRoot> root_;
    std::wstring previousFolder_;
    dialogc::Schema schema_;
    std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
    std::vector<CTextString> kept_config_;
};
