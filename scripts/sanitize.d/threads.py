#!/usr/bin/env python3
"""threads.py TOP BUILD: lists where the sources start a thread and fails when
a test program that runs such code is not in the thread sanitizer's list
(scripts/sanitize.d/threaded), which scripts/sanitize runs under TSan.

A program runs the code that it links (its objects and libraries, and every
header they include, as Ninja recorded them). Code that a program only loads
or starts (the engine's shared library, a helper program it runs) is seen
under TSan when at least one listed program loads or starts it."""
import os
import re
import json
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from runner import named_programs  # noqa: E402

# A thread made or handed to a pool: std's, Boost's (a thread, a group's, a
# future run on one), POSIX's, C's and Qt's. A mere query (std::thread::id,
# boost::thread::hardware_concurrency, QThread::currentThread) or Boost's
# exception types start none.
START = re.compile(r'\b(?:std|boost)::(?:j?thread|scoped_thread|strict_scoped_thread)\b(?!::)'
                   r'|\b(?:std|boost)::async\b|\bboost::thread_group\b|\bcreate_thread\s*\(|\bboost::asio::thread_pool\b'
                   r'|\bpthread_create\b|\bthrd_create\b|\bQtConcurrent::|\bQThreadPool\b'
                   r'|\bQThread::create\b|public\s+QThread\b|new\s+QThread\b|\bQThread\s+\w+\s*[;({]')
# A string or character literal: a trace that names a call makes none.
LITERAL = re.compile(r'"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])\'')
SOURCE = re.compile(r'\.(?:c|cc|cpp|h|hpp)$')
# The trees that hold no sources of the program: build folders and the harnesses.
SKIP = re.compile(r'^(?:build[^/]*|\.git)$')


def thread_sites(top):
    """{absolute path: [line numbers]} of every source line that starts a thread."""
    sites = {}
    for folder, dirs, files in os.walk(top):
        if folder == top:
            dirs[:] = [d for d in dirs if not SKIP.match(d)]
        for name in files:
            if not SOURCE.search(name):
                continue
            path = os.path.join(folder, name)
            with open(path, errors='replace') as f:
                for number, line in enumerate(f, 1):
                    code = LITERAL.sub('""', line).split('//', 1)[0]
                    if START.search(code):
                        sites.setdefault(path, []).append(number)
    return sites


def unescape(path):
    return path.replace('$ ', ' ').replace('$:', ':').replace('$$', '$')


def split_paths(text):
    return [unescape(p) for p in re.split(r'(?<!\$) +', text.strip()) if p]


def build_edges(build):
    """{output: (rule, explicit and implicit inputs, order-only inputs)} of build.ninja."""
    edges = {}
    with open(os.path.join(build, 'build.ninja'), errors='replace') as f:
        text = f.read().replace('$\n', '')
    for line in text.splitlines():
        if not line.startswith('build '):
            continue
        m = re.match(r'^build (.*?)(?<!\$): (\S+)(.*)$', line)
        if not m:
            continue
        outputs, rule, rest = m.groups()
        rest, _, order = rest.partition(' || ')
        rest = rest.split(' |@ ')[0]
        explicit, _, implicit = rest.partition(' | ')
        inputs = split_paths(explicit) + split_paths(implicit)
        for out in split_paths(outputs.split(' | ')[0]):
            edges[out] = (rule, inputs, split_paths(order))
    return edges


def header_users(build):
    """{absolute header path: [objects that include it]} from Ninja's record."""
    out = subprocess.run(['ninja', '-C', build, '-t', 'deps'], capture_output=True, text=True, check=True).stdout
    users, obj = {}, None
    for line in out.splitlines():
        if line and not line.startswith(' '):
            obj = line.split(':', 1)[0]
        elif line.strip() and obj:
            users.setdefault(os.path.normpath(os.path.join(build, line.strip())), []).append(obj)
    return users


def absolute(build, path):
    return os.path.normpath(os.path.join(build, path))


def linked(edges, target, memo):
    """The objects that target links: its own and those of each library it links."""
    if target in memo:
        return memo[target]
    memo[target] = set()
    rule, inputs, _ = edges.get(target, ('', [], []))
    found = set()
    for path in inputs:
        if path.endswith('.o'):
            found.add(path)
        elif path in edges and ('LIBRARY' in edges[path][0] or edges[path][0] == 'phony'):
            found |= linked(edges, path, memo)
    memo[target] = found
    return found


def libraries(edges, target):
    """The libraries built here that target links."""
    return [p for p in edges.get(target, ('', [], []))[1] if p in edges and 'LIBRARY' in edges[p][0]]


def test_programs(build):
    """The GoogleTest programs that CTest runs, by their path in build."""
    out = subprocess.run(['ctest', '--show-only=json-v1'], cwd=build, capture_output=True, text=True, check=True).stdout
    programs = set()
    for test in json.loads(out).get('tests', []):
        command = test.get('command') or []
        if command and any(a.startswith('--gtest_filter=') for a in command):
            programs.add(os.path.relpath(os.path.realpath(command[0]), os.path.realpath(build)))
    return programs


def main():
    top, build = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
    if not os.path.isfile(os.path.join(build, 'build.ninja')):
        print('no Ninja build in %s: nothing to check' % build)
        return 77
    sites = thread_sites(top)
    edges = build_edges(build)
    users = header_users(build)
    # Each object that compiles a site, or includes one, to the sites it holds.
    holds = {}
    for out, (rule, inputs, _) in edges.items():
        if out.endswith('.o') and inputs and absolute(build, inputs[0]) in sites:
            holds.setdefault(out, set()).add(absolute(build, inputs[0]))
    for path in sites:
        for obj in users.get(path, []):
            holds.setdefault(obj, set()).add(path)

    memo = {}
    names = named_programs(os.path.join(top, 'scripts', 'sanitize.d', 'threaded'))

    def sites_of(target):
        return sorted({s for obj in linked(edges, target, memo) for s in holds.get(obj, ())})

    def where(found):
        return ', '.join('%s:%s' % (os.path.relpath(s, top), ','.join(map(str, sites[s]))) for s in found)

    failures = []
    loaded = {}
    for program in sorted(test_programs(build)):
        name = os.path.basename(program)
        own = sites_of(program)
        status = 'listed' if name in names else 'not listed'
        if own:
            print('%s starts threads (%s): %s' % (name, status, where(own)))
            if name not in names:
                failures.append('%s starts threads but is not in scripts/sanitize.d/threaded' % name)
        # The libraries it loads and the programs it starts, its own and those its libraries load.
        needs = set(edges.get(program, ('', [], []))[2])
        for lib in libraries(edges, program):
            needs.update(edges[lib][2])
        for dep in sorted(needs):
            rule = edges.get(dep, ('', [], []))[0]
            if 'EXECUTABLE' in rule or 'SHARED_LIBRARY' in rule:
                if sites_of(dep):
                    loaded.setdefault(dep, set()).add(name)
    for dep, by in sorted(loaded.items()):
        seen = sorted(by & names)
        print('%s, loaded or started by %d program(s), starts threads: %s; under TSan through %s'
              % (os.path.basename(dep), len(by), where(sites_of(dep)), ', '.join(seen) or 'none'))
        if not seen:
            failures.append('%s starts threads and no program in scripts/sanitize.d/threaded loads or starts it'
                            % os.path.basename(dep))
    unknown = sorted(names - {os.path.basename(p) for p in test_programs(build)})
    for name in unknown:
        failures.append('scripts/sanitize.d/threaded names %s, which is no test program' % name)
    for failure in failures:
        print('FAIL: ' + failure)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
