#pragma once
// The surroundings of the tests of texts and of the controls that show them.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/tests/file_test_root.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"

// A root with its services, default text and button settings in the global properties and a language
// loaded ("\\n" in a language line is a line feed); the recording wrapper measures 8 x 12
// pixels per character.
class TextTest : public FileTestRoot {
protected:
    void SetUp() override
    {
        FileTestRoot::SetUp();
        tree = std::make_unique<GuiTestTree>();
        CGUIResourceFileHandler::GetInstance()->prefix = "res\\";
        CGUIProperties& properties = *CGUIProperties::GetInstance();
        properties.SetGlobalIntegerProperty(-21, 3);
        properties.SetGlobalIntegerProperty(-20, 14);
        properties.SetGlobalIntegerProperty(-29, 0x102030);
        properties.SetGlobalFloatProperty(-19, 0.0f);
        tree->gfx.RegisterFont(3, "sans", 14, 0);
        tree->gfx.RegisterFont(4, "bold", 18, 0);
        properties.SetGlobalIntegerProperty(-24, 0x0000FF);
        properties.SetGlobalIntegerProperty(-25, 0x00FF00);
        properties.SetGlobalIntegerProperty(-26, 0xFF0000);
        LoadLanguage({"Yes", "No", "two words"});
    }
    void TearDown() override
    {
        tree.reset();
        FileTestRoot::TearDown();
    }
    // Text ids 1, 2, ... get the given texts.
    void LoadLanguage(const std::vector<std::string>& texts)
    {
        std::string file = "\xEF\xBB\xBF";
        for (const std::string& text : texts)
            file += text + "\n";
        WriteHost("res/language_files/test.lng", file);
        CGUILocalisationHandler::GetInstance()->LoadLocalisationFile("language_files/test.lng");
    }
    std::unique_ptr<GuiTestTree> tree;
};
