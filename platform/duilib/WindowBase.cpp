/*
 * Builds a window from an XML skin inside a zip resource and carries messages and calls from other
 * threads to the GUI thread. onCreate loads the archive, reads the window's attributes and fonts,
 * then build turns the element tree into nested widgets, with applyCommon recording the named
 * ones. Posted messages arrive through event, while sent ones go through callOnGuiThread, which
 * waits until the work has run or the event loop has ended. Mouse, key and resize handlers supply
 * the dragging, key hook and rounded shape of a window drawn by its skin.
 */
#include "WindowBase.h"

#include "SkinControls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDomDocument>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainterPath>
#include <QRegion>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace duilib {

namespace {

const QEvent::Type kMessageEvent = QEvent::Type(QEvent::User + 101);
const QEvent::Type kCallEvent = QEvent::Type(QEvent::User + 102);
// Set on the GUI thread and read by waiting threads, hence atomic.
std::atomic<bool> g_loopEnded{false};

// Shared by the waiting caller and the queued event, so it survives whichever side finishes last.
// lock guards the three flags.
struct Call
{
    std::function<void()> work;
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    bool running = false;
    // Set by the caller when it stops waiting; the work must not start after that.
    bool abandoned = false;
};

class MessageEvent : public QEvent
{
public:
    MessageEvent(int message, qint64 w, qint64 l, const QVariant& payload)
        : QEvent(kMessageEvent), message(message), wParam(w), lParam(l), payload(payload) {}
    int message;
    qint64 wParam, lParam;
    QVariant payload;
};

class CallEvent : public QEvent
{
public:
    explicit CallEvent(std::shared_ptr<Call> call) : QEvent(kCallEvent), call(std::move(call)) {}
    std::shared_ptr<Call> call;
};

// Runs queued calls on the GUI thread.
class CallRunner : public QObject
{
public:
    bool event(QEvent* e) override
    {
        if (e->type() != kCallEvent)
            return QObject::event(e);
        std::shared_ptr<Call> call = static_cast<CallEvent*>(e)->call;
        {
            // A caller that gave up has taken its state away with it.
            std::lock_guard<std::mutex> lock(call->lock);
            if (call->abandoned)
                return true;
            // Set under the same lock as the check above, so either the caller abandons the call
            // first or it sees it running and keeps waiting, never both.
            call->running = true;
        }
        // Runs without the lock, so the waiting caller can wake and check the flags during long
        // work.
        call->work();
        std::lock_guard<std::mutex> lock(call->lock);
        call->finished = true;
        call->done.notify_all();
        return true;
    }
};

// Created on first use, which needs an existing application object. Moving it to the application's
// thread makes events posted to it run there, whichever thread asked first.
CallRunner* runner()
{
    static CallRunner* instance = [] {
        CallRunner* r = new CallRunner;
        r->moveToThread(QCoreApplication::instance()->thread());
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { g_loopEnded = true; });
        return r;
    }();
    return instance;
}

// Empty parts are dropped and text that is no number becomes 0, so "4,,x" gives 4 and 0. Callers
// check the count before using the values.
QList<int> numbers(const QString& text)
{
    QList<int> out;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << part.trimmed().toInt();
    return out;
}

QMargins margins(const QString& text)
{
    const QList<int> n = numbers(text);
    // Order is left, top, right, bottom. Any other count of numbers gives zero margins.
    return n.size() == 4 ? QMargins(n[0], n[1], n[2], n[3]) : QMargins();
}

// Takes the eight digits as one ARGB value: "#80FF0000" is red with alpha 128. Other forms go to
// QColor, and a missing attribute gives an invalid colour, which SkinPanel does not draw.
QColor colour(const QString& text)
{
    // "#AARRGGBB"
    if (text.size() == 9 && text.startsWith(QLatin1Char('#')))
        return QColor::fromRgba(text.mid(1).toUInt(nullptr, 16));
    return QColor(text);
}

}

WindowBase::WindowBase(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    // Creates the runner early, so that aboutToQuit is already being watched when another thread
    // makes its first call.
    runner();
}

WindowBase::~WindowBase() = default;

bool WindowBase::loopEnded()
{
    return g_loopEnded;
}

std::function<void(int)>& loopEnder()
{
    static std::function<void(int)> ender;
    return ender;
}

void WindowBase::setLoopEnder(std::function<void(int)> ender)
{
    loopEnder() = std::move(ender);
}

// An installed ender replaces the normal exit entirely; the ended flag then waits for aboutToQuit.
void WindowBase::endLoop(int code)
{
    if (loopEnder()) {
        loopEnder()(code);
        return;
    }
    g_loopEnded = true;
    QCoreApplication::exit(code);
}

// Returns true once the work has finished and false if it never started. A calling thread other
// than the GUI thread is blocked meanwhile, so it must not hold a lock that the work needs.
bool WindowBase::callOnGuiThread(const std::function<void()>& work)
{
    // Queueing from the GUI thread would wait for an event that only this same thread can deliver.
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
        work();
        return true;
    }
    std::shared_ptr<Call> call = std::make_shared<Call>();
    call->work = work;
    QCoreApplication::postEvent(runner(), new CallEvent(call));
    std::unique_lock<std::mutex> lock(call->lock);
    // Nothing signals done when the loop ends, so the wait wakes every 100 ms to look at the flag.
    while (!call->finished) {
        // A loop that has ended runs no more calls.
        if (call->done.wait_for(lock, std::chrono::milliseconds(100), [&] { return call->finished; }))
            break;
        // Work that has started may still use the caller's variables, so the caller stays until it
        // finishes even after the loop has ended.
        if (g_loopEnded && !call->running) {
            call->abandoned = true;
            return false;
        }
    }
    return true;
}

// An unknown id falls back to the window's own font.
QFont WindowBase::skinFont(int id) const
{
    return m_fonts.value(id, font());
}

// Null when the archive has no such file or its data is no readable image.
QPixmap WindowBase::skinImage(const QString& name) const
{
    QPixmap pixmap;
    pixmap.loadFromData(m_zip.file(name));
    return pixmap;
}

// Returns false before any widget is built if the archive cannot be loaded or the skin is not
// valid XML.
bool WindowBase::onCreate()
{
    if (!m_zip.loadResource(resourceType(), resourceId()))
        return false;
    QDomDocument document;
    if (!document.setContent(m_zip.file(skinFile())))
        return false;
    const QDomElement window = document.documentElement();
    const QList<int> size = numbers(window.attribute(QStringLiteral("size")));
    if (size.size() == 2)
        m_skinSize = QSize(size[0], size[1]);
    // The caption height is the fourth number: "0,0,0,32" makes the top 32 pixels draggable.
    // Without four numbers it is 0 and the window cannot be dragged.
    m_captionHeight = margins(window.attribute(QStringLiteral("caption"))).bottom();
    const QList<int> round = numbers(window.attribute(QStringLiteral("roundcorner")));
    if (round.size() == 2)
        m_roundCorner = QSize(round[0], round[1]);
    // Fonts get a pass of their own, so a control may use a font declared after it in the skin.
    for (QDomElement child = window.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == QLatin1String("Font")) {
            QFont f(child.attribute(QStringLiteral("name")));
            f.setPixelSize(child.attribute(QStringLiteral("size"), QStringLiteral("12")).toInt());
            f.setBold(child.attribute(QStringLiteral("bold")) == QLatin1String("true"));
            m_fonts.insert(child.attribute(QStringLiteral("id")).toInt(), f);
        }
    }
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QDomElement child = window.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() != QLatin1String("Font"))
            if (QWidget* w = build(child, this))
                layout->addWidget(w);
    }
    resize(m_skinSize);
    // Runs last, when the named controls are in m_controls and the size is set.
    initWindow();
    return true;
}

// Called after a control's own attributes are set. Width and height become fixed sizes, which is
// what stops the layout from stretching the control.
void WindowBase::applyCommon(const QDomElement& element, QWidget* widget)
{
    const QString name = element.attribute(QStringLiteral("name"));
    if (!name.isEmpty()) {
        widget->setObjectName(name);
        m_controls.insert(name, widget);
    }
    if (element.hasAttribute(QStringLiteral("width")))
        widget->setFixedWidth(element.attribute(QStringLiteral("width")).toInt());
    if (element.hasAttribute(QStringLiteral("height")))
        widget->setFixedHeight(element.attribute(QStringLiteral("height")).toInt());
    if (element.hasAttribute(QStringLiteral("tooltip")))
        widget->setToolTip(element.attribute(QStringLiteral("tooltip")));
    if (element.hasAttribute(QStringLiteral("font")))
        widget->setFont(skinFont(element.attribute(QStringLiteral("font")).toInt()));
    // Padding goes to the widget's own contents margins, whereas a panel's inset goes to its
    // layout; on a panel the two add up.
    if (element.hasAttribute(QStringLiteral("padding")))
        widget->setContentsMargins(margins(element.attribute(QStringLiteral("padding"))));
}

// Works recursively, each widget being owned by its Qt parent. An unknown tag gives null, and its
// children are not visited.
QWidget* WindowBase::build(const QDomElement& element, QWidget* parent)
{
    const QString tag = element.tagName();
    // A missing attribute, file or corner does not fail the build: it leaves a null pixmap, which
    // paints nothing, or zero margins.
    auto image = [&](const QString& file, const QString& corner) {
        SkinImage skin;
        skin.pixmap.loadFromData(m_zip.file(element.attribute(file)));
        skin.corner = margins(element.attribute(corner));
        return skin;
    };
    QWidget* widget = nullptr;
    if (tag == QLatin1String("VerticalLayout") || tag == QLatin1String("HorizontalLayout") || tag == QLatin1String("Container")) {
        SkinPanel* panel = new SkinPanel(parent);
        panel->background = image(QStringLiteral("bkimage"), QStringLiteral("corner"));
        panel->borderColour = colour(element.attribute(QStringLiteral("bordercolor")));
        QBoxLayout* layout = new QBoxLayout(tag == QLatin1String("HorizontalLayout") ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, panel);
        layout->setSpacing(0);
        layout->setContentsMargins(margins(element.attribute(QStringLiteral("inset"))));
        const bool horizontal = tag == QLatin1String("HorizontalLayout");
        // The attribute that fixes a child along the layout's direction. One child without it is
        // enough to take up the spare room; with two children of width 40 in a row, the stretch
        // added below takes the rest.
        const QString extent = horizontal ? QStringLiteral("width") : QStringLiteral("height");
        bool flexible = false;
        for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
            QWidget* w = build(child, panel);
            // Floating children remain children of the panel but stay out of its layout, which
            // would otherwise override their position.
            if (w && child.attribute(QStringLiteral("float")) != QLatin1String("true")) {
                layout->addWidget(w);
                flexible = flexible || !child.hasAttribute(extent);
            }
        }
        // Children of fixed size line up from the start, as the kit's layouts do.
        if (!flexible)
            layout->addStretch();
        widget = panel;
    } else if (tag == QLatin1String("Label") || tag == QLatin1String("Text")) {
        SkinLabel* label = new SkinLabel(parent);
        label->setText(element.attribute(QStringLiteral("text")));
        label->setWordWrap(element.attribute(QStringLiteral("wrap")) == QLatin1String("true"));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setTextColours(colour(element.attribute(QStringLiteral("textcolor"), QStringLiteral("#FF000000"))),
                              colour(element.attribute(QStringLiteral("disabledtextcolor"), QStringLiteral("#FFA7A6AA"))));
        widget = label;
    } else if (tag == QLatin1String("Button")) {
        SkinButton* button = new SkinButton(parent);
        button->normal = image(QStringLiteral("normalimage"), QStringLiteral("corner"));
        button->hot = image(QStringLiteral("hotimage"), QStringLiteral("corner"));
        button->pushed = image(QStringLiteral("pushedimage"), QStringLiteral("corner"));
        button->setText(element.attribute(QStringLiteral("text")));
        button->textColour = colour(element.attribute(QStringLiteral("textcolor"), QStringLiteral("#FF000000")));
        // The name is read at the click, because applyCommon sets it only after this connection is
        // made. Using the window as context drops the connection when the window goes.
        QObject::connect(button, &QAbstractButton::clicked, this, [this, button] { notify(button->objectName(), QStringLiteral("click")); });
        widget = button;
    } else if (tag == QLatin1String("Progress")) {
        SkinProgress* progress = new SkinProgress(parent);
        progress->background = image(QStringLiteral("bkimage"), QStringLiteral("bkcorner"));
        progress->foreground = image(QStringLiteral("foreimage"), QStringLiteral("forecorner"));
        progress->stretchForeground = element.attribute(QStringLiteral("stretchforeimage")) != QLatin1String("false");
        progress->minimum = element.attribute(QStringLiteral("min"), QStringLiteral("0")).toInt();
        progress->maximum = element.attribute(QStringLiteral("max"), QStringLiteral("100")).toInt();
        // Must follow the bounds, since setValue clamps to them: with max 500, a value of 300
        // would otherwise be cut to the default 100.
        progress->setValue(element.attribute(QStringLiteral("value"), QStringLiteral("0")).toInt());
        widget = progress;
    } else if (tag == QLatin1String("Control")) {
        widget = new QWidget(parent);
        // A spacer without a size stretches.
        if (!element.hasAttribute(QStringLiteral("width")) && !element.hasAttribute(QStringLiteral("height")))
            widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    } else {
        return nullptr;
    }
    applyCommon(element, widget);
    if (element.attribute(QStringLiteral("float")) == QLatin1String("true")) {
        const QList<int> pos = numbers(element.attribute(QStringLiteral("pos")));
        // pos holds left, top, right and bottom, the last two exclusive: "10,10,50,30" gives a
        // widget of 40 by 20. QRect corners are inclusive, hence the 1 taken off.
        if (pos.size() == 4)
            widget->setGeometry(QRect(QPoint(pos[0], pos[1]), QPoint(pos[2] - 1, pos[3] - 1)));
        widget->raise();
    }
    return widget;
}

// Returns at once; the message is handled when the event loop reaches it. Qt owns the event and
// drops it if the window is destroyed first.
void WindowBase::postMessage(int message, qint64 wParam, qint64 lParam, const QVariant& payload)
{
    QCoreApplication::postEvent(this, new MessageEvent(message, wParam, lParam, payload));
}

// The result says whether the call was run, not what the handler answered.
bool WindowBase::sendMessage(int message, qint64 wParam, qint64 lParam, const QVariant& payload)
{
    // The window may be destroyed while the call is queued; the handler is then skipped, and the
    // result is still true.
    QPointer<WindowBase> self(this);
    // Captures by value, so message and payload are copies that belong to the queued call.
    return callOnGuiThread([=] {
        if (self)
            self->handleCustomMessage(message, wParam, lParam, payload);
    });
}

// Default for windows without messages of their own; the dispatchers here ignore the result.
bool WindowBase::handleCustomMessage(int, qint64, qint64, const QVariant&)
{
    return false;
}

bool WindowBase::event(QEvent* e)
{
    if (e->type() == kMessageEvent) {
        MessageEvent* m = static_cast<MessageEvent*>(e);
        handleCustomMessage(m->message, m->wParam, m->lParam, m->payload);
        return true;
    }
    return QWidget::event(e);
}

void WindowBase::mousePressEvent(QMouseEvent* e)
{
    // The caption area drags the window, except over buttons.
    QWidget* under = childAt(e->pos());
    if (e->button() == Qt::LeftButton && e->pos().y() < m_captionHeight && !qobject_cast<QAbstractButton*>(under)) {
        m_dragging = true;
        // Distance from the frame's corner to the pointer. A press at 110,205 on a window at
        // 100,200 keeps 10,5, so moving the pointer to 150,250 puts the window at 140,245.
        m_dragOffset = e->globalPos() - frameGeometry().topLeft();
    }
    QWidget::mousePressEvent(e);
}

void WindowBase::mouseMoveEvent(QMouseEvent* e)
{
    if (m_dragging)
        move(e->globalPos() - m_dragOffset);
    QWidget::mouseMoveEvent(e);
}

void WindowBase::mouseReleaseEvent(QMouseEvent* e)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(e);
}

// A true answer from onKeyDown consumes the key; otherwise Qt's default handling goes on.
void WindowBase::keyPressEvent(QKeyEvent* e)
{
    if (!onKeyDown(e->key()))
        QWidget::keyPressEvent(e);
}

void WindowBase::resizeEvent(QResizeEvent* e)
{
    // The mask has the window's size, so it is rebuilt on each resize. Without a round corner, or
    // with either radius 0, the window stays rectangular.
    if (!m_roundCorner.isEmpty()) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_roundCorner.width(), m_roundCorner.height());
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
    QWidget::resizeEvent(e);
}

}
