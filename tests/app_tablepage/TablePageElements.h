#ifndef TESTS_APP_TABLEPAGE_TABLEPAGEELEMENTS_H
#define TESTS_APP_TABLEPAGE_TABLEPAGEELEMENTS_H

#include <QList>
#include <QString>

class STKTCProject;

// An element of the project, counted twice, with detail rows: each entry of rows
// is the number of sub-rows of one top-level row, named name/1, name/1.1 and so
// on. A null type name leaves the element's empty.
int addElement(STKTCProject& project, int floorId, const QString& name, const QList<int>& rows = {1}, int type = 1,
               const QString& typeName = QStringLiteral("钢柱"));

#endif
