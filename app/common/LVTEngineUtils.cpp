/*
 * Locates report-engine libraries, loads them and hands out their engine objects. A request goes
 * from getEngine to loadEngine, which resolves the name to a full path and looks that path up in a
 * sorted cache, building an _LVTEngine on a miss. The cache entry keeps one reference and the
 * library itself, and the caller receives a further reference. The default engine is also held
 * apart from the cache, so it has to be dropped before its library is unloaded.
 */
#include "LVTEngineUtils.h"

#include <QDebug>
#include <QFileInfo>

#include <memory>

#include "TBXException.h"
#include "TBXFileUtils.h"
#include "TBXUtils.h"
#include "lvtengine/LVTEngineIntf.h"
#include "win/WinModule.h"

namespace lvt {

namespace {

const QString defaultName = QStringLiteral("LVTEngine.dll");

[[noreturn]] void raise(const char* source, const QString& path)
{
    throw TBLException(format(QString::fromUtf8(source), path, QStringLiteral("%s")), -1);
}

// A Windows library name stands for the platform's file of the same base name.
QString platformName(const QString& name)
{
    // Other names pass unchanged, so a native file name can be given directly.
    if (!name.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        return name;
    const QFileInfo info(name);
    // Just the last suffix is cut: "a.b.dll" has the base name "a.b".
    const QString file = win::libraryFileName(info.completeBaseName());
    return name.contains(u'/') || name.contains(u'\\') ? info.path() + u'/' + file : file;
}

} // namespace

_LVTEngine::_LVTEngine(const QString& fileName)
    : m_fileName(fileName)
{
    m_library.setFileName(fileName);
    win::keepMappedWhenSanitized(m_library);
    if (!m_library.load())
        raise("初始化的报表引擎文件 %s 失败", fileName);
    // A constructor that throws gets no destructor call, so the catch block has to unload the
    // library itself.
    try {
        auto entry = reinterpret_cast<LVTGetEngineFunction>(m_library.resolve(LVTGetEngineSymbol));
        ILVTEngine* handed = nullptr;
        const HRESULT hr = entry ? entry(&handed) : E_FAIL;
        // Goes before the library does, on every way out.
        auto engine = LVTComPtr<ILVTEngine>::adopt(handed);
        // A missing entry point has no call result to report; it falls through to the message
        // below, which quotes the library's own error text.
        if (entry && hr < 0)
            checkComError(hr);
        if (!engine) {
            qDebug().noquote() << "report engine: no engine from" << fileName;
            QString message = QStringLiteral("创建报表引擎对象 %s 失败：%s");
            // Filled left to right, so a "%s" inside the path is never taken as the second place.
            const int first = message.indexOf(QLatin1String("%s"));
            message.replace(first, 2, fileName);
            const int second = message.indexOf(QLatin1String("%s"), first + fileName.size());
            if (second >= 0)
                message.replace(second, 2, m_library.errorString());
            throw TBLException(message, -1);
        }
        m_engine = std::move(engine);
    } catch (...) {
        release();
        throw;
    }
}

_LVTEngine::~_LVTEngine()
{
    release();
}

// The engine object lives inside the library: released first, then unloaded.
void _LVTEngine::release()
{
    m_engine.reset();
    if (m_library.isLoaded())
        m_library.unload();
}

CLVTEngineUtils::CLVTEngineUtils()
{
    m_cache.setSorted(true);
}

CLVTEngineUtils::~CLVTEngineUtils()
{
    try {
        freeEngines();
    } catch (...) {
        // Nothing may leave a destructor that runs at exit.
    }
}

CLVTEngineUtils& CLVTEngineUtils::instance()
{
    static CLVTEngineUtils utils;
    return utils;
}

// Builds the instance during static initialization, not at first use. It stands below defaultName,
// which is therefore built earlier and destroyed later.
[[maybe_unused]] static CLVTEngineUtils& processEngineUtils = CLVTEngineUtils::instance();

QString CLVTEngineUtils::getEngineFileName(const QString& name) const
{
    QString path;
    QString variable;
    if (!name.isEmpty()) {
        path = expandFileName(platformName(name));
    } else {
        path = (isLibrary() ? extractFilePath(moduleFileName()) : exePath()) + platformName(defaultName);
        variable = defaultName;
    }
    qDebug().noquote() << "report engine file:" << path;
    // The second place to look exists for the default alone: an environment variable named
    // "LVTEngine.dll" that holds a path.
    if (!fileExists(path))
        path = expandFileName(variable.isEmpty() ? QString() : getEnvironmentVariable(variable));
    if (path.isEmpty() || !fileExists(path))
        raise("报表引擎文件 %s 不存在", path);
    return path;
}

ILVTEngine* CLVTEngineUtils::loadEngine(const QString& name)
{
    const QString path = getEngineFileName(name);
    int at = m_cache.indexOf(path);
    if (at < 0) {
        // The unique_ptr owns the entry until the cache has stored it, so a throwing addObject
        // leaks nothing. After that, unloadEngine or freeEngines deletes it.
        std::unique_ptr<_LVTEngine> engine(new _LVTEngine(path));
        m_cache.addObject(path, engine.get());
        engine.release();
        // Asked again because a sorted list puts the entry where its path belongs, not at the end.
        at = m_cache.indexOf(path);
    }
    return lvtShared(cached(at)->engine());
}

ILVTEngine* CLVTEngineUtils::getEngine(const QString& name)
{
    if (!name.isEmpty())
        return loadEngine(name);
    // adopt takes over the reference loadEngine returned; share below adds another for the caller.
    if (!m_defaultEngine)
        m_defaultEngine = LVTComPtr<ILVTEngine>::adopt(loadEngine(QString()));
    return m_defaultEngine.share();
}

void CLVTEngineUtils::unloadEngine(const QString& name)
{
    // A null name is replaced by the environment variable's value, while an empty one that is not
    // null goes straight to the default lookup. Either way the file must still exist, or this
    // throws.
    const QString path = getEngineFileName(name.isNull() ? getEnvironmentVariable(defaultName) : name);
    const int at = m_cache.indexOf(path);
    if (at < 0)
        raise("报表引擎文件 %s 没有注册", path);
    // The kept default engine must not outlive its library.
    if (m_defaultEngine && m_defaultEngine.get() == cached(at)->engine())
        m_defaultEngine.reset();
    // Callers must have released their engines by now, since the engine lives inside the library
    // being unloaded.
    delete cached(at);
    m_cache.removeItem(at);
}

void CLVTEngineUtils::freeEngines()
{
    m_defaultEngine.reset();
    // Straight from the entries, last path first: a library file removed meanwhile
    // must not make this throw.
    for (int i = m_cache.count() - 1; i >= 0; --i)
        delete cached(i);
    m_cache.clear();
}

QStringList CLVTEngineUtils::loadedFiles() const
{
    QStringList files;
    for (int i = 0; i < m_cache.count(); ++i)
        files << m_cache.item(i)->string;
    return files;
}

ILVTEngine* getEngine(const QString& name)
{
    return CLVTEngineUtils::instance().getEngine(name);
}

} // namespace lvt
