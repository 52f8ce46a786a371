#ifndef TESTS_SUPPORT_REPORTDATA_LVTPAINTEDTEXTS_H
#define TESTS_SUPPORT_REPORTDATA_LVTPAINTEDTEXTS_H

#include <QPaintDevice>
#include <QPaintEngine>
#include <QSize>
#include <QStringList>

// A paint device of 96 dots per inch that keeps the text of every text item
// painted on it and draws nothing: what a cell shows, as its painter drew it.
class LVTPaintedTexts : public QPaintDevice
{
public:
    explicit LVTPaintedTexts(const QSize& size) : m_size(size) {}
    ~LVTPaintedTexts() override { delete m_engine; }
    QPaintEngine* paintEngine() const override { return m_engine; }
    QStringList texts() const { return m_engine->texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        // The base class draws polygons through each other without end.
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
        Type type() const override { return QPaintEngine::User; }

        QStringList texts;
    };

    QSize m_size;
    Engine* m_engine = new Engine;
};

#endif
