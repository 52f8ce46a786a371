/*
 * Puts a multi-line text editor beside the ellipsis button of the base class and forwards text,
 * clipboard and selection calls to it. Events of the editor pass through this widget's event
 * filter to filterEditorEvent. The editor's copyAvailable signal keeps the shared hasSelection
 * flag current, which hasSelectedText and deleteSelectedText read. Each paint lays out the editor
 * and the button again. The Ex variant adds a style sheet that depends on a property, so the
 * property has to be set before the sheet is loaded.
 */
#include "TBXPlainButtonEdit.h"

#include "TBXStyleSheet.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

class TBXPlainButtonEditPrivate
{
public:
    QPlainTextEdit *editor = nullptr;
    bool hasSelection = false;
};

TBXPlainButtonEdit::TBXPlainButtonEdit(QWidget *parent)
    : TBXAbstractButtonEdit(parent)
    , d(new TBXPlainButtonEditPrivate)
{
    QPlainTextEdit *editor = d->editor = new QPlainTextEdit(this);
    editor->installEventFilter(this);
    // A starting geometry that paintEvent revises: with a width of 100 and a buttonTextWidth() of
    // 20 the editor is 82 wide, 2 pixels into the button's share.
    editor->setGeometry(0, 0, width() - buttonTextWidth() + 2, height());
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->document()->setDocumentMargin(0);
    // Focus given to the whole control lands in the editor, which the hasFocus() checks below
    // depend on.
    setFocusProxy(editor);
    connect(editor, &QPlainTextEdit::copyAvailable, this, &TBXPlainButtonEdit::onCopyAvailable);
}

TBXPlainButtonEdit::~TBXPlainButtonEdit()
{
    // Deleted here while d still exists; left to the QObject destructor, the editor would outlive
    // d.
    delete d->editor;
    d->editor = nullptr;
    delete ellipsisButton();
}

QString TBXPlainButtonEdit::text() const
{
    return d->editor->toPlainText();
}

void TBXPlainButtonEdit::setText(const QString &text)
{
    QString plain = text;
    // Only \n breaks a line here: "a\r\nb" gives two lines, while a lone \r vanishes and turns
    // "a\rb" into "ab".
    plain.remove(QLatin1Char('\r'));
    d->editor->setPlainText(plain);
    d->editor->selectAll();
}

void TBXPlainButtonEdit::setEditable(bool editable)
{
    d->editor->setReadOnly(!editable);
}

bool TBXPlainButtonEdit::selectAllText()
{
    if (!d->editor || !d->editor->isEnabled() || !d->editor->hasFocus())
        return false;
    d->editor->selectAll();
    return true;
}

// False means that nothing was done because the editor is disabled or lacks the focus. Without
// lineBreak the cursor goes to the end of the whole text, not of its line.
bool TBXPlainButtonEdit::handleLineEnd(bool lineBreak)
{
    if (!d->editor || !d->editor->isEnabled() || !d->editor->hasFocus())
        return false;
    if (!lineBreak) {
        d->editor->moveCursor(QTextCursor::End, QTextCursor::MoveAnchor);
        return true;
    }
    // The editor breaks the line itself, exactly as for a typed Enter.
    d->editor->removeEventFilter(this);
    // The filter is off while this key is delivered, so eventFilter does not see it and cannot
    // treat it as a key typed by the user. It must be installed again afterwards.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::NoModifier, QString());
    QCoreApplication::sendEvent(d->editor, &enter);
    d->editor->installEventFilter(this);
    return true;
}

bool TBXPlainButtonEdit::moveCursorToEnd()
{
    return handleLineEnd(false);
}

QMargins TBXPlainButtonEdit::editorContentsMargins() const
{
    return d->editor->contentsMargins();
}

void TBXPlainButtonEdit::setEditorContentsMargins(const QMargins &margins)
{
    d->editor->setContentsMargins(margins);
}

void TBXPlainButtonEdit::setEditorFont(const QFont &font)
{
    d->editor->setFont(font);
}

bool TBXPlainButtonEdit::isReadOnly() const
{
    return d->editor->isReadOnly();
}

bool TBXPlainButtonEdit::hasSelectedText() const
{
    return d->hasSelection;
}

bool TBXPlainButtonEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return false;
    return filterEditorEvent(static_cast<QWidget *>(watched), event, true);
}

void TBXPlainButtonEdit::cut() { d->editor->cut(); }
void TBXPlainButtonEdit::paste() { d->editor->paste(); }
void TBXPlainButtonEdit::copy() { d->editor->copy(); }

void TBXPlainButtonEdit::deleteSelectedText()
{
    if (!d->hasSelection)
        return;
    // textCursor() returns a copy: removing through it changes the document, and setTextCursor
    // brings the editor's own cursor in line.
    QTextCursor cursor = d->editor->textCursor();
    cursor.removeSelectedText();
    d->editor->setTextCursor(cursor);
}

void TBXPlainButtonEdit::onCopyAvailable(bool yes)
{
    d->hasSelection = yes;
    emit copyAvailable(yes);
}

void TBXPlainButtonEdit::paintEvent(QPaintEvent *)
{
    layoutEditorAndButton(d->editor);
}

namespace {

const QString plainSheet = QStringLiteral(":/qsses/TBXPlainButtonEditEx.qss");

}

TBXPlainButtonEditEx::TBXPlainButtonEditEx(QWidget *parent)
    : TBXPlainButtonEdit(parent)
{
    ellipsisButton()->setGeometry(ellipsisButton()->rect());
    setProperty("EllipsisButtonWrap", QStringLiteral("TBXPlainButtonEditEx"));
    // A null style puts the widget back on the application's style before the sheet is applied.
    setStyle(nullptr);
    loadStyleSheet(this, plainSheet);
}

void TBXPlainButtonEditEx::setHasBorder(bool on)
{
    // Qt does not match a sheet's property selectors again when a dynamic property changes, hence
    // the reload after it.
    setProperty("EllipsisButtonWrap", on ? QStringLiteral("TBXPlainButtonEditEx") : QStringLiteral("noborder"));
    setStyle(nullptr);
    loadStyleSheet(this, plainSheet);
}

void TBXPlainButtonEditEx::paintEvent(QPaintEvent *event)
{
    TBXPlainButtonEdit::paintEvent(event);
    ellipsisButton()->setPalette(QPalette(Qt::white));
    ellipsisButton()->setAutoFillBackground(true);
}
