#ifndef APP_STKTCPROGRESSWORK_H
#define APP_STKTCPROGRESSWORK_H

#include <functional>

class QProgressDialog;

// A long engine call (a project's load or save) run on a thread of its own
// while the GUI thread repaints the progress box, and only it, every tenth of a
// second with its bar moved on towards the end of its step. The GUI thread runs
// no event meanwhile, so nothing else reaches the engine: the call must touch
// only what the caller holds (a model loading, or one being written), and must
// not prompt.
class STKTCProgressWork
{
public:
    // Runs work to its end and rethrows in the caller what it threw; the bar
    // moves from its value towards end. Without a box the work runs here.
    static void run(QProgressDialog* box, int end, const std::function<void()>& work);
};

#endif
