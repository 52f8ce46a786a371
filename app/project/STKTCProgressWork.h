#ifndef APP_STKTCPROGRESSWORK_H
#define APP_STKTCPROGRESSWORK_H

#include <functional>

class QProgressDialog;

// A long engine call (a project's load or save) run on a thread of its own
// while the GUI thread runs its event loop: the window repaints and answers
// the window system and posted events, while every click, key and close of the
// program's windows is refused, as under a modal box. Timers do not fire
// meanwhile, so no stepped work of the window reaches the engine; the call must
// still touch only what the caller holds (a model loading, or one being
// written), and must not prompt.
// The thread rule: the work may load a model that nobody else touches
// meanwhile, or write one that the GUI thread meanwhile only reads (repaints);
// everything else of the engine, the window and their handlers stays the GUI
// thread's, and a loaded model is the GUI thread's once the run returned.
class STKTCProgressWork
{
public:
    // Runs work to its end and rethrows in the caller what it threw; the bar
    // moves from its value towards end by share, the part of the work done
    // (0 to 1), asked on the GUI thread while the work runs. Without a box, or
    // inside another run, the work runs here.
    static void run(QProgressDialog* box, int end, const std::function<void()>& work,
                    const std::function<double()>& share = {});

    // The same without a bar, for work too short to want one.
    static void runAnswering(const std::function<void()>& work);

    // Long work of the GUI thread between two of its steps: the event loop turns
    // once as under a run, input and closes refused, timers held. Nothing inside
    // a run or another such turn.
    static void answerEvents();

    // True while a run's event loop turns, or answerEvents' turn.
    static bool isRunning();

    // For tests: called on a run's thread before its work, to hold the work
    // until the test has seen the window answer; empty for none.
    static void setWorkGate(std::function<void()> gate);
};

#endif
