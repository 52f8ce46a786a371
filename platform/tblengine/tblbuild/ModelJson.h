#ifndef TBLBUILD_MODELJSON_H
#define TBLBUILD_MODELJSON_H

#include <QJsonObject>

namespace tblengine {
class Model;
}

// The JSON description of a whole model: kind, databases, tables with their
// schema and records. Raises TBLException for a description it cannot take.
QJsonObject modelToJson(tblengine::Model* model);
void modelFromJson(tblengine::Model* model, const QJsonObject& json);

#endif
