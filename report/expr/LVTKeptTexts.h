#ifndef LVT_LVTKEPTTEXTS_H
#define LVT_LVTKEPTTEXTS_H

#include <QString>

#include "LVTException.h"

// Characters one evaluation of a report expression may make, every step on its
// way counted: a cell of a shipped report makes a few hundred, a text doubled in
// every nesting passes it within a fraction of a second, before the engine's
// longest text.
constexpr qint64 lvtEvaluationTextLimit = 16 * 1024 * 1024;
// Characters of made texts one report run may keep, in its cells, bands, pages
// and variables: a million rows keeping a hundred each fit, a chain of cells
// doubling a text passes it within a few hundred MB.
constexpr qint64 lvtKeptTextLimit = 128 * 1024 * 1024;

// What one report run has kept of the texts it made. A run installs its own for
// the calling thread while it works; texts kept outside a run count nowhere.
class CLVTKeptTexts
{
public:
    // Counts n more characters to the run installed on this thread; false once
    // that run has kept more than the limit, from then on for every call.
    static bool keep(qint64 n);

    // The failure that stops a run past either limit: it names its cell already and
    // passes the handlers that would name it again.
    class PastLimit : public LVTException
    {
    public:
        using LVTException::LVTException;
    };
    // Throws PastLimit: the cells ("Extend Cell %1, Design Cell %2:") and why the run stops.
    [[noreturn]] static void raiseEvaluationPastLimit(const QString& cells);
    [[noreturn]] static void raiseKeptPastLimit(const QString& cells);

    // Installs texts (null: none) while it lives and puts back the one before,
    // so a run stepped under another each keep their own.
    class Scope
    {
    public:
        explicit Scope(CLVTKeptTexts* texts);
        ~Scope();

        static CLVTKeptTexts* installed();

    private:
        Q_DISABLE_COPY(Scope)
        CLVTKeptTexts* m_before;
    };

private:
    qint64 m_left = lvtKeptTextLimit;
    bool m_spent = false;
};

#endif
