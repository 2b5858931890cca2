#pragma once
// The onboard server reads a database folder: "kwa", "db" and "maps" beside each other, named
// by the system ini's "DB" entry. This lays the generated town's files out so.
#include <filesystem>
#include <fstream>

// The town folder's files copied into its "maps", beside an empty "db".
inline void LayOutTownDatabaseFolder(const std::filesystem::path& root)
{
    namespace fs = std::filesystem;
    const fs::path town = root / "Town";
    fs::create_directories(town / "db");
    fs::create_directories(town / "maps");
    // The folder's file list names the routing files too, which stay behind: "maps" has none.
    for (const auto& entry : fs::directory_iterator(town))
        if (entry.is_regular_file() && entry.path().filename().string().rfind("MapFiles.", 0) != 0)
            fs::copy_file(entry.path(), town / "maps" / entry.path().filename());
}

// The folder, named by the system ini.
inline void MakeTownDatabase(const std::filesystem::path& root)
{
    LayOutTownDatabaseFolder(root);
    std::filesystem::create_directories(root / "Windows");
    std::ofstream(root / "Windows" / "Drelk.ini") << "[Properties]\nLanguage=5\n[Drelk]\nDB=\\Town\n";
}
