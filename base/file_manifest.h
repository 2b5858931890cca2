#pragma once
// The list of a map data set's files with their sizes and SHA-1 digests ("MapFiles.sha1",
// written by the map writers beside the files), and the check of a folder against it. A
// changed bit can turn one plausible value into another that no reader can tell from a real
// one; the digest tells it. Each file is read once after it changed: the sizes and times of
// the files found whole are kept in "MapFiles.stamp" beside the list (and in memory where the
// folder cannot be written), so an unchanged card is not read again at every start.
//
// The list is text, one line per file: "<40 hex digits> <size> <name>", the name relative to
// the folder with "\" between folders, after a first line "files 2 <number of files>" and
// before a last line "list <40 hex digits>", the digest of every byte before that line, so
// that a list cut at a line end is told from a whole one. Lists of older writers ("files 1",
// no count, no digest of their own) are still read: their files are checked, but the list
// may have lost lines unseen, so the set counts as one without a list that can be trusted.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

constexpr const wchar_t* kManifestFileName = L"MapFiles.sha1";
constexpr const wchar_t* kManifestStampName = L"MapFiles.stamp";

struct ManifestEntry {
    std::wstring name;
    uint64_t size = 0;
    std::array<uint8_t, 20> digest{};
};

std::array<uint8_t, 20> Sha1Of(const uint8_t* data, size_t size);
std::string BuildManifest(const std::vector<ManifestEntry>& entries);
// False for a text that is not such a list (the entries are then empty); oldList: an older
// writer's list.
bool ParseManifest(std::string_view text, std::vector<ManifestEntry>& entries, bool* oldList = nullptr);

enum class ManifestCheck {
    kNoManifest, // no list: the folder is read as it is
    kWhole,      // every listed file has its size and digest
    kDamaged,    // a listed file is missing, of another size or digest, or the list is damaged
    kOldList,    // an older writer's list, its files as listed: a lost line of it is not seen
};

// Checks the files of the device folder against its list; damagedFile: the first file that
// failed (the list's own name for a damaged list).
ManifestCheck CheckFolderManifest(const std::wstring& deviceFolder, std::wstring* damagedFile = nullptr);
// The list of a data set's subfolder ("kwa", "tmc") lies in it or, with listAbove, in the data
// set folder above it, where only the subfolder's own files are checked; the folder is cut
// from the path at its last separator of either kind.
// The result is kept for the map's details (DataSetsWithoutList).
ManifestCheck CheckDataSetManifest(const std::wstring& deviceFolder, std::wstring* damagedFile = nullptr,
                                   bool listAbove = true);
// A map archive (".map", ".ovm") is one file of its folder's list, which its writer updates:
// only its own line is checked, and kNoManifest when the folder's list does not name it. A
// changed bit inside would otherwise pass the header's checksum and answer wrongly.
ManifestCheck CheckArchiveManifest(const std::wstring& archivePath, std::wstring* damagedFile = nullptr);
// The bytes a check of the folder would read now: its listed files not found whole since they
// last changed (0 without a list, or with one that cannot be read).
// file: only that listed file of the folder (a map archive), when not empty.
uint64_t ManifestBytesToRead(const std::wstring& deviceFolder, const std::wstring& file = {});
// Starts the check of the whole folder beside the caller, so that the first check of a large
// card does not hold up the start; done runs with the result once it has ended, on the check's
// own thread. A check of the same folder waits meanwhile, then reads only what this one did not
// find whole. False when it cannot be started (done never runs).
bool StartFolderCheck(const std::wstring& deviceFolder, std::function<void(ManifestCheck)> done,
                      const std::wstring& file = {});
// Tests: the started checks' jobs go to the runner instead of threads of their own (nullptr:
// threads again); false from it is a check that could not be started.
using FolderCheckRunner = std::function<bool(std::function<void()> job)>;
void SetFolderCheckRunner(FolderCheckRunner runner);
// A data set opened with no check of its own counts as one without a list.
void NoteDataSetWithoutList(const std::wstring& devicePath);
// The data sets whose last open found no list, or only an older writer's: their files were
// read as they are, and damage a reader cannot tell by the values alone goes unseen.
std::vector<std::wstring> DataSetsWithoutList();
