#ifndef APP_LVTENGINEUTILS_H
#define APP_LVTENGINEUTILS_H

#include <QLibrary>
#include <QString>
#include <QStringList>

#include "GStringObjectList.h"
#include "lvtengine/LVTComPtr.h"

struct ILVTEngine;

namespace lvt {

// One loaded report-engine library and the engine it handed out (one reference).
class _LVTEngine
{
public:
    explicit _LVTEngine(const QString& fileName);
    ~_LVTEngine();

    const QString& fileName() const { return m_fileName; }
    // No reference added.
    ILVTEngine* engine() const { return m_engine.get(); }

private:
    Q_DISABLE_COPY(_LVTEngine)
    void release();

    QString m_fileName;
    QLibrary m_library;
    LVTComPtr<ILVTEngine> m_engine;
};

// Finds, loads and keeps the report-engine libraries of the process, keyed by
// resolved path, until exit. Every engine handed out carries a reference for the
// caller.
class CLVTEngineUtils
{
public:
    CLVTEngineUtils();
    ~CLVTEngineUtils();

    static CLVTEngineUtils& instance();

    // "LVTEngine.dll" names the library by its base name: libLVTEngine.so here.
    QString getEngineFileName(const QString& name) const;
    ILVTEngine* loadEngine(const QString& name);
    // An empty name gives the default engine, loaded once and then kept.
    ILVTEngine* getEngine(const QString& name);
    void unloadEngine(const QString& name);
    void freeEngines();

    // Resolved paths of the loaded libraries, in cache order.
    QStringList loadedFiles() const;

private:
    Q_DISABLE_COPY(CLVTEngineUtils)
    _LVTEngine* cached(int index) const { return static_cast<_LVTEngine*>(m_cache.object(index)); }

    LVTComPtr<ILVTEngine> m_defaultEngine;
    GStringObjectList m_cache;
};

// What the report widget calls.
ILVTEngine* getEngine(const QString& name);

} // namespace lvt

#endif
