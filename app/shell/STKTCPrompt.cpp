/*
 * Puts the program's questions, warnings and file choices to the user through virtual methods, so
 * that an installed prompt can answer in place of the dialogs. Callers go through instance(),
 * which gives the installed prompt or else a static default one. The two choice() overloads work
 * as a pair: the longer one leaves its escape button in a member, and the shorter one takes it
 * from there.
 */
#include "STKTCPrompt.h"

#include "STKTCMessageBox.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QPushButton>

#include <utility>

namespace {

// A plain pointer, which needs no destruction: the destructor of the static default prompt can
// still read it at exit.
STKTCPrompt*& current()
{
    static STKTCPrompt* prompt = nullptr;
    return prompt;
}

}

STKTCPrompt::~STKTCPrompt()
{
    // A prompt that goes while installed uninstalls itself, so instance() never hands out a
    // dangling pointer; one replaced earlier leaves its successor alone.
    if (current() == this)
        current() = nullptr;
}

STKTCPrompt::Answer STKTCPrompt::question(QWidget* parent, const QString& title, const QString& text,
                                          const QStringList& buttonTexts)
{
    STKTCMessageBox box(QMessageBox::Information, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Close,
                        parent);
    const QMessageBox::StandardButton kinds[] = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Close};
    // With fewer than three texts the remaining buttons keep Qt's captions; texts beyond the third
    // are ignored.
    for (int i = 0; i < 3 && i < buttonTexts.size(); ++i)
        box.button(kinds[i])->setText(buttonTexts.at(i));
    const int r = box.exec();
    if (r == QMessageBox::Yes)
        return Yes;
    if (r == QMessageBox::No)
        return No;
    // Escape and the title bar's close land here too, as Close is the only button with the reject
    // role.
    return Cancel;
}

void STKTCPrompt::warning(QWidget* parent, const QString& title, const QString& text)
{
    STKTCMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.exec();
}

int STKTCPrompt::execDialog(QDialog* dialog)
{
    return dialog->exec();
}

QString STKTCPrompt::openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                  const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString STKTCPrompt::saveFileName(QWidget* parent, const QString& caption, const QString& start,
                                  const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, start, filter);
}

QString STKTCPrompt::existingDirectory(QWidget* parent, const QString& caption, const QString& folder)
{
    // Passing this option replaces Qt's default ShowDirsOnly, so the dialog may list files beside
    // the folders.
    return QFileDialog::getExistingDirectory(parent, caption, folder,
                                             QFileDialog::DontUseNativeDialog);
}

void STKTCPrompt::information(QWidget* parent, const QString& title, const QString& text)
{
    STKTCMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    box.exec();
}

int STKTCPrompt::choice(QWidget* parent, const QString& title, const QString& text, const QStringList& buttonTexts,
                        int defaultButton)
{
    STKTCMessageBox box(QMessageBox::Information, title, text, QMessageBox::NoButton, parent);
    QList<QAbstractButton*> buttons;
    for (const QString& t : buttonTexts)
        buttons << box.addButton(t, QMessageBox::AcceptRole);
    // An index out of range, such as -1, leaves the default button to Qt.
    if (defaultButton >= 0 && defaultButton < buttons.size())
        box.setDefaultButton(static_cast<QPushButton*>(buttons.at(defaultButton)));
    // Boxes of several buttons have no escape button unless one is asked for. A box
    // of one would make that one the escape button: Escape there presses an unseen
    // one of no answer.
    const int escape = std::exchange(m_escapeButton, -1);  // not for a box opened from inside this one
    if (escape >= 0 && escape < buttons.size()) {
        box.setEscapeButton(buttons.at(escape));
    } else if (buttons.size() == 1 || escape == EscapeCloses) {
        // Hidden and kept out of the list, so a press of it is not found below and gives -1. With
        // two buttons and EscapeCloses, the answers are 0, 1 or -1.
        QPushButton* none = box.addButton(QString(), QMessageBox::RejectRole);
        none->hide();
        box.setEscapeButton(none);
    }
    box.exec();
    return buttons.indexOf(box.clickedButton());
}

int STKTCPrompt::choice(QWidget* parent, const QString& title, const QString& text, const QStringList& buttonTexts,
                        int defaultButton, int escapeButton)
{
    // Through the overridable box, so that a scripted prompt answers this one too.
    const int outer = m_escapeButton;
    // The virtual choice() has no parameter for this, so it travels in the member. The former
    // value is put back afterwards, since an overriding choice() may never take it.
    m_escapeButton = escapeButton;
    const int answer = choice(parent, title, text, buttonTexts, defaultButton);
    m_escapeButton = outer;
    return answer;
}

STKTCPrompt* STKTCPrompt::instance()
{
    static STKTCPrompt dialogs;
    return current() ? current() : &dialogs;
}

void STKTCPrompt::setInstance(STKTCPrompt* prompt)
{
    current() = prompt;
}

QColor STKTCPrompt::color(const QColor& initial, QWidget* parent, const QString& title)
{
    return QColorDialog::getColor(initial, parent, title);
}
