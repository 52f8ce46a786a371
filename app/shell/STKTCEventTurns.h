#ifndef APP_STKTCEVENTTURNS_H
#define APP_STKTCEVENTTURNS_H

// The one answer to "work is letting events in now": every place of the GUI
// thread that runs the event loop in the middle of its work holds a Scope for
// that time, and every handler that must not start inside such work (the crash
// offer, an open, a report run) asks isLettingEventsIn() and waits for the end.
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
        const char* m_outer;
    };

    static bool isLettingEventsIn();
    // The innermost such work, or null.
    static const char* place();
};

#endif
