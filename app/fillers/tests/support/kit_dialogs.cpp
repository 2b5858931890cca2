/*
 * Turns dialog XML written in a test into dialogs loaded through the application's factories. Add
 * compiles each one and keeps its bytes by number; Install writes a table naming a file per
 * dialog, packs table and files together and hands the pack to the resource file handler. Open
 * then goes from number to file name to loaded object. Add therefore comes before Install, and
 * Install before Open.
 */
#include "app/fillers/tests/support/kit_dialogs.h"

#include <gtest/gtest.h>

#include "app/config_reader.h"
#include "app/dialog_table.h"
#include "app/my_factory.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_binary_stream_reader.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "tools/guipack/guipack_writer.h"

namespace {

// Both the table row and the pack member take their name from here, so they must agree: 9 gives
// "dlg/d9.bin".
std::string FileOf(int32_t number)
{
    return "dlg/d" + std::to_string(number) + ".bin";
}

} // namespace

KitDialogs::KitDialogs()
{
    std::string error;
    EXPECT_TRUE(schema.AddFile(dialogc::DefaultSchemaPath(), error)) << error;
    CGUIBinaryStreamReader::CreateInstance();
    // The factors are read at this moment, so a FillerTestKit with other scales has to be
    // constructed first.
    EXPECT_TRUE(InstallFactories(ScaleX, ScaleY));
}

KitDialogs::~KitDialogs()
{
    // Unloading happens while pack_ still exists, because members are destroyed only after this
    // body and the handler reads the pack in place.
    if (CGUIResourceFileHandler* files = CGUIResourceFileHandler::GetInstance())
        files->UnloadResourceFile();
    DeleteFactories();
    CGUIBinaryStreamReader::DeleteInstance();
}

void KitDialogs::Add(int32_t number, int32_t objectId, const std::string& xml)
{
    const dialogc::Result result = dialogc::Compile(xml, schema);
    EXPECT_TRUE(result.error.empty()) << "dialog " << number << ": " << result.error;
    // A number added twice keeps the later dialog. After a refused compile the entry is still
    // stored, but the test has already failed.
    dialogs_[number] = {objectId, result.bytes};
}

void KitDialogs::Install()
{
    std::string table = "<DialogTable>\n<Version>1</Version>\n";
    std::vector<guipack::Member> members;
    for (const auto& [number, entry] : dialogs_) {
        table += "<DialogInfo><DialogID>" + std::to_string(number) + "</DialogID><Filename>" + FileOf(number) +
                 "</Filename><ObjectHandle>" + std::to_string(entry.objectId) + "</ObjectHandle></DialogInfo>\n";
        members.push_back({FileOf(number), entry.bytes});
    }
    table += "<DialogInfo><DialogID>-1</DialogID><Filename></Filename><ObjectHandle>0</ObjectHandle></DialogInfo>\n"
             "</DialogTable>\n";
    members.push_back({"dialogs.xml", std::vector<uint8_t>(table.begin(), table.end())});
    CGUIResourceFileHandler* files = CGUIResourceFileHandler::GetInstance();
    // An earlier Install may have left the handler reading the old pack_, so it lets go before the
    // next line replaces those bytes.
    files->UnloadResourceFile();
    pack_ = guipack::Build(members).bytes;
    // On an empty pack this returns from Install, so neither the handler nor the dialog table is
    // given anything.
    ASSERT_FALSE(pack_.empty());
    // The handler gets a pointer into pack_, not a copy, so pack_ must stay unchanged until the
    // next unload.
    files->SetResourceData(pack_.data(), static_cast<uint32_t>(pack_.size()));
    CDialogManager::ReadDialogFilenames(CTextString("dialogs.xml"));
}

CGUIObject* KitDialogs::Open(int32_t number)
{
    // An interface exception from loading becomes a test failure and a null result, so callers
    // should check the pointer before using it.
    try {
        CGUIObject* dialog = CGUIFactory::GetInstance()->LoadDialogFromFile(GetDialogTable().GetDialogFilename(number));
        CGUI::GetInstance()->AddObject(dialog);
        return dialog;
    } catch (const CGUIException& e) {
        ADD_FAILURE() << "dialog " << number << ": " << e.GetMessage().GetData();
    }
    return nullptr;
}

// The children go in as raw XML, so they must be well formed already. The size is fixed at 320 x
// 240, the kit's default screen.
std::string KitDialogs::Dialog(int32_t objectId, const std::string& children)
{
    return "<Dialog><CGUICompositeObject ClassVersion='1' " + Object(objectId, 0, 0, 320, 240) + ">" + children +
           "</CGUICompositeObject></Dialog>";
}

std::string KitDialogs::Object(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height)
{
    return "ObjectVersion='1' X='" + std::to_string(x) + "' Y='" + std::to_string(y) + "' Width='" +
           std::to_string(width) + "' Height='" + std::to_string(height) + "' ID='" + std::to_string(id) +
           "' Focusable='true' Invisible='false' GrayedOut='false' Passive='false' HasNeighbours='false'";
}
