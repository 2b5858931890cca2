#pragma once
// A script run of navi-script on a copy of the demo root the build made, at 480x272 on the
// headless window, in a child process: its exit status after the shutdown and what it left
// behind. NAVI_SCRIPT_PATH, NAV_SCRIPTS_DIR and NAV_DEMO_ROOT come from the build.
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace scriptrun {

namespace fs = std::filesystem;

inline std::string HostText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ScriptRunOnDemoRoot : public testing::Test {
protected:
    void SetUp() override
    {
#ifndef NAV_DEMO_ROOT
        GTEST_SKIP() << "no demo root in this build (espeak-ng or oggenc missing)";
#else
        base_ = fs::temp_directory_path() / ("navi-script-" + std::to_string(getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base_);
        fs::create_directories(base_ / "run");
        fs::permissions(base_ / "run", fs::perms::owner_all);
        fs::copy(SourceRoot(), root(), fs::copy_options::recursive);
#endif
    }
    // The pristine root the run's copy is made of.
    virtual fs::path SourceRoot() const
    {
#ifdef NAV_DEMO_ROOT
        return NAV_DEMO_ROOT;
#else
        return {};
#endif
    }
    void TearDown() override
    {
        if (base_.empty())
            return;
        // A failed run's folder holds its report, screenshot and transcripts.
        if (HasFailure())
            std::printf("kept for the failed run: %s\n", base_.string().c_str());
        else
            fs::remove_all(base_);
    }

    fs::path root() const
    {
        return base_ / "root";
    }

    // The copy's settings without "/Settings/GPS/AutoStartSimulation": the start runs no GPS
    // simulation, and the position comes from the receiver alone.
    void DropGpsSimulation()
    {
        for (const char* name : {"UserSettings.xml", "UserSettings.default"}) {
            const fs::path path = root() / "Settings" / name;
            if (!fs::exists(path))
                continue;
            std::string text = HostText(path);
            const size_t gps = text.find("<GPS>");
            ASSERT_NE(gps, std::string::npos) << name;
            const size_t at = text.find("<AutoStartSimulation>", gps);
            ASSERT_NE(at, std::string::npos) << name;
            const size_t end = text.find("</AutoStartSimulation>", at);
            ASSERT_NE(end, std::string::npos) << name;
            text.erase(at, end + std::string("</AutoStartSimulation>").size() - at);
            std::ofstream(path, std::ios::binary) << text;
        }
    }
    fs::path report() const
    {
        return base_ / "report";
    }
    std::string ReportText() const
    {
        return HostText(report() / "report.txt");
    }

    // The exit status of navi-script playing the script of scripts/; -1 when it did not exit.
    int Play(const std::string& script, const std::vector<std::string>& extra = {})
    {
        return PlayFile(std::string(NAV_SCRIPTS_DIR) + "/" + script, extra);
    }
    // The same for the way to the plain map (map_reach.fragment) followed by the script, played
    // as one file in the run's folder.
    int PlayOnTheMap(const std::string& script, const std::vector<std::string>& extra = {})
    {
        const fs::path played = base_ / script;
        std::ofstream(played, std::ios::binary) << HostText(fs::path(NAV_SCRIPTS_DIR) / "map_reach.fragment")
                                                << HostText(fs::path(NAV_SCRIPTS_DIR) / script);
        return PlayFile(played.string(), extra);
    }
    // The same for a script file anywhere, with the extra options after the others.
    int PlayFile(const std::string& script, const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> arguments = {
            NAVI_SCRIPT_PATH, "--root",     root().string(), "--size",
            "480x272",        "--headless", "--sound",       sound_.empty() ? (base_ / "sound.wav").string() : sound_,
            "--script",       script,       "--report",      report().string()};
        // The run's battery is a folder of its own, empty (mains) unless the test gives one:
        // never the host's, whose low battery would bring up its warning.
        if (std::find(extra.begin(), extra.end(), "--power-supply") == extra.end()) {
            fs::create_directories(base_ / "power-supply");
            arguments.insert(arguments.end(), {"--power-supply", (base_ / "power-supply").string()});
        }
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        // The run's own runtime folder keeps its instance lock apart from any other program's;
        // the clock it shows and the texts it formats follow no zone or locale of the host.
        std::vector<std::string> environment = {"XDG_RUNTIME_DIR=" + (base_ / "run").string(), "TZ=UTC", "LC_ALL=C"};
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            bool host = false;
            for (const char* own : {"ORVANTA_", "XDG_RUNTIME_DIR=", "TZ=", "LC_", "LANG=", "LANGUAGE="})
                host = host || entry.rfind(own, 0) == 0;
            if (!host)
                environment.push_back(entry);
        }
        std::vector<char*> argv, envp;
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!errors_.empty())
            posix_spawn_file_actions_addopen(&actions, 2, errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t child = 0;
        const int spawned = posix_spawn(&child, NAVI_SCRIPT_PATH, &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return -2;
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    fs::path base_;
    // The --sound sink: empty writes sound.wav in the run's folder; "none" keeps the run silent.
    std::string sound_;
    // Where set, the run's error output goes to this file instead of the test's.
    fs::path errors_;
};

} // namespace scriptrun
