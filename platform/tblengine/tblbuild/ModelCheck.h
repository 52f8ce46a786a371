#ifndef TBLBUILD_MODELCHECK_H
#define TBLBUILD_MODELCHECK_H

namespace tblengine {
class Model;
}

// Parses every formula of the model against its table and resolves every
// reference target; raises TBLException naming the table and field of the
// first one that fails. A file that passes reads no formula as null for
// want of a parse.
void checkModelFormulas(tblengine::Model* model);

#endif
