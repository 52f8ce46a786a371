#!/usr/bin/env python3
"""runner.py TOP BUILD LABEL REGEX JOBS [PROGRAMS]: runs the sanitized build's
tests that match REGEX (only the GoogleTest programs named in the file PROGRAMS,
if given) and prints one line per finding (see findings.py); exits 1 on any.

A process per case costs a sanitized program's start-up and exit for every
case, which makes a run of the whole suite take many hours. So each GoogleTest
program runs once with all its matching cases, JOBS programs at a time; only
a program that reports something or fails is run again case by case, to name
the cases behind each finding. Other CTest entries (scripts, fixture-bound
checks) run through CTest as they are, one at a time.

The sanitizers write their reports to files of their own (log_path), one per
process, read whole: a line that the program or Qt prints meanwhile cannot cut
a report's stack. The output is read too, for the reports of a child program
started without the options."""
import concurrent.futures
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import findings  # noqa: E402

PROGRAM_TIMEOUT = 3600
CASE_TIMEOUT = 900


def listed_tests(build, regex):
    out = subprocess.run(['ctest', '--show-only=json-v1', '-R', regex], cwd=build,
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out).get('tests', [])


def properties(test):
    return {p['name']: p['value'] for p in test.get('properties', [])}


def group_programs(tests):
    """{program: {cases, cwd, env, lock}} for GoogleTest cases; the rest by name."""
    programs, others = {}, []
    for test in tests:
        command = test.get('command') or []
        filters = [a[len('--gtest_filter='):] for a in command if a.startswith('--gtest_filter=')]
        props = properties(test)
        if props.get('DISABLED'):
            continue
        if not command or len(filters) != 1:
            others.append(test['name'])
            continue
        p = programs.setdefault(command[0], {'cases': [], 'names': [], 'cwd': props.get('WORKING_DIRECTORY'),
                                             'env': props.get('ENVIRONMENT', []),
                                             'lock': tuple(props.get('RESOURCE_LOCK', []))})
        p['cases'].append(filters[0])
        p['names'].append(test['name'])
    return programs, others


# The options that each sanitizer reads; each gets the run's log_path.
OPTIONS = ('ASAN_OPTIONS', 'LSAN_OPTIONS', 'UBSAN_OPTIONS', 'TSAN_OPTIONS')


def sanitizer_env(base, logdir):
    """base with every sanitizer's reports going to files in logdir (emptied)."""
    shutil.rmtree(logdir, ignore_errors=True)
    os.makedirs(logdir)
    env = dict(base)
    for key in OPTIONS:
        if key in env:
            env[key] += ':log_path=' + os.path.join(logdir, 'report')
    return env


def report_files(logdir):
    """The lines of each report file in logdir (one per process that reported);
    logdir goes when there is none."""
    found = []
    for name in sorted(os.listdir(logdir)):
        with open(os.path.join(logdir, name), errors='replace') as f:
            found.append(f.read().splitlines())
    if not found:
        shutil.rmtree(logdir, ignore_errors=True)
    return found


def named_programs(path):
    """The program names in a list file: one a line, # comments."""
    with open(path) as f:
        return {line.split('#', 1)[0].strip() for line in f} - {''}


def run_program(path, info, cases, logdir, locks, timeout=PROGRAM_TIMEOUT):
    """Runs the cases of one program: (exit, output lines, each report file's lines)."""
    env = dict(os.environ)
    for item in info['env']:
        key, _, value = item.partition('=')
        env[key] = value
    env = sanitizer_env(env, logdir)
    held = [locks[name] for name in sorted(info['lock'])]
    for lock in held:
        lock.acquire()
    try:
        code, lines = 0, []
        for chunk in chunks(cases):
            try:
                proc = subprocess.run([path, '--gtest_filter=' + ':'.join(chunk)], cwd=info['cwd'] or None,
                                      env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                      timeout=timeout, errors='replace')
                result, out = proc.returncode, proc.stdout
            except subprocess.TimeoutExpired as e:
                out = e.stdout.decode(errors='replace') if isinstance(e.stdout, bytes) else (e.stdout or '')
                result = 'timeout'
            lines.extend(out.splitlines())
            code = code or result
        return code, lines, report_files(logdir)
    finally:
        for lock in reversed(held):
            lock.release()


def chunks(cases, limit=100000):
    """The filter in pieces that each stay under the system's bound on one argument."""
    piece, size = [], 0
    for case in cases:
        if piece and size + len(case) + 1 > limit:
            yield piece
            piece, size = [], 0
        piece.append(case)
        size += len(case) + 1
    if piece:
        yield piece


def exact(names):
    # Escapes only what CTest's regular expressions treat as special.
    return '^(' + '|'.join(re.sub(r'([][\\.*^$+?(){}|])', r'\\\1', n) for n in names) + ')$'


def run_ctest(build, names, logroot, tag):
    """Runs the named CTest entries one at a time, each with report files of
    its own: (name, passed, outputs) as findings.tally takes them."""
    result = []
    for n, name in enumerate(names):
        logdir = os.path.join(logroot, '%s-%d' % (tag, n))
        log = os.path.join(build, 'sanitize-%s-%d.log' % (tag, n))
        with open(log, 'w') as out:
            proc = subprocess.run(['ctest', '-R', exact([name]), '--timeout', str(CASE_TIMEOUT),
                                   '--test-output-size-passed', '67108864', '--test-output-size-failed', '67108864'],
                                  cwd=build, stdout=out, stderr=subprocess.STDOUT, env=sanitizer_env(os.environ, logdir))
        last = os.path.join(build, 'Testing', 'Temporary', 'LastTest.log')
        kept = os.path.join(build, 'sanitize-%s-%d-cases.log' % (tag, n))
        if os.path.exists(last):
            os.replace(last, kept)
        files = report_files(logdir)
        ran = []
        if os.path.exists(kept):
            with open(kept, errors='replace') as f:
                ran = list(findings.cases(f))
        # The fixture set-ups that ran before it are entries of their own; a
        # skipped entry (its exit code says so) passes without an entry in the log.
        outputs = [out for _, _, out in ran]
        result.append((name, proc.returncode == 0, outputs + files))
    return result


def case_folder(name):
    """A folder name for a case: a parameterised case's name, which carries its
    parameter's bytes, may be longer than a file name can be."""
    plain = re.sub(r'[^\w.-]', '_', name)
    if len(plain) <= 120:
        return plain
    return plain[:100] + '-' + hashlib.sha1(name.encode()).hexdigest()[:12]


def run_cases(programs, recheck, logroot, jobs, locks):
    """Each case of the flagged programs in a process of its own: (name, passed, outputs)."""
    jobs_list = [(path, case, name) for path in recheck
                 for case, name in zip(programs[path]['cases'], programs[path]['names'])]
    result = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = {pool.submit(run_program, path, programs[path], [case],
                               os.path.join(logroot, case_folder(name)), locks, CASE_TIMEOUT): name
                   for path, case, name in jobs_list}
        for future in concurrent.futures.as_completed(futures):
            code, lines, files = future.result()
            result.append((futures[future], code == 0, [lines] + files))
    return sorted(result)


def inside_note(left_out):
    """The reports left out, by why: " (and 3 wholly inside the libraries, 1 Qt's queued hand-over, not counted)"."""
    told = ', '.join('%d %s' % (n, why) for why, n in sorted(left_out.items()) if n)
    return ' (and %s, not counted)' % told if told else ''


def main():
    top, build, label, regex, jobs = sys.argv[1:6]
    top, build, jobs = os.path.realpath(top), os.path.realpath(build), int(jobs)
    findings.BUILD = build
    programs, others = group_programs(listed_tests(build, regex))
    if len(sys.argv) > 6 and sys.argv[6]:
        chosen = named_programs(sys.argv[6])
        programs = {path: info for path, info in programs.items() if os.path.basename(path) in chosen}
        others = []
    locks = {name: threading.Lock() for p in programs.values() for name in p['lock']}
    logdir = os.path.join(build, 'sanitize-programs')
    shutil.rmtree(logdir, ignore_errors=True)
    os.makedirs(logdir)

    found, silent, recheck = {}, [], []
    left_out = findings.collections.Counter()
    whole = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = {pool.submit(run_program, path, info, info['cases'],
                               os.path.join(logdir, os.path.basename(path) + '.reports'), locks): path
                   for path, info in programs.items()}
        for future in concurrent.futures.as_completed(futures):
            path = futures[future]
            code, lines, files = future.result()
            name = os.path.basename(path)
            with open(os.path.join(logdir, name + '.log'), 'w') as f:
                f.write('\n'.join(lines) + '\n')
            outputs = [lines] + files
            seen = findings.reports_in(top, outputs)
            inside = findings.left_out_in(top, outputs)
            left_out += inside
            print('%s: %s: %d case(s), exit %s, %d report(s)%s' % (label, name, len(programs[path]['cases']), code,
                                                                  len(seen), inside_note(inside)), flush=True)
            if seen or code != 0:
                whole[path] = (code, seen, outputs)
                recheck.append(path)

    # Case by case: the flagged programs' cases, and every entry that is no GoogleTest case.
    by_case = (run_cases(programs, sorted(recheck), os.path.join(logdir, 'cases'), jobs, locks)
               + run_ctest(build, others, os.path.join(logdir, 'others'), label + '-others'))
    ran = sum(len(p['cases']) for p in programs.values()) + len(others)
    total = findings.tally(top, by_case, found, silent)[1]
    # What a program showed only as a whole (an effect across its cases) still counts.
    named = set(found)
    tool_crashes = []
    for path, (code, seen, outputs) in sorted(whole.items()):
        name = os.path.basename(path) + ' (whole program)'
        for key in seen:
            if key not in named:
                found.setdefault(key, []).append(name)
                total += 1
        failed_cases = [n for n, passed, _ in by_case if not passed and n in programs[path]['names']]
        if code != 0 and not seen and not failed_cases:
            # Its cases were all run again alone, each with its own leak check.
            if findings.leak_checker_crashed(outputs):
                tool_crashes.append(name)
            else:
                silent.append(name)

    findings.print_findings(label, found, silent, tool_crashes)
    print('%s: %d program(s), %d case(s) run, %d rerun case by case, %d report(s)%s, %d finding(s), %d other failure(s)'
          % (label, len(programs), ran, len(by_case), total, inside_note(left_out), len(found), len(silent)))
    return 1 if found or silent or ran == 0 else 0


if __name__ == '__main__':
    sys.exit(main())
