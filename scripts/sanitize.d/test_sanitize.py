#!/usr/bin/env python3
"""test_sanitize.py TOP: the sanitizer run's judge and runner on made-up
reports: which races are the libraries' alone, and reports read whole from the
sanitizers' own files whatever the program prints meanwhile."""
import os
import stat
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import findings  # noqa: E402
import runner  # noqa: E402

TOP = os.path.realpath(sys.argv.pop(1)) if len(sys.argv) > 1 else os.getcwd()
OURS = os.path.join(TOP, 'app', 'project', 'STKTCProgressWork.cpp')


def frame(n, where):
    if where == 'ours':
        return '    #%d STKTCProgressWork::run() %s:40 (app_project_tests+0x1234)' % (n, OURS)
    if where == 'qt template':
        return ('    #%d QtPrivate::QSlotObject<void (QEventLoop::*)(), QtPrivate::List<>, void>::impl(int, '
                'QtPrivate::QSlotObjectBase*, QObject*, void**, bool*) %s:415 (libPassgate.so+0x9c89)' % (n, OURS))
    if where == 'process start':
        return '    #%d __libc_start_call_main ../sysdeps/nptl/libc_start_call_main.h:58 (libc.so.6+0x27249)' % n
    return '    #%d f%d <null> (%s+0x%x)' % (n, n, where, 0x100 + n)


def race(first, second, unrestored=False):
    """A data race report: each access's stack as module names ('ours' for the project's code)."""
    lines = ['==================', 'WARNING: ThreadSanitizer: data race (pid=42)',
             '  Write of size 8 at 0x7b0400000010 by thread T3:']
    lines += [frame(n, where) for n, where in enumerate(first)]
    lines += ['', '  Previous read of size 8 at 0x7b0400000010 by main thread:']
    lines += ['    [failed to restore the stack]'] if unrestored else [frame(n, w) for n, w in enumerate(second)]
    lines += ['', '  Thread T3 (tid=7, running) created by main thread at:',
              '    #0 pthread_create <null> (libtsan.so.2+0x5e686)', frame(1, 'ours'),
              'SUMMARY: ThreadSanitizer: data race', '==================']
    return lines


QT = ['libQt5Gui.so.5', 'libQt5Core.so.5']
XCB = ['libxcb.so.1', 'libQt5XcbQpa.so.5', 'libQt5Core.so.5']


class Judge(unittest.TestCase):
    def setUp(self):
        findings.BUILD = TOP

    def test_races_wholly_inside_the_libraries_are_left_out(self):
        cases = [
            ('a pool thread of Qt against the main thread in Qt', race(QT, ['libQt5Gui.so.5'] + ['ours']), True),
            ("xcb's event reader against the main thread in xcb", race(XCB, ['libxcb.so.1', 'libQt5XcbQpa.so.5', 'ours']),
             True),
            ('glib on both sides', race(['libglib-2.0.so.0'], ['libglib-2.0.so.0', 'ours']), True),
            ("Qt's slot object compiled into our module, freed by Qt's thread",
             race(['qt template'] + QT, ['qt template', 'libQt5Core.so.5', 'libstdc++.so.6']), True),
            ('our code makes one access', race(QT, ['ours', 'libQt5Core.so.5']), False),
            ('our code makes both', race(['ours'], ['ours']), False),
            ('each thread runs our code too', race(QT + ['ours'], ['libQt5Gui.so.5', 'ours']), False),
            ("a thread of Qt's alone against an access whose stack is lost", race(QT, [], unrestored=True), True),
            ('our code against an access whose stack is lost', race(['libQt5Core.so.5', 'ours'], [], unrestored=True),
             False),
            ("Qt's end of the process against an access whose stack is lost",
             race(['libQt5Core.so.5', 'process start'], [], unrestored=True), True),
            ('our code at the end of the process against a lost stack',
             race(['libQt5Core.so.5', 'ours', 'process start'], [], unrestored=True), False),
        ]
        for what, lines, inside in cases:
            with self.subTest(what):
                found = findings.all_reports(TOP, lines)
                self.assertEqual(len(found), 1)
                self.assertEqual(found[0][1] == findings.INSIDE, inside, found)

    def test_a_counted_race_is_placed_at_the_first_project_frame(self):
        found = findings.reports(TOP, race(['ours'], ['ours']))
        self.assertEqual(found, [('data race', 'app/project/STKTCProgressWork.cpp:40 in STKTCProgressWork::run')])


class ReportFiles(unittest.TestCase):
    def test_a_report_in_its_file_is_read_whole_whatever_the_output_says(self):
        """The program prints a stray line meanwhile, as Qt's plugins do: in the
        merged output it would cut the stack, in the report file it cannot."""
        with tempfile.TemporaryDirectory() as scratch:
            report = race(QT, ['libQt5Gui.so.5', 'ours'])
            program = os.path.join(scratch, 'fake_tests')
            with open(program, 'w') as f:
                f.write('#!/usr/bin/env python3\n'
                        'import os, sys\n'
                        'path = [o.split("=", 1)[1] for o in os.environ["TSAN_OPTIONS"].split(":")'
                        ' if o.startswith("log_path=")][0]\n'
                        'report = %r\n'
                        'with open(path + ".%%d" %% os.getpid(), "w") as f:\n'
                        '    f.write("\\n".join(report[:4]) + "\\n")\n'
                        '    print("This plugin does not support setting window masks", flush=True)\n'
                        '    f.write("\\n".join(report[4:]) + "\\n")\n' % report)
            os.chmod(program, os.stat(program).st_mode | stat.S_IXUSR)
            info = {'cases': ['Fake.Case'], 'names': ['fake.Fake.Case'], 'cwd': scratch, 'env': [], 'lock': ()}
            os.environ['TSAN_OPTIONS'] = 'halt_on_error=0'
            try:
                code, lines, files = runner.run_program(program, info, info['cases'], os.path.join(scratch, 'logs'), {})
            finally:
                del os.environ['TSAN_OPTIONS']
            self.assertEqual(code, 0)
            self.assertIn('This plugin does not support setting window masks', lines)
            self.assertEqual(len(files), 1)
            self.assertEqual(findings.reports_in(TOP, [lines] + files), [])
            self.assertEqual(findings.left_out_in(TOP, [lines] + files), 1)


if __name__ == '__main__':
    unittest.main()
