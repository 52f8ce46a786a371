#ifndef APP_STKTCBILLEXPORT_H
#define APP_STKTCBILLEXPORT_H

#include <QList>
#include <QPair>
#include <QString>

class QWidget;
class TBLTable;

// Writes the whole bill to one .xls workbook: a sheet per floor (by Order; a floor
// longer than a sheet goes on in sheets named "<floor> (2)" and on), a row
// per element (by type) followed by its detail rows, each cell in the colour the
// user gave it. Says through the prompt seam where the file went or why it failed;
// a failed export leaves no file behind. columns: (field name, header text).
// parent: the window the export was asked from, which takes no input while
// the export's box is up.
void exportBillToXls(QWidget* parent, TBLTable& floors, TBLTable& elements, TBLTable& details,
                     TBLTable& cellColors, QList<QPair<QString, QString>> columns, QString path);
// How long an export goes before its box shows (1 s).
void setBillProgressDelay(int ms);

#endif
