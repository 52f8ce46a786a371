/*
 * Pairs a one-line QLineEdit with an ellipsis button and forwards the text, cursor and clipboard
 * calls to that child. The child's events come back through eventFilter to filterEditorEvent, and
 * its cursor and selection signals are relayed without their arguments. Each paintEvent lays out
 * the editor first and the button after it. TBXLineButtonEditEx adds a style sheet that depends on
 * a property, so the property is set before the sheet is loaded.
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
    // The modifiers must equal Ctrl alone, so Ctrl+Shift+V still reaches QLineEdit. Accepting the
    // event keeps it from travelling on to the parent widget.
    if (blockPaste && event->key() == Qt::Key_V && event->modifiers() == Qt::ControlModifier) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

TBXLineButtonEdit::TBXLineButtonEdit(QWidget *parent, QWidget *editor)
    : TBXAbstractButtonEdit(parent)
{
    // A given widget that is no line edit cannot serve; the default one does.
    auto *given = qobject_cast<QLineEdit *>(editor);
    // Reparenting makes this object the owner, which is why the destructor may delete the widget.
    // A rejected widget is left untouched and stays with the caller.
    if (given)
        given->setParent(this);
    this->editor = given ? given : new TBXEllipsisLineEdit(this);
    this->editor->installEventFilter(this);
    this->editor->setGeometry(0, 0, width() - buttonTextWidth() - 2, height());
    setFocusProxy(this->editor);
    connect(this->editor, &QLineEdit::cursorPositionChanged, this, &TBXLineButtonEdit::doCursorPositionChanged);
    connect(this->editor, &QLineEdit::selectionChanged, this, &TBXLineButtonEdit::doSelectionChanged);
}

TBXLineButtonEdit::~TBXLineButtonEdit()
{
    delete editor;
    editor = nullptr;
    delete ellipsisButton();
}

QString TBXLineButtonEdit::text() const
{
    return editor->text();
}

void TBXLineButtonEdit::setText(const QString &text)
{
    editor->setText(text);
}

void TBXLineButtonEdit::setEditable(bool editable)
{
    editor->setReadOnly(!editable);
}

// Takes the focus itself, unlike TBXPlainButtonEdit, which refuses when its editor has no focus.
bool TBXLineButtonEdit::selectAllText()
{
    if (!editor || !editor->isEnabled())
        return false;
    editor->setFocus(Qt::OtherFocusReason);
    editor->selectAll();
    return true;
}

// The line break flag is ignored because a QLineEdit holds one line. end(false) also drops the
// selection.
bool TBXLineButtonEdit::handleLineEnd(bool)
{
    if (!editor || !editor->isEnabled() || !editor->hasFocus())
        return false;
    editor->end(false);
    return true;
}

bool TBXLineButtonEdit::moveCursorToEnd()
{
    return handleLineEnd(false);
}

QMargins TBXLineButtonEdit::editorContentsMargins() const
{
    return editor->contentsMargins();
}

void TBXLineButtonEdit::setEditorContentsMargins(const QMargins &margins)
{
    editor->setContentsMargins(margins);
}

void TBXLineButtonEdit::setEditorFont(const QFont &font)
{
    editor->setFont(font);
}

bool TBXLineButtonEdit::isReadOnly() const
{
    return editor->isReadOnly();
}

bool TBXLineButtonEdit::hasSelectedText() const
{
    return editor->hasSelectedText();
}

bool TBXLineButtonEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return false;
    return filterEditorEvent(static_cast<QWidget *>(watched), event, false);
}

void TBXLineButtonEdit::cut() { editor->cut(); }
void TBXLineButtonEdit::paste() { editor->paste(); }
void TBXLineButtonEdit::copy() { editor->copy(); }

void TBXLineButtonEdit::deleteSelectedText()
{
    // Without a selection, del() would erase the character to the right of the cursor.
    if (editor->hasSelectedText())
        editor->del();
}

void TBXLineButtonEdit::doSelectionChanged() { emit selectionChanged(); }
void TBXLineButtonEdit::doCursorPositionChanged(int, int) { emit cursorPositionChanged(); }

void TBXLineButtonEdit::paintEvent(QPaintEvent *)
{
    const int w = buttonTextWidth();
    // A QRect made from two corners includes both: at width 100 and button text width 20 the right
    // corner is 81, so the editor is 82 pixels wide.
    editor->setGeometry(QRect(QPoint(0, 0), QPoint(width() - w + 1, height() - 1)));
    placeButton();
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
    // Qt does not re-evaluate property selectors when a property changes, so the sheet has to be
    // loaded again afterwards.
    setProperty("EllipsisButtonWrap", on ? QStringLiteral("TBXLineButtonEditEx") : QStringLiteral("noborder"));
    loadStyleSheet(this, lineSheet);
}

void TBXLineButtonEditEx::paintEvent(QPaintEvent *event)
{
    TBXLineButtonEdit::paintEvent(event);
    ellipsisButton()->setPalette(QPalette(Qt::white));
    ellipsisButton()->setAutoFillBackground(true);
}
