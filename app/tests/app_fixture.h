#pragma once
// What the frame's tests share: the error trace recorded, and a resource pack built in memory
// with the pack writer, read through the resource file handler with the binary stream reader
// current, as the program reads its files.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "extcomp/gui/core/gui_binary_stream_reader.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "extcomp/gui/core/gui_trace.h"
#include "extcomp/gui/core/gui_xml_stream_reader.h"
#include "tools/guipack/guipack_writer.h"

class TraceRecorder : public CGUIObserver {
public:
    TraceRecorder() { CGUITrace::Instance().AddObserver(this); }
    ~TraceRecorder() override { CGUITrace::Instance().RemoveObserver(this); }
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;
    void OnNotification(const char* text) override { texts.emplace_back(text); }
    std::vector<std::string> texts;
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

class PackFixture : public testing::Test {
protected:
    void SetUp() override
    {
        CGUIResourceFileHandler::CreateInstance();
        CGUIBinaryStreamReader::CreateInstance();
    }
    void TearDown() override
    {
        CGUIXmlStreamReader::DeleteInstance();
        CGUIBinaryStreamReader::DeleteInstance();
        CGUIResourceFileHandler::DeleteInstance();
    }

    // Replaces the pack with these text members.
    void Install(const std::map<std::string, std::string>& members)
    {
        std::vector<guipack::Member> list;
        for (const auto& [name, text] : members)
            list.push_back({name, std::vector<uint8_t>(text.begin(), text.end())});
        CGUIResourceFileHandler* files = CGUIResourceFileHandler::GetInstance();
        files->UnloadResourceFile();
        pack_ = guipack::Build(list).bytes;
        ASSERT_FALSE(pack_.empty());
        files->SetResourceData(pack_.data(), static_cast<uint32_t>(pack_.size()));
    }

    // After every reading, refused or not: no file left open, no XML reader behind, and the
    // binary reader current for the next dialog.
    static void ExpectReadersRestored()
    {
        EXPECT_EQ(CGUIResourceFileHandler::GetInstance()->GetOpenFileCount(), 0u);
        EXPECT_EQ(CGUIXmlStreamReader::GetInstance(), nullptr);
        EXPECT_NE(CurrentStreamReader, nullptr);
        EXPECT_EQ(CurrentStreamReader, CGUIBinaryStreamReader::GetInstance());
    }

    TraceRecorder trace;

private:
    std::vector<uint8_t> pack_;
};
