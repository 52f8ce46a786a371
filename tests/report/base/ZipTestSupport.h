#ifndef TESTS_REPORT_BASE_ZIPTESTSUPPORT_H
#define TESTS_REPORT_BASE_ZIPTESTSUPPORT_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>

#include "TBXZipFile.h"

// Holds one reference and releases it at scope end.
template <class T>
class Held
{
public:
    explicit Held(T* p = nullptr) : m_p(p) {}
    ~Held()
    {
        if (m_p)
            m_p->Release();
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T* operator->() const { return m_p; }
    T* get() const { return m_p; }

private:
    T* m_p;
};

struct ToolResult {
    int exitCode = -1;
    QByteArray out;
};

// Runs a command line through sh in the given folder; a missing tool fails the
// calling test with a clear message.
ToolResult runTool(const QString& folder, const QString& commandLine);
bool toolsPresent();

// The message of what f throws, "<no error>" when it throws nothing.
QString zipErrorOf(const std::function<void()>& f);

// A fresh archive loaded from bytes; the caller releases it.
CTBXZipFile* loadArchive(const QByteArray& bytes, const QString& password = QString());
QByteArray saveArchive(CTBXZipFile* zip);

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

#endif
