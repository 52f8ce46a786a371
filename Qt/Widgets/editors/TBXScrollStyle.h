#ifndef TBXSCROLLSTYLE_H
#define TBXSCROLLSTYLE_H

#include <QProxyStyle>
#include <QScopedPointer>

class TBXScrollStylePrivate;

// Flat scroll bars for the kit's editors and the grid: a thin slider, a white
// groove that turns grey under the mouse, and arrows shown only on hover.
class TBXScrollStyle : public QProxyStyle
{
    Q_OBJECT
public:
    TBXScrollStyle(QObject *parent, bool shortSlider);
    ~TBXScrollStyle() override;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                         SubControl subControl, const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;

    // Cleared by the constructor; the engine-bound table view sets it on its own style.
    void setDrawFlag(bool on);
    bool drawFlag() const;

    int sliderMinLength() const;
    int sliderSize() const;
    QColor sliderColour() const;
    QColor sliderIdleColour() const;
    QColor fillColour() const;
    QColor fillHoverColour() const;

private:
    void drawScrollBar(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const;

    QScopedPointer<TBXScrollStylePrivate> d;
};

#endif
