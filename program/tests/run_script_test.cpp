// ./run.sh's decisions in a copy of its files, with the commands it calls (apt-get, sudo,
// dpkg-query, id, cmake and the programs the build makes) replaced by recording stubs: the PATH
// holds the stubs and links to the few ordinary tools the scripts use, nothing else, so no
// network is used, nothing is installed and no root is needed.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Runs the real run.sh in a scratch copy and checks its status, its output and the calls its
// commands logged. A state folder steers the stubs: its files say which packages are installed,
// which user id answers, how long the package lock is held and how the programs end. Some stubs
// change that state, so a later run in the same test meets what an earlier one left. The fixture
// builds the layout and its Run starts the script in an emptied environment. A file that cannot be
// opened reads as empty text, as the log does before its first entry.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Missing parent folders are made and old contents replaced. The stream is a temporary, closed at
// the end of its statement, so the text is on file before a script started afterwards reads it.
void WriteAll(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The owner needs the execute bit, because run.sh and the other stubs call these files as
// commands. The cmake stub's cp carries it over to the programs it puts into the build folder.
void WriteStub(const fs::path& path, const std::string& text)
{
    WriteAll(path, text);
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

// Each stub appends its name and arguments to the log, one line a call.
constexpr char kLogLine[] = "printf '%s\\n' \"$(basename \"$0\") $*\" >> \"$STUB_STATE/log\"\n";

// The empty loop leaves the last argument in pkg, so the package name must come last in the call.
// A package counts as installed when a file of its name exists in the state folder; otherwise the
// stub ends with 1.
const std::string kDpkgQuery = std::string("#!/bin/sh\n") + kLogLine +
                               "for pkg; do :; done\n"
                               "[ -f \"$STUB_STATE/installed/$pkg\" ] || exit 1\n"
                               "printf 'install ok installed'\n";

// Both refusals, not being root and a held lock, end with 100. With "2" in "locked" the first call
// writes 1 and fails, the second writes 0 and fails, and the third goes through. An install marks
// its packages by creating files, which dpkg-query's stub then finds; options, the word "install"
// and settings with "=" in them are skipped. The other commands succeed and change nothing.
const std::string kAptGet =
    std::string("#!/bin/sh\n") +
    "printf '%s\\n' \"apt-get $* (front end ${DEBIAN_FRONTEND:-none})\" >> \"$STUB_STATE/log\"\n" +
    "[ \"$(id -u)\" = 0 ] || { echo 'apt-get: not root' >&2; exit 100; }\n"
    // "locked" holds how many more calls find the lock taken ("always": every one).
    "n=\"$(cat \"$STUB_STATE/locked\" 2>/dev/null || echo 0)\"\n"
    "if [ \"$n\" != 0 ]; then\n"
    "  [ \"$n\" = always ] || echo $((n - 1)) > \"$STUB_STATE/locked\"\n"
    "  echo 'E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4321 (apt-get)' >&2\n"
    "  exit 100\n"
    "fi\n"
    "[ \"$1\" = install ] || exit 0\n"
    "for pkg; do case \"$pkg\" in -*|install|*=*) ;; *) : > \"$STUB_STATE/installed/$pkg\" ;; esac; done\n";

// sudo runs its command as root (the stubbed id answers 0 inside it) in a reset environment.
const std::string kSudo = std::string("#!/bin/sh\n") + kLogLine +
                          "exec /usr/bin/env -i PATH=\"$PATH\" STUB_STATE=\"$STUB_STATE\" STUB_UID=0 \"$@\"\n";

// STUB_UID, which the sudo stub sets to 0, goes before the uid file. That is how apt-get's stub
// sees root under sudo while the script itself stays an ordinary user.
const std::string kId = "#!/bin/sh\necho \"${STUB_UID:-$(cat \"$STUB_STATE/uid\")}\"\n";

// The build: configuring writes the cache with the key files named; building makes the
// programs' stubs, the pristine demo root and, as the real build does, the throwaway keys
// once, each with contents of its own.
const std::string kCmake =
    std::string("#!/bin/bash\n") + kLogLine +
    "if [ \"$1\" = --build ]; then\n"
    "  b=\"$2\"\n"
    "  mkdir -p \"$b/program\" \"$b/tools/navi-script\" \"$b/demo-root/Settings\"\n"
    "  cp \"$STUB_STATE/navi\" \"$b/program/navi\"; cp \"$STUB_STATE/navi-script\" "
    "\"$b/tools/navi-script/navi-script\"\n"
    "  echo pristine > \"$b/demo-root/Settings/UserSettings.xml\"\n"
    "  for k in pin-throwaway.key logbook-throwaway.key; do\n"
    "    [ -f \"$b/$k\" ] || echo \"secret-$k-$$-$RANDOM$RANDOM\" > \"$b/$k\"\n"
    "  done\n"
    "  exit 0\n"
    "fi\n"
    "b=\"\"; keys=\"\"\n"
    "while [ $# -gt 0 ]; do\n"
    "  case \"$1\" in -B) b=\"$2\"; shift ;; -DNAV_*_KEY_FILE:FILEPATH=*) keys=\"$keys${1#-D}\n\" ;; esac\n"
    "  shift\n"
    "done\n"
    "mkdir -p \"$b\"; : > \"$b/build.ninja\"; printf '%s' \"$keys\" > \"$b/CMakeCache.txt\"\n";

// The program: its status and error output as the state folder says.
const std::string kNavi = std::string("#!/bin/sh\n") + kLogLine +
                          "printf 'navi video %s\\n' \"${SDL_VIDEODRIVER:-any}\" >> \"$STUB_STATE/log\"\n" +
                          "[ -f \"$STUB_STATE/navi-stderr\" ] && cat \"$STUB_STATE/navi-stderr\" >&2\n"
                          "exit \"$(cat \"$STUB_STATE/navi-status\")\"\n";

// The script player: a failing run writes its report where --report says.
const std::string kNaviScript = std::string("#!/bin/sh\n") + kLogLine +
                                "status=\"$(cat \"$STUB_STATE/script-status\")\"\n"
                                "while [ $# -gt 0 ]; do [ \"$1\" = --report ] && report=\"$2\"; shift; done\n"
                                "if [ \"$status\" != 0 ]; then mkdir -p \"$report\"; echo 'timed out: wait-dialog "
                                "DLG_MAP' > \"$report/report.txt\"; fi\n"
                                "exit \"$status\"\n";

// The ordinary tools the scripts and stubs call, linked from the host.
constexpr const char* kTools[] = {"bash", "sh",    "grep", "dirname", "basename", "cat",  "cp",     "mv",
                                  "rm",   "mkdir", "tee",  "printf",  "env",      "date", "mktemp", "sleep"};

// The result of one run of the script; the status is -1 when the shell did not exit normally.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
    std::string log; // the stubs' calls of this run
};

// Each test gets a fresh machine: repo_ is the folder the script runs from, bin_ is its entire
// PATH, and state_ is what the stubs read and write. Runs within one test share all three, so a
// second run shows what the script keeps or skips.
class RunScriptTest : public testing::Test {
protected:
    void SetUp() override
    {
        base_ = fs::temp_directory_path() / ("run-script-test-" + std::to_string(getpid()));
        fs::remove_all(base_);
        repo_ = base_ / "repo";
        bin_ = base_ / "bin";
        state_ = base_ / "state";
        fs::create_directories(repo_);
        fs::create_directories(bin_);
        fs::create_directories(state_ / "installed");
        // The scripts under test are copied unchanged from the source tree; only what they call is
        // replaced.
        for (const char* file : {"run.sh", "install_packages.sh"})
            fs::copy_file(fs::path(NAV_SOURCE_DIR) / file, repo_ / file);
        // The comment line is there to be skipped: taken for a package it would count as missing,
        // and the row where nothing is missing would see apt-get called.
        WriteAll(repo_ / "packages.txt", "# what the build needs\npkg-one\npkg-two\n");
        for (const char* tool : kTools) {
            // The first folder that has the tool wins. Without the break a host with the tool in
            // both would make the link twice, and create_symlink throws when the link exists.
            for (const char* folder : {"/usr/bin", "/bin"}) {
                if (fs::exists(fs::path(folder) / tool)) {
                    fs::create_symlink(fs::path(folder) / tool, bin_ / tool);
                    break;
                }
            }
            // exists follows the link, so this also catches a dangling one. The failure names the
            // tool the host lacks.
            ASSERT_TRUE(fs::exists(bin_ / tool)) << tool;
        }
        WriteStub(bin_ / "dpkg-query", kDpkgQuery);
        WriteStub(bin_ / "apt-get", kAptGet);
        WriteStub(bin_ / "sudo", kSudo);
        WriteStub(bin_ / "id", kId);
        WriteStub(bin_ / "cmake", kCmake);
        // The two programs wait in the state folder and not on the PATH. They reach the build
        // folder only when cmake's stub copies them, so a run that skips the build has no program
        // to start on a fresh machine.
        WriteStub(state_ / "navi", kNavi);
        WriteStub(state_ / "navi-script", kNaviScript);
        // The starting state is a machine with nothing to do: both packages installed, an ordinary
        // user, and programs that end with 0. Tests change only what they are about.
        Install("pkg-one");
        Install("pkg-two");
        SetUid(1000);
        WriteAll(state_ / "navi-status", "0");
        WriteAll(state_ / "script-status", "0");
    }
    void TearDown() override { fs::remove_all(base_); }

    // The file's existence is the mark and its contents are never read, the same as for the files
    // the apt-get stub makes.
    void Install(const std::string& package) { WriteAll(state_ / "installed" / package, ""); }
    void SetUid(int uid) { WriteAll(state_ / "uid", std::to_string(uid)); }

    // run.sh with the arguments and a display unless told otherwise; `variables` are more
    // "NAME=value" entries of its environment.
    Result Run(const std::string& arguments, bool display = true, const std::string& variables = "")
    {
        // The log only grows over the runs of a test. Its length before the start is kept so that
        // the result holds this run's calls alone.
        const size_t logged = ReadAll(state_ / "log").size();
        // env -i drops the test's own environment, so a DISPLAY or key setting of the host cannot
        // decide a case. The paths are quoted here, but arguments and variables go into the shell
        // line as they are: spaces split them, and a value that needs quotes must bring its own.
        const std::string command = "/usr/bin/env -i PATH='" + bin_.string() + "' STUB_STATE='" + state_.string() +
                                    "' HOME='" + base_.string() + "' " + (display ? "DISPLAY=:0 " : "") + variables +
                                    " /bin/bash '" + (repo_ / "run.sh").string() + "' " + arguments + " > '" +
                                    (base_ / "out").string() + "' 2> '" + (base_ / "err").string() + "'";
        Result result;
        // std::system returns a wait status, not an exit status, and has to be unpacked before it
        // can be compared with 75 or 2.
        const int raw = std::system(command.c_str());
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = ReadAll(base_ / "out");
        result.err = ReadAll(base_ / "err");
        result.log = ReadAll(state_ / "log").substr(logged);
        return result;
    }

    static int Count(const std::string& text, const std::string& what)
    {
        int count = 0;
        // Each search starts one character after the last hit, so overlapping matches count too:
        // "aa" is found twice in "aaa".
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++count;
        return count;
    }

    // The absolute path of the build folder, for looking at files. The script's own calls name it
    // relative to the repository, so the log is searched for "build-run" instead.
    fs::path Build() const { return repo_ / "build-run"; }

    fs::path base_, repo_, bin_, state_;
};

// One run from a given machine state: what it calls and what it tells.
struct Decision {
    // The defaults describe a machine with a display, sudo and all packages, on which everything
    // succeeds, so a row names only what differs. Designated initializers must follow the order of
    // these fields.
    const char* name;
    const char* arguments = "";
    bool display = true;
    bool missingPackage = false; // pkg-two is not installed
    bool noSudo = false;
    int uid = 1000;
    int naviStatus = 0;
    const char* naviStderr = "";
    int scriptStatus = 0;
    int status = 0;
    std::vector<const char*> logHas;
    std::vector<const char*> logHasNot;
    // Only this list knows the '!' form; what must be absent from the log has a list of its own.
    std::vector<const char*> errHas; // a text starting with '!' must not be there
};

TEST_F(RunScriptTest, DecisionsFromTheMachineAndTheArguments)
{
    // The message that marks a window that could not be opened. Another row fails with the same
    // status and the same beginning but a different reason, which shows that the script goes by
    // the text and not by status 1 alone.
    const char* noWindow = "navi: the start failed: ERROR: CMyGUI::Init: Could not initialize application.\n";
    // The log texts are chosen to tell similar calls apart. "navi --root" does not occur in
    // "navi-script --root", so the smoke row can rule out the program itself, and
    // "no-install-recommends pkg-one" would appear if the packages already present were installed
    // along with the missing one.
    const Decision cases[] = {
        {.name = "nothing missing installs nothing and starts the program on the run folder at 800x480",
         .logHas = {"dpkg-query", "cmake --build build-run -t navi navi-script demo_root",
                    "navi --root build-run/device-root --size 800x480", "navi video x11,wayland"},
         .logHasNot = {"apt-get", "sudo", "-DNAV_SANITIZE=ON", "-DCMAKE_BUILD_TYPE=Debug"}},
        {.name = "a missing package is installed through sudo when not root",
         .missingPackage = true,
         .logHas = {"sudo env DEBIAN_FRONTEND=noninteractive apt-get update -o DPkg::Lock::Timeout=",
                    "apt-get install -y --no-install-recommends pkg-two -o DPkg::Lock::Timeout=",
                    "(front end noninteractive)", "navi --root"},
         .logHasNot = {"no-install-recommends pkg-one"}},
        {.name = "root installs without sudo",
         .missingPackage = true,
         .uid = 0,
         .logHas = {"apt-get install -y --no-install-recommends pkg-two -o DPkg::Lock::Timeout=",
                    "(front end noninteractive)"},
         .logHasNot = {"sudo"}},
        {.name = "not root and no sudo names the missing packages and stops",
         .missingPackage = true,
         .noSudo = true,
         .status = 1,
         .logHasNot = {"apt-get", "cmake", "navi --root"},
         .errHas = {"pkg-two", "sudo"}},
        // The device's reset (75) starts the program again, as the device does; one that asks
        // for it at every start ends the run with it.
        {.name = "the program's status is passed through",
         .naviStatus = 75,
         .status = 75,
         .logHas = {"navi --root"},
         .errHas = {"the device was reset (status 75); starting the program again"}},
        {.name = "further options go to the program after the run folder and size",
         .arguments = "--sound none -Tx",
         .logHas = {"navi --root build-run/device-root --size 800x480 --sound none -Tx"}},
        {.name = "no display names the smoke run before building",
         .display = false,
         .status = 1,
         .logHasNot = {"cmake", "navi --root"},
         .errHas = {"display", "./run.sh --smoke"}},
        {.name = "a window SDL cannot open names the smoke run",
         .naviStatus = 1,
         .naviStderr = noWindow,
         .status = 1,
         .logHas = {"navi --root"},
         .errHas = {"could not open a window", "./run.sh --smoke"}},
        {.name = "another failed start does not blame the display",
         .naviStatus = 1,
         .naviStderr = "navi: the start failed: ERROR: no pack\n",
         .status = 1,
         .logHas = {"navi --root"},
         .errHas = {"no pack", "!--smoke"}},
        {.name = "the smoke run needs no display and runs the smoke script headless",
         .arguments = "--smoke",
         .display = false,
         .logHas = {"navi-script --root build-run/smoke-root --size 480x272 --headless --sound none --report "
                    "build-run/smoke-report --script tools/navi-script/scripts/smoke.script"},
         .logHasNot = {"navi --root"}},
        {.name = "a failed smoke run shows the report and its status",
         .arguments = "--smoke",
         .display = false,
         .scriptStatus = 3,
         .status = 3,
         .logHas = {"navi-script "},
         .errHas = {"timed out: wait-dialog DLG_MAP", "status 3"}},
        {.name = "an unknown combination is refused",
         .arguments = "--smoke --reset",
         .display = false,
         .status = 2,
         .logHasNot = {"cmake"},
         .errHas = {"--smoke"}},
    };
    for (const Decision& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a machine laid out anew, so no build folder, log or installed
        // package of the row before can influence it. The row's changes must come after SetUp,
        // which would overwrite them.
        TearDown();
        SetUp();
        if (c.missingPackage)
            fs::remove(state_ / "installed" / "pkg-two");
        // bin_ is the whole PATH, so removing the stub leaves the script without any sudo, even on
        // a host that has one.
        if (c.noSudo)
            fs::remove(bin_ / "sudo");
        SetUid(c.uid);
        WriteAll(state_ / "navi-status", std::to_string(c.naviStatus));
        // The navi stub prints this file whenever it exists, so it is written only for a row that
        // has a text.
        if (*c.naviStderr)
            WriteAll(state_ / "navi-stderr", c.naviStderr);
        WriteAll(state_ / "script-status", std::to_string(c.scriptStatus));
        const Result result = Run(c.arguments, c.display);
        EXPECT_EQ(result.status, c.status) << result.err;
        for (const char* text : c.logHas)
            EXPECT_NE(result.log.find(text), std::string::npos) << text << "\nlog:\n" << result.log;
        for (const char* text : c.logHasNot)
            EXPECT_EQ(result.log.find(text), std::string::npos) << text << "\nlog:\n" << result.log;
        for (const char* text : c.errHas) {
            // The mark itself is skipped before the search: "!--smoke" fails the row when
            // "--smoke" occurs in the error output.
            if (*text == '!')
                EXPECT_EQ(result.err.find(text + 1), std::string::npos) << text << "\nerr:\n" << result.err;
            else
                EXPECT_NE(result.err.find(text), std::string::npos) << text << "\nerr:\n" << result.err;
        }
    }
}

TEST_F(RunScriptTest, MissingPackageInstalledOnceAndTheBuildConfiguredOnce)
{
    fs::remove(state_ / "installed" / "pkg-two");
    const Result first = Run("");
    ASSERT_EQ(first.status, 0) << first.err;
    // The front end is logged by apt-get's stub alone; sudo's line for the same call has no such
    // text, so each call counts once although both stubs log it.
    EXPECT_EQ(Count(first.log, "(front end noninteractive)"), 2) << "one update, one install";
    EXPECT_EQ(Count(first.log, "cmake -S . -B build-run"), 1);
    // Nothing is put back between the runs: pkg-two now has its mark from the install and the
    // build folder is already configured, so neither step may happen again.
    const Result second = Run("");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(Count(second.log, "apt-get"), 0) << second.log;
    EXPECT_EQ(Count(second.log, "cmake -S"), 0) << second.log;
    // The build itself decides what is current: it is always asked.
    EXPECT_EQ(Count(second.log, "cmake --build"), 1);
}

TEST_F(RunScriptTest, APackageLockHeldByAnotherIsWaitedForAndToldWhenItOutlastsTheWait)
{
    SetUid(0); // apt-get's calls alone in the log, without sudo's
    fs::remove(state_ / "installed" / "pkg-two");
    // Freed after two calls: told once, the update made again, then the install.
    WriteAll(state_ / "locked", "2");
    // The wait limit is far above what two refused calls should need, so the run ends because the
    // lock is freed and not because the time is up.
    const Result freed = Run("", true, "APT_LOCK_WAIT=60");
    ASSERT_EQ(freed.status, 0) << freed.err;
    EXPECT_EQ(Count(freed.err, "holds the package lock"), 1) << freed.err;
    EXPECT_NE(freed.err.find("waiting for it, up to 60 seconds"), std::string::npos) << freed.err;
    // Two updates find the lock taken and the third succeeds, which makes three. The install then
    // finds "locked" at 0 and goes through at once, so it is counted a single time below.
    EXPECT_EQ(Count(freed.log, "apt-get update -o DPkg::Lock::Timeout="), 3) << freed.log;
    EXPECT_EQ(Count(freed.log, "pkg-two -o DPkg::Lock::Timeout="), 1) << freed.log;
    EXPECT_EQ(Count(freed.log, "navi --root"), 1);

    // Never freed: after the wait, a clear message and nothing built.
    fs::remove(state_ / "installed" / "pkg-two");
    // pkg-two is missing again because the run above installed it, and without a missing package
    // the script would not come to the lock. "always" is never counted down, so every call is
    // refused.
    WriteAll(state_ / "locked", "always");
    // Two seconds keep the test short while the script still has to wait and give up.
    const Result held = Run("", true, "APT_LOCK_WAIT=2");
    EXPECT_EQ(held.status, 1);
    EXPECT_NE(held.err.find("held the package lock for 2 seconds; let it finish (or end it) and run this again"),
              std::string::npos)
        << held.err;
    EXPECT_NE(held.log.find("DPkg::Lock::Timeout=0"), std::string::npos) << "the last call waits no more";
    // The build folder of the freed run is still there, so only this run's log can show that
    // nothing was built after the wait failed.
    EXPECT_EQ(Count(held.log, "cmake"), 0);

    // The lock is still held and the package still missing, so status 2 instead of 1 shows that
    // the value ended the run and not the lock.
    const Result wrong = Run("", true, "APT_LOCK_WAIT=soon");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("APT_LOCK_WAIT is not a number of seconds"), std::string::npos) << wrong.err;
}

TEST_F(RunScriptTest, RunFolderKeptUntilResetAndThenReplaced)
{
    ASSERT_EQ(Run("").status, 0);
    const fs::path settings = Build() / "device-root" / "Settings" / "UserSettings.xml";
    // The text comes from the demo root that cmake's stub makes, so finding it here shows that the
    // run folder was filled from there.
    ASSERT_EQ(ReadAll(settings), "pristine\n");
    WriteAll(settings, "the user's\n");
    // The demo root has no such file. It tells a replaced folder from one that was only copied
    // over, since a plain copy would leave it in place.
    WriteAll(Build() / "device-root" / "UserFlash.bin", "stored PIN");
    ASSERT_EQ(Run("").status, 0);
    // The stub writes the demo root's settings anew at each build, so the user's text survives
    // only because the script leaves an existing run folder alone.
    EXPECT_EQ(ReadAll(settings), "the user's\n");
    EXPECT_TRUE(fs::exists(Build() / "device-root" / "UserFlash.bin"));

    const Result reset = Run("--reset");
    ASSERT_EQ(reset.status, 0) << reset.err;
    EXPECT_EQ(ReadAll(settings), "pristine\n");
    EXPECT_FALSE(fs::exists(Build() / "device-root" / "UserFlash.bin"));
    // The new copy and the set-aside old folder are steps on the way; a finished reset leaves
    // neither behind.
    EXPECT_FALSE(fs::exists(Build() / "device-root.new"));
    EXPECT_FALSE(fs::exists(Build() / "device-root.old"));
    EXPECT_NE(reset.log.find("navi --root build-run/device-root"), std::string::npos);
}

TEST_F(RunScriptTest, InterruptedCopiesNeverReplaceTheKeptRoot)
{
    ASSERT_EQ(Run("").status, 0);
    const fs::path root = Build() / "device-root";
    WriteAll(root / "UserFlash.bin", "stored PIN");
    // A copy cut off half way, and a reset cut off between its two renames.
    WriteAll(Build() / "device-root.new" / "half", "");
    // Now there is no device-root: the user's folder is under ".old" and an unfinished copy is
    // under ".new". The next run has to choose the old one.
    fs::rename(root, Build() / "device-root.old");
    ASSERT_EQ(Run("").status, 0);
    // The stored file is back, so the folder was restored from ".old" and not made afresh from the
    // demo root. The check for "half" rules out the unfinished copy.
    EXPECT_EQ(ReadAll(root / "UserFlash.bin"), "stored PIN");
    EXPECT_FALSE(fs::exists(root / "half"));
}

TEST_F(RunScriptTest, ThrowawayKeysKeptAcrossRunsAndResetAndNamedKeysPassedOnUnprinted)
{
    ASSERT_EQ(Run("").status, 0);
    // The stub writes a key only when its file is missing, with the process id and random numbers
    // in it. Equal text later therefore means the same file was kept, not an equal one made again.
    const std::string pin = ReadAll(Build() / "pin-throwaway.key");
    const std::string logbook = ReadAll(Build() / "logbook-throwaway.key");
    ASSERT_FALSE(pin.empty());
    ASSERT_FALSE(logbook.empty());
    ASSERT_EQ(Run("").status, 0);
    // A reset replaces the run folder but must leave the keys beside it in the build folder, or
    // data written with them could no longer be matched to their key.
    ASSERT_EQ(Run("--reset").status, 0);
    EXPECT_EQ(ReadAll(Build() / "pin-throwaway.key"), pin);
    EXPECT_EQ(ReadAll(Build() / "logbook-throwaway.key"), logbook);

    const fs::path pinKey = base_ / "keys" / "release-pin.key";
    const fs::path logKey = base_ / "keys" / "release-log.key";
    WriteAll(pinKey, "PINKEYBYTES");
    WriteAll(logKey, "LOGKEYBYTES");
    // The single quotes are for the shell line that Run builds, which takes the variables as they
    // are.
    const std::string named =
        "NAV_PIN_KEY_FILE='" + pinKey.string() + "' NAV_LOGBOOK_KEY_FILE='" + logKey.string() + "'";
    // The build folder is configured already, so the "-DNAV_" arguments in this log show that
    // naming key files makes the script configure again.
    const Result withKeys = Run("", true, named);
    ASSERT_EQ(withKeys.status, 0) << withKeys.err;
    EXPECT_NE(withKeys.log.find("-DNAV_PIN_KEY_FILE:FILEPATH=" + pinKey.string()), std::string::npos) << withKeys.log;
    EXPECT_NE(withKeys.log.find("-DNAV_LOGBOOK_KEY_FILE:FILEPATH=" + logKey.string()), std::string::npos)
        << withKeys.log;
    // The key files' paths may appear in the calls, but their contents may not appear in either
    // output. "secret-" is how the throwaway keys begin, so those are covered as well.
    for (const std::string& output : {withKeys.out, withKeys.err}) {
        EXPECT_EQ(output.find("PINKEYBYTES"), std::string::npos);
        EXPECT_EQ(output.find("LOGKEYBYTES"), std::string::npos);
        EXPECT_EQ(output.find("secret-"), std::string::npos);
    }
    // The same keys again: the configured build is current.
    EXPECT_EQ(Count(Run("", true, named).log, "cmake -S"), 0);

    // A named key file that does not exist is refused with 2 and the variable's name, before cmake
    // is called at all, although a usable build is in place.
    const Result missing = Run("", true, "NAV_PIN_KEY_FILE='" + (base_ / "keys" / "none.key").string() + "'");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("NAV_PIN_KEY_FILE"), std::string::npos);
    EXPECT_EQ(Count(missing.log, "cmake"), 0);
}

} // namespace
