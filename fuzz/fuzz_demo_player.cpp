// The demo player's configuration: the input is "DemoPlayerConfig.xml" inside the demo
// archive that the application paths name; the player mounts it, reads the member as 8-bit
// text and walks the numbered frames, then cycles through them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/demo_player.h"
#include "base/settings_manager.h"
#include "fuzz/fuzz_support.h"
#include "tools/sfs/sfs_writer.h"

namespace {

// Without a screen the player asks for the demo of a 0 x 0 screen.
const std::string kPaths = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Settings><Product>QX</Product>"
                           "<Version>6.0</Version><DemoPlayer><Screen Res=\"0x0\">./Demo/demo.sfs</Screen>"
                           "</DemoPlayer></Settings>";

bool Configure()
{
    if (!fuzzsupport::PutFile(L"/App/Settings/ApplicationSettingsPathes.xml",
                              reinterpret_cast<const uint8_t*>(kPaths.data()), kPaths.size()))
        return false;
    auto store = CSettingsManager::GetInstance();
    if (!store)
        return false;
    store->SetBasePath(L"/App");
    return store->LoadPaths() == 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Start();
    static const bool configured = Configure();
    if (!configured)
        return 0;
    sfswriter::Options options;
    options.kind = sfswriter::BlockKind::Stored;
    const sfswriter::Archive archive =
        sfswriter::Build({{L"DemoPlayerConfig.xml", std::vector<uint8_t>(data, data + size)}}, options);
    if (archive.bytes.empty() || !fuzzsupport::PutFile(L"/App/Demo/demo.sfs", archive.bytes))
        return 0;
    DemoPlayer player;
    if (player.Open()) {
        uintptr_t picture = 0;
        int32_t frameTime = 0;
        for (size_t i = 0; i <= player.GetFrames().size() && i < 64; ++i)
            player.NextFrame(picture, frameTime);
        player.ReleaseBitmaps();
    }
    player.Close();
    return 0;
}
