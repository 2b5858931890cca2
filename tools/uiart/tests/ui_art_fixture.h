#pragma once
// The repository's pictures, image lists and dialogs generated once per test program (drawing
// every block takes a while), packed with the rest of the interface's pack, and opened from
// memory as the program's readers open it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "extcomp/gui/core/gui_binary_stream_reader.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "tools/uiart/ui_art.h"

struct GeneratedUi {
    uires::Tables tables;
    std::string recipeText;
    uiart::Sources dialogs;
    std::vector<uiart::Recipe> recipes;
    std::vector<guipack::Member> art; // uiart's members
    std::vector<uint8_t> pack;        // with uires's members

    const std::vector<uint8_t>* Member(const std::string& name) const
    {
        for (const guipack::Member& m : art)
            if (m.name == name)
                return &m.data;
        return nullptr;
    }
};

inline const GeneratedUi& Generated()
{
    static const std::unique_ptr<GeneratedUi> ui = [] {
        auto g = std::make_unique<GeneratedUi>();
        std::map<std::string, std::string> files;
        uires::Error error;
        std::vector<guipack::Member> members;
        EXPECT_TRUE(uires::ReadFolder(NAV_UI_DATA_DIR, files, error) && uires::Parse(files, g->tables, error) &&
                    uiart::ReadSources(NAV_UI_DATA_DIR, g->recipeText, g->dialogs, error) &&
                    uiart::ParseRecipes(g->recipeText, g->tables, g->recipes, error) &&
                    uiart::Generate(g->tables, g->recipeText, g->dialogs, g->art, error) &&
                    uires::Generate(g->tables, members, error))
            << error.Text();
        members.insert(members.end(), g->art.begin(), g->art.end());
        const guipack::Pack built = guipack::Build(members);
        EXPECT_FALSE(built.bytes.empty()) << built.error;
        g->pack = built.bytes;
        return g;
    }();
    return *ui;
}

// The pack's handler and the binary stream reader, made current.
class GeneratedPackFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ui = &Generated();
        ASSERT_FALSE(ui->pack.empty());
        CGUIResourceFileHandler::CreateInstance();
        CGUIBinaryStreamReader::CreateInstance();
        CGUIResourceFileHandler::GetInstance()->SetResourceData(ui->pack.data(),
                                                                static_cast<uint32_t>(ui->pack.size()));
    }
    void TearDown() override
    {
        CGUIBinaryStreamReader::DeleteInstance();
        CGUIResourceFileHandler::DeleteInstance();
    }

    const GeneratedUi* ui = nullptr;
};
