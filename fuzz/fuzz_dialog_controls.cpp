// A dialog stream of the application's controls and the commands they carry, loaded through
// the application's factory at the design resolution or through the scaled one, with the
// commands' builders as the program installs them, then drawn once and deleted. A refusal is a
// thrown framework exception. Input: a first byte choosing the scale, then the dialog file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/commands/dialog_stream_builders.h"
#include "app/config_reader.h"
#include "app/my_factory.h"
#include "extcomp/gui/core/gui_binary_stream_reader.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"
#include "fuzz/fuzz_support.h"
#include "tools/guipack/guipack_writer.h"

namespace {

// The factors of the 800x480 block over dialogs authored at 480x272 (16.16).
constexpr int32_t kWideScaleX = 0x1AAAB;
constexpr int32_t kWideScaleY = 0x1C3C4;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Start();
    if (size == 0)
        return 0;
    static GuiTestTree* tree = [] {
        auto* made = new GuiTestTree(800, 480);
        made->gfx.RegisterFont(3, "sans", 14, 0);
        made->gfx.RegisterFont(4, "bold", 18, 0);
        CGUIBinaryStreamReader::CreateInstance();
        InstallDialogStreamBuilders();
        return made;
    }();
    const bool scaled = data[0] % 2 == 1;
    ScaleX = scaled ? kWideScaleX : 0x10000;
    ScaleY = scaled ? kWideScaleY : 0x10000;
    const std::vector<uint8_t> dialog(data + 1, data + size);
    const guipack::Pack pack = guipack::Build({{"dlg.bin", dialog}});
    if (pack.bytes.empty())
        return 0;
    CGUIResourceFileHandler* files = CGUIResourceFileHandler::GetInstance();
    files->UnloadResourceFile();
    if (!InstallFactories(ScaleX, ScaleY))
        std::abort();
    std::unique_ptr<CGUIObject> loaded;
    bool shown = false;
    try {
        files->SetResourceData(pack.bytes.data(), static_cast<uint32_t>(pack.bytes.size()));
        loaded.reset(CGUIFactory::GetInstance()->LoadDialogFromFile("dlg.bin"));
        if (loaded) {
            tree->root->AddObject(loaded.get());
            shown = true;
            tree->Draw();
        }
    } catch (const CGUIException&) {
    }
    if (shown)
        tree->root->RemoveObject(loaded.get());
    loaded.reset();
    DeleteFactories();
    files->UnloadResourceFile();
    return 0;
}
