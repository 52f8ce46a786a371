#ifndef APP_CLOGINDLG_H
#define APP_CLOGINDLG_H

#include <QDialog>

#include <memory>

#include "TBLModel.h"

class KWSSSOUtils;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// The forum login: account and password, remember and automatic login, links to
// the account service's registration and password pages. The choices go to
// BBSInfo of the forum user model; the password only in protected form.
class CLoginDlg : public QDialog
{
    Q_OBJECT

public:
    CLoginDlg(TBLModel forumModel, QWidget* parent);
    ~CLoginDlg() override;

    bool isLoggedIn() const { return m_loggedIn; }
    QString loginName() const;
    QString userInfoReply() const;
    QString globalId() const;
    void openForum();
    void openMessageBox();
    void markMessagesRead();
    void openUrl(const QString& address);
    void logout();
    // How many sign-on objects this dialog holds (one at most).
    int signOnObjects() const;

    void writeBBSString(const QString& field, const QString& text);
    void writeBBSBool(const QString& field, bool value);

    QLineEdit* accountField() const { return m_account; }
    QLineEdit* passwordField() const { return m_password; }
    QCheckBox* rememberBox() const { return m_remember; }
    QCheckBox* autoLoginBox() const { return m_autoLogin; }
    QPushButton* loginButton() const { return m_loginButton; }

    // Why a login failed: sign-on not set up, the account server unreachable, or the account refused.
    static QString refusalText(const KWSSSOUtils& signOn);
    // The warning box "警告" with "确定", placed over window (the screen when it is not shown).
    static void warnOver(QWidget* window, const QString& text);

public slots:
    void accept() override;
    void registAccount();
    void findPassword();
    void closeLoginDlg();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void writeBBSValue(const QString& field, const QVariant& value);

    TBLModel m_model;
    QLineEdit* m_account;
    QLineEdit* m_password;
    QPushButton* m_register;
    QPushButton* m_findPassword;
    bool m_loggedIn = false;
    std::unique_ptr<KWSSSOUtils> m_signOn;
    QToolButton* m_close;
    QCheckBox* m_remember;
    QCheckBox* m_autoLogin;
    QPushButton* m_loginButton;
};

// The remembered account shared by the login dialog and the main window.
QString& forumLoginName();
QString& forumPassword();

// The account service's web pages (https, the host of the accountService setting).
QString accountServiceWebAddress();

#endif
