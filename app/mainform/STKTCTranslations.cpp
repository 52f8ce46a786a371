#include "STKTCTranslations.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QTranslator>

QList<QTranslator*> installProgramTranslations(QCoreApplication* app, const QString& programFolder)
{
    QList<QTranslator*> installed;
    // qt_zh_CN.qm only names Qt's catalogues: it loads when they lie beside it.
    for (const char* name : {"Ferrotab_zh.qm", "qt_zh_CN.qm"}) {
        auto* translator = new QTranslator(app);
        const QString file = programFolder + QLatin1String(name);
        if (!translator->load(file)) {
            // The program's own texts are Chinese already; Qt's must be there.
            if (QFile::exists(file) || file.endsWith(QLatin1String("qt_zh_CN.qm")))
                qWarning().noquote() << "Translation not loaded:" << file;
            delete translator;
            continue;
        }
        app->installTranslator(translator);
        installed << translator;
    }
    return installed;
}
