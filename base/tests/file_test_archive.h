/*
 * Packs name and byte pairs into an archive and writes it to a host path, so that a test can mount
 * it and compare what it reads with bytes it knows.
 */
#pragma once
// Archives for the file tests, built at run time with the archive writer.
#include <filesystem>
#include <string>
#include <vector>

#include "tools/sfs/sfs_writer.h"

struct TestMember {
    std::wstring name;
    std::string bytes;
};

inline bool PutTestArchive(const std::filesystem::path& hostPath, const std::vector<TestMember>& members)
{
    std::vector<sfswriter::Member> list;
    for (const TestMember& m : members) {
        sfswriter::Member member;
        member.name = m.name;
        member.data.assign(m.bytes.begin(), m.bytes.end());
        list.push_back(std::move(member));
    }
    const sfswriter::Archive archive = sfswriter::Build(list);
    std::filesystem::create_directories(hostPath.parent_path());
    // An empty build result returns false and writes no file.
    return !archive.bytes.empty() && sfswriter::WriteHostFile(hostPath, archive.bytes);
}
