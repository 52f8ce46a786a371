#ifndef LVT_LVTCELLADDRESS_H
#define LVT_LVTCELLADDRESS_H

#include <QChar>
#include <QPair>
#include <QString>
#include <cstdint>

// Cell names: column letters then the row number; column 0 (the title column) is "0".
using LVTCellPos = QPair<int32_t, int32_t>; // row, column

bool parseCellAddress(const QString& text, int32_t& row, int32_t& column);
bool isCellAddress(const QString& text);
// Raises "非法单元格表达式" when text is no cell name.
LVTCellPos& parseCellPos(LVTCellPos& position, const QString& text);
QString columnLetters(int32_t n);
QString cellAddress(int32_t row, int32_t column);
QString prependChar(const QString& text, QChar character);

#endif
