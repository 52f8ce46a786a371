#!/usr/bin/env python3
"""findings.py TOP BUILD LABEL: reads CTest's log of a sanitized run and
prints one line per finding: a sanitizer report, told apart by its kind and the
first frame in the project's own code, with the cases that showed it; and every
failed case that printed no report. Exits 1 when there is any."""
import collections
import os
import re
import subprocess
import sys

BUILD = '.'

# ASan's "#1 0x… in f file:line:col" and TSan's "#1 f file:line (module+0x…)".
FRAME = re.compile(r'^\s*#\d+ (?:0x[0-9a-f]+ in )?(.*?) ((?:/|\.\./)\S*?):(\d+)(?::\d+)?(?: \(\S+\))?$')
FRAME_ANY = re.compile(r'^\s*#\d+ ')
ASAN = re.compile(r'^==\d+==ERROR: AddressSanitizer: (\S+(?: on unknown address)?)')
LEAK = re.compile(r'^(Direct|Indirect) leak of \d+ byte')
UBSAN = re.compile(r'^(\S+?):(\d+):\d+: runtime error: (.*)$')
TSAN = re.compile(r'^WARNING: ThreadSanitizer: (.*?)(?: \(pid=\d+\))?$')
ALLOC = re.compile(r'^(operator new|operator delete|malloc|calloc|realloc|free|strdup|__interceptor_)')
# A TSan access ("Write of size 8 at … by thread T2:", "Previous atomic read …").
TSAN_ACCESS = re.compile(r'^  (?:Previous )?(?:atomic )?(?:read|write) of size', re.IGNORECASE)
# TSan names each frame's module: "(libQt5Core.so.5+0xd187f)".
MODULE = re.compile(r'\((\S+?)\+0x[0-9a-f]+\)$')
# The libraries whose own synchronisation the thread checker cannot see (they are
# not built with it): a race whose every access they make is theirs alone.
LIBRARY = re.compile(r'^lib(?:Qt5\w*|fontconfig|glib-2\.0|gobject-2\.0|gio-2\.0|dbus-1|xcb(?:-[\w-]+)?)\.so')
# The first name of a frame's function that is Qt's (a class, a namespace, a
# free function of its headers): in one of our modules, Qt's inline and
# template code compiled there (QByteArray's destructor, QList's members,
# QtPrivate's slot objects, QMetaObject::invokeMethod's inline overloads).
QT_NAME = re.compile(r'^(?:Q[A-Z]\w*|Qt(?:[A-Z]\w*)?|q[A-Z]\w*|qobject_cast|qvariant_cast|qt_\w+)$')
# The C library's start and end of the process, under every main-thread stack:
# they access nothing themselves.
PROCESS_EDGE = re.compile(r'^\s*#\d+ (?:0x[0-9a-f]+ in )?(?:__libc_start_call_main|__libc_start_main\w*|'
                          r'__run_exit_handlers|exit|_start)\b')
# The C++ libraries' start of a thread under its first function (std::thread's
# and Boost's run of the callable, the library's routine that calls it): no
# access of their own either.
THREAD_START = re.compile(r'^(?:std::thread::_(?:State_impl|Invoker)::|std::__invoke(?:_impl)?$'
                          r'|boost::detail::thread_data::)')
THREAD_START_MODULE = re.compile(r'^lib(?:stdc\+\+|boost_thread[\w.-]*)\.so')
# A frame that the sanitizer's own symbolizer left unnamed: it reads the modules
# mapped at its first use only, not the sign-on component loaded later:
# "#2 <null> <null> (libPassgate.so+0x7e99)".
UNNAMED = re.compile(r'^(\s*#\d+ )<null> <null> \((\S+?)\+(0x[0-9a-f]+)\)$')
# "Location is heap block of size 24 at … allocated by main thread:", its stack below.
HEAP_BLOCK = re.compile(r'^  Location is heap block ')
# A thread's start: "Thread T3 'QThread' (tid=7, running) created by main thread at:".
THREAD_CREATED = re.compile(r"^  Thread (T\d+)(?: '.*')? \(tid=\d+, \w+\) created by (?:main thread|thread T\d+) at:$")
ACCESS_THREAD = re.compile(r' by (main thread|thread (T\d+))\b')
# "Location is global 'table' of size 8 at 0x… (app_tests+0x1c2f0)".
GLOBAL = re.compile(r"^  Location is global '.*' of size \d+ at 0x[0-9a-f]+ \((\S+?)\+0x[0-9a-f]+\)$")
# Qt's headers, where its inline code that the sanitizer names briefly
# ("impl", "invokeMethod<…>") comes from.
QT_HEADER = re.compile(r'/qt5/Qt\w*/')
# The frame of the sanitizer's allocator in an access: the memory is new.
FRESH_ALLOCATION = re.compile(r'^(?:malloc|calloc|operator new|aligned_alloc|posix_memalign|memalign)\b')
# Qt's posting of a call or an event to another thread's loop, and its delivery there.
# The delivery passes the event filters first: the application's, the object's.
POSTING = re.compile(r'^(?:QMetaObject::)?(?:invokeMethod(?:Impl)?|activate)$|^QMetaMethod::invoke$'
                     r'|^QCoreApplication::postEvent$|^QObject::deleteLater$')
DELIVERY = re.compile(r'^(?:QObject::event|QMetaCallEvent::\W?\w+|QCoreApplicationPrivate::sendPostedEvents'
                      r'|QCoreApplicationPrivate::sendThrough(?:Application|Object)EventFilters)$')
# Qt's out-of-line members of its containers and their shared storage, which
# its inline container code calls.
CONTAINER = re.compile(r'^(?:QArrayData|QListData|QHashData|QMapDataBase|QString|QByteArray|QStringList|QVariant)$')
INSIDE = 'wholly inside the libraries'
HANDOVER = "Qt's queued hand-over"
LEFT_OUT = (INSIDE, HANDOVER)
UNRESTORED = '[failed to restore the stack]'


_modules = {}
_names = {}


def module_path(name):
    """The file in BUILD of a module that a report names by its file name."""
    if BUILD not in _modules:
        found = _modules[BUILD] = {}
        for folder, dirs, files in os.walk(BUILD):
            dirs[:] = [d for d in dirs if d not in ('CMakeFiles', 'Testing', 'sanitize-programs', '.git')]
            for file in files:
                found.setdefault(file, os.path.join(folder, file))
    return _modules[BUILD].get(name)


def named(lines):
    """lines with each unnamed frame of a module built here named after the
    fact, one frame for each function inlined at its place, innermost first,
    as the sanitizer names them."""
    if not any(UNNAMED.match(line) for line in lines):
        return lines
    wanted = {}
    for line in lines:
        m = UNNAMED.match(line)
        path = m and module_path(m.group(2))
        if path and (path, m.group(3)) not in _names:
            wanted.setdefault(path, {})[m.group(3)] = None
    for path, offsets in wanted.items():
        offsets = list(offsets)
        try:
            out = subprocess.run(['addr2line', '-a', '-f', '-C', '-i', '-e', path], input='\n'.join(offsets) + '\n',
                                 capture_output=True, text=True, timeout=120).stdout.splitlines()
        except (OSError, subprocess.SubprocessError):
            out = []
        # "0x…" then a function and its place for each inlined level.
        groups, current = [], None
        for line in out:
            if re.match(r'^0x[0-9a-f]+$', line):
                current = []
                groups.append(current)
            elif current is not None:
                current.append(line)
        for offset, group in zip(offsets, groups):
            frames = []
            for func, place in zip(group[0::2], group[1::2]):
                place = re.sub(r' \(discriminator \d+\)$', '', place)
                if func != '??':
                    frames.append((func, '<null>' if place.startswith('??') else place))
            _names[(path, offset)] = frames
    result = []
    for line in lines:
        m = UNNAMED.match(line)
        frames = _names.get((module_path(m.group(2)), m.group(3))) if m else None
        if frames:
            result += ['%s%s %s (%s+%s)' % (m.group(1), func, place, m.group(2), m.group(3)) for func, place in frames]
        else:
            result.append(line)
    return result


def project_path(top, path):
    # Relative paths are the compiler's, from the build folder; a system
    # library's own (glibc's "../sysdeps/...") are from a folder elsewhere, so
    # only a file that is there counts.
    path = os.path.normpath(os.path.join(BUILD, path))
    if path.startswith(top + os.sep) and os.path.isfile(path):
        return os.path.relpath(path, top)
    return None


def first_project_frame(top, lines):
    for line in lines or []:
        m = FRAME.match(line)
        if not m or ALLOC.match(m.group(1)):
            continue
        rel = project_path(top, m.group(2))
        if rel:
            func = re.sub(r'\(.*', '', m.group(1))
            return '%s:%s in %s' % (rel, m.group(3), func)
    return 'no project frame'


def stack_after(lines, i):
    """The frames that follow line i: the first stack of its report. None where
    the sanitizer could not restore it (an access too old for its history)."""
    out = []
    for line in lines[i + 1:]:
        if FRAME_ANY.match(line):
            out.append(line)
        elif out:
            break
        elif line.strip() == UNRESTORED:
            return None
    return out


def qualified(func):
    """A demangled function's qualified name without its template arguments,
    return type and parameters: "QList::node_destruct" of
    "QList<QPair<QByteArray, QByteArray> >::node_destruct(…)", "QObject::connect"
    of "QMetaObject::Connection QObject::connect<…>(…)"."""
    text = re.sub(r'operator(?:<<=|>>=|<<|>>|<=>|<=|>=|->\*|->|<|>|\(\))', 'operator', func)
    text = text.replace('(anonymous namespace)', 'anonymous')
    while True:
        shorter = re.sub(r'<[^<>]*>', '', text)
        if shorter == text:
            break
        text = shorter
    name = text.split('(', 1)[0].split()
    return name[-1] if name else ''


def scope(func):
    """The first name of a function's qualified name: "QList", "QObject"."""
    return qualified(func).split('::', 1)[0]


def frame_function(line):
    """The function a TSan frame names ('' when it names none): the text
    between its number and its place, "f(int) file.cpp:12 (module+0x…)"."""
    text = re.sub(r'^\s*#\d+ (?:0x[0-9a-f]+ in )?', '', MODULE.sub('', line).rstrip())
    func = text.rsplit(' ', 1)[0] if ' ' in text else text
    return '' if func == '<null>' else func


def frame_module(line):
    m = MODULE.search(line)
    return os.path.basename(m.group(1)) if m else ''


def frame_file(line):
    m = FRAME.match(line)
    return m.group(2) if m else ''


def frame_kinds(stack):
    """For each frame past the sanitizer's own and the C and C++ libraries'
    start of the process or of the thread: 'library' (in one of LIBRARY), 'qt'
    (Qt's inline or template code compiled into our module, by its name) or
    'ours'."""
    found = []
    for line in stack:
        m = MODULE.search(line)
        module = os.path.basename(m.group(1)) if m else ''
        if module.startswith('libtsan.so') or (module.startswith('libc.so') and PROCESS_EDGE.match(line)):
            continue
        func = frame_function(line)
        if THREAD_START_MODULE.match(module) or THREAD_START.match(qualified(func)):
            found.append('start')
        elif LIBRARY.match(module):
            found.append('library')
        elif QT_NAME.match(scope(func)) or QT_HEADER.search(frame_file(line)):
            found.append('qt')
        else:
            found.append('ours')
    # Only the frames at the foot of a stack are a thread's start.
    while found and found[-1] == 'start':
        found.pop()
    return ['ours' if kind == 'start' else kind for kind in found]


def access_thread(line):
    """The thread of a TSan access or heap block line: 'main' or "T3"."""
    m = ACCESS_THREAD.search(line)
    return (m.group(2) or 'main') if m else None


def thread_owners(block):
    """{thread: whether our code started it} for each thread a report
    describes. A thread is the libraries' when a library (Qt's QThread::start,
    glib) called the thread start; std's and Boost's start in the C++
    libraries is our code's, since only our code calls them. The main
    (GUI) thread is ours."""
    owners = {'main': True}
    for i, line in enumerate(block):
        m = THREAD_CREATED.match(line)
        if not m:
            continue
        frames = [f for f in stack_after(block, i) or [] if not re.match(r'^libtsan\.so', frame_module(f))
                  and not THREAD_START_MODULE.match(frame_module(f))]
        owners[m.group(1)] = not (frames and LIBRARY.match(frame_module(frames[0])))
    return owners


def our_module(name):
    """Whether a module is one this build made (not Qt's, not the system's)."""
    return bool(name) and not LIBRARY.match(name) and module_path(name) is not None


def container_of_ours(stack):
    """Whether an access is made by Qt's out-of-line container code
    (QString::append, QArrayData::reallocateUnaligned) called straight from
    code compiled into our modules: a container of ours."""
    frames = [f for f in stack if not frame_module(f).startswith('libtsan.so')]
    return (len(frames) > 1 and bool(LIBRARY.match(frame_module(frames[0])))
            and bool(CONTAINER.match(scope(frame_function(frames[0])))) and our_module(frame_module(frames[1])))


def memory_of_ours(block):
    """Whether the race's memory is ours: a global or static of one of our
    modules, or a heap block that our own code allocated (not Qt's inline code
    compiled into ours: a slot object that Qt hands to a thread of its own)."""
    for i, line in enumerate(block):
        m = GLOBAL.match(line)
        if m:
            return our_module(os.path.basename(m.group(1)))
        if HEAP_BLOCK.match(line):
            frames = [f for f in stack_after(block, i) or [] if not frame_module(f).startswith('libtsan.so')]
            return bool(frames) and our_module(frame_module(frames[0])) and frame_kinds(frames[:1]) == ['ours']
    return False


def handed_over(accesses, owners):
    """Qt's queued hand-over between two threads of ours: one posts a call
    or an event to the other's loop (its access is made inside Qt's posting,
    or is the fresh allocation of what it hands over) and the other reads or
    frees it under Qt's delivery (or, against Qt's posting, in Qt's own
    code). Qt's event queue orders the two under a lock of Qt's that the
    thread checker does not see."""
    if len(accesses) != 2 or any(stack is None for _, stack in accesses):
        return False
    if not all(owners.get(thread, True) for thread, _ in accesses):
        return False

    def posting(stack):
        return any(POSTING.match(qualified(frame_function(f)))
                   and (QT_NAME.match(scope(frame_function(f))) or QT_HEADER.search(frame_file(f))) for f in stack)

    def fresh(stack):
        return bool(stack) and bool(FRESH_ALLOCATION.match(frame_function(stack[0])))

    def delivery(stack):
        return any(DELIVERY.match(qualified(frame_function(f))) for f in stack)

    def in_qt(stack):
        kinds = frame_kinds(stack)
        return bool(kinds) and kinds[0] == 'library'

    def sent_and_run(sender, runner):
        return (posting(sender) and (delivery(runner) or in_qt(runner))) or (fresh(sender) and delivery(runner))

    (_, first), (_, second) = accesses
    return sent_and_run(first, second) or sent_and_run(second, first)


def race_left_out(block):
    """Why a data race is left out (None: it counts). A race counts when our
    own code makes an access; when it is on memory of ours, whoever's code
    makes the accesses; and when both threads are ours and either access is
    made by code compiled into our modules, Qt's inline container code too
    (QHash::insert on a worker against QHash::value on the GUI thread): our
    threads meet under no lock of Qt's there. Left out are Qt's queued
    hand-over (HANDOVER) and races the libraries make alone (INSIDE): on a
    thread of theirs (Qt's network, D-Bus, file-dialog and image-pool threads)
    or in their compiled code on both sides, on memory of theirs, where the
    thread checker cannot see the locks they take, not being built with it."""
    accesses = [(access_thread(line), stack_after(block, i)) for i, line in enumerate(block)
                if TSAN_ACCESS.match(line)]
    owners = thread_owners(block)
    if handed_over(accesses, owners):
        return HANDOVER
    restored = [frame_kinds(stack) for _, stack in accesses if stack is not None]
    if not restored:
        return None
    if any(kinds and kinds[0] == 'ours' for kinds in restored) or memory_of_ours(block):
        return None
    ours = all(owners.get(thread, True) for thread, _ in accesses)
    lost = len(restored) < len(accesses)
    compiled_here = [bool(kinds) and kinds[0] in ('ours', 'qt') for kinds in restored]
    if ours and (lost or any(compiled_here) or all(here or container_of_ours(stack) for here, stack in
                                                    zip(compiled_here, [s for _, s in accesses if s is not None]))):
        return None
    # An access whose stack is lost is theirs only when the other is made in
    # their code alone: our code holds nothing of such a thread.
    if lost and not all(kinds and 'ours' not in kinds for kinds in restored):
        return None
    return INSIDE


def reports(top, lines):
    """The reports of one output: (kind, where), without those left out."""
    return [r for r in all_reports(top, lines) if r[1] not in LEFT_OUT]


def left_out(top, lines):
    """How many reports of one output are left out, by why: {why: count}."""
    return collections.Counter(r[1] for r in all_reports(top, lines) if r[1] in LEFT_OUT)


def reports_in(top, outputs):
    """reports() of several outputs: a run's own and its report files."""
    return [r for lines in outputs for r in reports(top, lines)]


def left_out_in(top, outputs):
    return sum((left_out(top, lines) for lines in outputs), collections.Counter())


def all_reports(top, lines):
    found = list(raw_reports(top, named(lines)))
    # Indirect leaks hang off a direct one, unless only a cycle is left.
    if any(kind == 'direct leak' for kind, _ in found):
        found = [r for r in found if r[0] != 'indirect leak']
    return found


def raw_reports(top, lines):
    for i, line in enumerate(lines):
        m = ASAN.match(line)
        if m and 'LeakSanitizer' not in line:
            yield m.group(1), first_project_frame(top, stack_after(lines, i))
            continue
        m = LEAK.match(line)
        if m:
            yield m.group(1).lower() + ' leak', first_project_frame(top, stack_after(lines, i))
            continue
        m = UBSAN.match(line)
        if m:
            what = re.sub(r'0x[0-9a-f]+', '0x…', m.group(3))
            rel = project_path(top, m.group(1))
            where = '%s:%s' % (rel, m.group(2)) if rel else first_project_frame(top, stack_after(lines, i))
            yield 'runtime error: ' + what, where
            continue
        m = TSAN.match(line)
        if m:
            block = []
            for later in lines[i + 1:]:
                if later.startswith('SUMMARY: ThreadSanitizer'):
                    break
                block.append(later)
            why = race_left_out(block) if m.group(1).startswith('data race') else None
            if why:
                yield m.group(1), why
            elif UNRESTORED in (line.strip() for line in block):
                # Its frames may be another stack's (a thread's start): said so.
                yield m.group(1) + ', one access not restored', first_project_frame(top, block)
            else:
                yield m.group(1), first_project_frame(top, block)


def cases(log):
    """(name, passed, output lines) for every case in CTest's log."""
    name, out, inside = None, [], False
    for line in log:
        line = line.rstrip('\n')
        m = re.match(r'^\d+/\d+ Testing: (.*)$', line)
        if m:
            name, out, inside = m.group(1), [], False
        elif name and line == 'Output:':
            inside = True
        elif name and line == '<end of output>':
            inside = False
        elif name and inside:
            out.append(line)
        elif name and line.startswith('Test ') and line.rstrip('.') in ('Test Passed', 'Test Failed'):
            yield name, line.startswith('Test Passed'), out
            name = None


def tally(top, case_outputs, found, silent):
    """Adds each case's reports to found ({(kind, where): [case names]}) and
    each failed case without one to silent; answers (cases, reports). A case
    comes as (name, passed, outputs): its output and its report files, each a
    list of lines."""
    ran = total = 0
    for name, passed, outputs in case_outputs:
        ran += 1
        seen = reports_in(top, outputs)
        total += len(seen)
        for key in seen:
            found.setdefault(key, [])
            if name not in found[key]:
                found[key].append(name)
        if not passed and not seen:
            silent.append(name)
    return ran, total


# The leak checker's own crash while it stops the threads at exit (its tracer
# reading a thread's dynamic TLS of a bogus size): no report of the program's.
TOOL_CRASH = ('Tracer caught signal', 'LeakSanitizer has encountered a fatal error')


def leak_checker_crashed(outputs):
    text = [line for lines in outputs for line in lines]
    return all(any(mark in line for line in text) for mark in TOOL_CRASH)


def print_findings(label, found, silent, tool_crashes=()):
    for (kind, where), names in sorted(found.items(), key=lambda kv: (kv[0][1], kv[0][0])):
        print('%s: %s at %s: %d case(s), e.g. %s' % (label, kind, where, len(names), names[0]))
    for name in silent:
        print('%s: %s failed without a sanitizer report' % (label, name))
    for name in tool_crashes:
        print('%s: note: the leak checker itself crashed at the end of %s; each of its cases, run alone,'
              ' passed with its leaks checked' % (label, name))


def main():
    global BUILD
    top, BUILD, label = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2]), sys.argv[3]
    logfile = os.path.join(BUILD, 'Testing', 'Temporary', 'LastTest.log')
    # An interrupted run leaves its log under the name it is written to.
    partial = logfile + '.tmp'
    if os.path.exists(partial) and (not os.path.exists(logfile)
                                    or os.path.getmtime(partial) > os.path.getmtime(logfile)):
        logfile = partial
    if not os.path.exists(logfile):
        print('%s: no test log at %s' % (label, logfile))
        return 1
    found = {}
    silent_failures = []
    with open(logfile, errors='replace') as log:
        ran, total = tally(top, ((name, passed, [out]) for name, passed, out in cases(log)), found, silent_failures)
    print_findings(label, found, silent_failures)
    print('%s: %d case(s) run, %d report(s), %d finding(s), %d other failure(s)'
          % (label, ran, total, len(found), len(silent_failures)))
    return 1 if found or silent_failures or ran == 0 else 0


if __name__ == '__main__':
    sys.exit(main())
