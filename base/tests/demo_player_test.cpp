/*
 * Checks DemoPlayer from its settings to the frames it shows. The fixture writes a settings file
 * that names an archive, and the archive holds DemoPlayerConfig.xml with numbered pictures, sounds
 * and times. NextFrame opens the archive itself when needed, hands out a picture handle and a
 * time, and starts the sound, which the tests read back from the fake services. The settings must
 * be loaded before a player opens, since the archive's path comes from them.
 */
#include "base/demo_player.h"

#include <gtest/gtest.h>

#include "base/component_error.h"
#include "base/settings_manager.h"
#include "base/tests/settings_fakes.h"
#include "tools/sfs/sfs_writer.h"

using namespace settings_test;

namespace {

// Copies byte values unchanged, so a name in the platform's code page reaches the archive
// unconverted.
std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Frames n = 1.. as "Bitmap<n>", "Sound<n>", "FrameTime<n>"; a part set to "" is left out.
std::string Config(const std::vector<std::array<std::string, 3>>& frames)
{
    std::string xml = "<DemoPlayer><Sequence>";
    for (size_t i = 0; i < frames.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        const char* names[] = {"Bitmap", "Sound", "FrameTime"};
        for (int p = 0; p < 3; ++p) {
            // Leaves the whole element out, which is a different case from an element with no
            // text; NothingToShow writes that one by hand.
            if (frames[i][p].empty())
                continue;
            // Appended piece by piece: GCC 12's Release build warns falsely on "<" + string&&.
            xml.append("<").append(names[p]).append(n).append(">").append(frames[i][p]);
            xml.append("</").append(names[p]).append(n).append(">");
        }
    }
    return xml + "</Sequence></DemoPlayer>";
}

class DemoPlayerTest : public ::testing::Test {
protected:
    // Configure runs in the body, when dir and services both exist.
    DemoPlayerTest() : dir("demo") { Configure("./Demo/demo.sfs"); }
    // Failed mounts leave the archive layer's error on this thread.
    ~DemoPlayerTest() override { ClearComponentError(); }

    // A void function of its own, because the ASSERT macros return from the function they stand
    // in, which a constructor does not allow.
    void Configure(const std::string& archiveSetting)
    {
        // The 640x480 entry names a file that is not written, so a player that took the wrong
        // screen's entry would find no archive.
        dir.Write("App/Settings/ApplicationSettingsPathes.xml",
                  Doc("<DemoPlayer><Screen Res=\"640x480\">elsewhere.sfs</Screen><Screen Res=\"320x240\">" +
                      archiveSetting + "</Screen></DemoPlayer>"));
        auto store = CSettingsManager::GetInstance();
        ASSERT_TRUE(store);
        // Set before LoadPaths, whose file lies below it. A relative setting is resolved against
        // it too: ./Demo/demo.sfs becomes /App/Demo/demo.sfs.
        store->SetBasePath(L"/App");
        ASSERT_EQ(store->LoadPaths(), 1);
    }
    void WriteArchive(const std::vector<sfswriter::Member>& members)
    {
        const sfswriter::Archive archive = sfswriter::Build(members);
        ASSERT_FALSE(archive.bytes.empty());
        std::filesystem::create_directories(dir.root / "App/Demo");
        ASSERT_TRUE(sfswriter::WriteHostFile(dir.root / "App/Demo/demo.sfs", archive.bytes));
    }
    void WriteConfig(const std::string& config) { WriteArchive({{L"DemoPlayerConfig.xml", Bytes(config)}}); }

    DeviceRoot dir;
    Services services;
};

TEST_F(DemoPlayerTest, FirstRequestOpensAndIncompleteFrameEndsSequence)
{
    // Frame 2 has no time, so the sequence ends after frame 1 and all three requests below return
    // 3000.
    WriteConfig(Config({{"pic1.png", "snd1.wav", "3000"}, {"pic2.png", "snd2.wav", ""}}));
    DemoPlayer player; // nobody calls Open
    for (int i = 0; i < 3; ++i) {
        uintptr_t picture = 0;
        int32_t time = 0;
        ASSERT_TRUE(player.NextFrame(picture, time));
        EXPECT_NE(picture, 0u);
        EXPECT_EQ(time, 3000);
    }
    EXPECT_EQ(player.GetFrames().size(), 1u);
    EXPECT_EQ(player.GetArchivePath(), L"/App/Demo/demo.sfs");
    // The picture is requested by a path made of the archive's folder, a backslash and the entry's
    // name, while the sound goes out as entry name and archive path.
    EXPECT_EQ(services.pois->requested.back(), L"/App/Demo\\pic1.png");
    ASSERT_EQ(services.core->speech->played.size(), 3u);
    EXPECT_EQ(services.core->speech->played[0],
              std::make_pair(std::wstring(L"snd1.wav"), std::wstring(L"/App/Demo/demo.sfs")));
    // One stop for each request, the first included, although nothing was playing yet.
    EXPECT_EQ(services.core->speech->stops, 3);
}

TEST_F(DemoPlayerTest, CyclesAndRewinds)
{
    // An absolute setting is used as it stands; names are text in the platform's code page.
    Configure("/App/Demo/demo.sfs");
    WriteConfig(Config({{"a.png", "a.wav", "1"}, {"b\xE4.png", "b.wav", "2"}, {"missing.png", "c.wav", "3"}}));
    DemoPlayer player;
    ASSERT_TRUE(player.Open());
    std::vector<int32_t> times;
    std::vector<uintptr_t> pictures;
    for (int i = 0; i < 4; ++i) {
        // Starts at 99, so the 0 expected for the missing picture must have been written by the
        // call.
        uintptr_t picture = 99;
        int32_t time = 0;
        ASSERT_TRUE(player.NextFrame(picture, time));
        times.push_back(time);
        pictures.push_back(picture);
    }
    EXPECT_EQ(times, (std::vector<int32_t>{1, 2, 3, 1}));
    EXPECT_EQ(pictures[2], 0u); // picture not loadable: handle 0, the show goes on
    EXPECT_EQ(services.core->speech->played[2].first, L"c.wav");
    EXPECT_EQ(player.GetFrames()[1].bitmap, L"b\u00e4.png");

    // Releasing also rewinds: the fourth request showed frame 1, so without the rewind the next
    // time would be 2.
    player.ReleaseBitmaps();
    EXPECT_EQ(services.pois->released.size(), 3u);
    uintptr_t picture = 0;
    int32_t time = 0;
    ASSERT_TRUE(player.NextFrame(picture, time));
    EXPECT_EQ(time, 1);

    // Closed: the next request opens again.
    player.Close();
    EXPECT_TRUE(player.GetFrames().empty());
    ASSERT_TRUE(player.NextFrame(picture, time));
    EXPECT_EQ(time, 1);
}

TEST_F(DemoPlayerTest, NothingToShow)
{
    // A parser that goes one call deeper for each element could run out of stack on this; the
    // player has to report failure instead.
    std::string deepConfig;
    for (int i = 0; i < 100000; ++i)
        deepConfig += "<DemoPlayer>";
    struct Case {
        const char* name;
        const char* setting; // nullptr: an empty entry for this screen
        // Points into deepConfig for the last row, so that string must stay unchanged until the
        // loop is done.
        const char* config;  // nullptr: archive without the configuration; "": no archive
    };
    const Case cases[] = {
        {"no setting", nullptr, "<DemoPlayer/>"},
        {"no archive", "./Demo/demo.sfs", ""},
        {"no configuration", "./Demo/demo.sfs", nullptr},
        {"damaged configuration", "./Demo/demo.sfs", "<DemoPlayer><Sequence><Bitmap1>a</Bitm"},
        {"gap at one", "./Demo/demo.sfs",
         "<DemoPlayer><Sequence><Bitmap2>b</Bitmap2><Sound2>s</Sound2>"
         "<FrameTime2>1</FrameTime2></Sequence></DemoPlayer>"},
        {"empty name", "./Demo/demo.sfs",
         "<DemoPlayer><Sequence><Bitmap1></Bitmap1><Sound1>s</Sound1>"
         "<FrameTime1>1</FrameTime1></Sequence></DemoPlayer>"},
        {"nested too deep to parse", "./Demo/demo.sfs", deepConfig.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the archive of the case before, which would otherwise be found by the "no
        // archive" row.
        std::filesystem::remove_all(dir.root / "App/Demo");
        Configure(c.setting ? c.setting : "");
        // The null test has to come first, because the next condition reads through the pointer.
        if (!c.config)
            WriteArchive({{L"Other.txt", Bytes("x")}});
        else if (*c.config)
            WriteConfig(c.config);
        DemoPlayer player;
        // Both start at 5 to show that a failed request clears them.
        uintptr_t picture = 5;
        int32_t time = 5;
        EXPECT_FALSE(player.NextFrame(picture, time));
        EXPECT_EQ(picture, 0u);
        EXPECT_EQ(time, 0);
        // Asked twice, since a failed opening must not leave the player looking open.
        EXPECT_FALSE(player.NextFrame(picture, time));
        EXPECT_FALSE(player.Open());
    }
    EXPECT_TRUE(services.core->speech->played.empty());
}

} // namespace
