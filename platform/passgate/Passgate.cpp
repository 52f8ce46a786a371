// The component object and its class factory.
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QString>
#include <QUrl>

#include <atomic>

#include "IPassgate.h"
#include "PassgateHttp.h"
#include "com/ComClassFactory.h"
#include "com/ComObject.h"
#include "win/WinShell.h"

namespace {

// The length comes from the BSTR itself, so embedded null characters survive; a null BSTR reads as
// empty text.
QString fromBstr(BSTR text)
{
    return text ? QString::fromUtf16(text, int(SysStringLen(text))) : QString();
}

// The caller owns the new string and frees it with SysFreeString.
BSTR toBstr(const QString& text)
{
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), unsigned(text.size()));
}

// Looked up anew at each call, so a changed setting counts from the next request on. A key that is
// not there gives empty text.
QString setting(const char* key)
{
    return QSettings().value(QLatin1String(key)).toString().trimmed();
}

// Holds one session. setApplication must come before login, which needs both credentials; login
// stores the token that getAccountInfo and request send, and logout drops it.
class Passgate : public ComObject<IPassgate>
{
public:
    Passgate() : ComObject<IPassgate>(IID_IPassgate) {}

    // Callers reach COM methods by their place in the interface's table, so these places are
    // filled with methods that only answer E_NOTIMPL.
    HRESULT STDMETHODCALLTYPE reserved3() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved4() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved5() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved6() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved7() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved9() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved10() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved11() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved12() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved17() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved18() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved19() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved20() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved21() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved22() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved23() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved24() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved25() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved26() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved27() override { return E_NOTIMPL; }

    // Only stores the values; they are first used at login. A token already held stays.
    HRESULT STDMETHODCALLTYPE setApplication(BSTR credential1, BSTR credential2, long* result) override
    {
        m_credential1 = fromBstr(credential1);
        m_credential2 = fromBstr(credential2);
        if (result)
            *result = 0;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE login(BSTR account, BSTR password, VARIANT_BOOL* loggedIn) override
    {
        if (!loggedIn)
            return E_POINTER;
        *loggedIn = VARIANT_FALSE;
        // Any earlier session is forgotten before the new attempt, so a failed login leaves the
        // object signed off.
        m_token.clear();
        // Without the application's credentials there is no sign-on.
        if (m_credential1.isEmpty() || m_credential2.isEmpty() || !account)
            return S_FALSE;
        const QJsonObject body{{"account", fromBstr(account)},
                               {"password", fromBstr(password)},
                               {"credential1", m_credential1},
                               {"credential2", m_credential2}};
        const passgate::HttpResult r = passgate::httpCall(
            "POST", serviceUrl(QStringLiteral("/api/login")), QJsonDocument(body).toJson(QJsonDocument::Compact),
            {{"Content-Type", "application/json"}});
        // Status 0 stands for no answer at all and is the one case reported as an error code. A
        // refused login is S_FALSE, which SUCCEEDED accepts, so callers have to look at loggedIn.
        if (r.status == 0)
            return PASSGATE_E_UNREACHABLE;
        if (r.status != 200)
            return S_FALSE;
        // A reply that is not JSON, or has no token text, ends up as an empty string here and
        // counts as a refused login.
        m_token = QJsonDocument::fromJson(r.body).object().value(QStringLiteral("token")).toString();
        if (m_token.isEmpty())
            return S_FALSE;
        *loggedIn = VARIANT_TRUE;
        return S_OK;
    }

    // The first two arguments are ignored: the account is the one the token belongs to. The
    // reply's text is passed on unparsed, and each failure, an unreachable service included, is
    // S_FALSE with a null info.
    HRESULT STDMETHODCALLTYPE getAccountInfo(BSTR, long, BSTR* info) override
    {
        if (!info)
            return E_POINTER;
        *info = nullptr;
        if (m_token.isEmpty())
            return S_FALSE;
        const passgate::HttpResult r = passgate::httpCall("GET", serviceUrl(QStringLiteral("/api/account")), {}, authorization());
        if (r.status != 200)
            return S_FALSE;
        *info = toBstr(QString::fromUtf8(r.body));
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE logout(long* result) override
    {
        // The service is told first, while the token is still there for the header. Its answer is
        // ignored, so the local session ends even when the service cannot be reached.
        if (!m_token.isEmpty())
            passgate::httpCall("POST", serviceUrl(QStringLiteral("/api/logout")), {}, authorization());
        m_token.clear();
        if (result)
            *result = 0;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE openPage(BSTR address, long* result) override
    {
        // The browser gets the address alone, never the token.
        const QUrl url(fromBstr(address));
        const QString scheme = url.scheme().toLower();
        // Other schemes, such as file, never reach the shell, which could open them with whatever
        // program is registered.
        const bool ok = (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
                        && win::shellOpenUrl(url.toString());
        if (result)
            *result = ok ? 0 : 1;
        return ok ? S_OK : S_FALSE;
    }

    HRESULT STDMETHODCALLTYPE request(BSTR address, BSTR* body, long* result) override
    {
        if (!body)
            return E_POINTER;
        *body = nullptr;
        const QUrl url(fromBstr(address));
        // The token goes to the account service and the forum site only.
        const bool trusted = !m_token.isEmpty() && (sameSite(url, serviceUrl(QString())) || sameSite(url, forumUrl()));
        // Works without a login too, just with no header. The decltype expression makes an empty
        // list of the same type, as both branches of the conditional must agree.
        const passgate::HttpResult r = passgate::httpCall("GET", url, {}, trusted ? authorization() : decltype(authorization())());
        // Set before the status test, so the caller sees the HTTP status of a failed request as
        // well.
        if (result)
            *result = r.status;
        if (r.status != 200)
            return S_FALSE;
        *body = toBstr(QString::fromUtf8(r.body));
        return S_OK;
    }

private:
    static QUrl serviceUrl(const QString& path)
    {
        // Plain joining of texts: the path brings its own leading slash, and an empty path gives
        // the service's bare address for sameSite.
        return QUrl(setting("accountService") + path);
    }
    static QUrl forumUrl()
    {
        return QUrl(QStringLiteral("http://") + setting("forumHost"));
    }
    // Compares scheme, host without regard to case, and port, with the scheme's default filled in.
    // An https address without a port equals one with 443, but http and https on the same host
    // differ.
    static bool sameSite(const QUrl& a, const QUrl& b)
    {
        return a.isValid() && b.isValid() && !a.host().isEmpty() && a.scheme() == b.scheme()
               && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(a.scheme() == "https" ? 443 : 80) == b.port(b.scheme() == "https" ? 443 : 80);
    }
    // Does not test for an empty token; callers check m_token first.
    QList<QPair<QByteArray, QByteArray>> authorization() const
    {
        return {{"Authorization", "Bearer " + m_token.toUtf8()}};
    }

    QString m_credential1;
    QString m_credential2;
    QString m_token;
};

// Makes a new Passgate for each request, so every client has a session of its own.
class PassgateFactory : public ComObject<IClassFactory>
{
public:
    PassgateFactory() : ComObject<IClassFactory>(IID_IClassFactory) {}

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return queryNewObject(new Passgate, iid, out);
    }
    // Locks are accepted but not counted.
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

}

// The entry point by which a COM loader gets the factory. C linkage and default visibility keep
// the name findable in the library, and out is nulled before the class is checked, so a refusal
// leaves no stale pointer.
extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!(clsid == CLSID_Passgate))
        return CLASS_E_CLASSNOTAVAILABLE;
    return queryNewObject(new PassgateFactory, iid, out);
}
