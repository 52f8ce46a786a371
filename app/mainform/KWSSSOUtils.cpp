/*
 * Loads the Passgate library from the program folder, creates its component and uses it to log an
 * account in and to send forum requests. The constructor runs the steps in order: load,
 * credentials, setApplication, login, account information, user information. It returns early
 * without a component, a credential or a login, and the flags record the outcome. Later calls use
 * the same component and do nothing when there is none. Texts cross the interface as BSTRs: Bstr
 * frees those passed in, take() those handed back.
 */
#include "KWSSSOUtils.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QSettings>
#include <QUrl>

#include "IPassgate.h"
#include "STKTCAppFolders.h"
#include "STKTConsts.h"
#include "com/ComClassFactory.h"
#include "win/WinModule.h"

namespace {

// Null for an empty text, as the component expects.
struct Bstr {
    // Used as a temporary in a call, it lives until the end of that statement, so value is valid
    // for the call and no longer.
    explicit Bstr(const QString& text)
        : value(text.isEmpty() ? nullptr
                               : SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), unsigned(text.size())))
    {
    }
    ~Bstr() { SysFreeString(value); }
    BSTR value;
};

// Takes over the text: copies it, frees it and clears the caller's pointer, so it cannot be freed
// twice. A null pointer gives an empty string.
QString take(BSTR& text)
{
    const QString s = text ? QString::fromUtf16(text, int(SysStringLen(text))) : QString();
    SysFreeString(text);
    text = nullptr;
    return s;
}

}

KWSSSOUtils::KWSSSOUtils(const QString& account, const QString& password)
{
    loadComponent();
    if (!m_component)
        return;
    const QString first = credential(1), second = credential(2);
    m_notSetUp = first.isEmpty() || second.isEmpty();
    if (m_notSetUp)
        return;
    long ignored = 0;
    m_component->setApplication(Bstr(first).value, Bstr(second).value, &ignored);
    VARIANT_BOOL loggedIn = VARIANT_FALSE;
    // The out flag alone decides success; the HRESULT only tells why a login failed. The flag
    // starts as VARIANT_FALSE, so a call that never sets it counts as not logged in.
    const HRESULT result = m_component->login(Bstr(account).value, Bstr(password).value, &loggedIn);
    m_loggedIn = loggedIn != VARIANT_FALSE;
    m_unreachable = !m_loggedIn && result == PASSGATE_E_UNREACHABLE;
    if (!m_loggedIn)
        return;
    BSTR info = nullptr;
    // If nothing is handed back, info stays null, the parsed identifiers come out empty and the
    // user information is not requested.
    m_component->getAccountInfo(Bstr(QSettings().value(QStringLiteral("accountService")).toString()).value, 0, &info);
    m_accountInfo = take(info);
    parseAccountInfo(m_accountInfo, &m_accountId, &m_globalId);
    if (!m_accountId.isEmpty())
        m_userInfo = request(userInfoAddress(m_accountId));
}

// The component must be released before the library is unloaded, because its code lives there. The
// unload is explicit since QLibrary's destructor does not do it.
KWSSSOUtils::~KWSSSOUtils()
{
    if (m_component)
        m_component->Release();
    m_component = nullptr;
    if (m_library)
        m_library->unload();
}

// Every failure on the way simply returns and leaves m_component null, which the other methods
// test.
void KWSSSOUtils::loadComponent()
{
    m_library.reset(new QLibrary(STKTCAppFolders::programFolder() + win::libraryFileName(QStringLiteral("Passgate"))));
    win::keepMappedWhenSanitized(*m_library);
    if (!m_library->load())
        return;
    auto getClassObject = reinterpret_cast<DllGetClassObjectFunction>(m_library->resolve("DllGetClassObject"));
    if (!getClassObject)
        return;
    IClassFactory* factory = nullptr;
    if (getClassObject(CLSID_Passgate, IID_IClassFactory, reinterpret_cast<void**>(&factory)) < 0 || !factory)
        return;
    void* component = nullptr;
    if (factory->CreateInstance(nullptr, IID_IPassgate, &component) >= 0)
        m_component = static_cast<IPassgate*>(component);
    // The component holds its own reference, so the factory is no longer needed whether or not
    // creation succeeded.
    factory->Release();
}

QString KWSSSOUtils::credential(int which)
{
    return QSettings().value(which == 1 ? QStringLiteral("ssoCredential1") : QStringLiteral("ssoCredential2")).toString().trimmed();
}

void KWSSSOUtils::parseAccountInfo(const QString& json, QString* accountId, QString* globalId)
{
    const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    // JSON numbers arrive as doubles: 42 gives "42", while 42.5, -1 and the text "42" all give an
    // empty identifier.
    const QJsonValue id = o.value(QStringLiteral("id"));
    // A whole number only: anything else would end up in an address.
    *accountId = id.isDouble() && id.toDouble() == double(qint64(id.toDouble())) && id.toDouble() >= 0
                     ? QString::number(qint64(id.toDouble()))
                     : QString();
    const QJsonValue g = o.value(QStringLiteral("globalId"));
    *globalId = g.isString() ? g.toString() : QString();
}

QString KWSSSOUtils::userInfoAddress(const QString& accountId)
{
    return forumSiteUrl() + QStringLiteral("/aspx/2/vynservice.asmx/GetUserInfo?vynid=")
           + QString::fromLatin1(QUrl::toPercentEncoding(accountId));
}

QString KWSSSOUtils::markReadAddress(const QString& accountId)
{
    return forumSiteUrl() + QStringLiteral("/aspx/2/vynservice.asmx/UpdateUserPMs?vynid=")
           + QString::fromLatin1(QUrl::toPercentEncoding(accountId));
}

// The status is ignored, so a failed request shows only as an empty reply.
QString KWSSSOUtils::request(const QString& address)
{
    if (!m_component)
        return QString();
    BSTR body = nullptr;
    long ignored = 0;
    m_component->request(Bstr(address).value, &body, &ignored);
    return take(body);
}

void KWSSSOUtils::markMessagesRead()
{
    if (m_component)
        request(markReadAddress(m_accountId));
}

void KWSSSOUtils::openMessageBox()
{
    openUrl(forumSiteUrl() + QStringLiteral("/usercpallbox.aspx"));
}

void KWSSSOUtils::openForum()
{
    openUrl(forumSiteUrl());
}

void KWSSSOUtils::openUrl(const QString& address)
{
    if (!m_component)
        return;
    long ignored = 0;
    m_component->openPage(Bstr(address).value, &ignored);
}

void KWSSSOUtils::logout()
{
    if (!m_component)
        return;
    long ignored = 0;
    m_component->logout(&ignored);
}
