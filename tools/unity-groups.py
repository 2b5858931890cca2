#!/usr/bin/env python3
"""Finds unity groups for the files that compile alone and writes cmake/NavUnityGroups.cmake.

Usage: tools/unity-groups.py <build folder> [target...]

The build folder is a NAV_UNITY=ON build (test.sh's with CI set). For each target it starts from
the groups its Unity/unity_*_cxx.cxx files hold (CMake's batches, or this file's groups when the
build was configured with it, so a run after files were added only places those) and puts each
file the target compiles by itself with the target's own flags (NAV_UNITY_ALONE's, or a new one)
into the first of the three smallest groups it can share a compile with, else into a group of
its own that later files may join. A file may join a group when no name one of them declares
file-local (in an anonymous namespace, static, or a macro) is a word of the other, so that no
lookup finds another file's name instead of its own, and the group then compiles without error
or warning (-fsyntax-only, in the order CMake includes the files). A target the output lists
compiles in CMake's GROUP mode; a file no group lists compiles alone.
"""
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MAX_GROUP = 12
# Groups a file may share words with that it tries, smallest first, before it starts one of
# its own.
MAX_TRIES = 3


def plain(args):
    """A compile command without its source and object."""
    args = list(args)
    for option in ("-o", "-c"):
        i = args.index(option)
        del args[i:i + 2]
    return args


def targets(build):
    """target -> (flags of its compiles, [groups], [alone files]) from compile_commands.json."""
    found = {}
    entries = json.load(open(os.path.join(build, "compile_commands.json")))
    for entry in entries:
        args = shlex.split(entry["command"])
        match = re.search(r"CMakeFiles/([^/]+)\.dir/", args[args.index("-o") + 1])
        if not match:
            continue
        name = match.group(1)
        source = entry["file"]
        flags, groups, singles = found.setdefault(name, ([], [], []))
        if "/Unity/" in source:
            files = re.findall(r'#include "(.*)"', open(source).read())
            groups.append([os.path.relpath(f, ROOT) for f in files])
            if not flags:
                flags.extend(args)
        elif source.startswith(ROOT + "/") and not source.endswith(".hxx.cxx"):
            singles.append((os.path.relpath(source, ROOT), plain(args)))
    # A file compiled by itself with its target's flags may join a group; one with flags of
    # its own (a definition only it sees) may not: CMake compiles it alone anyway.
    for name, (flags, groups, singles) in found.items():
        singles[:] = [f for f, args in singles if flags and args == plain(flags)]
    # A target already in groups (a build configured with this file) keeps them.
    grouped = {name for name in found if any("/CMakeFiles/%s.dir/Unity/unity_%s_" % (name, name) in
                                             entry["file"] for entry in entries)}
    return {name: value for name, value in found.items() if value[0] and (value[2] or name in grouped)}


KEYWORDS = set("""alignas alignof and asm auto bool break case catch char class const constexpr
consteval constinit const_cast continue decltype default delete do double dynamic_cast else enum
explicit export extern false float for friend goto if inline int long mutable namespace new
noexcept not nullptr operator or private protected public register reinterpret_cast requires
return short signed sizeof static static_assert static_cast struct switch template this
thread_local throw true try typedef typeid typename union unsigned using virtual void volatile
wchar_t while override final std""".split())
WORDS = {}


def words(path):
    """(file-local names, every word) of a source file, comments and literals left out."""
    if path in WORDS:
        return WORDS[path]
    text = open(os.path.join(ROOT, path), errors="replace").read()
    text = re.sub(r'//[^\n]*|/\*.*?\*/|R"(\w*)\(.*?\)\1"|"(\\.|[^"\\\n])*"|\'(\\.|[^\'\\\n])*\'',
                  " ", text, flags=re.S)
    local = set(re.findall(r"^\s*#\s*define\s+(\w+)", text, re.M))
    stack = []
    statement = []
    for token in re.findall(r"\w+|[{};()=\[]", text):
        in_local = stack and stack[-1] == "anon"
        if token == "{":
            if statement[-1:] == ["namespace"]:
                stack.append("anon")
            elif len(statement) >= 2 and statement[-2] == "namespace":
                stack.append("named")
            else:
                if in_local or (statement[:1] == ["static"] and all(k != "other" for k in stack)):
                    local.update(declared(statement, block=True))
                stack.append("other")
            statement = []
        elif token == "}":
            if stack:
                stack.pop()
            statement = []
        elif token == ";":
            if in_local or (statement[:1] in (["static"], ["constexpr"]) and all(k != "other" for k in stack)):
                local.update(declared(statement))
            statement = []
        else:
            statement.append(token)
    every = set(re.findall(r"\w+", text))
    WORDS[path] = (local - KEYWORDS, every)
    return WORDS[path]


def declared(statement, block=False):
    """The names a declaration at namespace level introduces (before a block: no variable)."""
    names = set()
    if statement[:2] == ["using", "namespace"]:
        return names
    for i, token in enumerate(statement):
        if token in ("class", "struct", "union", "enum") and i + 1 < len(statement):
            nxt = statement[i + 1]
            if nxt == "class" and i + 2 < len(statement):
                nxt = statement[i + 2]
            names.add(nxt)
        elif token == "using" and i + 2 < len(statement) and statement[i + 2] == "=":
            names.add(statement[i + 1])
        elif token in ("(", "=", "[") and i > 0 and re.match(r"^[A-Za-z_]\w*$", statement[i - 1]):
            names.add(statement[i - 1])
            break
    else:
        if not block and statement and re.match(r"^[A-Za-z_]\w*$", statement[-1]):
            names.add(statement[-1])
    # Upper-case words before a parenthesis are macros (TEST_F): not declared here.
    return {n for n in names if re.match(r"^[A-Za-z_]\w*$", n) and not n.isupper()}


def may_share(a, b):
    local_a, every_a = words(a)
    local_b, every_b = words(b)
    return not (local_a & every_b) and not (local_b & every_a)


def compiles(build, flags, files):
    args = list(flags)
    out = args.index("-o")
    del args[out:out + 2]
    with tempfile.NamedTemporaryFile("w", suffix=".cxx", delete=False) as unit:
        for f in sorted(files):
            unit.write('#include "%s"\n' % os.path.join(ROOT, f))
    args[args.index("-c") + 1] = unit.name
    result = subprocess.run(args + ["-fsyntax-only"], cwd=build, capture_output=True, text=True)
    os.unlink(unit.name)
    return result.returncode == 0 and "warning:" not in result.stderr


def group_target(build, name, flags, groups, singles):
    groups = [list(g) for g in groups]
    for f in sorted(singles):
        candidates = [g for g in groups if len(g) < MAX_GROUP and all(may_share(f, other) for other in g)]
        for g in sorted(candidates, key=len)[:MAX_TRIES]:
            if compiles(build, flags, g + [f]):
                g.append(f)
                break
        else:
            groups.append([f])
        print("  %s: %s in a group of %d" % (name, f, len(groups[-1]) if f in groups[-1] else
                                              next(len(g) for g in groups if f in g)), file=sys.stderr, flush=True)
    return name, groups, len(singles)


def main():
    build = os.path.abspath(sys.argv[1])
    wanted = sys.argv[2:]
    work = targets(build)
    if wanted:
        work = {k: v for k, v in work.items() if k in wanted}
    results = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=int(os.environ.get("JOBS", "4"))) as pool:
        order = sorted(work.items(), key=lambda kv: -len(kv[1][2]))
        for name, groups, singles in pool.map(lambda kv: group_target(build, kv[0], *kv[1]), order):
            results[name] = groups
            left = sum(1 for g in groups if len(g) == 1)
            print("%s: %d alone files, %d groups, %d still alone" % (name, singles, len(groups), left), flush=True)
    path = os.path.join(ROOT, "cmake", "NavUnityGroups.cmake")
    lines = ["# Made by tools/unity-groups.py: the unity groups of the targets whose files compile alone",
             "# in CMake's batches. One line per group of a target (NAV_UNITY); a file of such a target",
             "# that no group names compiles alone.",
             "set(NAV_UNITY_GROUPS"]
    for name in sorted(results):
        # Numbered in the order of their files, so that a run that changes nothing renames nothing.
        groups = sorted(sorted(g) for g in results[name] if len(g) > 1)
        for i, g in enumerate(groups):
            lines.append('    "%s:%d:%s"' % (name, i, ",".join(g)))
    lines.append(")")
    open(path, "w").write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
