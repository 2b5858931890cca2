#pragma once
// The pack's dialogs loaded with the program's own factories at one block of the pack after
// another: the block's configuration, lists, language and dialog table, its pictures' sizes
// and its factories. One window serves every block: its end would take the pack's reader along.
#include <cstdio>
#include <optional>

#include "app/config_reader.h"
#include "app/dialog_table.h"
#include "app/my_factory.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"
#include "tools/uires/tests/dialog_contract.h"
#include "tools/uires/tests/ui_resources_fixture.h"

class UiBlockFixture : public UiPackFixture {
protected:
    void TearDown() override
    {
        LeaveBlock();
        tree.reset();
        UiPackFixture::TearDown();
    }

    void EnterBlock(const uires::Block& block)
    {
        LeaveBlock();
        ASSERT_EQ(std::sscanf(block.resolution.c_str(), "%dx%d", &width, &height), 2);
        if (!tree)
            tree.emplace(width, height);
        tree->gfx.screenWidth = width;
        tree->gfx.screenHeight = height;
        PrepareWindow();
        contract::SetPictureSizes(tree->gfx, tables, block);
        ASSERT_TRUE(CConfigReader::ReadConfigForResolution(CTextString(block.resolution.c_str())));
        CGUIProperties::GetInstance()->ReadGlobalPropertiesFromFile(GlobalPropertiesFile);
        CGUIResourceManager::GetInstance()->RegisterImageResourcesFromFile(ImageListFile);
        CGUIResourceManager::GetInstance()->RegisterFontResourcesFromFile(FontListFile);
        CGUILocalisationHandler::GetInstance()->LoadLocalisationFile(CTextString(uires::kLanguageName));
        CDialogManager::ReadDialogFilenames(DialogTableFile);
        ASSERT_TRUE(InstallFactories(ScaleX, ScaleY));
        factories = true;
    }
    void LeaveBlock()
    {
        if (factories)
            DeleteFactories();
        factories = false;
    }

    // The window of the block entered, before its pictures and lists are read.
    virtual void PrepareWindow() {}

    std::optional<GuiTestTree> tree;
    bool factories = false;
    int width = 0, height = 0;
};
