/*
 * Draws colour swatches and groups them as buttons into rows and tables for a colour picker. A
 * click on a block travels upward as two signals, the colours and the block itself, which the row
 * and then the table emit again, so an owner can connect to the table alone. A block keeps its own
 * pair of colours, and refresh recolours a row without creating new blocks.
 */
#include "TBXColorTable.h"

#include "TBXConsts.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

QPixmap colorSwatch(const QColor &color, const QColor &edgeColor)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // name() has the form #rrggbb without alpha, so colours that differ only in transparency
    // compare equal here.
    if (color.name() == colorPickerNoColor) {
        painter.setPen(QPen(Qt::white, 32));
        painter.drawPoint(0, 0);
        painter.setPen(QPen(Qt::red, 1));
        painter.drawLine(15, 1, 1, 15);
    } else {
        // A point drawn at the corner with a square pen 32 wide reaches 16 pixels each way and so
        // fills the whole pixmap.
        painter.setPen(QPen(color, 32));
        painter.drawPoint(0, 0);
    }
    painter.setPen(QPen(QBrush(edgeColor), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawRect(0, 0, 14, 14);
    return pixmap;
}

QString colorSwatchTip(const QColor &color)
{
    return color.name() == colorPickerNoColor ? QStringLiteral("#ffffff") : color.name();
}

QColor darkerColor(const QColor &color)
{
    // For example, (30, 100, 200) becomes (0, 50, 150).
    return QColor(qMax(color.red() - 50, 0), qMax(color.green() - 50, 0), qMax(color.blue() - 50, 0), 255);
}

namespace {

const QString highlightSheet =
    QStringLiteral("border: 1px solid #658cd9; border-radius: 2px; background-color: #dbf3fc;");

}

TBXColorBlock::TBXColorBlock(QColor color, QColor edgeColor, QWidget *parent)
    : QPushButton(parent)
    , fill(color)
    , edge(edgeColor)
{
    setProperty("TBXColorBlock", true);
    drawIcon();
    connect(this, &QPushButton::clicked, this, &TBXColorBlock::onClick);
}

void TBXColorBlock::setColors(const QColor &color, const QColor &edgeColor)
{
    // The icon still shows the old colours until drawIcon is called, as refresh does.
    fill = color;
    edge = edgeColor;
}

void TBXColorBlock::drawIcon()
{
    setIcon(QIcon(colorSwatch(fill, edge)));
    setIconSize(QSize(16, 16));
    setToolTip(colorSwatchTip(fill));
    setFixedSize(24, 24);
}

void TBXColorBlock::onClick()
{
    emit colorValue(fill, edge);
    emit colorBlock(this);
    // Comes last, so that a receiver of colorBlock that clears the earlier frame cannot take away
    // the new one.
    highlight();
}

void TBXColorBlock::highlight()
{
    setStyleSheet(highlightSheet);
}

TBXColorRow::TBXColorRow(QList<QColor> colors, QList<QColor> edgeColors, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(4);
    layout->setAlignment(Qt::AlignTop);
    layout->setContentsMargins(4, 0, 6, 0);
    for (int i = 0; i < colors.size(); ++i) {
        auto *block = new TBXColorBlock(colors.at(i), edgeColors.value(i), this);
        connect(block, &TBXColorBlock::colorValue, this, &TBXColorRow::currentSelectedColor);
        connect(block, &TBXColorBlock::colorBlock, this, &TBXColorRow::currentSelectedBlock);
        block->setProperty("colorBlock", true);
        layout->addWidget(block);
        blockList.append(block);
    }
    setFixedSize(242, 26);
}

void TBXColorRow::refresh(const QList<QColor> &colors, const QList<QColor> &edgeColors, int count)
{
    for (int i = 0; i < blockList.size(); ++i) {
        TBXColorBlock *block = blockList.at(i);
        block->setEnabled(true);
        // Past the end of a list value(i) gives an invalid colour instead of failing, so lists
        // shorter than the row are allowed. With 8 blocks and a count of 5, blocks 0 to 4 stay
        // enabled.
        block->setColors(colors.value(i), edgeColors.value(i));
        block->drawIcon();
        if (i >= count)
            block->setEnabled(false);
    }
    // Calling the slot directly selects the first block even when a count of 0 has disabled it,
    // which click() would not do.
    if (!blockList.isEmpty())
        blockList.first()->onClick();
}

TBXColorTable::TBXColorTable(QList<QColor> colors, QList<QColor> edgeColors, QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(background));
    setPalette(palette);
    addRow(colors, edgeColors);
}

TBXColorTable::~TBXColorTable()
{
    // The title is also a child of the table; deleting it here takes it off the list of children,
    // so QWidget does not delete it again. Without a title this deletes null, which does nothing.
    delete tableTitle;
}

void TBXColorTable::addRow(const QList<QColor> &colors, const QList<QColor> &edgeColors)
{
    auto *row = new TBXColorRow(colors, edgeColors, this);
    connect(row, &TBXColorRow::currentSelectedColor, this, &TBXColorTable::currentSelectedColor);
    connect(row, &TBXColorRow::currentSelectedBlock, this, &TBXColorTable::currentSelectedBlock);
    rowList.append(row);
}

void TBXColorTable::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

TBXColorTableTitle::TBXColorTableTitle(TBXColorTable *table)
    : QPushButton(table)
{
    setProperty("TBXColorLabel", true);
    table->tableTitle = this;
}
