#ifndef TESTS_APP_JOURNEY_JOURNEYCRASHCOPIES_H
#define TESTS_APP_JOURNEY_JOURNEYCRASHCOPIES_H

#include <QString>
#include <QStringList>

// Defined with the crash journey (tst_journey_recovery.cpp).
namespace crashcopies {

// A window killed after the automatic save of a floor it never saved into file.
void killAfterItsAutomaticSave(const QString& home, const QString& file);
// The floor names the file holds.
QStringList floorsInFile(const QString& file);

}

#endif
