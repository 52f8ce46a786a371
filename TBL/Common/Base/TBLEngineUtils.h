#ifndef TBL_TBLENGINEUTILS_H
#define TBL_TBLENGINEUTILS_H

#include <QLibrary>
#include <QString>

#include "GStringObjectList.h"

#include "TBLEngineRoot.h"

namespace tbl {

// One loaded engine library and the root it handed out.
class _TBLEngine
{
public:
    explicit _TBLEngine(const QString& fileName);
    virtual ~_TBLEngine();

    const QString& fileName() const { return m_fileName; }
    TBLEngineRoot engine() const { return m_root; }
    // Releases the root and unloads the library; the destructor only releases.
    void unload();

private:
    Q_DISABLE_COPY(_TBLEngine)

    QString m_fileName;
    QLibrary m_library;
    TBLEngineRoot m_root;
};

// Finds, loads and keeps the engine libraries of this process. One instance
// lives for the whole process (see instance()); tests may make their own.
class CTBLEngineUtils
{
public:
    CTBLEngineUtils();
    virtual ~CTBLEngineUtils();

    static CTBLEngineUtils& instance();

    TBLEngineRoot getEngine(const QString& fileName);
    TBLEngineRoot loadEngine(const QString& fileName);
    QString getEngineFileName(const QString& fileName) const;
    QString unloadEngine(const QString& fileName);
    void unloadAll();

    // Resolved paths of the loaded libraries, in cache order.
    QStringList loadedFiles() const;

private:
    Q_DISABLE_COPY(CTBLEngineUtils)
    TBLEngineRoot loadResolved(const QString& path);
    void dropAll(bool unload);
    _TBLEngine* cached(int index) const { return static_cast<_TBLEngine*>(m_cache.object(index)); }

    QString m_defaultFileName;
    TBLEngineRoot m_defaultEngine;
    // Sorted; resolved path -> _TBLEngine, which this class deletes itself.
    GStringObjectList m_cache;
};

// The root of the engine in fileName; an empty name gives the default engine.
TBLEngineRoot getEngine(const QString& fileName = QString());

}

#endif
