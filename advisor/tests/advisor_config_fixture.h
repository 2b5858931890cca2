/*
 * Each set of named file contents can be written as loose files or packed into one archive, so the
 * same configuration can be tested in both forms. Files are written on the host below the folder
 * that stands for the device root, and the code under test then opens them by device path, so they
 * must be in place before it is asked to load. The error readers flatten the last component error
 * into plain values, so a test can compare them without a null check.
 */
#pragma once
// A device root with the archive layer started, and builders of advisor configurations as
// plain folders or SFS archives.
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "base/component_error.h"
#include "advisor/tests/config_files.h"
#include "base/tests/sfs_test_fixture.h"
#include "tools/sfs/sfs_writer.h"

class AdvisorConfigTest : public SfsTest, protected AdvisorConfigFiles {
protected:
    // A complete configuration: two languages in the sentence tables, two distance variants.
    static Files StandardFiles()
    {
        // The tests expect 6.2.12 to pass the version check and 6.2.11 to fail it. Crossings is 3
        // where the built-in default is 2, so a value read from here can be told from one that was
        // not read.
        return {
            {L"Version.txt", Lines({"6.2.12"})},
            {L"General.properties", Lines({"# settings", "Crossings;3", "MaxDist;5000", "SignPostInfo;yes"})},
            {L"SOA.csv", Lines({"TurnLeft;Links abbiegen;Turn left", "Arrive;Ziel erreicht;Destination reached"})},
            {L"SOA_TTS.csv", Lines({"TurnLeft;Bitte links abbiegen;Please turn left"})},
            {L"SpokenDistances.csv", Lines({"D100;In 100 Metern;In 100 metres", "TurnLeft;nie;never"})},
            {L"RouteNumbers.csv", Lines({"RN_A;Autobahn;motorway"})},
            {L"SOD.csv", Lines({"Announce1;800;0.5"})},
            {L"StreetDirection_TTS.csv", Lines({"Nord*;nach Norden;North*;northbound"})},
            {L"DecisionTables.csv", Lines({"Module;Roundabouts", "Condition;Exit;Side", "Value;1;Right;FirstExit",
                                           "Value;2;Right;SecondExit"})},
        };
    }

    void PutFile(const std::wstring& devicePath, const std::string& bytes)
    {
        const std::filesystem::path host = Host(devicePath);
        std::filesystem::create_directories(host.parent_path());
        // Opening truncates, so a second call with the same path replaces the contents; the reload
        // tests depend on that. The temporary stream closes at the end of the statement, before
        // anything reads the file.
        std::ofstream(host, std::ios::binary) << bytes;
    }
    // folder ends without separator, e.g. L"\\Cfg".
    void PutFolder(const std::wstring& folder, const Files& files)
    {
        // PutFile makes parent folders too, but with an empty set it would not be called and the
        // folder would be missing.
        std::filesystem::create_directories(Host(folder));
        for (const auto& [name, bytes] : files)
            PutFile(folder + L"\\" + name, bytes);
    }
    // Separate from writing, so that a test can damage the archive in memory before PutArchive
    // stores it.
    sfswriter::Archive BuildArchive(const Files& files)
    {
        std::vector<sfswriter::Member> members;
        for (const auto& [name, bytes] : files)
            members.push_back({name, std::vector<uint8_t>(bytes.begin(), bytes.end())});
        return sfswriter::Build(members);
    }
    void PutArchive(const std::wstring& devicePath, const sfswriter::Archive& archive)
    {
        std::filesystem::create_directories(Host(devicePath).parent_path());
        // A failed assertion returns from this helper only; the calling test records the failure
        // and runs on.
        ASSERT_TRUE(sfswriter::WriteHostFile(Host(devicePath), archive.bytes));
    }
    void PutArchive(const std::wstring& devicePath, const Files& files) { PutArchive(devicePath, BuildArchive(files)); }

    static std::wstring LastErrorText()
    {
        const ComponentError* error = GetLastComponentError();
        // The marker tells no error at all from an error recorded with an empty text.
        return error ? error->GetText() : L"<none>";
    }
    static int32_t LastErrorLine()
    {
        const ComponentError* error = GetLastComponentError();
        return error ? error->GetLine() : 0;
    }
    static int32_t LastErrorComponent()
    {
        const ComponentError* error = GetLastComponentError();
        return error ? error->GetComponent() : 0;
    }
};
