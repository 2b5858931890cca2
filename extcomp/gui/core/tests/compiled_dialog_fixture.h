#pragma once
// Dialogs written as XML, compiled with the dialog compiler, packed into a resource pack and
// loaded through the framework factory.
#include <map>
#include <string>
#include <vector>

#include "extcomp/gui/core/gui_binary_stream_reader.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/tests/text_fixture.h"
#include "tools/dialogc/dialog_compiler.h"
#include "tools/guipack/guipack_writer.h"

class CompiledDialogTest : public TextTest {
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        std::string error;
        ASSERT_TRUE(schema.AddFile(dialogc::DefaultSchemaPath(), error)) << error;
        CGUIBinaryStreamReader::CreateInstance();
        CGUIFactory::CreateInstance();
    }
    void TearDown() override
    {
        CGUIFactory::DeleteUserFactory();
        CGUIFactory::DeleteInstance();
        CGUIBinaryStreamReader::DeleteInstance();
        TextTest::TearDown();
    }
    std::vector<uint8_t> Compile(const std::string& xml)
    {
        const dialogc::Result r = dialogc::Compile(xml, schema);
        EXPECT_TRUE(r.error.empty()) << r.error;
        return r.bytes;
    }
    // Installs a pack with the members in place of the previous one.
    void Install(const std::map<std::string, std::vector<uint8_t>>& members)
    {
        std::vector<guipack::Member> list;
        for (auto& [name, data] : members)
            list.push_back({name, data});
        CGUIResourceFileHandler::GetInstance()->UnloadResourceFile();
        image = guipack::Build(list).bytes;
        ASSERT_FALSE(image.empty());
        CGUIResourceFileHandler::GetInstance()->SetResourceData(image.data(), static_cast<uint32_t>(image.size()));
    }
    CGUIObject* Load(const std::vector<uint8_t>& dialog)
    {
        Install({{"dlg.bin", dialog}});
        return CGUIFactory::GetInstance()->LoadDialogFromFile("dlg.bin");
    }
    // The message of the load's failure; "" when it loaded.
    std::string LoadFails(const std::vector<uint8_t>& dialog)
    {
        try {
            delete Load(dialog);
        } catch (const CGUIException& e) {
            return e.GetMessage().GetData();
        }
        return "";
    }

    dialogc::Schema schema;
    std::vector<uint8_t> image;
};

// Attributes of a plain object part at pixel geometry.
inline std::string Obj(const std::string& geometry, int id, const std::string& extra = "")
{
    return "ObjectVersion='1' " + geometry + " ID='" + std::to_string(id) +
           "' Focusable='true' Invisible='false' GrayedOut='false' Passive='false' " +
           (extra.empty() ? "HasNeighbours='false'" : extra);
}

// A text record with its look, layout and text id attributes.
inline std::string Text(const std::string& look, const std::string& id)
{
    return "<CGUIText TextVersion='1' " + look +
           " SingleLine='true' VerticalAlignment='1' HorizontalAlignment='2' OffsetX='1.5' OffsetY='0' "
           "TextWidth='100' TextHeight='12' " +
           id + "/>";
}
