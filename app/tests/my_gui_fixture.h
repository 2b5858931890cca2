/*
 * Gives each test its own program folder on disk and its own environment, and puts the
 * process-wide state back afterwards. A test writes a pack with WritePack, usually with one
 * PackSpec field changed, creates the application object with MakeGui, and runs Init directly or
 * through InitFails. What the start did is then read from the log of command builders and from the
 * trace. The pack has to be on disk before the start looks for it, and the object has to be gone
 * before the folder and the builders are taken away.
 */
#pragma once
// What the application object's tests share: a device root with the program folder "\App",
// the headless window, a private runtime folder for the instance lock, the start's GUI
// commands as recording fakes, and a minimal resource pack written where the start looks for
// it ("\App\QX6ResourcesBinary.res"), built with the pack writer and the dialog compiler.
#include <gtest/gtest.h>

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
#include "app/general_helper.h"
#include "app/my_gui.h"
#include "app/tests/app_fixture.h"
#include "extcomp/gui/core/gui_command.h"
#include "platform/file.h"
#include "platform/tests/temporary_device_root.h"
#include "platform/window.h"
#include "tools/dialogc/dialog_compiler.h"
#include "tools/guipack/guipack_writer.h"
#include "tools/imagewriter/image_writers.h"

// A GUI command standing in for one the start builds; it does nothing.
class StandInCommand : public CGUICommand {
public:
    StandInCommand() : CGUICommand(0) {}
    void Do() override {}
};

// What the minimal pack holds; each field changed breaks one step of the start.
struct PackSpec {
    bool written = true;        // the pack file exists
    // Kept as text because it goes into the configuration unchanged, so a test can also put in
    // something that is not a number.
    std::string scaleX = "1.0"; // of the 320x240 block
    std::string scaleY = "1.0";
    bool cacheSettings = true;  // "cache.xml" is in the pack
    // Independent of file73: the table can name a dialog whose file is absent, and the file can be
    // there without an entry.
    bool tableHas73 = true;     // the dialog table names dialog 73
    bool file73 = true;         // dialog 73's file is in the pack
    int mode73 = 2;             // 0 plays once and starts 75 at its end; 2 loops
    // Any value but "App" puts the pack outside the program folder that SetUp sets; WritePack
    // creates the folder.
    std::string folder = "App"; // host folder below the device root that holds it
};

class MyGuiTest : public testing::Test {
protected:
    static constexpr int32_t kWidth = 320;
    static constexpr int32_t kHeight = 240;
    // Object handle that the dialog table gives for dialog 12. The table names a file for that
    // dialog, but WritePack puts none into the pack.
    static constexpr int32_t kDialog12Object = 512;

    void SetUp() override
    {
        root_.emplace("mygui");
        // Read before it is replaced, so that TearDown can put it back.
        previousFolder_ = plat::GetProgramFolder();
        plat::SetProgramFolder(L"\\App");
        std::filesystem::create_directories(root_->Path() / "App");
        runtime_ = root_->Path() / "run";
        std::filesystem::create_directories(runtime_);
        // A runtime directory is expected to be open to its owner alone, whatever the umask of the
        // test run.
        chmod(runtime_.c_str(), 0700);
        Keep("XDG_RUNTIME_DIR", runtime_.string());
        Keep("ORVANTA_HEADLESS", "1");
        std::string error;
        ASSERT_TRUE(schema_.AddFile(dialogc::DefaultSchemaPath(), error)) << error;
        CAppBuilders& builders = GetAppBuilders();
        // The builders are process-wide and these functions capture the fixture, so TearDown has
        // to remove them before it goes. Flags are logged as 1 or 0: from 12 to 75 with focus 3,
        // check true and flag false gives "switch 12 75 3 1 0".
        builders.navSwitchDialogCommand.Install([this](int32_t from, int32_t to, int32_t focus, bool check, bool flag) {
            log.push_back("switch " + std::to_string(from) + " " + std::to_string(to) + " " + std::to_string(focus) +
                          " " + std::to_string(check) + " " + std::to_string(flag));
            // The latest command is remembered so that a test can recognise the object it was
            // handed; the fixture does not delete it.
            switchCommand = new StandInCommand();
            return switchCommand;
        });
        builders.navShowTaskbarCommand.Install([this](bool show) {
            log.push_back("taskbar " + std::to_string(show));
            return new StandInCommand();
        });
        TakeTaskbarCalls();
        GetGeneralHelper().SetStartText(CTextString());
        // 0x10000 is 1.0 in 16.16 fixed point. The scales are globals that a start can change, so
        // they are set here and again in TearDown.
        ScaleX = ScaleY = ImageScaleX = ImageScaleY = 0x10000;
    }
    void TearDown() override
    {
        // The application object goes first, while the builders, the environment and the folder it
        // was started with are still in place.
        gui.reset();
        CAppBuilders& builders = GetAppBuilders();
        builders.navSwitchDialogCommand.Install(nullptr);
        builders.navShowTaskbarCommand.Install(nullptr);
        ScaleX = ScaleY = ImageScaleX = ImageScaleY = 0x10000;
        // Walked backwards so that a name kept twice ends with its oldest value: if a test calls
        // Keep again for a variable from SetUp, the value from SetUp is restored first and the
        // original one last.
        for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
        plat::SetProgramFolder(previousFolder_);
        root_.reset();
    }

    // Only constructs the object; Init is left to the test. Sizes are 16.16 fixed point, hence the
    // shift.
    void MakeGui() { gui = std::make_unique<CMyGUI>(1, 0, 0, kWidth << 16, kHeight << 16, 1); }

    // A compile error marks the test as failed but does not stop it, so the caller goes on with
    // whatever bytes there are.
    std::vector<uint8_t> Compile(const std::string& xml)
    {
        const dialogc::Result r = dialogc::Compile(xml, schema_);
        EXPECT_TRUE(r.error.empty()) << r.error;
        return r.bytes;
    }

    // A start dialog: a picture animator of two frames read from BMP files as its root.
    std::vector<uint8_t> StartDialog(int32_t objectId, int mode, int firstFrameId)
    {
        auto frame = [](int id) {
            return "<PictureFrame FrameID='" + std::to_string(id) + "' FrameFile='f" + std::to_string(id) + ".bmp'/>";
        };
        // FrameCount is fixed at 2 and has to match the two frames appended at the end, which take
        // firstFrameId and the id after it.
        return Compile("<Dialog><CNavPictureAnimator ClassVersion='1' ObjectVersion='1' X='0' Y='0' Width='32' "
                       "Height='32' ID='" +
                       std::to_string(objectId) +
                       "' Focusable='false' Invisible='false' GrayedOut='false' Passive='true' HasNeighbours='false' "
                       "Mode='" +
                       std::to_string(mode) +
                       "' ShowFirstFrame='true' FrameTime='40' FrameOffsetX='0' FrameOffsetY='0' FrameCount='2' "
                       "BackgroundImageID='0' BackgroundImageFile=''>" +
                       frame(firstFrameId) + frame(firstFrameId + 1) + "</CNavPictureAnimator></Dialog>");
    }

    static std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

    static std::vector<uint8_t> Bitmap()
    {
        BmpSpec spec;
        spec.width = 4;
        spec.height = 4;
        // Four rows of 12 bytes: four pixels of three bytes each, all the same grey.
        spec.rows.assign(4, std::vector<uint8_t>(12, 0x80));
        return WriteBmp(spec);
    }

    // Returns nothing because ASSERT_FALSE below needs a void function; a caller that must stop on
    // failure has to check for it.
    void WritePack(const PackSpec& spec)
    {
        if (!spec.written)
            return;
        auto v = [](const char* tag, const std::string& value) {
            return std::string("<") + tag + ">" + value + "</" + tag + ">";
        };
        const std::string config =
            "<BinaryConfig>\n<Version>1</Version>\n<DialogTableFile>dialogs.xml</DialogTableFile>\n"
            "<ImageCacheSettingsFile>cache.xml</ImageCacheSettingsFile>\n<Resolution>" +
            v("Name", "320x240") + v("ImageListFile", "images.bin") + v("DialogFolder", "dlg/") +
            v("GlobalPropertiesFile", "props.bin") + v("FontListFile", "fonts.bin") + v("SoundListFile", "sounds.bin") +
            v("ScaleX", spec.scaleX) + v("ScaleY", spec.scaleY) + v("ImageScaleX", "1.0") + v("ImageScaleY", "1.0") +
            v("StartDialogFolder", "start/") + "</Resolution>\n</BinaryConfig>\n";
        auto entry = [](int number, const std::string& file, int object) {
            return "<DialogInfo><DialogID>" + std::to_string(number) + "</DialogID><Filename>" + file +
                   "</Filename><ObjectHandle>" + std::to_string(object) + "</ObjectHandle></DialogInfo>\n";
        };
        std::string table = "<DialogTable>\n<Version>1</Version>\n" + entry(12, "dlg/d12.bin", kDialog12Object);
        // The entry carries a folder, yet the file is stored as "start/anim73.bin". It is found
        // only if the start drops the folder and puts StartDialogFolder in front of the bare name.
        if (spec.tableHas73)
            table += entry(73, "some/where/anim73.bin", 378);
        table += entry(75, "anim75.bin", 380);
        // The table is closed by an entry with dialog number -1 and no file.
        table += "<DialogInfo><DialogID>-1</DialogID><Filename></Filename><ObjectHandle>0</ObjectHandle>\n"
                 "</DialogTable>\n";
        // The key equals the name of the resolution block, "320x240", which ties these settings to
        // it.
        const std::string cache = "<CacheSettings>\n<Version>1</Version>\n<Count>1</Count>\n<Entry><Key>320x240</Key>"
                                  "<MemorySize>64</MemorySize><CacheSize>1000000</CacheSize><UnusedPolicy>0"
                                  "</UnusedPolicy><UsedPolicy>0</UsedPolicy></Entry>\n</CacheSettings>\n";
        // Properties: version 1, first id -29, no records.
        const std::vector<uint8_t> properties = {1, 0, 0, 0, 0xE3, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
        std::vector<guipack::Member> members = {
            {"BinaryConfig.xml", Bytes(config)},
            {"dialogs.xml", Bytes(table)},
            {"props.bin", properties},
            {"start/anim75.bin", StartDialog(380, 2, 33)},
            {"images.bin", Compile("<ImageList FirstID='1'><Image Path='f31.bmp' Preload='false' Size='64' "
                                   "Name='n'/></ImageList>")},
            {"fonts.bin", Compile("<FontList FirstID='1'></FontList>")},
            {"sounds.bin", Compile("<SoundList FirstID='0'></SoundList>")},
        };
        // Dialog 73 plays frames 31 and 32, dialog 75 frames 33 and 34. The image list names only
        // f31.bmp.
        for (int id = 31; id <= 34; ++id)
            members.push_back({"f" + std::to_string(id) + ".bmp", Bitmap()});
        if (spec.cacheSettings)
            members.push_back({"cache.xml", Bytes(cache)});
        if (spec.file73)
            members.push_back({"start/anim73.bin", StartDialog(378, spec.mode73, 31)});
        const guipack::Pack pack = guipack::Build(members);
        ASSERT_FALSE(pack.bytes.empty()) << pack.error;
        std::filesystem::create_directories(root_->Path() / spec.folder);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and can be read at once.
        std::ofstream(root_->Path() / spec.folder / "QX6ResourcesBinary.res", std::ios::binary)
            .write(reinterpret_cast<const char*>(pack.bytes.data()), static_cast<std::streamsize>(pack.bytes.size()));
    }

    // name: relative host path under the device root.
    void WriteHost(const std::string& name, const std::string& bytes)
    {
        std::ofstream(root_->Path() / name, std::ios::binary) << bytes;
    }

    // The message Init threw; "" when it threw nothing.
    std::string InitFails()
    {
        // Needs MakeGui first. Only CGUIException is turned into text; another exception leaves
        // the function and fails the test.
        try {
            gui->Init();
        } catch (const CGUIException& e) {
            return e.GetMessage().GetData();
        }
        return "";
    }

    // The old value is copied into a string before setenv, which may invalidate the pointer that
    // getenv returned.
    void Keep(const std::string& name, const std::string& value)
    {
        const char* old = std::getenv(name.c_str());
        kept_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name.c_str(), value.c_str(), 1);
    }

    TraceRecorder trace;
    std::unique_ptr<CMyGUI> gui;
    std::vector<std::string> log; // the start's command builders, in call order
    CGUICommand* switchCommand = nullptr;
    std::filesystem::path runtime_;

private:
    // Optional so that SetUp can create the root and TearDown can remove it at a chosen point,
    // after everything that uses it.
    std::optional<TemporaryDeviceRoot> root_;
    std::wstring previousFolder_;
    dialogc::Schema schema_;
    // Saved variables in the order they were changed; an empty optional means the variable was not
    // set.
    std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
};
