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
        ChangeSources(sources);
        std::vector<guipack::Member> art;
        ASSERT_TRUE(uiart::Generate(tables, recipes, sources, art, error)) << error.Text();
        members.insert(members.end(), art.begin(), art.end());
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

    uires::Tables tables;
    uiart::Sources sources;
    std::vector<guipack::Member> members;
    std::optional<TemporaryDeviceRoot> root;
    UiTraceRecorder trace;
};
