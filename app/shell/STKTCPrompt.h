#ifndef APP_STKTCPROMPT_H
#define APP_STKTCPROMPT_H

#include <QString>
#include <QStringList>

class QColor;
class QDialog;
class QWidget;

// The message boxes and file dialogs the project shows. One instance serves the
// process; tests install one that answers from a script.
class STKTCPrompt
{
public:
    enum Answer { Yes = 0, No = 1, Cancel = 2 };

    virtual ~STKTCPrompt();

    // An information box with the three buttons captioned as given (yes, no, cancel).
    virtual Answer question(QWidget* parent, const QString& title, const QString& text,
                            const QStringList& buttonTexts);
    virtual void warning(QWidget* parent, const QString& title, const QString& text);
    // Runs a modal dialog of the program and answers its result.
    virtual int execDialog(QDialog* dialog);
    // Empty when cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter);
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& start,
                                 const QString& filter);
    // A folder chosen with the program's own (not the native) dialog; empty when cancelled.
    virtual QString existingDirectory(QWidget* parent, const QString& caption, const QString& folder);
    // An information box with one OK button.
    virtual void information(QWidget* parent, const QString& title, const QString& text);
    // A box with the given buttons; answers the index of the one pressed. Return
    // presses the default button. A box of several buttons has no escape button;
    // Escape closes a box of one, answering -1.
    virtual int choice(QWidget* parent, const QString& title, const QString& text,
                       const QStringList& buttonTexts, int defaultButton);
    // The same box, in which Escape presses the button escapeButton; with
    // EscapeCloses, Escape and the title bar's close answer -1.
    enum { EscapeCloses = -2 };
    int choice(QWidget* parent, const QString& title, const QString& text, const QStringList& buttonTexts,
               int defaultButton, int escapeButton);
    // The colour dialog with its custom colours; an invalid colour when cancelled.
    virtual QColor color(const QColor& initial, QWidget* parent, const QString& title);

    static STKTCPrompt* instance();
    // Not owned; null restores the dialogs.
    static void setInstance(STKTCPrompt* prompt);

private:
    int m_escapeButton = -1;  // of the box being asked, for the box's own choice
};

#endif
