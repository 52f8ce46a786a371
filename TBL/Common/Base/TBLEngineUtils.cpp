#include "TBLEngineUtils.h"

#include <QDebug>
#include <memory>

#include "TBXConsts.h"
#include "TBXException.h"
#include "TBXFileUtils.h"
#include "win/WinModule.h"

namespace tbl {

namespace {

const char* const environmentName = "TBLEngine";

[[noreturn]] void raiseEngineError(const char* text, const QString& fileName, const QString& reason)
{
    // One pass, so a '%' inside the file name or the reason is never taken as a placeholder.
    throw TBLException(tblTr(text).arg(fileName, reason), -1);
}

}

_TBLEngine::_TBLEngine(const QString& fileName)
    : m_fileName(fileName)
{
    m_library.setFileName(fileName);
    win::keepMappedWhenSanitized(m_library);
    if (!m_library.load())
        raiseEngineError("Failed to initialize the platform engine file %1, error message: %2", fileName,
                         m_library.errorString());
    try {
        // A library without the entry point is not an engine; never call through a null address.
        auto entry = reinterpret_cast<TBLGetEngineFunction>(m_library.resolve(TBLGetEngineSymbol));
        if (!entry)
            raiseEngineError("Failed to Create Engine object %1. Reason: %2", fileName,
                             tblTr("Cannot resolve symbol %1").arg(QLatin1String(TBLGetEngineSymbol)));
        ITBLEngineRoot* root = nullptr;
        const HRESULT hr = entry(&root);
        if (hr < 0 && root)
            root->Release();
        checkHResult(hr);
        m_root = tblAdopt<TBLEngineRoot>(root);
        if (m_root.isNull())
            raiseEngineError("Failed to Create Engine object %1. Reason: %2", fileName, m_library.errorString());
    } catch (...) {
        unload();
        throw;
    }
}

// The library stays mapped: at exit, unmapping it would hide what the engine
// still holds from the leak checker and make the exit slow under it.
_TBLEngine::~_TBLEngine()
{
    m_root = TBLEngineRoot();
}

void _TBLEngine::unload()
{
    m_root = TBLEngineRoot();
    if (m_library.isLoaded())
        m_library.unload();
}

CTBLEngineUtils::CTBLEngineUtils()
{
    m_cache.setSorted(true);
}

CTBLEngineUtils::~CTBLEngineUtils()
{
    try {
        dropAll(false);
    } catch (...) {
        // Nothing may leave a destructor that runs at exit.
    }
}

CTBLEngineUtils& CTBLEngineUtils::instance()
{
    static CTBLEngineUtils utils;
    return utils;
}

// Built during static initialisation, before main, and after the library constants
// (their header comes first above); exit destroys it in the reverse order of
// construction, so before the constants.
[[maybe_unused]] static CTBLEngineUtils& processEngineUtils = CTBLEngineUtils::instance();

TBLEngineRoot CTBLEngineUtils::getEngine(const QString& fileName)
{
    if (!fileName.isEmpty())
        return loadEngine(fileName);
    if (m_defaultEngine.isNull()) {
        const QString path = getEngineFileName(QString());
        m_defaultEngine = loadResolved(path);
        m_defaultFileName = path;
    }
    return m_defaultEngine;
}

TBLEngineRoot CTBLEngineUtils::loadEngine(const QString& fileName)
{
    return loadResolved(getEngineFileName(fileName));
}

TBLEngineRoot CTBLEngineUtils::loadResolved(const QString& path)
{
    const int at = m_cache.indexOf(path);
    if (at >= 0)
        return cached(at)->engine();
    std::unique_ptr<_TBLEngine> engine(new _TBLEngine(path));
    m_cache.addObject(path, engine.get());
    return engine.release()->engine();
}

QString CTBLEngineUtils::getEngineFileName(const QString& fileName) const
{
    const QString first = fileName.isEmpty() ? exePath() + win::libraryFileName(QStringLiteral("TBLEngine"))
                                             : expandFileName(fileName);
    QString candidate = first;
    if (!fileExists(candidate)) {
        qWarning().noquote() << "TBLEngine dll not exist :" << candidate;
        const QString variable = qEnvironmentVariable(environmentName);
        qWarning().noquote() << "Try TBLEngine in environment Config";
        if (variable.isEmpty()) {
            // Unset: nothing names a library, so nothing in the current folder is tried either.
            qCritical().noquote() << "TBLEngine dll not exist :" << first;
            TBLException::raise(tblTr("Platform engine file %1 does not exist"), first, -1);
        }
        candidate = expandFileName(variable);
    }
    qDebug().noquote() << "Use TBLEngine :" << candidate;
    if (fileExists(candidate))
        return candidate;
    qCritical().noquote() << "TBLEngine dll not exist :" << candidate;
    TBLException::raise(tblTr("Platform engine file %1 does not exist"), candidate, -1);
}

QString CTBLEngineUtils::unloadEngine(const QString& fileName)
{
    const QString path = getEngineFileName(fileName);
    const int at = m_cache.indexOf(path);
    if (at < 0)
        TBLException::raise(tblTr("Platform engine file %1 is not registered"), path, -1);
    // The kept default root must not outlive its library.
    if (!m_defaultEngine.isNull() && m_defaultEngine == cached(at)->engine()) {
        m_defaultEngine = TBLEngineRoot();
        m_defaultFileName.clear();
    }
    cached(at)->unload();
    delete cached(at);
    m_cache.removeItem(at);
    return path;
}

void CTBLEngineUtils::unloadAll()
{
    dropAll(true);
}

void CTBLEngineUtils::dropAll(bool unload)
{
    m_defaultEngine = TBLEngineRoot();
    m_defaultFileName.clear();
    // Straight from the entries: a library file removed meanwhile must not make this throw.
    for (int i = m_cache.count() - 1; i >= 0; --i) {
        if (unload)
            cached(i)->unload();
        delete cached(i);
    }
    m_cache.clear();
}

QStringList CTBLEngineUtils::loadedFiles() const
{
    QStringList files;
    for (int i = 0; i < m_cache.count(); ++i)
        files << m_cache.item(i)->string;
    return files;
}

TBLEngineRoot getEngine(const QString& fileName)
{
    return CTBLEngineUtils::instance().getEngine(fileName);
}

}
