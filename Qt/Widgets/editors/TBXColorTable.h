#ifndef TBXCOLORTABLE_H
#define TBXCOLORTABLE_H

#include <QColor>
#include <QList>
#include <QPushButton>
#include <QWidget>

class TBXColorTableTitle;

// 16 x 16 swatch: the fill colour inside a one-pixel edge. The no-colour
// value is drawn white with a red diagonal.
QPixmap colorSwatch(const QColor &color, const QColor &edgeColor);
// The tooltip of a swatch: its colour's name, "#ffffff" for no colour.
QString colorSwatchTip(const QColor &color);
// Red, green and blue each less by 50 (not below 0), opaque.
QColor darkerColor(const QColor &color);

// One swatch of the colour picker.
class TBXColorBlock : public QPushButton
{
    Q_OBJECT
public:
    TBXColorBlock(QColor color, QColor edgeColor, QWidget *parent);

    QColor color() const { return fill; }
    QColor edgeColor() const { return edge; }
    void setColors(const QColor &color, const QColor &edgeColor);
    // Draws the icon and the tooltip from the two colours.
    void drawIcon();
    // The frame of the selected swatch.
    void highlight();

signals:
    void colorValue(QColor color, QColor edgeColor);
    void colorBlock(TBXColorBlock *currentBlock);

public slots:
    void onClick();

private:
    QColor fill;
    QColor edge;
};

// A row of swatches.
class TBXColorRow : public QWidget
{
    Q_OBJECT
public:
    TBXColorRow(QList<QColor> colors, QList<QColor> edgeColors, QWidget *parent);

    const QList<TBXColorBlock *> &blocks() const { return blockList; }
    // Recolours every block; blocks from count on are disabled, and the first
    // block is selected.
    void refresh(const QList<QColor> &colors, const QList<QColor> &edgeColors, int count);

signals:
    void currentSelectedColor(QColor color, QColor edgeColor);
    void currentSelectedBlock(TBXColorBlock *block);

private:
    QList<TBXColorBlock *> blockList;
};

// Rows of swatches under an optional title, on a white ground.
class TBXColorTable : public QWidget
{
    Q_OBJECT
public:
    TBXColorTable(QList<QColor> colors, QList<QColor> edgeColors, QWidget *parent);
    ~TBXColorTable() override;

    void addRow(const QList<QColor> &colors, const QList<QColor> &edgeColors);
    const QList<TBXColorRow *> &rows() const { return rowList; }
    TBXColorTableTitle *title() const { return tableTitle; }

signals:
    void currentSelectedColor(QColor color, QColor edgeColor);
    void currentSelectedBlock(TBXColorBlock *block);
    void findColor(QColor color);

protected:
    // A release over the table goes no further.
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    friend class TBXColorTableTitle;
    TBXColorTableTitle *tableTitle = nullptr;
    QList<TBXColorRow *> rowList;
    QColor background = Qt::white;
};

class TBXColorTableTitle : public QPushButton
{
    Q_OBJECT
public:
    explicit TBXColorTableTitle(TBXColorTable *table);
};

#endif
