/*
 * Extends QPlainTextEdit with a change signal that carries the text, and with a placeholder it
 * draws itself. The base's textChanged leads to onTextChanged, which compares the text with the
 * last one reported and emits only on a difference. The placeholder is painted over the base's
 * output while the document is empty.
 */
#include "TBXPlainTextEdit.h"

#include "TBXStyleSheet.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextCursor>

class TBXPlainTextEditPrivate
{
public:
    // The text last reported by textChanged(QString); it starts empty, so clearing an editor that
    // never had text reports nothing.
    QString lastText;
    QString placeholderText;
};

TBXPlainTextEdit::TBXPlainTextEdit(QWidget *parent)
    : QPlainTextEdit(parent)
    , d(new TBXPlainTextEditPrivate)
{
    setContentsMargins(0, 0, 0, 0);
    document()->setDocumentMargin(0);
    connect(this, &QPlainTextEdit::textChanged, this, &TBXPlainTextEdit::onTextChanged);
}

TBXPlainTextEdit::~TBXPlainTextEdit() = default;

bool TBXPlainTextEdit::hasSelectedText() const
{
    return textCursor().hasSelection();
}

QString TBXPlainTextEdit::placeholderText() const
{
    return d->placeholderText;
}

void TBXPlainTextEdit::setPlaceholderText(const QString &text)
{
    d->placeholderText = text;
    // The text is drawn on the viewport, so the viewport has to be repainted, not just the frame
    // around it.
    viewport()->update();
}

void TBXPlainTextEdit::deleteSelectedText()
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

void TBXPlainTextEdit::onTextChanged()
{
    const QString text = toPlainText();
    if (text == d->lastText)
        return;
    d->lastText = text;
    emit textChanged(d->lastText);
}

void TBXPlainTextEdit::mousePressEvent(QMouseEvent *event)
{
    QPlainTextEdit::mousePressEvent(event);
    // Set after the base call, so that it holds even if the base ignored the press; an ignored
    // press would go on to the parent widget.
    event->accept();
}

void TBXPlainTextEdit::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    if (!document()->toPlainText().isEmpty() || d->placeholderText.isEmpty())
        return;

    QPainter painter(viewport());
    const QPen oldPen = painter.pen();
    QColor colour = palette().color(QPalette::Text);
    colour.setAlpha(128);
    painter.setPen(colour);

    // In an empty document the cursor marks where the first character would appear, so the
    // placeholder takes its line and height from there.
    const QRect cursor = cursorRect();
    const QRect widgetRect = rect();
    const QMargins margins = contentsMargins();
    // A font whose glyphs reach left of their origin has a negative bearing; a bearing of -2 moves
    // the text 2 pixels right so that it is not cut.
    const int left = cursor.left() + qMax(0, -fontMetrics().minLeftBearing());
    const int right = widgetRect.width() - margins.left() - margins.right() + cursor.left() - 1;
    const QRect textRect(QPoint(left, cursor.top()), QPoint(right, cursor.bottom()));
    const QString text = fontMetrics().elidedText(d->placeholderText, Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.setPen(oldPen);
}

TBXPlainTextEditEx::TBXPlainTextEditEx(QWidget *parent)
    : TBXPlainTextEdit(parent)
{
    loadStyleSheet(this, QStringLiteral(":/qsses/TBXPlainTextEditEx.qss"));
}
