#ifndef APP_STKTCOPENPROGRESS_H
#define APP_STKTCOPENPROGRESS_H

#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

// What a user sees while a project opens: the main window drawn at once and a
// box "正在打开工程…" with the file's name, moved on between the open's steps.
// It takes no input and is gone before any question or message of the open.
class STKTCOpenProgress
{
public:
    STKTCOpenProgress(QWidget* mainWindow, const QString& path);
    ~STKTCOpenProgress();
    STKTCOpenProgress(const STKTCOpenProgress&) = delete;
    STKTCOpenProgress& operator=(const STKTCOpenProgress&) = delete;

    // Shown (again) at the given step of steps, and drawn before the open goes on.
    void step(int value);
    // Hidden, for a question or a message of the open.
    void hide();

    static constexpr int steps = 3;

private:
    void draw();

    // How long a step waits for the window system to show the box.
    static constexpr int exposeWaitMs = 500;

    QWidget* m_mainWindow;
    QString m_path;
    QPointer<QProgressDialog> m_dialog;
};

#endif
