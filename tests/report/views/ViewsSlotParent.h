#ifndef LVT_VIEWSSLOTPARENT_H
#define LVT_VIEWSSLOTPARENT_H

#include <QList>
#include <QWidget>

// A parent with the slots a preview looks up by name.
class ViewsSlotParent : public QWidget
{
    Q_OBJECT
public:
    QList<int> pages;
    QList<int> zooms;
public slots:
    void curPageIndex(int page) { pages.append(page); }
    void curZoomScale(int zoom) { zooms.append(zoom); }
};

#endif
