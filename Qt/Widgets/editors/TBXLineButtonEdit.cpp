/*
 * Joins a one-line editor with the ellipsis button of the base class. Text, cursor and clipboard
 * calls go straight to the editor, whose events pass through eventFilter() and whose signals are
 * sent on as the widget's own. The editor is chosen once in the constructor and lives until the
 * destructor, so most methods use it unchecked. The in-cell variant adds a sheet and a white
 * button.
 */
#include "TBXLineButtonEdit.h"

#include "TBXStyleSheet.h"

#include <QKeyEvent>
#include <QPushButton>

TBXEllipsisLineEdit::TBXEllipsisLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void TBXEllipsisLineEdit::keyPressEvent(QKeyEvent *event)
{
    // The modifiers must be exactly Ctrl; accepting the event keeps the refused key from going on
    // to the parent widget.
    if (blockPaste && event->key() == Qt::Key_V && event->modifiers() == Qt::ControlModifier) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

class TBXLineButtonEditPrivate
{
public:
    QLineEdit *editor = nullptr;
};

TBXLineButtonEdit::TBXLineButtonEdit(QWidget *parent, QWidget *editor)
    : TBXAbstractButtonEdit(parent)
    , d(new TBXLineButtonEditPrivate)
{
    // A given widget that is no line edit cannot serve; the default one does.
    auto *given = qobject_cast<QLineEdit *>(editor);
    // A usable editor changes owner here: it becomes a child and is deleted with this widget.
    if (given)
        given->setParent(this);
    d->editor = given ? given : new TBXEllipsisLineEdit(this);
    d->editor->installEventFilter(this);
    // Leaves room for the button: with a width of 100 and a button text of 20 the editor gets 78.
    d->editor->setGeometry(0, 0, width() - buttonTextWidth() - 2, height());
    // Focus given to the whole widget lands in the editor, so typing works at once.
    setFocusProxy(d->editor);
    connect(d->editor, &QLineEdit::cursorPositionChanged, this, &TBXLineButtonEdit::doCursorPositionChanged);
    connect(d->editor, &QLineEdit::selectionChanged, this, &TBXLineButtonEdit::doSelectionChanged);
}

TBXLineButtonEdit::~TBXLineButtonEdit()
{
    // Deleting a child also takes it off its parent's list, so the base class does not delete it a
    // second time.
    delete d->editor;
    d->editor = nullptr;
    delete ellipsisButton();
}

QString TBXLineButtonEdit::text() const
{
    return d->editor->text();
}

void TBXLineButtonEdit::setText(const QString &text)
{
    d->editor->setText(text);
}

void TBXLineButtonEdit::setEditable(bool editable)
{
    d->editor->setReadOnly(!editable);
}

bool TBXLineButtonEdit::selectAllText()
{
    if (!d->editor || !d->editor->isEnabled())
        return false;
    d->editor->setFocus(Qt::OtherFocusReason);
    d->editor->selectAll();
    return true;
}

bool TBXLineButtonEdit::handleLineEnd(bool)
{
    // Without focus the cursor stays put and the caller gets false; moveCursorToEnd() follows the
    // same rule.
    if (!d->editor || !d->editor->isEnabled() || !d->editor->hasFocus())
        return false;
    d->editor->end(false);
    return true;
}

bool TBXLineButtonEdit::moveCursorToEnd()
{
    return handleLineEnd(false);
}

QMargins TBXLineButtonEdit::editorContentsMargins() const
{
    return d->editor->contentsMargins();
}

void TBXLineButtonEdit::setEditorContentsMargins(const QMargins &margins)
{
    d->editor->setContentsMargins(margins);
}

void TBXLineButtonEdit::setEditorFont(const QFont &font)
{
    d->editor->setFont(font);
}

bool TBXLineButtonEdit::isReadOnly() const
{
    return d->editor->isReadOnly();
}

bool TBXLineButtonEdit::hasSelectedText() const
{
    return d->editor->hasSelectedText();
}

bool TBXLineButtonEdit::eventFilter(QObject *watched, QEvent *event)
{
    // The cast below is valid for widgets only; false lets the event go on to its receiver.
    if (!watched->isWidgetType())
        return false;
    return filterEditorEvent(static_cast<QWidget *>(watched), event, false);
}

void TBXLineButtonEdit::cut() { d->editor->cut(); }
void TBXLineButtonEdit::paste() { d->editor->paste(); }
void TBXLineButtonEdit::copy() { d->editor->copy(); }

void TBXLineButtonEdit::deleteSelectedText()
{
    if (d->editor->hasSelectedText())
        d->editor->del();
}

void TBXLineButtonEdit::doSelectionChanged() { emit selectionChanged(); }
void TBXLineButtonEdit::doCursorPositionChanged(int, int) { emit cursorPositionChanged(); }

void TBXLineButtonEdit::paintEvent(QPaintEvent *)
{
    layoutEditorAndButton(d->editor);
}

namespace {

const QString lineSheet = QStringLiteral(":/qsses/TBXLineButtonEditEx.qss");

}

TBXLineButtonEditEx::TBXLineButtonEditEx(QWidget *parent)
    : TBXLineButtonEdit(parent)
{
    setProperty("EllipsisButtonWrap", QStringLiteral("TBXLineButtonEditEx"));
    loadStyleSheet(this, lineSheet);
}

void TBXLineButtonEditEx::setHasBorder(bool on)
{
    // The property is written in both cases, so the border can be switched back on, and the sheet
    // is loaded after it to match the new value.
    setProperty("EllipsisButtonWrap", on ? QStringLiteral("TBXLineButtonEditEx") : QStringLiteral("noborder"));
    loadStyleSheet(this, lineSheet);
}

void TBXLineButtonEditEx::paintEvent(QPaintEvent *event)
{
    TBXLineButtonEdit::paintEvent(event);
    ellipsisButton()->setPalette(QPalette(Qt::white));
    // A child widget paints its palette background by itself only with this flag set.
    ellipsisButton()->setAutoFillBackground(true);
}
