/*
 * Shows the forum login window, stores the choices made there in the BBSInfo table and signs on
 * through a KWSSSOUtils object. accept() drives the path: it checks the fields, updates the shared
 * name and password, writes the table, then builds the sign-on object, whose constructor does the
 * whole login. That object stays with the dialog, so later requests for user information, forum
 * pages and logout go through the component that logged in. The shared name and password are
 * function-local statics, which outlast a dialog and prefill the next one.
 */
#include "CLoginDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "KWSSSOUtils.h"
#include "STKTCAppFolders.h"
#include "STKTCMessageBox.h"
#include "STKTConsts.h"
#include "STKTDBConsts.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLView.h"
#include "win/WinDataProtection.h"
#include "win/WinShell.h"

namespace {

const char fieldFont[] = "font-family:\"微软雅黑,宋体\";font-size:10pt;";
const char linkStyle[] = "QPushButton{border:none;font-family:\"微软雅黑,宋体\";font-size:10pt;color:#64B4FF;}"
                         "QPushButton:hover{color:#64CFFF;}";

}

// Handed out by reference, so callers assign through the call, as accept() does; the text lives
// until the program ends.
QString& forumLoginName()
{
    static QString name;
    return name;
}

QString& forumPassword()
{
    static QString password;
    return password;
}

// Keeps only the host of the setting and drops its scheme, port and path. The setting must carry a
// scheme, because QUrl reads a bare host name as a path and host() is then empty.
QString accountServiceWebAddress()
{
    const QUrl service(QSettings().value(QStringLiteral("accountService")).toString().trimmed());
    return QStringLiteral("https://") + service.host();
}

CLoginDlg::CLoginDlg(TBLModel forumModel, QWidget* parent)
    : QDialog(parent),
      m_model(forumModel),
      m_account(new QLineEdit(this)),
      m_password(new QLineEdit(this)),
      m_register(new QPushButton(QStringLiteral("注册账号"), this)),
      m_findPassword(new QPushButton(QStringLiteral("找回密码"), this)),
      m_close(new QToolButton(this)),
      m_remember(new QCheckBox(QStringLiteral("记住密码"), this)),
      m_autoLogin(new QCheckBox(QStringLiteral("自动登录"), this)),
      m_loginButton(new QPushButton(this))
{
    // No system title bar is asked for, so the strip built below supplies the close button.
    setWindowFlags(Qt::CustomizeWindowHint);
    setMaximumSize(408, 360);
    auto* layout = new QVBoxLayout(this);

    auto* strip = new QWidget(this);
    strip->setStyleSheet(QStringLiteral("QWidget{background-color : #5776BF; height:15;color:white}"));
    auto* stripLayout = new QHBoxLayout(strip);
    m_close->setIcon(QIcon(STKTCAppFolders::programFolder() + QStringLiteral("images/UIIcons/close.png")));
    m_close->setStyleSheet(QStringLiteral("QToolButton:hover{background-color:rgb(159,183,219)}"));
    stripLayout->addWidget(m_close, 0, Qt::AlignRight);
    layout->addWidget(strip);

    auto* head = new QLabel(this);
    head->setPixmap(QPixmap(STKTCAppFolders::programFolder() + QStringLiteral("images/LoginHead.png")));
    head->setScaledContents(true);
    layout->addWidget(head);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(20, 20, 20, 20);
    auto* accountLabel = new QLabel(QStringLiteral("账 号:"), this);
    auto* passwordLabel = new QLabel(QStringLiteral("密 码:"), this);
    // The casts give the braced list one element type; labels and check boxes would not deduce to
    // a common one.
    for (QWidget* w : {static_cast<QWidget*>(accountLabel), static_cast<QWidget*>(passwordLabel),
                       static_cast<QWidget*>(m_remember), static_cast<QWidget*>(m_autoLogin)})
        w->setStyleSheet(QLatin1String(fieldFont));
    for (QPushButton* b : {m_register, m_findPassword}) {
        b->setAutoFillBackground(true);
        b->setStyleSheet(QString::fromUtf8(linkStyle));
    }
    m_password->setEchoMode(QLineEdit::Password);
    grid->addWidget(accountLabel, 0, 0, Qt::AlignCenter);
    grid->addWidget(m_account, 0, 1);
    grid->addWidget(m_register, 0, 2, Qt::AlignCenter);
    grid->addWidget(passwordLabel, 1, 0, Qt::AlignCenter);
    grid->addWidget(m_password, 1, 1);
    grid->addWidget(m_findPassword, 1, 2, Qt::AlignCenter);
    layout->addLayout(grid);

    auto* boxes = new QHBoxLayout;
    boxes->setContentsMargins(10, 10, 10, 10);
    boxes->addWidget(m_remember, 0, Qt::AlignCenter);
    boxes->addWidget(m_autoLogin, 0, Qt::AlignCenter);
    layout->addLayout(boxes);

    m_loginButton->setFixedSize(228, 42);
    // Return in either text field clicks the default button and so reaches accept().
    m_loginButton->setDefault(true);
    m_loginButton->setAutoFillBackground(true);
    // These image paths are relative and count on the program working in its own folder; the
    // pictures above name the program folder themselves.
    m_loginButton->setStyleSheet(QStringLiteral("QPushButton{background-image:url(images/NowLogin.png);border-style:hidden;}"
                                                "QPushButton:hover{background-image:url(images/NowLogin_mouse.png);}"));
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_loginButton, 0, Qt::AlignCenter);
    layout->addLayout(buttonRow);

    // The remember box starts ticked exactly when a shared password is held. The automatic login
    // box starts clear, whatever BBSInfo says.
    m_account->setText(forumLoginName());
    m_password->setText(forumPassword());
    m_remember->setChecked(!forumPassword().isEmpty());
    m_autoLogin->setChecked(false);

    connect(m_close, &QToolButton::clicked, this, &CLoginDlg::closeLoginDlg);
    connect(m_loginButton, &QPushButton::clicked, this, &CLoginDlg::accept);
    connect(m_register, &QPushButton::clicked, this, &CLoginDlg::registAccount);
    connect(m_findPassword, &QPushButton::clicked, this, &CLoginDlg::findPassword);
}

// Defined here because the unique_ptr member needs the complete KWSSSOUtils type to delete it, and
// the header only declares that class.
CLoginDlg::~CLoginDlg() = default;

QString CLoginDlg::loginName() const
{
    return m_account->text().trimmed();
}

// QDialog::accept() is reached only after a successful login; an empty field or a refusal returns
// with the window still open for another try. The choices are written before the login is tried,
// so they are stored whatever its outcome.
void CLoginDlg::accept()
{
    const QString account = m_account->text().trimmed();
    // The password is taken as typed, since blanks may belong to it. An account of blanks only is
    // trimmed to nothing and counts as missing.
    const QString password = m_password->text();
    if (account.isEmpty() || password.isEmpty()) {
        // With both fields empty the account is asked for first.
        QLineEdit* field = account.isEmpty() ? m_account : m_password;
        const QString tip = account.isEmpty() ? QStringLiteral("请您输入账号后再登录") : QStringLiteral("请您输入密码后再登录");
        field->setToolTip(tip);
        // A tool tip alone is gone with the key release of the Return that asked for the login.
        warnOver(this, tip);
        // Comes after the modal box has closed, so that the cursor ends up in the field to be
        // filled.
        field->setFocus();
        return;
    }
    forumLoginName() = account;
    if (m_remember->isChecked()) {
        forumPassword() = password;
        writeBBSString(QStringLiteral("username"), account);
        writeBBSString(QStringLiteral("password"), password);
        writeBBSBool(QStringLiteral("RembemPass"), true);
    } else {
        forumPassword().clear();
        // A password that is not to be remembered is not kept either.
        writeBBSString(QStringLiteral("password"), QString());
        writeBBSBool(QStringLiteral("RembemPass"), false);
    }
    // With automatic login alone ticked, the account is written here for the first time, while the
    // stored password stays as the branch above left it.
    if (m_autoLogin->isChecked()) {
        writeBBSString(QStringLiteral("username"), account);
        if (m_remember->isChecked())
            writeBBSString(QStringLiteral("password"), password);
        writeBBSBool(QStringLiteral("AutoLogin"), true);
    } else {
        writeBBSBool(QStringLiteral("AutoLogin"), false);
    }
    // Destroys the previous attempt's object before the next is built. With the second reset
    // alone, the new object would be constructed first and two would exist at once.
    m_signOn.reset();
    // The constructor returns only when the login has been answered or given up, so the result can
    // be read on the next line.
    m_signOn.reset(new KWSSSOUtils(account, password));
    if (m_signOn->isLoggedIn()) {
        // Set before QDialog::accept(), so that whoever reacts to the accepted signal already sees
        // isLoggedIn() true.
        m_loggedIn = true;
        QDialog::accept();
        return;
    }
    // The refused object is kept until the next attempt, so signOnObjects() gives 1 here although
    // nobody is logged in.
    warnOver(this, refusalText(*m_signOn));
    m_account->setFocus();
    m_loggedIn = false;
}

// notSetUp() must be asked first: in that case no login was tried and serverUnreachable() is still
// false, so the user would be told that the password is wrong.
QString CLoginDlg::refusalText(const KWSSSOUtils& signOn)
{
    if (signOn.notSetUp())
        return QStringLiteral("本机尚未设置账号登录，无法验证账号，请联系管理员");
    return signOn.serverUnreachable() ? QStringLiteral("无法连接账号服务器，请检查网络后重试")
                                      : QStringLiteral("账号或密码错误，请重新输入");
}

void CLoginDlg::warnOver(QWidget* window, const QString& text)
{
    STKTCMessageBox box(QMessageBox::Warning, QStringLiteral("警告"), text, QMessageBox::NoButton, window);
    // The box is created without standard buttons and gets its own, so the caption does not depend
    // on Qt's translations.
    box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.exec();
}

// The window system draws no frame around this window: the dialog draws its own,
// in the colour of its title strip, so that it stands apart from what is behind it.
void CLoginDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(0x57, 0x76, 0xBF));
    // A one-pixel outline reaches one pixel beyond the width given to drawRect. In a window 408
    // wide, a width of 408 would put the right edge at x = 408, outside it; 407 puts it on the
    // last column.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CLoginDlg::registAccount()
{
    win::shellOpenUrl(accountServiceWebAddress() + QStringLiteral("/register?return_to=$") + forumSiteUrl());
}

void CLoginDlg::findPassword()
{
    win::shellOpenUrl(accountServiceWebAddress() + QStringLiteral("/forgetInit"));
}

// Ends the dialog as rejected and writes nothing, so ticks changed since the last login attempt
// are lost.
void CLoginDlg::closeLoginDlg()
{
    reject();
}

// m_signOn is null until accept() makes its first attempt, hence the test in this and the
// following forwarders. After a refused login the object exists and the calls do reach it.
QString CLoginDlg::userInfoReply() const { return m_signOn ? m_signOn->userInfoReply() : QString(); }
QString CLoginDlg::globalId() const { return m_signOn ? m_signOn->globalId() : QString(); }
void CLoginDlg::openForum() { if (m_signOn) m_signOn->openForum(); }
void CLoginDlg::openMessageBox() { if (m_signOn) m_signOn->openMessageBox(); }
void CLoginDlg::markMessagesRead() { if (m_signOn) m_signOn->markMessagesRead(); }
void CLoginDlg::openUrl(const QString& address) { if (m_signOn) m_signOn->openUrl(address); }
void CLoginDlg::logout() { if (m_signOn) m_signOn->logout(); }
int CLoginDlg::signOnObjects() const { return m_signOn ? 1 : 0; }

// Protection hangs on the exact field name "password", capitals included; under another name a
// password would be stored as plain text. Callers pass the plain text and must not protect it
// themselves.
void CLoginDlg::writeBBSString(const QString& field, const QString& text)
{
    writeBBSValue(field, field == QLatin1String("password") ? win::protectText(text) : text);
}

void CLoginDlg::writeBBSBool(const QString& field, bool value)
{
    writeBBSValue(field, value);
}

// Keeps the settings in the first row of BBSInfo. On an empty table the first write appends the
// row, and the next ones find a count of 1 and fill that same row. Without the table the value is
// dropped silently.
void CLoginDlg::writeBBSValue(const QString& field, const QVariant& value)
{
    const TBLTable table = m_model.findTable(QStringLiteral("BBSInfo"), dbName);
    if (table.isNull())
        return;
    const TBLView view = table.createView(QString());
    if (view.recordCount() > 0)
        view.record(0).setAsVariant(field, value);
    else
        table.append(table.newRecordWithValue(field, value));
}
