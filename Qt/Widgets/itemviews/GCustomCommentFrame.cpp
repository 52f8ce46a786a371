#include "GCustomCommentFrame.h"

#include "GInfoFrame.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

GCustomCommentFrame::GCustomCommentFrame(QWidget *ownerWidget)
    : QFrame(ownerWidget), owner(ownerWidget), edit(new QPlainTextEdit(this))
{
    tbxApplyPopupLook(this, edit);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(edit);
    resize(160, 80);
    connect(edit, &QPlainTextEdit::textChanged, this, [this] { emit textChanged(edit->toPlainText()); });
}

GCustomCommentFrame::~GCustomCommentFrame() = default;

void GCustomCommentFrame::setAnchor(int x, int y)
{
    if (anchorPoint == QPoint(x, y))
        return;
    anchorPoint = QPoint(x, y);
    QFrame::move(x + 15, y - 10);
}

void GCustomCommentFrame::move(int x, int y) { QFrame::move(x, y); }
void GCustomCommentFrame::move(QPoint point) { QFrame::move(point); }

void GCustomCommentFrame::setCommentText(QString str)
{
    if (edit->toPlainText() != str)
        edit->setPlainText(str);
}

QString GCustomCommentFrame::commentText() const
{
    return edit->toPlainText();
}
