/*
 * Declares one call that formats a double by a mask.
 */
#ifndef TESTS_BASE_REFERENCENUMBERFORMATTER_H
#define TESTS_BASE_REFERENCENUMBERFORMATTER_H

#include <QString>

QString referenceFormatFloat(double x, const QString& format);

#endif
