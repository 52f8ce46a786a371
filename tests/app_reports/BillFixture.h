#ifndef TESTS_APP_REPORTS_BILLFIXTURE_H
#define TESTS_APP_REPORTS_BILLFIXTURE_H

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// A detail row of the bill's project: (id, element, part of, name, count, code).
QJsonArray detail(int id, int element, int parent, const char* name, int count, const QString& code = "B1");
QJsonArray fourElements();
QJsonArray threeDetails();
// Floors A (Order 2), B (1), C (2).
QJsonArray threeFloors();
// The project model of the bill's tables, as buildTbl takes it.
QJsonObject projectJson(const QJsonArray& floors, const QJsonArray& elements = fourElements(),
                        const QJsonArray& details = threeDetails(),
                        const QJsonArray& colours = QJsonArray{QJsonArray{1, 1, 1, 5, 255, 0, 0},
                                                               QJsonArray{2, 1, 0, 6, 150, 210, 255}});

#endif
