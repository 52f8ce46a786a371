#include "Errors.h"
#include "Table.h"
#include "View.h"

namespace tblengine {

std::unique_ptr<RecordFilter> compileFilter(Table* table, const QString& text)
{
    if (text.trimmed().isEmpty())
        return nullptr;
    // Filter texts are compiled by the expression layer; without it a filter
    // that selects something cannot be honoured, so it is refused.
    fail(msg("Filter [%1] cannot be used: expressions are not available in this table engine", text));
}

} // namespace tblengine
