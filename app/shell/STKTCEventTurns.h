#ifndef APP_STKTCEVENTTURNS_H
#define APP_STKTCEVENTTURNS_H

// The one answer to "work is letting events in now". The GUI thread's work that
// runs the event loop before it is done holds a Scope for that time. What must
// not start inside such work asks isLettingEventsIn() and waits for the end,
// or refuses: the crash offer, the auto-save, a batch export. An open asks
// only the project's own busy state, which this work does not set: so no such
// work lets the user's input reach the main window (its input refused, or a
// box modal to the main window, or application-modal), and work that reads
// the project checks at its end that the project it read is still the one
// open, since a call let in may have replaced it.
//
// The places, and what each lets in:
// - "progress work": a load, save or report read on a thread of its own
//   (STKTCProgressWork::run, runAnswering), and the turns of answerEvents
//   (STKTCOpenProgress::tick, called from page construction and the data
//   update of an open): posted calls, paints, the window system; no input,
//   no close, no timers.
// - "open", "save": the whole of an open or a save, from its box made to its
//   box gone (STKTCOpenProgress). Its draws let in posted calls, paints and
//   timers, no input; its questions are modal boxes that take input.
// - "report build": a report's page builder telling its progress box
//   (LVTReportProgress): posted calls, paints, timers; its box is modal to the
//   main window, other input waits.
// - "calculation": the report calculation and its box (ReportDataBuilder):
//   everything but input to the main window, to which its box is modal; its
//   end told in modal boxes, and the reports marked current only when the
//   project it read is still open.
// - "batch export": the reports written one after another (STKTCReportExport):
//   everything, input to its application-modal box only.
// - "bill export": the bill written to a workbook (exportBillToXls): before
//   its box shows, the turns of answerEvents; then everything at each move of
//   its box, which is modal to the window the export was asked from; its save
//   is progress work under that box.
// A modal QProgressDialog turns the event loop in its own setValue once it has
// been shown (Qt's processEvents there, every event let in): such a setValue
// is a place too, and is called inside its work's scope. A window-modal box
// blocks only the window it was given as parent: without one it blocks none.
//
// What a caller re-checks when such a turn returns: that its own object is
// still alive (a QPointer taken before), that what it read before (a page, a
// path, a count) still holds, and that no other visit of the same handler took
// its place meanwhile (a nested call from a posted event).
//
// GUI thread only.
class STKTCEventTurns
{
public:
    class Scope
    {
    public:
        // place names the work in a test's or a log's words; a literal.
        explicit Scope(const char* place);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        friend class STKTCEventTurns;
        const char* m_place;
        Scope* m_outer;
    };

    static bool isLettingEventsIn();
    // The innermost such work, or null.
    static const char* place();
};

#endif
