#ifndef APP_STKTCTRANSLATIONS_H
#define APP_STKTCTRANSLATIONS_H

#include <QString>

class QCoreApplication;
class QTranslator;

// Installs Qt's Chinese catalogues from the program folder (ending in '/'), for the
// texts of Qt's own dialogs and buttons; the program's texts need none. The translator
// belongs to the application; null when the catalogues did not load.
QTranslator* installProgramTranslations(QCoreApplication* app, const QString& programFolder);

#endif
