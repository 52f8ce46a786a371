#ifndef UPDATER_SRC_GMESSAGEBOX_H
#define UPDATER_SRC_GMESSAGEBOX_H

#include "WindowBase.h"

#include <functional>

class QEventLoop;

namespace renova {

// The skinned message box: a button set and an icon from the system's flag layout.
class GMessageBox : public duilib::WindowBase
{
public:
    GMessageBox(QWidget* parent, const std::wstring& text, const std::wstring& caption, unsigned flags);

    QString windowClassName() const override { return QStringLiteral("GMessageBox"); }
    unsigned classStyle() const override { return 0x0008; }
    void initWindow() override;
    QString skinFolder() const override;
    QString skinFile() const override { return QStringLiteral("MessageBox/MessageBoxSkin.xml"); }
    void notify(const QString& control, const QString& event) override;
    bool onKeyDown(int key) override;

    // Shows the box and waits for its answer; 0 when the program's loop ended first.
    int exec();
    void done(int result);
    int result() const { return m_result; }

    QString iconImage() const { return m_iconImage; }

private:
    QString m_caption, m_content;
    unsigned m_flags;
    int m_result = 0;
    QString m_iconImage;
    QEventLoop* m_loop = nullptr;
};

using MessageBoxRunner = std::function<int(GMessageBox& box)>;
// Tests answer the boxes themselves; null restores the modal run.
void setMessageBoxRunner(MessageBoxRunner runner);

// Runs a box on the GUI thread, from any thread; answers 1 OK, 2 Cancel, 3 Abort, 4 Retry,
// 5 Ignore, 6 Yes or 7 No. A question left open when the loop ends answers No.
int showMessageBox(QWidget* parent, const std::wstring& text, const std::wstring& caption, unsigned flags);

}

#endif
