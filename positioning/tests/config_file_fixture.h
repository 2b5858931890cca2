#pragma once
// A device root with a program folder for tests that read and write "spgps.ini".
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "base/component_error.h"
#include "base/ini_file.h"
#include "base/tests/file_test_root.h"
#include "platform/file.h"

class ConfigFileTest : public FileTestRoot {
protected:
    // The file in the program folder, as the manager finds it for a bare "spgps.ini".
    static constexpr const wchar_t* kIniPath = L"\\Program\\spgps.ini";

    void SetUp() override
    {
        FileTestRoot::SetUp();
        previousProgramFolder_ = plat::GetProgramFolder();
        plat::SetProgramFolder(L"\\Program");
        std::filesystem::create_directories(root_ / "Program");
    }
    void TearDown() override
    {
        plat::SetProgramFolder(previousProgramFolder_);
        FileTestRoot::TearDown();
    }

    // Lines of the file, joined with CR LF.
    void WriteIni(std::initializer_list<std::string> lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        WriteHost("Program/spgps.ini", text);
    }
    std::string IniText() const { return ReadHost("Program/spgps.ini"); }

    // The key's value, or "<missing>".
    static std::wstring Key(const std::wstring& section, const std::wstring& key, const std::wstring& path = kIniPath)
    {
        std::wstring value;
        if (!IniGetString(value, section, key, path, nullptr))
            return L"<missing>";
        return value;
    }

    static int32_t LastErrorCode()
    {
        const ComponentError* error = GetLastComponentError();
        return error ? error->GetCode() : -1;
    }

private:
    std::wstring previousProgramFolder_;
};
