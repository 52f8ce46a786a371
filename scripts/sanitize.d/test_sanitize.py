#!/usr/bin/env python3
"""test_sanitize.py TOP: the sanitizer run's judge and runner on made-up
reports and on real ones (races/): which races count by their threads and
memory, which are Qt's hand-over or the libraries' alone, the frames of a
module built here named after the run, and reports read whole from the
sanitizers' own files whatever the program prints meanwhile."""
import os
import stat
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import findings  # noqa: E402
import runner  # noqa: E402

TOP = os.path.realpath(sys.argv.pop(1)) if len(sys.argv) > 1 else os.getcwd()
OURS = os.path.join(TOP, 'app', 'project', 'STKTCProgressWork.cpp')
QT_HEADERS = '/usr/include/x86_64-linux-gnu/qt5/QtCore/'
STD_HEADERS = '/usr/include/c++/12/bits/'
TASK = ('(anonymous namespace)::runOnThread(std::function<void ()> const&, QObject*, std::function<void ()>)'
        '::{lambda()#1}')
# Frames by what they are; the rest name a module and run a function of it.
FRAMES = {
    'ours': 'STKTCProgressWork::run() %s:40 (app_project_tests+0x1234)' % OURS,
    'qt template': ('QtPrivate::QSlotObject<void (QEventLoop::*)(), QtPrivate::List<>, void>::impl(int, '
                    'QtPrivate::QSlotObjectBase*, QObject*, void**, bool*) %s:415 (libPassgate.so+0x9c89)' % OURS),
    'qbytearray destructor': 'QByteArray::~QByteArray() %sqbytearray.h:520 (libPassgate.so+0x7e99)' % QT_HEADERS,
    'qlist member': ('QList<QPair<QByteArray, QByteArray> >::node_destruct('
                     'QList<QPair<QByteArray, QByteArray> >::Node*, QList<QPair<QByteArray, QByteArray> >::Node*) '
                     '%sqlist.h:521 (libPassgate.so+0x7e80)' % QT_HEADERS),
    'qstring assignment': 'QString::operator=(QString const&) %sqstring.h:1022 (app_project_tests+0x2222)' % QT_HEADERS,
    'invokeMethod': ('QMetaObject::invokeMethod(QObject*, char const*, Qt::ConnectionType, QGenericArgument, '
                     'QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument, '
                     'QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument) %sqobjectdefs.h:479 '
                     '(app_project_tests+0x3333)' % QT_HEADERS),
    'our task': '%s::operator()() const %s:130 (app_project_tests+0x4444)' % (TASK, OURS),
    'std vector': ('std::vector<int, std::allocator<int> >::push_back(int const&) %sstl_vector.h:1283 '
                   '(app_project_tests+0x5555)' % STD_HEADERS),
    'thread start': ['void std::__invoke_impl<void, %s>(std::__invoke_other, %s&&) %sinvoke.h:61 '
                     '(app_project_tests+0x6661)' % (TASK, TASK, STD_HEADERS),
                     'std::thread::_State_impl<std::thread::_Invoker<std::tuple<%s> > >::_M_run() %sstd_thread.h:211 '
                     '(app_project_tests+0x6662)' % (TASK, STD_HEADERS),
                     '<null> <null> (libstdc++.so.6+0xd44a2)'],
    'boost thread start': ['boost::detail::thread_data<CTLMClientImp::CreateTransport()::{lambda()#1}>::run() '
                           '/usr/include/boost/thread/detail/thread.hpp:120 (libTLMClient.so+0x7777)',
                           '<null> <null> (libboost_thread.so.1.74.0+0x1254a)'],
    # Of a module that the build holds no more.
    'unnamed': '<null> <null> (libGone.so+0x10)',
    'process start': '__libc_start_call_main ../sysdeps/nptl/libc_start_call_main.h:58 (libc.so.6+0x27249)',
    'malloc': 'malloc ../../../../src/libsanitizer/tsan/tsan_interceptors_posix.cpp:647 (libtsan.so.2+0x3ebb8)',
}


def stack(wheres):
    """Frames of FRAMES keys, modules or frames as written ("f (module+0x…)")."""
    lines = []
    for where in wheres:
        made = where if '+0x' in where else 'f%d <null> (%s+0x%x)' % (len(lines), where, 0x100 + len(lines))
        found = FRAMES.get(where, made)
        lines += [found] if isinstance(found, str) else found
    return ['    #%d %s' % (n, line) for n, line in enumerate(lines)]


# The starts of a thread: Qt's (its pools, its network and D-Bus threads),
# and std's and Boost's, which only our code calls.
QT_START = ['libtsan.so.2', 'QThread::start(QThread::Priority) <null> (libQt5Core.so.5+0xcb85c)', 'ours']
OUR_START = ['libtsan.so.2', 'libstdc++.so.6', 'ours']
BOOST_START = ['libtsan.so.2', 'libboost_thread.so.1.74.0', 'ours']
# The modules that the build made.
OUR_MODULES = ('app_project_tests', 'libPassgate.so', 'libTLMClient.so', 'races')


def race(first, second, unrestored=False, block=None, start=QT_START, location=None):
    """A data race report: each access's stack as module names or FRAMES keys,
    the stack that allocated its heap block, if given, or its location's line
    ("global 'x' … (module+0x…)"), and the start of the thread T3."""
    lines = ['==================', 'WARNING: ThreadSanitizer: data race (pid=42)',
             '  Write of size 8 at 0x7b0400000010 by thread T3:']
    lines += stack(first)
    lines += ['', '  Previous read of size 8 at 0x7b0400000010 by main thread:']
    lines += ['    [failed to restore the stack]'] if unrestored else stack(second)
    if block is not None:
        lines += ['', '  Location is heap block of size 24 at 0x7b0400000010 allocated by main thread:']
        lines += stack(block)
    if location is not None:
        lines += ['', '  Location is %s' % location]
    lines += ['', "  Thread T3 'QThread' (tid=7, running) created by main thread at:"]
    lines += stack(start)
    lines += ['SUMMARY: ThreadSanitizer: data race', '==================']
    return lines


QT = ['libQt5Gui.so.5', 'libQt5Core.so.5']
XCB = ['libxcb.so.1', 'libQt5XcbQpa.so.5', 'libQt5Core.so.5']
FREE = ['libtsan.so.2']
# Qt's network thread, which runs Qt's code alone.
NETWORK = ['libtsan.so.2', 'libQt5Network.so.5', 'libQt5Core.so.5']


def build_of_ours(test):
    """A build folder that holds our modules (empty files) and no module that
    the sanitizer left unnamed: the frames stay as they are written."""
    scratch = tempfile.TemporaryDirectory()
    test.addCleanup(scratch.cleanup)
    for name in OUR_MODULES:
        open(os.path.join(scratch.name, name), 'w').close()
    findings.BUILD = scratch.name


def why_left_out(lines):
    """Why the one report of lines is left out; None when it counts."""
    found = findings.all_reports(TOP, lines)
    assert len(found) == 1, found
    return found[0][1] if found[0][1] in findings.LEFT_OUT else None


class Judge(unittest.TestCase):
    def setUp(self):
        build_of_ours(self)

    def judge(self, cases):
        """cases: (what, lines, True (wholly inside the libraries), False
        (counts) or the reason it is left out)."""
        for what, lines, inside in cases:
            with self.subTest(what):
                expected = findings.INSIDE if inside is True else None if inside is False else inside
                self.assertEqual(why_left_out(lines), expected, findings.all_reports(TOP, lines))

    def test_races_wholly_inside_the_libraries_are_left_out(self):
        self.judge([
            ('a pool thread of Qt against the main thread in Qt', race(QT, ['libQt5Gui.so.5'] + ['ours']), True),
            ("xcb's event reader against the main thread in xcb",
             race(XCB, ['libxcb.so.1', 'libQt5XcbQpa.so.5', 'ours']), True),
            ('glib on both sides', race(['libglib-2.0.so.0'], ['libglib-2.0.so.0', 'ours']), True),
            ("Qt's slot object compiled into our module, freed by Qt's thread",
             race(['qt template'] + QT, ['qt template', 'libQt5Core.so.5', 'libstdc++.so.6']), True),
            ("Qt's code makes each access, called from ours on each thread",
             race(QT + ['ours'], ['libQt5Gui.so.5', 'ours']), True),
            ("a thread of Qt's alone against an access whose stack is lost", race(QT, [], unrestored=True), True),
            ("Qt's end of the process against an access whose stack is lost",
             race(['libQt5Core.so.5', 'process start'], [], unrestored=True), True),
        ])

    def test_qts_inline_code_compiled_into_our_modules_is_qts(self):
        """Recognised by its name wherever it was compiled: a request's header
        bytes freed by QByteArray's destructor in the sign-on component against
        Qt's network thread; Qt's posted-event list that a worker's
        invokeMethod and the main thread's loop share."""
        self.judge([
            ("QByteArray's destructor against Qt's network thread",
             race(FREE + ['qbytearray destructor', 'qlist member', 'ours'], NETWORK), True),
            ("QList's member against Qt's network thread", race(FREE + ['qlist member', 'ours'], NETWORK), True),
            ("the header bytes Qt frees under the inline destructor, against Qt's network thread",
             race(FREE + ['libQt5Core.so.5', 'qbytearray destructor', 'ours', 'ours'], NETWORK), True),
            ("a worker's invokeMethod against the main thread's loop in Qt",
             race(['libtsan.so.2', 'libQt5Core.so.5', 'our task', 'thread start'],
                  ['libtsan.so.2', 'libQt5Core.so.5', 'ours', 'ours', 'process start'], start=OUR_START), True),
            ("invokeMethod's inline part on a worker against the main thread's loop in Qt",
             race(['libtsan.so.2', 'invokeMethod', 'our task', 'thread start'], ['libQt5Core.so.5', 'ours'],
                  start=OUR_START), findings.HANDOVER),
            ("a thread of Qt's code alone but for its start, against an access whose stack is lost",
             race(['libtsan.so.2', 'libQt5Core.so.5', 'thread start'], [], unrestored=True), True),
            ("Qt's slot object that its inline code allocated in our module, freed by Qt's thread",
             race(['qt template'] + QT, ['qt template', 'libQt5Core.so.5'], block=['malloc', 'qt template', 'ours']),
             True),
            ("Qt's inline code on a block Qt allocated, on Qt's thread and ours",
             race(['qstring assignment', 'ours'], ['qstring assignment', 'ours'],
                  block=['malloc', 'libQt5Core.so.5', 'ours']), True),
            ("Qt's compiled code on both sides on Qt's global, on our threads",
             race(['libQt5Core.so.5', 'ours'], ['libQt5Core.so.5', 'ours'], start=OUR_START,
                  location="global 'qt_global' of size 8 at 0x7f0000001000 (libQt5Core.so.5+0x4c0f00)"), True),
        ])

    def test_a_race_that_our_own_code_makes_counts(self):
        self.judge([
            ('our code makes one access', race(QT, ['ours', 'libQt5Core.so.5']), False),
            ('our code makes both', race(['ours'], ['ours']), False),
            ("our code against Qt's network thread", race(FREE + ['ours', 'qbytearray destructor'], NETWORK), False),
            ("our task's own access on a worker against Qt's loop",
             race(['our task', 'thread start'], ['libQt5Core.so.5', 'ours']), False),
            ("the C++ library's inline code on both threads, called from ours",
             race(['std vector', 'ours', 'thread start'], ['std vector', 'ours']), False),
            ("Qt's inline code on a block of ours: a QString member written on two threads",
             race(['qstring assignment', 'ours', 'thread start'], ['qstring assignment', 'ours'],
                  block=['malloc', 'ours']), False),
            ("Qt's inline code on a block Qt allocated, on two threads of ours",
             race(['qstring assignment', 'ours', 'thread start'], ['qstring assignment', 'ours'],
                  block=['malloc', 'libQt5Core.so.5', 'ours'], start=OUR_START), False),
            ("Qt's compiled code on both sides on a global of ours, Qt's thread against ours",
             race(['libQt5Core.so.5', 'ours'], ['libQt5Core.so.5', 'ours'],
                  location="global 'table' of size 8 at 0x55550000a010 (app_project_tests+0xa010)"), False),
            ("our worker in Qt's code alone but for its start, against an access whose stack is lost",
             race(['libtsan.so.2', 'libQt5Core.so.5', 'thread start'], [], unrestored=True, start=OUR_START), False),
            ("a Boost thread of ours in Qt's code alone, against an access whose stack is lost",
             race(['libQt5Core.so.5', 'boost thread start'], [], unrestored=True, start=BOOST_START), False),
            ('a frame that nothing names', race(FREE + ['unnamed', 'ours'], NETWORK), False),
            ('our code against an access whose stack is lost', race(['libQt5Core.so.5', 'ours'], [], unrestored=True),
             False),
            ('our task on a worker against an access whose stack is lost',
             race(['libQt5Core.so.5', 'our task', 'thread start'], [], unrestored=True), False),
            ('our code at the end of the process against a lost stack',
             race(['libQt5Core.so.5', 'ours', 'process start'], [], unrestored=True), False),
        ])

    def test_a_counted_race_is_placed_at_the_first_project_frame(self):
        found = findings.reports(TOP, race(['ours'], ['ours']))
        self.assertEqual(found, [('data race', 'app/project/STKTCProgressWork.cpp:40 in STKTCProgressWork::run')])


# A component loaded late, whose frames the sanitizer leaves unnamed: where it
# calls from Qt's inline destructor and from an inline destructor of its own,
# as the sanitizer prints a place (the instruction before the return).
COMPONENT = r"""
#include <dlfcn.h>
#include <cstdio>
extern "C" __attribute__((noinline)) void place()
{
    Dl_info info;
    char* pc = static_cast<char*>(__builtin_return_address(0));
    if (dladdr(pc, &info))
        std::printf("0x%lx\n", static_cast<unsigned long>(pc - static_cast<char*>(info.dli_fbase) - 1));
}
struct QByteArray { __attribute__((always_inline)) inline ~QByteArray() { place(); } };
struct Headers { __attribute__((always_inline)) inline ~Headers() { place(); } };
extern "C" void signOn()
{
    { QByteArray bytes; }
    { Headers headers; }
}
"""


RACES = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'races')


def real_reports():
    """(expected, what, lines) of each real report in races/races.txt, made
    by races/races.cpp under the thread sanitizer: "## counts: what", "##
    handover: what" or "## inside: what" over the report."""
    with open(os.path.join(RACES, 'races.txt')) as f:
        text = f.read().replace('@HERE@', RACES)
    for part in text.split('## ')[1:]:
        head, body = part.split('\n', 1)
        expected, what = head.split(': ', 1)
        yield expected, what, body.splitlines()


class RealReports(unittest.TestCase):
    """Reports of real races against Qt: our threads through Qt's inline
    container code count; Qt's own threads and its queued hand-over do not."""
    EXPECTED = {'counts': None, 'handover': findings.HANDOVER, 'inside': findings.INSIDE}

    def setUp(self):
        build_of_ours(self)

    def test_each_shape_is_judged_by_its_threads_and_memory(self):
        shapes = list(real_reports())
        self.assertEqual({expected for expected, _, _ in shapes}, set(self.EXPECTED))
        for expected, what, lines in shapes:
            with self.subTest(what):
                self.assertEqual(why_left_out(lines), self.EXPECTED[expected], findings.all_reports(TOP, lines))

    def test_a_race_of_our_threads_is_placed_in_our_code(self):
        where = {what: findings.reports(TOP, lines) for _, what, lines in real_reports()}
        self.assertEqual(where['our threads: QVector::replace against QVector::value'],
                         [('data race', 'scripts/sanitize.d/races/races.cpp:54 in readRows')])


class UnnamedFrames(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        folder = cls.scratch.name
        with open(os.path.join(folder, 'signon.cpp'), 'w') as f:
            f.write(COMPONENT)
        with open(os.path.join(folder, 'main.cpp'), 'w') as f:
            f.write('extern "C" void signOn();\nint main() { signOn(); }\n')
        subprocess.run(['g++', '-g', '-O1', '-fPIC', '-shared', '-o', os.path.join(folder, 'libSignOn.so'),
                        os.path.join(folder, 'signon.cpp')], check=True)
        subprocess.run(['g++', '-o', os.path.join(folder, 'main'), os.path.join(folder, 'main.cpp'), '-L' + folder,
                        '-lSignOn', '-Wl,-rpath,' + folder], check=True)
        cls.qt, cls.ours = subprocess.run([os.path.join(folder, 'main')], check=True, capture_output=True,
                                          text=True).stdout.split()

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def setUp(self):
        findings.BUILD = self.scratch.name

    def test_a_frame_of_a_module_built_here_is_named_after_the_run(self):
        for what, offset, inside in [("Qt's inline destructor", self.qt, True),
                                     ('an inline destructor of our own', self.ours, False)]:
            with self.subTest(what):
                late = '<null> <null> (libSignOn.so+%s)' % offset
                found = findings.all_reports(TOP, race(FREE + [late, 'ours'], NETWORK))
                self.assertEqual(len(found), 1)
                self.assertEqual(found[0][1] == findings.INSIDE, inside, found)

    def test_inlined_functions_are_named_innermost_first(self):
        lines = findings.named(['    #1 <null> <null> (libSignOn.so+%s)' % self.qt,
                                '    #2 <null> <null> (libGone.so+0x1)'])
        self.assertEqual([findings.frame_function(line) for line in lines], ['QByteArray::~QByteArray()', 'signOn', ''])
        self.assertTrue(lines[0].startswith('    #1 QByteArray::~QByteArray() ' + self.scratch.name), lines)
        self.assertTrue(lines[0].endswith(' (libSignOn.so+%s)' % self.qt), lines)


class LeakCheckerCrash(unittest.TestCase):
    CRASH = ['[  PASSED  ] 10 tests.',
             'Tracer caught signal 11: addr=0xda8 pc=0x7f249dae80f0 sp=0x7f249637dd10',
             '==12862==LeakSanitizer has encountered a fatal error.',
             '==12862==HINT: For debugging, try setting environment variable LSAN_OPTIONS=verbosity=1:log_threads=1']

    def test_the_checkers_own_crash_at_exit_is_told_from_a_finding(self):
        self.assertTrue(findings.leak_checker_crashed([self.CRASH]))
        # The two lines may come apart, in the output and a report file.
        self.assertTrue(findings.leak_checker_crashed([self.CRASH[:2], self.CRASH[2:]]))

    def test_a_leak_or_a_plain_crash_is_no_checker_crash(self):
        leak = ['==1==ERROR: LeakSanitizer: detected memory leaks',
                'Direct leak of 8 byte(s) in 1 object(s) allocated from:']
        crash = ['AddressSanitizer:DEADLYSIGNAL', '==1==ERROR: AddressSanitizer: SEGV on unknown address']
        for lines in (leak, crash, self.CRASH[:2], []):
            self.assertFalse(findings.leak_checker_crashed([lines]), lines)


class CaseFolders(unittest.TestCase):
    def test_a_parameterised_cases_long_name_makes_a_folder_of_its_own(self):
        param = '__GetParam_____48-byte_object__' + '_'.join('%02X-BE' % i for i in range(60))
        first, second = 'app.Scenarios_Cases.Close_' + param + '0', 'app.Scenarios_Cases.Close_' + param + '1'
        with tempfile.TemporaryDirectory() as scratch:
            for name in (first, second):
                os.makedirs(os.path.join(scratch, runner.case_folder(name)))
            self.assertEqual(len(os.listdir(scratch)), 2)
        self.assertEqual(runner.case_folder('base.Strings.Split'), 'base.Strings.Split')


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
            self.assertEqual(findings.left_out_in(TOP, [lines] + files), {findings.INSIDE: 1})


if __name__ == '__main__':
    unittest.main()
