/*
 * Answers where the running program lies and how the platform names its libraries, and sets the
 * unload hint for sanitized builds. The platform and sanitizer choices are made at compile time.
 */
#include "WinModule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace win {

QString programFilePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    // Before the application object exists Qt cannot tell; the kernel can.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    // Follows the link to the real file; empty when it cannot be resolved.
    return self.canonicalFilePath();
}

QString libraryFileName(const QString& baseName)
{
#ifdef Q_OS_WIN
    return baseName + librarySuffix();
#else
    return QStringLiteral("lib") + baseName + librarySuffix();
#endif
}

QString librarySuffix()
{
#ifdef Q_OS_WIN
    return QStringLiteral(".dll");
#else
    return QStringLiteral(".so");
#endif
}

void keepMappedWhenSanitized(QLibrary& library)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Added to the hints already set, which would otherwise be lost.
    library.setLoadHints(library.loadHints() | QLibrary::PreventUnloadHint);
#else
    Q_UNUSED(library);
#endif
}

}
