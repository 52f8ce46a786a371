#include "STKTCTranslations.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTranslator>

QTranslator* installProgramTranslations(QCoreApplication* app, const QString& programFolder)
{
    // The program's own texts are written as they are shown; only Qt's need a catalogue.
    // qt_zh_CN.qm only names Qt's catalogues: it loads when they lie beside it.
    auto* translator = new QTranslator(app);
    const QString file = programFolder + QLatin1String("qt_zh_CN.qm");
    if (!translator->load(file)) {
        qWarning().noquote() << "Translation not loaded:" << file;
        delete translator;
        return nullptr;
    }
    app->installTranslator(translator);
    return translator;
}
