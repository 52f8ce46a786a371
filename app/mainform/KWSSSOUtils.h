#ifndef APP_KWSSSOUTILS_H
#define APP_KWSSSOUTILS_H

#include <QObject>
#include <QString>

#include <memory>

class QLibrary;
struct IPassgate;

// One sign-on attempt through the single-sign-on component beside the program: it
// loads the component, identifies the program, logs in and, on success, fetches
// the account's identifiers and the forum's user information.
class KWSSSOUtils : public QObject
{
public:
    KWSSSOUtils(const QString& account, const QString& password);
    ~KWSSSOUtils() override;

    bool isLoggedIn() const { return m_loggedIn; }
    bool hasComponent() const { return m_component != nullptr; }
    // The login got no answer from the account server: nothing was checked.
    bool serverUnreachable() const { return m_unreachable; }
    // The settings lack the application's credentials: no login was tried.
    bool notSetUp() const { return m_notSetUp; }
    QString globalId() const { return m_globalId; }
    QString accountId() const { return m_accountId; }
    QString userInfoReply() const { return m_userInfo; }

    void markMessagesRead();
    void openMessageBox();
    void openForum();
    void openUrl(const QString& address);
    void logout();

    // "GetUserInfo?vynid=" and "UpdateUserPMs?vynid=" of the forum's web service.
    static QString userInfoAddress(const QString& accountId);
    static QString markReadAddress(const QString& accountId);
    // The identifiers of the account description: "id" a number, "globalId" a text.
    static void parseAccountInfo(const QString& json, QString* accountId, QString* globalId);
    // The two application credentials (settings ssoCredential1 and ssoCredential2).
    static QString credential(int which);

private:
    void loadComponent();
    QString request(const QString& address);

    std::unique_ptr<QLibrary> m_library;
    IPassgate* m_component = nullptr;
    bool m_loggedIn = false;
    bool m_unreachable = false;
    bool m_notSetUp = false;
    QString m_globalId;
    QString m_accountId;
    QString m_accountInfo;
    QString m_userInfo;
};

#endif
