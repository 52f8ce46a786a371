/*
 * Keeps a find button inside the right end of a line edit through each resize and passes its click
 * on as returnPress.
 */
#include "STKLineEdit.h"

#include <QIcon>
#include <QPushButton>

#include "TBXFileUtils.h"

STKLineEdit::STKLineEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_button(new QPushButton(this))
{
    m_button->setObjectName(QStringLiteral("STKTCSelEleFrmFindBtn"));
    m_button->setIcon(QIcon(exePath() + QStringLiteral("images/UIIcons/find.png")));
    m_button->clearFocus();
    connect(m_button, &QPushButton::clicked, this, &STKLineEdit::returnPress);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void STKLineEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    const QSize size = m_button->minimumSizeHint();
    m_button->resize(size);
    // In a box 200 wide, a button 24 wide starts at 199 - 24 = 175.
    m_button->move(rect().right() - size.width(), (height() - size.height()) / 2);
}
