#ifndef TESTS_TESTDETAILGRID_H
#define TESTS_TESTDETAILGRID_H

#include <QString>

// Writes folder/Detail.tbf: element rows (Name) with their detail rows (Name,
// Length, Weight) below, as the detail input table shows them. False when the
// file cannot be written.
bool writeTestDetailGrid(const QString& folder);

#endif
