#!/usr/bin/env python3
"""runner.py TOP BUILD LABEL REGEX JOBS: runs the sanitized build's tests that
match REGEX and prints one line per finding (see findings.py); exits 1 on any.

A process per case costs a sanitized program's start-up and exit for every
case, which makes a run of the whole suite take many hours. So each GoogleTest
program runs once with all its matching cases, JOBS programs at a time; only
a program that reports something or fails is run again case by case, to name
the cases behind each finding. Other CTest entries (scripts, fixture-bound
checks) run through CTest as they are."""
import concurrent.futures
import json
import os
import re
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


def run_program(path, info, locks):
    env = dict(os.environ)
    for item in info['env']:
        key, _, value = item.partition('=')
        env[key] = value
    held = [locks[name] for name in sorted(info['lock'])]
    for lock in held:
        lock.acquire()
    try:
        code, lines = 0, []
        for chunk in chunks(info['cases']):
            try:
                proc = subprocess.run([path, '--gtest_filter=' + ':'.join(chunk)], cwd=info['cwd'] or None,
                                      env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                      timeout=PROGRAM_TIMEOUT, errors='replace')
                result, out = proc.returncode, proc.stdout
            except subprocess.TimeoutExpired as e:
                out = e.stdout.decode(errors='replace') if isinstance(e.stdout, bytes) else (e.stdout or '')
                result = 'timeout'
            lines.extend(out.splitlines())
            code = code or result
        return code, lines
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


def run_ctest(build, names, jobs, tag):
    """Runs the named CTest entries; their cases as findings.cases gives them."""
    result = []
    for n, piece in enumerate(chunks(names, 60000)):
        log = os.path.join(build, 'sanitize-%s-%d.log' % (tag, n))
        with open(log, 'w') as out:
            subprocess.run(['ctest', '--parallel', str(jobs), '-R', exact(piece), '--timeout', str(CASE_TIMEOUT),
                            '--test-output-size-passed', '67108864', '--test-output-size-failed', '67108864'],
                           cwd=build, stdout=out, stderr=subprocess.STDOUT)
        last = os.path.join(build, 'Testing', 'Temporary', 'LastTest.log')
        kept = os.path.join(build, 'sanitize-%s-%d-cases.log' % (tag, n))
        if os.path.exists(last):
            os.replace(last, kept)
        if os.path.exists(kept):
            with open(kept, errors='replace') as f:
                result.extend(findings.cases(f))
    return result


def inside_note(count):
    return ' (and %d wholly inside the libraries, not counted)' % count if count else ''


def main():
    top, build, label, regex, jobs = sys.argv[1:6]
    top, build, jobs = os.path.realpath(top), os.path.realpath(build), int(jobs)
    findings.BUILD = build
    programs, others = group_programs(listed_tests(build, regex))
    locks = {name: threading.Lock() for p in programs.values() for name in p['lock']}
    logdir = os.path.join(build, 'sanitize-programs')
    os.makedirs(logdir, exist_ok=True)

    found, silent, recheck = {}, [], []
    left_out = 0
    whole = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = {pool.submit(run_program, path, info, locks): path for path, info in programs.items()}
        for future in concurrent.futures.as_completed(futures):
            path = futures[future]
            code, lines = future.result()
            name = os.path.basename(path)
            with open(os.path.join(logdir, name + '.log'), 'w') as f:
                f.write('\n'.join(lines) + '\n')
            seen = list(findings.reports(top, lines))
            inside = findings.left_out(top, lines)
            left_out += inside
            print('%s: %s: %d case(s), exit %s, %d report(s)%s' % (label, name, len(programs[path]['cases']), code,
                                                                  len(seen), inside_note(inside)), flush=True)
            if seen or code != 0:
                whole[path] = (code, seen)
                recheck.extend(programs[path]['names'])

    # Case by case: the flagged programs' cases, and every entry that is no GoogleTest case.
    by_case = run_ctest(build, recheck, jobs, label + '-recheck') + run_ctest(build, others, jobs, label + '-others')
    ran = sum(len(p['cases']) for p in programs.values()) + len(others)
    total = findings.tally(top, by_case, found, silent)[1]
    # What a program showed only as a whole (an effect across its cases) still counts.
    named = set(found)
    for path, (code, seen) in sorted(whole.items()):
        name = os.path.basename(path) + ' (whole program)'
        for key in seen:
            if key not in named:
                found.setdefault(key, []).append(name)
                total += 1
        failed_cases = [n for n, passed, _ in by_case if not passed and n in programs[path]['names']]
        if code != 0 and not seen and not failed_cases:
            silent.append(name)

    findings.print_findings(label, found, silent)
    print('%s: %d program(s), %d case(s) run, %d rerun case by case, %d report(s)%s, %d finding(s), %d other failure(s)'
          % (label, len(programs), ran, len(by_case), total, inside_note(left_out), len(found), len(silent)))
    return 1 if found or silent or ran == 0 else 0


if __name__ == '__main__':
    sys.exit(main())
