#ifndef LVT_LVTEXPORTCLASSES_H
#define LVT_LVTEXPORTCLASSES_H

#include <QString>

#include "LVTBaseExport.h"

// The process-wide list of exporter kinds. Classes live until the process ends.
namespace LVTExportClasses {

// Appends the class unless the same pointer is listed already.
void registerExportClass(ILVTExportClass* cls);
// The spreadsheet, HTML and PDF kinds, in this order; once per process.
void registerExportClasses();
// The last registered class whose exporter's provider name equals the value
// without regard to case; null when none does.
ILVTExportClass* findExportClass(const QString& provider, CLVTPageContainer* container,
                                 CLVTExportContext* context);
// Creates an exporter, runs it and destroys it, also when run throws.
bool runExport(ILVTExportClass* cls, CLVTPageContainer* container, CLVTExportContext* context);

} // namespace LVTExportClasses

#endif
