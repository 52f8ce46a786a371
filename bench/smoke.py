#!/usr/bin/env python3
"""Runs one benchmark program at its smallest size and checks that it ends well
and prints every ratio its sources name, as "ratio NAME VALUE goal OP LIMIT" or
"ratio NAME skipped: WHY". The figures themselves belong to the benchmark.

    smoke.py --timeout SECONDS --source FILE... -- PROGRAM [ARGS...]
"""
import argparse
import re
import subprocess
import sys

# The ways a benchmark's source names a ratio it prints: a text that begins with
# it ("ratio NAME %.2f goal ...") or a call handing it over with its goal
# (print("NAME", "<= 2", ...)) or to a helper of ratios (ratio("NAME", ...)).
NAMED = [
    re.compile(r'"ratio ([A-Za-z][A-Za-z0-9_]*)[ %\\"]'),
    re.compile(r'\bprint\(\s*"([A-Za-z][A-Za-z0-9_]*)"\s*,\s*"\s*[<>=]'),
    re.compile(r'\b[a-z]*[Rr]atio\(\s*"([A-Za-z][A-Za-z0-9_]*)"'),
]
MEASURED = re.compile(r'^ratio (\S+) (\S+) goal (<=|>=|<|>|==) (\S+)')
SKIPPED = re.compile(r'^ratio (\S+) skipped: \S')


def expected_names(sources):
    names = []
    for path in sources:
        with open(path, encoding='utf-8', errors='replace') as f:
            # A usage note may quote a ratio line; only code prints one.
            text = '\n'.join(line for line in f if not line.lstrip().startswith('//'))
        for pattern in NAMED:
            for name in pattern.findall(text):
                if name not in names:
                    names.append(name)
    return names


def matches(label, name):
    # A figure taken below the size its name gives is printed as NAME@SIZE, its "_1m" dropped.
    return label == name or ('@' in label and label.split('@', 1)[0] == name.replace('_1m', ''))


def check(output, names):
    """The problems of a run's output; empty when every ratio was printed."""
    problems = []
    printed = {}
    for line in output.splitlines():
        if not line.startswith('ratio '):
            continue
        measured, skipped = MEASURED.match(line), SKIPPED.match(line)
        if measured:
            try:
                float(measured.group(2))
                float(measured.group(4))
            except ValueError:
                problems.append('not a ratio line: ' + line)
                continue
            printed[measured.group(1)] = line
        elif skipped:
            printed[skipped.group(1)] = line
        else:
            problems.append('not a ratio line: ' + line)
    for name in names:
        if not any(matches(label, name) for label in printed):
            problems.append('ratio %s was not printed' % name)
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--timeout', type=float, default=300)
    parser.add_argument('--source', action='append', default=[])
    parser.add_argument('command', nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ['--'] else args.command
    if not command:
        parser.error('no program to run')
    names = expected_names(args.source)
    if not names:
        print('smoke: the sources of %s name no ratio' % command[0])
        return 1
    try:
        run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=args.timeout)
    except subprocess.TimeoutExpired as e:
        sys.stdout.write((e.stdout or b'').decode('utf-8', 'replace'))
        print('smoke: %s did not end within %.0f s' % (' '.join(command), args.timeout))
        return 1
    output = run.stdout.decode('utf-8', 'replace')
    sys.stdout.write(output)
    problems = check(output, names)
    if run.returncode != 0:
        problems.insert(0, 'exit code %d' % run.returncode)
    for p in problems:
        print('smoke: ' + p)
    if not problems:
        print('smoke: %d ratios printed: %s' % (len(names), ', '.join(names)))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
