/*
 * Compares the includes found in a source tree with the links declared between its folders.
 * Targets are first reduced to folder-to-folder edges, with those of tests kept apart from those
 * of libraries. The library edges are searched for cycles, then the tree is walked and each
 * include is resolved to a path, mapped to its owning folder and looked up among the folders
 * reachable from the includer. Findings collect in one list, cycles before includes.
 */
#include "tools/layercheck/layer_check.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace layercheck {

// Appends to the graph as it reads, so targets from lines before a bad one remain in it when this
// returns false.
bool ParseLayerGraph(std::istream& in, LayerGraph& graph, std::string& error)
{
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        std::istringstream words(text);
        std::string kind;
        if (!(words >> kind))
            continue;
        LayerTarget target;
        if (kind != "library" && kind != "test") {
            error = "line " + std::to_string(number) + ": unknown kind \"" + kind + "\"";
            return false;
        }
        target.isTest = kind == "test";
        if (!(words >> target.name >> target.folder)) {
            error = "line " + std::to_string(number) + ": name or folder missing";
            return false;
        }
        for (std::string link; words >> link;)
            target.links.push_back(link);
        graph.targets.push_back(std::move(target));
    }
    return true;
}

namespace {

using FolderSet = std::set<std::string>;

// Requires a slash right after the folder name, so "lowland/a.h" is not under "low", and a folder
// is not under itself.
bool IsUnder(const std::string& path, const std::string& folder)
{
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// Serves a single run, because Run moves the findings out. Lookups with operator[] add empty edge
// sets for folders without links, which is why the methods using them are not const.
class Checker {
public:
    Checker(const fs::path& root, const LayerGraph& graph) : root_(root)
    {
        // All library folders are recorded before any link is resolved, so a target may link a
        // library declared further down.
        for (const LayerTarget& t : graph.targets) {
            if (!t.isTest) {
                libraryFolder_[t.name] = t.folder;
                folders_.insert(t.folder);
            }
        }
        for (const LayerTarget& t : graph.targets) {
            // Links of a test target stay out of folderLinks_, so they neither widen what library
            // code may include nor take part in the cycle search.
            FolderSet& edges = t.isTest ? testLinks_[t.folder] : folderLinks_[t.folder];
            for (const std::string& link : t.links) {
                auto it = libraryFolder_.find(link);
                // Names that are no library of the graph are dropped. So are links between two
                // libraries of one folder, which would otherwise show up as a cycle of that folder
                // with itself.
                if (it != libraryFolder_.end() && it->second != t.folder)
                    edges.insert(it->second);
            }
            if (t.isTest)
                testFolders_.insert(t.folder);
        }
    }

    std::vector<Finding> Run()
    {
        FindCycles();
        ScanTree();
        return std::move(findings_);
    }

private:
    // Depth-first search over the library edges, where meeting a folder that is still on the stack
    // closes a cycle. Folders are sorted, so the report does not depend on the order of the
    // graph's lines.
    void FindCycles()
    {
        std::map<std::string, int> state; // 0 unvisited, 1 on the stack, 2 done
        std::vector<std::string> stack;
        std::function<void(const std::string&)> visit = [&](const std::string& folder) {
            state[folder] = 1;
            stack.push_back(folder);
            // The recursive visit may add entries to folderLinks_ while this set is being
            // iterated; that works because inserting into a std::map leaves references to its
            // other elements valid.
            for (const std::string& next : folderLinks_[folder]) {
                if (state[next] == 1) {
                    std::string text = "folder cycle: ";
                    // The cycle is the part of the stack from next to its top. With the stack
                    // high, mid, low and an edge back to high, the text becomes "high -> mid ->
                    // low -> high".
                    auto from = std::find(stack.begin(), stack.end(), next);
                    for (auto it = from; it != stack.end(); ++it)
                        text += *it + " -> ";
                    findings_.push_back({"", 0, text + next});
                } else if (state[next] == 0) {
                    visit(next);
                }
            }
            stack.pop_back();
            state[folder] = 2;
        };
        for (const std::string& folder : folders_) {
            if (state[folder] == 0)
                visit(folder);
        }
    }

    // The folder itself and every folder reachable through its links and the given ones.
    FolderSet Reach(const FolderSet& start, const std::string& self)
    {
        FolderSet seen;
        std::vector<std::string> work(start.begin(), start.end());
        work.push_back(self);
        while (!work.empty()) {
            const std::string folder = work.back();
            work.pop_back();
            // Skipping folders already seen also ends the walk when the links form a cycle.
            if (!seen.insert(folder).second)
                continue;
            for (const std::string& next : folderLinks_[folder])
                work.push_back(next);
        }
        return seen;
    }

    // The library folder holding a path (the longest one), or empty.
    std::string OwnerOf(const std::string& path) const
    {
        std::string best;
        for (const std::string& folder : folders_) {
            if (IsUnder(path, folder) && folder.size() > best.size())
                best = folder;
        }
        // Test folders count as owners too, so a folder that has only a test target still gets its
        // files checked.
        for (const std::string& folder : testFolders_) {
            if (IsUnder(path, folder) && folder.size() > best.size())
                best = folder;
        }
        return best;
    }

    static bool IsSource(const fs::path& p)
    {
        static const std::set<std::string> kExtensions = {".h", ".hpp", ".c", ".cc", ".cpp", ".inc"};
        return kExtensions.count(p.extension().string()) != 0;
    }

    static bool SkippedDirectory(const std::string& relative)
    {
        // Build trees and hidden folders at the top are not sources.
        if (relative.find('/') != std::string::npos)
            return false;
        return relative.rfind("build", 0) == 0 || relative[0] == '.' || relative == "out";
    }

    void ScanTree()
    {
        std::error_code ec;
        fs::recursive_directory_iterator it(root_, fs::directory_options::none, ec);
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const std::string relative = it->path().lexically_relative(root_).generic_string();
            if (it->is_directory(ec)) {
                if (SkippedDirectory(relative) || it->is_symlink(ec))
                    it.disable_recursion_pending();
                continue;
            }
            if (!it->is_regular_file(ec) || !IsSource(it->path()))
                continue;
            // Only the topmost path component decides the exemption: "bench/b.cpp" gives "bench".
            const std::string top = relative.substr(0, relative.find('/'));
            if (std::find(kExemptFolders.begin(), kExemptFolders.end(), top) != kExemptFolders.end())
                continue;
            // Files outside every declared folder are not checked themselves, yet an include of
            // one from a checked file is a finding.
            const std::string owner = OwnerOf(relative);
            if (!owner.empty())
                CheckFile(relative, owner);
        }
    }

    void CheckFile(const std::string& relative, const std::string& owner)
    {
        const bool isTest = IsUnder(relative, owner + "/tests");
        FolderSet allowed;
        // A tests folder whose owner has no test target falls back to the owner's library links.
        if (isTest && testFolders_.count(owner))
            allowed = Reach(testLinks_[owner], owner);
        else
            allowed = Reach(folderLinks_[owner], owner);
        const std::string who = isTest ? owner + "/tests" : owner;

        std::ifstream in(root_ / relative);
        // Group 1 is the opening delimiter and group 2 the path. Blanks are accepted before and
        // after the hash sign.
        static const std::regex kInclude(R"(^\s*#\s*include\s*(["<])([^">]+)[">])");
        std::string text;
        int number = 0;
        while (std::getline(in, text)) {
            ++number;
            // The expression is slow; most lines cannot match it.
            if (text.find("include") == std::string::npos)
                continue;
            std::smatch m;
            if (!std::regex_search(text, m, kInclude))
                continue;
            const bool quoted = m[1] == "\"";
            const std::string named = m[2];
            std::string target;
            if (!Resolve(relative, named, quoted, target))
                continue;
            std::string message;
            if (!Allowed(who, owner, isTest, allowed, target, message))
                findings_.push_back({relative, number, "includes \"" + named + "\": " + message});
        }
    }

    // The included file relative to the root; false for files outside the tree (system headers).
    bool Resolve(const std::string& includer, const std::string& named, bool quoted, std::string& target) const
    {
        std::error_code ec;
        // A quoted include is tried beside its includer first, as compilers do: "../high/h.h" in
        // mid/y.cpp normalises to high/h.h. If no file is there, it is tried from the root like
        // one in angle brackets.
        if (quoted) {
            const fs::path beside = (fs::path(includer).parent_path() / named).lexically_normal();
            if (fs::is_regular_file(root_ / beside, ec)) {
                target = beside.generic_string();
                return true;
            }
        }
        const fs::path fromRoot = fs::path(named).lexically_normal();
        const std::string first = fromRoot.begin() == fromRoot.end() ? "" : fromRoot.begin()->string();
        // The first path component must be a directory of the tree, which rules out <vector> and
        // "zlib.h". The file itself need not exist, so an include of a missing header is still
        // held to the layers.
        if (first.empty() || first == ".." || !fs::is_directory(root_ / first, ec) || SkippedDirectory(first))
            return false;
        target = fromRoot.generic_string();
        return true;
    }

    bool Allowed(const std::string& who, const std::string& owner, bool isTest, const FolderSet& allowed,
                 const std::string& target, std::string& message)
    {
        const std::string folder = OwnerOf(target);
        if (folder.empty()) {
            message = "no library folder holds it";
            return false;
        }
        // Tested before the folder comparison, so library code may not include test support even
        // from its own folder.
        const bool support = IsUnder(target, folder + "/tests");
        if (support && !isTest) {
            message = "test support of " + folder + " included by library code";
            return false;
        }
        // Links count transitively, since allowed holds everything reachable: with high -> mid ->
        // low, high may include low.
        if (folder == owner || allowed.count(folder))
            return true;
        message = "missing link " + who + " -> " + folder;
        return false;
    }

    fs::path root_;
    std::map<std::string, std::string> libraryFolder_;
    FolderSet folders_;
    FolderSet testFolders_;
    std::map<std::string, FolderSet> folderLinks_;
    std::map<std::string, FolderSet> testLinks_;
    std::vector<Finding> findings_;
};

} // namespace

std::vector<Finding> CheckLayers(const fs::path& root, const LayerGraph& graph)
{
    return Checker(root, graph).Run();
}

std::string FormatFinding(const Finding& finding)
{
    // Cycle findings belong to no file, so they print without a position.
    if (finding.file.empty())
        return finding.message;
    return finding.file + ":" + std::to_string(finding.line) + ": " + finding.message;
}

} // namespace layercheck
