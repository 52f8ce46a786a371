/*
 * Builds a skinned modal message box from the system's flag layout and runs it on the GUI thread.
 * showMessageBox moves the work to that thread, creates the box and hands it either to the
 * installed runner or to exec. initWindow fills the labels, gives up to three skin buttons the
 * names of their answers and picks the icon. notify and onKeyDown later turn a click or key into a
 * result code, and both go through done, which stores it and ends the local event loop that exec
 * is waiting in.
 */
#include "GMessageBox.h"

#include "SkinControls.h"
#include "WindowMessages.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QScreen>

namespace renova {

namespace {

// A function-local static is built on first use, so the setter works even from another file's
// static initialisation.
MessageBoxRunner& boxRunner()
{
    static MessageBoxRunner runner;
    return runner;
}

}

void setMessageBoxRunner(MessageBoxRunner runner)
{
    boxRunner() = std::move(runner);
}

GMessageBox::GMessageBox(QWidget* parent, const std::wstring& text, const std::wstring& caption, unsigned flags)
    : WindowBase(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_caption(QString::fromStdWString(caption))
    , m_content(QString::fromStdWString(text))
    , m_flags(flags)
{
    setWindowTitle(m_caption);
}

QString GMessageBox::skinFolder() const
{
    return QApplication::applicationDirPath() + QStringLiteral("/skin/");
}

void GMessageBox::initWindow()
{
    QSize size = skinSize();
    // The text gets what the skin leaves after 95 pixels of width and 86 of height: a 400x200 skin
    // leaves 305x114.
    const QSize room(size.width() - 95, size.height() - 86);
    if (auto* title = control<duilib::SkinLabel>(QStringLiteral("texttitle")))
        title->setText(m_caption);
    if (auto* content = control<duilib::SkinLabel>(QStringLiteral("textcontent"))) {
        content->setWordWrap(true);
        content->setText(m_content);
        // The height of 100000 is practically unlimited, so only the width forces wrapping. With
        // room for 305x114, a text needing 305x150 makes the box 36 pixels taller; the width grows
        // only when something cannot be wrapped into it.
        const QRect need = QFontMetrics(content->font()).boundingRect(QRect(0, 0, room.width(), 100000),
                                                                      Qt::TextWordWrap, m_content);
        // The box grows by what the text needs beyond its room.
        size += QSize(qMax(0, need.width() - room.width()), qMax(0, need.height() - room.height()));
    }
    resize(size);
    setMinimumSize(size);

    // The low four bits choose the buttons and the next four the icon: MB_YESNO with
    // MB_ICONQUESTION is 0x24, so set is 4 and icon is 0x20.
    unsigned icon = m_flags & 0xF0;
    const unsigned set = m_flags & 0x0F;
    // Without an icon flag these four sets get the warning picture, while abort/retry/ignore and
    // retry/cancel stay without one.
    if (icon == 0 && (set == MB_OK || set == MB_OKCANCEL || set == MB_YESNOCANCEL || set == MB_YESNO))
        icon = MB_ICONEXCLAMATION;
    struct Button
    {
        const char* name;
        int text;
    };
    // The index is the MB_ value itself, so the order must not change. Each name must also be a
    // key of the table in notify, or its click would be ignored.
    static const std::vector<std::vector<Button>> sets = {
        {{"ok", 122}},
        {{"ok", 122}, {"cancel", 123}},
        {{"abort", 125}, {"retry", 124}, {"ignore", 126}},
        {{"yes", 120}, {"no", 121}, {"cancel", 123}},
        {{"yes", 120}, {"no", 121}},
        {{"retry", 124}, {"cancel", 123}},
    };
    // A set value of 6 or more falls back to the single OK button.
    const std::vector<Button>& buttons = sets[set < sets.size() ? set : 0];
    for (int i = 0; i < 3; ++i) {
        auto* button = control<duilib::SkinButton>(QStringLiteral("btn%1").arg(i + 1));
        QWidget* spacer = findControl(QStringLiteral("ctrl%1").arg(i + 1));
        if (!button)
            continue;
        if (i < int(buttons.size())) {
            const QString text = QString::fromStdWString(loadString(buttons[size_t(i)].text));
            button->setObjectName(QString::fromLatin1(buttons[size_t(i)].name));
            button->setText(text);
            button->setToolTip(text);
            button->show();
        } else {
            button->hide();
        }
        // A spacer shows only when another button follows it: with two buttons ctrl1 is visible
        // and ctrl2 is hidden. The third is not between buttons and just gets a fixed width.
        if (spacer && i < 2)
            spacer->setVisible(i + 1 < int(buttons.size()));
        if (spacer && i == 2)
            spacer->setFixedWidth(30);
    }
    switch (icon) {
    case MB_ICONHAND:
    case MB_ICONEXCLAMATION: m_iconImage = QStringLiteral("MessageBox/sysmessagebox_warningFile.png"); break;
    case MB_ICONQUESTION: m_iconImage = QStringLiteral("MessageBox/sysmessagebox_questionFile.png"); break;
    case MB_ICONASTERISK: m_iconImage = QStringLiteral("MessageBox/sysmessagebox_infoFile.png"); break;
    default: m_iconImage.clear();
    }
    if (auto* iconControl = dynamic_cast<duilib::SkinPanel*>(findControl(QStringLiteral("iconstyle"))))
    {
        iconControl->background.pixmap = m_iconImage.isEmpty() ? QPixmap() : skinImage(m_iconImage);
        iconControl->update();
    }
    if (auto* first = control<duilib::SkinButton>(QStringLiteral("btn1")))
        first->setFocus();
}

void GMessageBox::notify(const QString& control, const QString& event)
{
    if (event != QLatin1String("click"))
        return;
    static const QHash<QString, int> results = {
        {QStringLiteral("ok"), IDOK},       {QStringLiteral("cancel"), IDCANCEL}, {QStringLiteral("yes"), IDYES},
        {QStringLiteral("no"), IDNO},       {QStringLiteral("abort"), IDABORT},   {QStringLiteral("retry"), IDRETRY},
        {QStringLiteral("ignore"), IDIGNORE}, {QStringLiteral("btnClose"), IDCANCEL},
    };
    // A click on a control that is not in the table leaves the box open.
    const auto it = results.find(control);
    if (it != results.end())
        done(it.value());
}

bool GMessageBox::onKeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        done(IDOK);
        return true;
    }
    if (key == Qt::Key_Escape) {
        done(IDCANCEL);
        return true;
    }
    return false;
}

// Also works when a runner answers the box without exec: m_loop is null then, and only the result
// is stored and the box hidden.
void GMessageBox::done(int result)
{
    m_result = result;
    hide();
    if (m_loop)
        m_loop->quit();
}

int GMessageBox::exec()
{
    // Centred over the parent only while that is visible; otherwise the primary screen is used.
    const QWidget* over = parentWidget();
    const QRect area = over && over->isVisible() ? over->geometry() : QGuiApplication::primaryScreen()->geometry();
    move(area.center() - rect().center());
    show();
    raise();
    activateWindow();
    if (auto* first = control<duilib::SkinButton>(QStringLiteral("btn1")))
        first->setFocus();
    // The loop lives on this stack frame, so m_loop is cleared before returning and a later done
    // cannot reach a dead loop. If the loop ends without done, m_result keeps its initial 0.
    QEventLoop loop;
    m_loop = &loop;
    loop.exec();
    m_loop = nullptr;
    return m_result;
}

int showMessageBox(QWidget* parent, const std::wstring& text, const std::wstring& caption, unsigned flags)
{
    // Preset to No, so a box that cannot be created answers the same as one that never ran.
    int result = IDNO;
    const bool ran = duilib::WindowBase::callOnGuiThread([&] {
        GMessageBox box(parent, text, caption, flags);
        if (!box.onCreate())
            return;
        result = boxRunner() ? boxRunner()(box) : box.exec();
        if (result == 0)
            result = IDNO;
    });
    return ran ? result : IDNO;
}

}
