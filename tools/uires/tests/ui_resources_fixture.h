#pragma once
// The resource pack built from the repository's data/ui (with the dialogs and pictures that
// uiart makes) into a fresh device root and opened
// from disk as the program opens it, with the binary stream reader current; the error trace
// is recorded.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "extcomp/gui/core/gui_binary_stream_reader.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "extcomp/gui/core/gui_trace.h"
#include "extcomp/gui/core/gui_xml_stream_reader.h"
#include "platform/tests/temporary_device_root.h"
#include "tools/dialogc/dialog_compiler.h"
#include "tools/uiart/ui_art.h"
#include "tools/uires/ui_resources.h"

class UiTraceRecorder : public CGUIObserver {
public:
    UiTraceRecorder() { CGUITrace::Instance().AddObserver(this); }
    ~UiTraceRecorder() override { CGUITrace::Instance().RemoveObserver(this); }
    UiTraceRecorder(const UiTraceRecorder&) = delete;
    UiTraceRecorder& operator=(const UiTraceRecorder&) = delete;
    void OnNotification(const char* text) override { texts.emplace_back(text); }
    std::vector<std::string> texts;
};

// The authored tables as the generator reads them.
inline std::map<std::string, std::string> DataFiles()
{
    std::map<std::string, std::string> files;
    uires::Error error;
    EXPECT_TRUE(uires::ReadFolder(NAV_UI_DATA_DIR, files, error)) << error.Text();
    return files;
}

class UiPackFixture : public testing::Test {
protected:
    void SetUp() override
    {
        uires::Error error;
        ASSERT_TRUE(uires::Parse(DataFiles(), tables, error)) << error.Text();
        ASSERT_TRUE(uires::Generate(tables, members, error)) << error.Text();
        std::string recipes;
        ASSERT_TRUE(uiart::ReadSources(NAV_UI_DATA_DIR, recipes, sources, error)) << error.Text();
        // Drawing every block's pictures takes a while: they are drawn once, and a source a
        // test changes is compiled again on its own.
        static std::vector<guipack::Member> drawn;
        if (drawn.empty())
            ASSERT_TRUE(uiart::Generate(tables, recipes, sources, drawn, error)) << error.Text();
        members.insert(members.end(), drawn.begin(), drawn.end());
        const uiart::Sources original = sources;
        ChangeSources(sources);
        for (const auto& [file, text] : sources) {
            if (original.at(file) == text)
                continue;
            ASSERT_NO_FATAL_FAILURE(Recompile(file, text));
        }
        root.emplace("uires");
        std::string why;
        ASSERT_TRUE(uires::WritePack(root->Path() / "ui" / uires::kPackName, members, why)) << why;
        CGUIResourceFileHandler::CreateInstance();
        CGUIBinaryStreamReader::CreateInstance();
        CGUIResourceFileHandler* files = CGUIResourceFileHandler::GetInstance();
        files->prefix = "ui\\";
        files->SetResourceData(CTextString(uires::kPackName));
        ASSERT_EQ(files->GetMemberCount(), members.size());
    }
    void TearDown() override
    {
        CGUIXmlStreamReader::DeleteInstance();
        CGUIBinaryStreamReader::DeleteInstance();
        CGUIResourceFileHandler::DeleteInstance();
        root.reset();
    }

    // A test may change the dialog sources before they are compiled.
    virtual void ChangeSources(uiart::Sources&) {}

    // The dialog of the source compiled into its members.
    void Recompile(const std::string& file, const std::string& text)
    {
        dialogc::Schema schema;
        std::string why;
        ASSERT_TRUE(schema.AddFile(dialogc::DefaultSchemaPath(), why)) << why;
        const dialogc::Result compiled = dialogc::Compile(text, schema, &tables.symbols);
        ASSERT_TRUE(compiled.error.empty()) << file << ": " << compiled.error;
        const std::string stem = file.substr(0, file.find('.'));
        for (const uires::Dialog& d : tables.dialogs) {
            if (d.file.substr(0, d.file.find('.')) != stem)
                continue;
            for (guipack::Member& m : members)
                if (m.name == uires::kDialogFolder + d.file || m.name == uires::kStartDialogFolder + d.file)
                    m.data = compiled.bytes;
        }
    }

    // Replaces the pack with the generated members and these.
    void AddMembers(const std::vector<guipack::Member>& extra)
    {
        std::vector<guipack::Member> all = members;
        all.insert(all.end(), extra.begin(), extra.end());
        std::string why;
        ASSERT_TRUE(uires::WritePack(root->Path() / "ui" / uires::kPackName, all, why)) << why;
        CGUIResourceFileHandler* files = CGUIResourceFileHandler::GetInstance();
        files->UnloadResourceFile();
        files->SetResourceData(CTextString(uires::kPackName));
    }

    uires::Tables tables;
    uiart::Sources sources;
    std::vector<guipack::Member> members;
    std::optional<TemporaryDeviceRoot> root;
    UiTraceRecorder trace;
};
