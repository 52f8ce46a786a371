#ifndef PLATFORM_DUILIB_WINDOWBASE_H
#define PLATFORM_DUILIB_WINDOWBASE_H

#include "SkinZip.h"

#include <QEvent>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

class QDomElement;

namespace duilib {

// A window built from an XML skin of a zip resource. Controls are found by name; clicks
// arrive as notifications; window messages come as posted events or sent calls.
class WindowBase : public QWidget
{
public:
    explicit WindowBase(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint);
    ~WindowBase() override;

    // The overrides, in the kit's order.
    virtual QString windowClassName() const = 0;
    virtual unsigned classStyle() const { return 0; }
    virtual void initWindow() {}
    virtual QString skinFolder() const { return QString(); }
    virtual QString skinFile() const = 0;
    virtual QString resourceType() const { return QStringLiteral("ZIPRES"); }
    virtual int resourceId() const { return 101; }
    // Loads the skin and builds the controls; false when the skin cannot be read.
    virtual bool onCreate();
    virtual bool handleCustomMessage(int message, qint64 wParam, qint64 lParam, const QVariant& payload);
    virtual void notify(const QString& control, const QString& event) {}
    virtual bool onKeyDown(int key) { return false; }

    QWidget* findControl(const QString& name) const { return m_controls.value(name); }
    template<class T> T* control(const QString& name) const { return dynamic_cast<T*>(findControl(name)); }
    QSize skinSize() const { return m_skinSize; }
    int captionHeight() const { return m_captionHeight; }
    QFont skinFont(int id) const;
    QPixmap skinImage(const QString& name) const;

    // From any thread: queued to the window's thread.
    void postMessage(int message, qint64 wParam = 0, qint64 lParam = 0, const QVariant& payload = QVariant());
    // From any thread: runs on the window's thread, the caller waits. False when the loop has ended.
    bool sendMessage(int message, qint64 wParam = 0, qint64 lParam = 0, const QVariant& payload = QVariant());

    // Runs work on the GUI thread and waits; false when the loop ends before it ran.
    static bool callOnGuiThread(const std::function<void()>& work);
    static bool loopEnded();
    static void endLoop(int code = 0);
    // Replaces what ending the loop does (tests count the ends instead); null restores it.
    static void setLoopEnder(std::function<void(int)> ender);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* build(const QDomElement& element, QWidget* parent);
    void applyCommon(const QDomElement& element, QWidget* widget);

    SkinZip m_zip;
    QHash<QString, QWidget*> m_controls;
    QHash<int, QFont> m_fonts;
    QSize m_skinSize;
    QSize m_roundCorner;
    int m_captionHeight = 0;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

}

#endif
