#!/usr/bin/env python3
"""test_threads.py: the check that keeps the thread sanitizer's list whole
(threads.py), run on a small CMake tree of its own, built with Ninja: a
program that runs a thread start, in its own source, a library it links, a
header it includes or a library it loads, fails the check until it is on the
list; a mere query of a thread starts none."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))

CMAKE = '''cmake_minimum_required(VERSION 3.16)
project(fixture CXX)
enable_testing()
add_library(worker STATIC worker.cpp)
add_library(loaded SHARED loaded.cpp)
add_executable(direct_tests direct.cpp)
add_executable(linking_tests linking.cpp)
target_link_libraries(linking_tests PRIVATE worker)
add_executable(including_tests including.cpp)
add_executable(loading_tests loading.cpp)
add_dependencies(loading_tests loaded)
foreach(p direct linking including loading)
  add_test(NAME ${p}.Case COMMAND ${p}_tests --gtest_filter=Case.One)
endforeach()
'''

# Each source and what it holds besides the line under test; the line sits in a
# block the compiler skips, so the tree builds whatever it is.
SOURCES = {
    'direct.cpp': 'int main() { return 0; }\n',
    'linking.cpp': 'int work();\nint main() { return work(); }\n',
    'including.cpp': '#include "start.h"\nint main() { return 0; }\n',
    'loading.cpp': 'int main() { return 0; }\n',
    'worker.cpp': 'int work() { return 0; }\n',
    'loaded.cpp': 'int loaded() { return 0; }\n',
    'start.h': '#pragma once\n',
}

STARTS = [
    'm_worker = boost::thread([this] { WorkerThread(); });',
    'boost::thread m_timerThread;',
    'auto done = boost::async(boost::launch::async, [] { work(); });',
    'boost::thread_group group;',
    'pool.create_thread([] { work(); });',
    'boost::asio::thread_pool pool(2);',
    'std::thread worker([&] { work(); });',
    'std::vector<std::thread> writers;',
    'std::jthread worker(work);',
    'auto done = std::async(std::launch::async, work);',
    'pthread_create(&id, nullptr, run, nullptr);',
    'QtConcurrent::run(work);',
    'QThreadPool::globalInstance()->start(task);',
    'QThread* thread = QThread::create(work);',
    'class Loader : public QThread',
]

NONE = [
    'const unsigned n = boost::thread::hardware_concurrency();',
    '} catch (const boost::thread_resource_error&) {',
    'boost::this_thread::sleep_for(boost::chrono::milliseconds(1));',
    'const std::thread::id self = std::this_thread::get_id();',
    'QThread::currentThread()->setObjectName(name);',
    '// boost::thread worker(work);',
    'DL_TRACE("%s std::thread() failed\\r\\n", where);',
]


class ThreadCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.top = tempfile.mkdtemp(prefix='threads-check-')
        cls.build = os.path.join(cls.top, 'build')
        os.makedirs(os.path.join(cls.top, 'scripts', 'sanitize.d'))
        with open(os.path.join(cls.top, 'CMakeLists.txt'), 'w') as f:
            f.write(CMAKE)
        cls.write_sources()
        # Built, so that Ninja records which header each object includes.
        for command in (['cmake', '-S', cls.top, '-B', cls.build, '-G', 'Ninja'], ['cmake', '--build', cls.build]):
            subprocess.run(command, check=True, stdout=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.top, ignore_errors=True)

    @classmethod
    def write_sources(cls, where=None, line=''):
        for name, text in SOURCES.items():
            with open(os.path.join(cls.top, name), 'w') as f:
                f.write(text + ('#if 0\n%s\n#endif\n' % line if name == where else ''))

    def check(self, listed):
        with open(os.path.join(self.top, 'scripts', 'sanitize.d', 'threaded'), 'w') as f:
            f.write('# the list\n' + ''.join(name + '\n' for name in listed))
        proc = subprocess.run([sys.executable, os.path.join(HERE, 'threads.py'), self.top, self.build],
                              capture_output=True, text=True)
        return proc.returncode, [line for line in proc.stdout.splitlines() if line.startswith('FAIL: ')]

    def assert_needs(self, where, line, program, failure):
        self.write_sources(where, line)
        code, failures = self.check([])
        self.assertEqual(code, 1, failures)
        self.assertEqual(failures, ['FAIL: %s %s' % (program, failure)])
        self.assertEqual(self.check([program]), (0, []))

    def test_each_form_of_thread_start_puts_its_program_on_the_list(self):
        for line in STARTS:
            with self.subTest(line):
                self.assert_needs('direct.cpp', line, 'direct_tests',
                                  'starts threads but is not in scripts/sanitize.d/threaded')

    def test_a_thread_start_reaches_the_program_through_what_it_links_and_includes(self):
        for where, program in [('worker.cpp', 'linking_tests'), ('start.h', 'including_tests')]:
            with self.subTest(where):
                self.assert_needs(where, STARTS[0], program,
                                  'starts threads but is not in scripts/sanitize.d/threaded')

    def test_a_library_that_starts_threads_runs_under_a_listed_program_that_loads_it(self):
        self.write_sources('loaded.cpp', STARTS[0])
        code, failures = self.check(['direct_tests'])
        self.assertEqual(code, 1)
        self.assertEqual(failures, ['FAIL: libloaded.so starts threads and no program in scripts/sanitize.d/threaded'
                                    ' loads or starts it'])
        self.assertEqual(self.check(['loading_tests']), (0, []))

    def test_a_query_of_threads_starts_none(self):
        for line in NONE:
            with self.subTest(line):
                self.write_sources('direct.cpp', line)
                self.assertEqual(self.check([]), (0, []))

    def test_the_list_names_only_test_programs(self):
        self.write_sources()
        self.assertEqual(self.check(['gone_tests']),
                         (1, ['FAIL: scripts/sanitize.d/threaded names gone_tests, which is no test program']))


if __name__ == '__main__':
    unittest.main()
