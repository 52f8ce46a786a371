#ifndef LVT_LVTDOCUMENTUPGRADERS_H
#define LVT_LVTDOCUMENTUPGRADERS_H

#include <QString>

class QDomElement;

// Brings a "Report" element written by an older engine up to the engine's
// version, one registered upgrade after the other; false when it cannot.
bool runDocumentUpgraders(QDomElement& report, const QString& fileVersion, const QString& engineVersion);

#endif
