/*
 * Pairs a multi-line QPlainTextEdit with an ellipsis button, forwarding calls to the editor and
 * passing its events through eventFilter to filterEditorEvent. The selection state is not queried
 * but remembered: copyAvailable sets hasSelection, which hasSelectedText and deleteSelectedText
 * then read. Layout happens in paintEvent, editor first and button second. TBXPlainButtonEditEx
 * adds a style sheet that depends on a property set before loading.
 */
#include "TBXPlainButtonEdit.h"

#include "TBXStyleSheet.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

TBXPlainButtonEdit::TBXPlainButtonEdit(QWidget *parent)
    : TBXAbstractButtonEdit(parent)
{
    editor = new QPlainTextEdit(this);
    editor->installEventFilter(this);
    editor->setGeometry(0, 0, width() - buttonTextWidth() + 2, height());
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Removes the document's default margin, so the text starts at the edge of the editor.
    editor->document()->setDocumentMargin(0);
    setFocusProxy(editor);
    connect(editor, &QPlainTextEdit::copyAvailable, this, &TBXPlainButtonEdit::onCopyAvailable);
}

TBXPlainButtonEdit::~TBXPlainButtonEdit()
{
    delete editor;
    editor = nullptr;
    delete ellipsisButton();
}

QString TBXPlainButtonEdit::text() const
{
    return editor->toPlainText();
}

void TBXPlainButtonEdit::setText(const QString &text)
{
    // Line ends become plain line feeds: "a\r\nb" turns into "a\nb", while a lone carriage return
    // vanishes and joins its neighbours. Selecting everything afterwards lets the next typed
    // character replace the text.
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    editor->setPlainText(plain);
    editor->selectAll();
}

void TBXPlainButtonEdit::setEditable(bool editable)
{
    editor->setReadOnly(!editable);
}

bool TBXPlainButtonEdit::selectAllText()
{
    if (!editor || !editor->isEnabled() || !editor->hasFocus())
        return false;
    editor->selectAll();
    return true;
}

// Without a line break the cursor goes to the end and the selection is dropped. The result tells
// whether the editor was enabled and focused, not whether the text changed.
bool TBXPlainButtonEdit::handleLineEnd(bool lineBreak)
{
    if (!editor || !editor->isEnabled() || !editor->hasFocus())
        return false;
    if (!lineBreak) {
        editor->moveCursor(QTextCursor::End, QTextCursor::MoveAnchor);
        return true;
    }
    // The editor breaks the line itself, exactly as for a typed Enter.
    editor->removeEventFilter(this);
    // With the filter removed, filterEditorEvent does not see this key press. sendEvent returns
    // only after delivery, so the event can live on the stack and the filter can go back right
    // after it.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::NoModifier, QString());
    QCoreApplication::sendEvent(editor, &enter);
    editor->installEventFilter(this);
    return true;
}

bool TBXPlainButtonEdit::moveCursorToEnd()
{
    return handleLineEnd(false);
}

QMargins TBXPlainButtonEdit::editorContentsMargins() const
{
    return editor->contentsMargins();
}

void TBXPlainButtonEdit::setEditorContentsMargins(const QMargins &margins)
{
    editor->setContentsMargins(margins);
}

void TBXPlainButtonEdit::setEditorFont(const QFont &font)
{
    editor->setFont(font);
}

bool TBXPlainButtonEdit::isReadOnly() const
{
    return editor->isReadOnly();
}

bool TBXPlainButtonEdit::hasSelectedText() const
{
    return hasSelection;
}

bool TBXPlainButtonEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return false;
    return filterEditorEvent(static_cast<QWidget *>(watched), event, true);
}

void TBXPlainButtonEdit::cut() { editor->cut(); }
void TBXPlainButtonEdit::paste() { editor->paste(); }
void TBXPlainButtonEdit::copy() { editor->copy(); }

void TBXPlainButtonEdit::deleteSelectedText()
{
    if (!hasSelection)
        return;
    // textCursor() returns a copy. Removing text through it changes the document, and
    // setTextCursor then gives the editor the collapsed cursor.
    QTextCursor cursor = editor->textCursor();
    cursor.removeSelectedText();
    editor->setTextCursor(cursor);
}

void TBXPlainButtonEdit::onCopyAvailable(bool yes)
{
    // Stored before the signal goes out, so a receiver calling hasSelectedText gets the new state.
    hasSelection = yes;
    emit copyAvailable(yes);
}

void TBXPlainButtonEdit::paintEvent(QPaintEvent *)
{
    const int w = buttonTextWidth();
    // Both corners count: width 100 and button text width 20 give an editor 82 pixels wide, the
    // same as in the constructor.
    editor->setGeometry(QRect(QPoint(0, 0), QPoint(width() - w + 1, height() - 1)));
    placeButton();
}

namespace {

const QString plainSheet = QStringLiteral(":/qsses/TBXPlainButtonEditEx.qss");

}

TBXPlainButtonEditEx::TBXPlainButtonEditEx(QWidget *parent)
    : TBXPlainButtonEdit(parent)
{
    // rect() starts at 0,0, so this moves the button to the top left corner and keeps its size;
    // placeButton positions it at the next paint.
    ellipsisButton()->setGeometry(ellipsisButton()->rect());
    setProperty("EllipsisButtonWrap", QStringLiteral("TBXPlainButtonEditEx"));
    setStyle(nullptr);
    loadStyleSheet(this, plainSheet);
}

void TBXPlainButtonEditEx::setHasBorder(bool on)
{
    setProperty("EllipsisButtonWrap", on ? QStringLiteral("TBXPlainButtonEditEx") : QStringLiteral("noborder"));
    // Drops a style set on this widget, which falls back to the inherited one before the sheet is
    // applied again.
    setStyle(nullptr);
    loadStyleSheet(this, plainSheet);
}

void TBXPlainButtonEditEx::paintEvent(QPaintEvent *event)
{
    TBXPlainButtonEdit::paintEvent(event);
    ellipsisButton()->setPalette(QPalette(Qt::white));
    ellipsisButton()->setAutoFillBackground(true);
}
