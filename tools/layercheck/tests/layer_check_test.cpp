/*
 * Runs the layer checker on a small source tree planted on disk and compares the formatted
 * findings as text. The fixture writes a tree that obeys kGraph; tests then add or overwrite
 * single files, or pass another graph, and Check parses, scans and formats in one step. A last
 * test feeds the parser alone.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tools/layercheck/layer_check.h"

namespace fs = std::filesystem;
using layercheck::CheckLayers;
using layercheck::FormatFinding;
using layercheck::LayerGraph;
using layercheck::ParseLayerGraph;

namespace {

// A small source tree of three folders, low <- mid <- high, in a temporary folder.
class PlantedTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name keeps the folders of different tests apart, and remove_all clears what
        // an interrupted run may have left behind.
        root_ = fs::temp_directory_path() /
                ("layercheck_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        Write("low/a.h", "#pragma once\n");
        // Covers the three ways an include resolves: from the root, beside the includer, and not
        // at all for a system header.
        Write("low/a.cpp", "#include \"low/a.h\"\n#include \"a.h\"\n#include <vector>\n");
        Write("low/tests/support.h", "#pragma once\n#include \"low/a.h\"\n");
        Write("mid/m.h", "#pragma once\n#include \"low/a.h\"\n");
        Write("high/h.cpp", "#include \"mid/m.h\"\n#include \"low/a.h\"\n");
        // Allowed on two counts: test code may use another folder's test support, and high reaches
        // low through mid.
        Write("high/tests/h_test.cpp", "#include \"high/h.h\"\n#include \"low/tests/support.h\"\n");
        Write("high/h.h", "#pragma once\n");
        // Neither this file nor the one in build-x may add a finding: bench is exempt by name and
        // build-x is skipped as a build tree.
        Write("bench/b.cpp", "#include \"high/h.h\"\n");
        Write("build-x/generated.cpp", "#include \"high/h.h\"\n");
    }
    void TearDown() override { fs::remove_all(root_); }

    void Write(const std::string& path, const std::string& text)
    {
        fs::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path) << text;
    }

    std::vector<std::string> Check(const std::string& graphText)
    {
        LayerGraph graph;
        std::istringstream in(graphText);
        std::string error;
        EXPECT_TRUE(ParseLayerGraph(in, graph, error)) << error;
        std::vector<std::string> lines;
        for (const auto& finding : CheckLayers(root_, graph))
            lines.push_back(FormatFinding(finding));
        return lines;
    }

    fs::path root_;
};

// high does not link low directly, so the planted include of low/a.h in high/h.cpp passes only
// because links are followed through mid.
const char* const kGraph = "library low low\n"
                           "library mid mid low\n"
                           "library high high mid\n"
                           "test high_tests high high\n";

TEST_F(PlantedTree, CleanTreePasses)
{
    EXPECT_TRUE(Check(kGraph).empty());
}

TEST_F(PlantedTree, UpwardIncludeNamesFileLineAndMissingLink)
{
    Write("low/a.cpp", "#include \"low/a.h\"\n\n#include \"high/h.h\"\n");
    EXPECT_EQ(Check(kGraph), std::vector<std::string>{"low/a.cpp:3: includes \"high/h.h\": missing link low -> high"});
}

TEST_F(PlantedTree, CycleIsReported)
{
    const auto lines = Check("library low low high\nlibrary mid mid low\nlibrary high high mid\n");
    // Exactly one finding, because in a full cycle every folder reaches every other and no include
    // can miss a link. The search starts at high, the first name in sorted order, hence the text
    // below.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "folder cycle: high -> mid -> low -> high");
}

TEST_F(PlantedTree, IncludeRules)
{
    struct Case {
        const char* file;
        const char* text;
        const char* finding; // empty: allowed
    };
    // Each text yields at most one finding under kGraph. mid has no test target there, so
    // mid/tests is held to mid's library links and may not reach high.
    const Case cases[] = {
        {"mid/x.cpp", "#include \"high/h.h\"\n", "mid/x.cpp:1: includes \"high/h.h\": missing link mid -> high"},
        {"mid/y.cpp", "#include \"../high/h.h\"\n", "mid/y.cpp:1: includes \"../high/h.h\": missing link mid -> high"},
        {"mid/z.cpp", "#include <high/h.h>\n", "mid/z.cpp:1: includes \"high/h.h\": missing link mid -> high"},
        {"mid/t.cpp", "#include \"low/tests/support.h\"\n",
         "mid/t.cpp:1: includes \"low/tests/support.h\": test support of low included by library code"},
        {"mid/loose.cpp", "#include \"loose/l.h\"\n",
         "mid/loose.cpp:1: includes \"loose/l.h\": no library folder holds it"},
        // Tests reach what their test target links, here high and below it.
        {"high/tests/deep_test.cpp", "  #  include \"low/a.h\"\n", ""},
        {"mid/tests/m_test.cpp", "#include \"high/h.h\"\n",
         "mid/tests/m_test.cpp:1: includes \"high/h.h\": missing link mid/tests -> high"},
        {"bench/any.cpp", "#include \"high/h.h\"\n", ""},
        {"low/sys.cpp", "#include <gtest/gtest.h>\n#include \"zlib.h\"\n", ""},
    };
    // The folder must exist for the include to resolve into the tree; as no target declares it,
    // the result is a missing owner rather than an ignored system header.
    Write("loose/l.h", "#pragma once\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Write(c.file, c.text);
        const auto lines = Check(kGraph);
        if (*c.finding)
            EXPECT_EQ(lines, std::vector<std::string>{c.finding});
        else
            EXPECT_TRUE(lines.empty()) << lines[0];
        // Without this the file would still be in the tree for the next case and add its finding
        // there.
        fs::remove(root_ / c.file);
    }
}

TEST(LayerGraphFile, RejectsUnknownKinds)
{
    LayerGraph graph;
    std::string error;
    std::istringstream in("library a a\n\nexecutable b b a\n");
    EXPECT_FALSE(ParseLayerGraph(in, graph, error));
    EXPECT_EQ(error, "line 3: unknown kind \"executable\"");
}

} // namespace
