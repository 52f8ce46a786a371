#ifndef GCOLORLISTEX_H
#define GCOLORLISTEX_H

#include <QColor>
#include <QComboBox>
#include <QScopedPointer>

class GColorListExPrivate;
class TBXColorBlock;

// Colour-picking combo box: its face shows the current colour, its drop-down
// a grey row, common colours, recently used colours, theme colours and a
// button to the standard colour dialog.
class GColorListEx : public QComboBox
{
    Q_OBJECT
public:
    // With saveRecent the recent colours are read from and written to a file
    // in the user's own cache folder.
    GColorListEx(QWidget *parent, QColor color, bool saveRecent);
    ~GColorListEx() override;

    QColor currentColor() const;
    // Does not redraw the face; a colour no swatch has joins the recent ones.
    void setCurrentColor(QColor color);
    void setHasBorder(bool on);

    // The recent-colours file; empty when the user has no cache folder.
    static QString recentColorsFile();

signals:
    void currentSelectedColor(QColor color, QColor edgeColor);
    void colorIndexChange(QColor color);
    void findColor(QColor color, const TBXColorBlock *block);

private slots:
    void drawColor(QColor color, QColor edgeColor);
    void moreColor();
    void currentSelectedBlock(TBXColorBlock *block);

private:
    QScopedPointer<GColorListExPrivate> d;
};

#endif
