#ifndef APP_STKTCTRANSLATIONS_H
#define APP_STKTCTRANSLATIONS_H

#include <QList>
#include <QString>

class QCoreApplication;
class QTranslator;

// Installs the program's own catalogue and Qt's Chinese catalogues from the program
// folder (ending in '/'); the translators belong to the application. Returns the
// translators that loaded.
QList<QTranslator*> installProgramTranslations(QCoreApplication* app, const QString& programFolder);

#endif
