#ifndef APP_STKTCOPENPROGRESS_H
#define APP_STKTCOPENPROGRESS_H

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <functional>

#include "STKTCEventTurns.h"

class QProgressDialog;
class QWidget;

// What a user sees while a project opens: the main window drawn at once and a
// box "正在打开工程…" with the file's name, moved on between the open's steps
// and, through a long load or write of the open, by the rows done. It takes no input
// and is gone before any question or message of the open. A save shows the
// same box with its own title and text. From its making to its end the open
// (or save) is work that lets events in ("open", "save"), its questions too.
class STKTCOpenProgress
{
public:
    enum Kind { Open, Save };

    STKTCOpenProgress(QWidget* mainWindow, const QString& path, Kind kind = Open);
    ~STKTCOpenProgress();
    STKTCOpenProgress(const STKTCOpenProgress&) = delete;
    STKTCOpenProgress& operator=(const STKTCOpenProgress&) = delete;

    // Shown (again) at the given step of steps, and drawn before the open goes on.
    void step(int value);
    // Hidden, for a question or a message of the open.
    void hide();
    // The open's work is done: the bar full and the window drawn with what the
    // open built (its table) while the box still shows, then the box gone.
    void finish();
    // Runs a long engine call as STKTCProgressWork does, the bar moving on
    // within the current step by share (the part done, 0 to 1) while the box is
    // shown; else runs it here.
    void during(const std::function<void()>& work, const std::function<double()>& share = {});

    // Called now and then by long work of the GUI thread inside an open or save
    // (building the pages, updating the data): when a tenth of a second has
    // passed since the shown box was drawn, the window answers its events (as
    // STKTCProgressWork::answerEvents) and the box is repainted, its bar moved
    // on within the current step by a part of what is left of it.
    static void tick();

    static constexpr int steps = 3;

private:
    void draw();
    void giveBackActivation();

    // How long a step waits for the window system to show the box.
    static constexpr int exposeWaitMs = 500;

    // Bar units in a step, so that it moves within one.
    static constexpr int stepUnits = 100;

    // First: the open is under way for as long as anything of the box lives.
    const STKTCEventTurns::Scope m_turns;
    QWidget* m_mainWindow;
    QString m_path;
    Kind m_kind;
    int m_step = 0;
    QElapsedTimer m_sinceDrawn;
    QPointer<QProgressDialog> m_dialog;
    // The window active before the box: active again once it goes.
    QPointer<QWidget> m_active;
};

#endif
