// The interface's resource pack and what is read from it: the pack's header and directory as
// it is installed, a dialog file ("dlg.bin") streamed through the factory, the image, font
// and sound lists, the image cache settings ("cache.xml"), the global properties
// ("props.bin") and a language file ("lang.lng"). Input: the pack.
#include <cstddef>
#include <cstdint>

#include "extcomp/gui/core/gui_binary_stream_reader.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image_cache.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"
#include "fuzz/fuzz_support.h"

namespace {

// A reader's refusal is a thrown framework exception; anything else reaches the fuzzer.
template <class Call> void Try(Call call)
{
    try {
        call();
    } catch (const CGUIException&) {
    }
}

void ReadMembers()
{
    Try([] { delete CGUIFactory::GetInstance()->LoadDialogFromFile("dlg.bin"); });
    // A fresh resource manager (and image cache) per pack, as after a restart.
    CGUIResourceManager::DeleteInstance();
    CGUIResourceManager::CreateInstance();
    CGUIResourceManager* resources = CGUIResourceManager::GetInstance();
    Try([&] { resources->RegisterImageResourcesFromFile("images.bin"); });
    Try([&] { resources->RegisterFontResourcesFromFile("fonts.bin"); });
    Try([&] { resources->RegisterSoundResourcesFromFile("sounds.bin"); });
    Try([] { CGUIImageCache::GetInstance()->ReadCacheSettingsFromFile("cache.xml"); });
    Try([] { CGUIProperties::GetInstance()->ReadGlobalPropertiesFromFile("props.bin"); });
    Try([] { CGUILocalisationHandler::GetInstance()->LoadLocalisationFile("lang.lng"); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Start();
    // The root with its services, kept for the run: the tree the dialogs are streamed into.
    static GuiTestTree* tree = [] {
        auto* made = new GuiTestTree();
        made->gfx.RegisterFont(3, "sans", 14, 0);
        made->gfx.RegisterFont(4, "bold", 18, 0);
        CGUIBinaryStreamReader::CreateInstance();
        CGUIFactory::CreateInstance();
        return made;
    }();
    (void)tree;
    CGUIResourceFileHandler* files = CGUIResourceFileHandler::GetInstance();
    // The pack held in memory, then the same pack read from disk member by member.
    files->UnloadResourceFile();
    Try([&] { files->SetResourceData(data, static_cast<uint32_t>(size)); });
    ReadMembers();
    files->UnloadResourceFile();
    if (fuzzsupport::PutFile(L"\\gui\\pack.bin", data, size)) {
        files->prefix = "\\gui\\";
        Try([&] { files->SetResourceData("pack.bin"); });
        ReadMembers();
        files->UnloadResourceFile();
    }
    return 0;
}
