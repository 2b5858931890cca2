/*
 * Checks that writing a town to a host folder gives byte for byte what the builders give in
 * memory. The expected files are built directly, then compared both with the returned file list
 * and with what is read back from disk. Each test works under its own temporary root, and the
 * first one reuses its town and map options, so that only the routing choice differs between the
 * two folders.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/tests/temporary_device_root.h"
#include "tools/mapgen/town_folder.h"

namespace {

// A file that cannot be opened yields an empty vector, so a missing file shows up as a difference
// from its expected bytes. Binary mode keeps line endings untranslated.
mapgen::Bytes HostBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return mapgen::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Map file names separate folders with backslashes, which not every host accepts: "kwa\Town.rd"
// becomes kwa/Town.rd below the folder. The name is taken by value because it is rewritten.
std::filesystem::path HostPath(const std::filesystem::path& folder, std::wstring name)
{
    std::replace(name.begin(), name.end(), L'\\', L'/');
    return folder / std::filesystem::path(name);
}

// The folder holds what the writers build, routing data set included only when asked, with
// the routing options reaching its files.
TEST(TownFolder, WritesTheMapFilesAndTheRoutingDataSetWhenAsked)
{
    const TemporaryDeviceRoot root("townfolder");
    const mapgen::RoadNetwork town = mapgen::MakeTown(3, 60);
    mapgen::MapFileOptions mapOptions;
    mapOptions.overviewMap = true;
    mapgen::MapFiles expected;
    ASSERT_TRUE(mapgen::BuildMapFiles(town, mapOptions, expected));

    mapgen::MapFiles plain;
    std::string error;
    ASSERT_TRUE(mapgen::WriteTownFolder(town, mapOptions, root.Path() / "Plain", plain, &error)) << error;
    // The loop below visits only the expected files, so this count is what catches an extra one.
    ASSERT_EQ(plain.files.size(), expected.files.size());
    EXPECT_EQ(plain.roadIds, expected.roadIds);
    EXPECT_EQ(plain.poiIds, expected.poiIds);
    EXPECT_NE(plain.Find(L"Overview\\Town.ovl"), nullptr);
    EXPECT_EQ(plain.Find(L"kwa\\Town.rd"), nullptr);
    for (const mapgen::MapFile& file : expected.files)
        EXPECT_EQ(HostBytes(HostPath(root.Path() / "Plain", file.name)), file.bytes)
            << std::string(file.name.begin(), file.name.end());

    mapgen::RoutingOptions routing;
    routing.folder = L"graph";
    mapgen::TownFolderOptions options = mapgen::WithRouting(routing);
    options.map = mapOptions;
    mapgen::MapFiles withRouting;
    ASSERT_TRUE(mapgen::WriteTownFolder(town, options, root.Path() / "Routed", withRouting, &error)) << error;
    ASSERT_TRUE(mapgen::BuildRoutingFiles(town, expected.roadIds, routing, expected));
    ASSERT_EQ(withRouting.files.size(), expected.files.size());
    ASSERT_NE(withRouting.Find(L"graph\\Town.rd"), nullptr);
    for (const mapgen::MapFile& file : expected.files)
        EXPECT_EQ(HostBytes(HostPath(root.Path() / "Routed", file.name)), file.bytes)
            << std::string(file.name.begin(), file.name.end());

    // Built again into used files: nothing of the earlier town stays.
    ASSERT_TRUE(mapgen::BuildTownFiles(town, mapOptions, withRouting, &error)) << error;
    EXPECT_EQ(withRouting.files.size(), plain.files.size());
    EXPECT_EQ(withRouting.Find(L"graph\\Town.rd"), nullptr);
}

TEST(TownFolder, AFolderThatCannotBeMadeFailsWithItsPath)
{
    const TemporaryDeviceRoot root("townfolder");
    // The temporary stream closes at the end of the statement, leaving a regular file where the
    // next call needs a parent folder.
    std::ofstream(root.Path() / "Taken") << "a file, not a folder";
    mapgen::MapFiles files;
    std::string error;
    EXPECT_FALSE(mapgen::WriteTownFolder(mapgen::MakeTown(3, 60), {}, root.Path() / "Taken" / "Town", files, &error));
    EXPECT_NE(error.find("Taken"), std::string::npos) << error;
}

} // namespace
