#ifndef LVT_LVTGRIDBACKGROUND_H
#define LVT_LVTGRIDBACKGROUND_H

#include <QModelIndex>
#include <QObject>
#include <QRect>
#include <memory>

class CLVTImage;
class LVTTableView;
class QImage;
class QPainter;
struct ILVTWaterMark;
class LVTGridBackgroundPrivate;

// The water mark of a page, drawn once per zoom and page size into a cached
// image; the paper and the cells without a colour of their own copy from it.
class LVTGridBackground : public QObject
{
    Q_OBJECT
public:
    explicit LVTGridBackground(QObject* parent = nullptr);
    ~LVTGridBackground() override;

    void setWaterMark(ILVTWaterMark* waterMark);
    ILVTWaterMark* waterMark() const;
    void setZoom(int percent);
    void setActive(bool on);
    void setCacheWidth(int width);
    void setCacheHeight(int height);
    void addView(LVTTableView* view);
    void clearViews();
    void paintBackground(QPainter* painter, const QRect& rect);
    const QImage* cache() const;
    const CLVTImage* picture() const;

signals:
    void onDrawBackImageEvent(QPainter* painter, QRect rect, QModelIndex index);

public slots:
    void onDrawCellBackImage(QPainter* painter, QRect rect, QModelIndex index);

private:
    void rebuild();
    void paintText(QPainter& painter, const QRect& rect);
    bool hasContent() const;

    std::unique_ptr<LVTGridBackgroundPrivate> d;
};

#endif
