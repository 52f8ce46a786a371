#ifndef TESTS_TBLENGINE_MODELDUMP_H
#define TESTS_TBLENGINE_MODELDUMP_H

#include <QString>

#include "tblengine/TBLInterfaces.h"

// Every property of a model read through the engine's interfaces, one per line,
// so two models compare property by property.
QString dumpModel(ITBLModel* model);

// Fails the test at the first property that differs.
void expectSameModel(ITBLModel* expected, ITBLModel* actual);

#endif
