#include "TBLEngineUtils.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include "TBXConsts.h"
#include "TBXException.h"
#include "win/WinModule.h"

namespace tbl {

namespace {

const char* const environmentName = "TBLEngine";

QString absoluteName(const QString& name)
{
    return QFileInfo(name).absoluteFilePath();
}

bool isExistingFile(const QString& name)
{
    const QFileInfo info(name);
    return info.exists() && !info.isDir();
}

// Cache order: ignoring case first (the order the list is kept in), the exact
// text second, so paths that differ only in case stay separate entries.
int comparePaths(const QString& a, const QString& b)
{
    const int c = QString::localeAwareCompare(a.toUpper(), b.toUpper());
    if (c != 0)
        return c;
    return QString::compare(a, b, Qt::CaseSensitive);
}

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
        release();
        throw;
    }
}

_TBLEngine::~_TBLEngine()
{
    release();
}

void _TBLEngine::release()
{
    m_root = TBLEngineRoot();
    if (m_library.isLoaded())
        m_library.unload();
}

CTBLEngineUtils::CTBLEngineUtils() = default;

CTBLEngineUtils::~CTBLEngineUtils()
{
    unloadAll();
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
    bool found = false;
    const int at = find(path, &found);
    if (found)
        return m_cache.at(at).engine->engine();
    auto* engine = new _TBLEngine(path);
    m_cache.insert(at, CacheEntry{path, engine});
    return engine->engine();
}

QString CTBLEngineUtils::getEngineFileName(const QString& fileName) const
{
    const QString first = fileName.isEmpty()
        ? QFileInfo(win::programFilePath()).absolutePath() + QLatin1Char('/') + win::libraryFileName(QStringLiteral("TBLEngine"))
        : absoluteName(fileName);
    QString candidate = first;
    if (!isExistingFile(candidate)) {
        qWarning().noquote() << "TBLEngine dll not exist :" << candidate;
        const QString variable = qEnvironmentVariable(environmentName);
        qWarning().noquote() << "Try TBLEngine in environment Config";
        if (variable.isEmpty()) {
            // Unset: nothing names a library, so nothing in the current folder is tried either.
            qCritical().noquote() << "TBLEngine dll not exist :" << first;
            TBLException::raise(tblTr("Platform engine file %1 does not exist"), first, -1);
        }
        candidate = absoluteName(variable);
    }
    qDebug().noquote() << "Use TBLEngine :" << candidate;
    if (isExistingFile(candidate))
        return candidate;
    qCritical().noquote() << "TBLEngine dll not exist :" << candidate;
    TBLException::raise(tblTr("Platform engine file %1 does not exist"), candidate, -1);
}

QString CTBLEngineUtils::unloadEngine(const QString& fileName)
{
    const QString path = getEngineFileName(fileName);
    bool found = false;
    const int at = find(path, &found);
    if (!found)
        TBLException::raise(tblTr("Platform engine file %1 is not registered"), path, -1);
    if (m_defaultEngine.get() && m_defaultEngine == m_cache.at(at).engine->engine())
        m_defaultEngine = TBLEngineRoot();
    delete m_cache.at(at).engine;
    m_cache.remove(at);
    return path;
}

void CTBLEngineUtils::unloadAll()
{
    m_defaultEngine = TBLEngineRoot();
    m_defaultFileName.clear();
    // Straight from the entries: a library file removed meanwhile must not make this throw.
    for (int i = m_cache.size() - 1; i >= 0; --i)
        delete m_cache.at(i).engine;
    m_cache.clear();
}

QStringList CTBLEngineUtils::loadedFiles() const
{
    QStringList files;
    for (const CacheEntry& entry : m_cache)
        files << entry.path;
    return files;
}

int CTBLEngineUtils::find(const QString& path, bool* found) const
{
    int low = 0;
    int high = m_cache.size() - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int c = comparePaths(m_cache.at(middle).path, path);
        if (c == 0) {
            *found = true;
            return middle;
        }
        if (c < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    *found = false;
    return low;
}

TBLEngineRoot getEngine(const QString& fileName)
{
    return CTBLEngineUtils::instance().getEngine(fileName);
}

}
