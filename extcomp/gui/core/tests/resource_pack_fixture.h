#pragma once
// A resource pack in memory for the tests of the resource manager and the image cache: its
// members are given as bytes or as sources the dialog compiler turns into list files; the
// resource file handler and the binary stream reader live as long as the fixture.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extcomp/gui/core/gui_binary_stream_reader.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "tools/dialogc/dialog_compiler.h"
#include "tools/guipack/guipack_writer.h"

class ResourcePackFixture : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(schema.AddFile(dialogc::DefaultSchemaPath(), error)) << error;
        CGUIResourceFileHandler::CreateInstance();
        CGUIBinaryStreamReader::CreateInstance();
    }
    void TearDown() override
    {
        CGUIBinaryStreamReader::DeleteInstance();
        CGUIResourceFileHandler::DeleteInstance();
    }

    std::vector<uint8_t> Compile(const std::string& xml)
    {
        const dialogc::Result r = dialogc::Compile(xml, schema);
        EXPECT_TRUE(r.error.empty()) << r.error;
        return r.bytes;
    }
    static std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

    // Replaces the pack.
    void Install(const std::map<std::string, std::vector<uint8_t>>& members)
    {
        std::vector<guipack::Member> list;
        for (auto& [name, data] : members)
            list.push_back({name, data});
        CGUIResourceFileHandler* files = CGUIResourceFileHandler::GetInstance();
        files->UnloadResourceFile();
        pack = guipack::Build(list).bytes;
        ASSERT_FALSE(pack.empty());
        files->SetResourceData(pack.data(), static_cast<uint32_t>(pack.size()));
    }
    static uint32_t OpenFiles() { return CGUIResourceFileHandler::GetInstance()->GetOpenFileCount(); }

    dialogc::Schema schema;
    std::vector<uint8_t> pack;
};

// The message of what the call throws; "" when it throws nothing.
template <class Call> std::string Thrown(Call call)
{
    try {
        call();
    } catch (const CGUIException& e) {
        return e.GetMessage().GetData();
    }
    return "";
}
