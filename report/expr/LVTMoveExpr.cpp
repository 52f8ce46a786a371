/*
 * Parses the level coordinates of a cell variable into move items and writes items back as text.
 * The constructor cuts the text at the first semicolon into a left and a top section, parseSection
 * cuts a section at its commas and parseItem reads one coordinate, asking the caller's isKnownCell
 * about names. text() goes the other way through itemText. Errors surface as exceptions from the
 * constructor.
 */
#include "LVTMoveExpr.h"

#include <QStringList>

#include "LVTException.h"

namespace {

const QString wholeGridName = QStringLiteral("00");

CLVTMoveItem parseItem(const QString& raw, bool (*isKnownCell)(const QString&, void*), void* context)
{
    CLVTMoveItem item;
    const QString text = raw.trimmed();
    const int colon = text.indexOf(QLatin1Char(':'));
    QString cell = colon < 0 ? text : text.left(colon).trimmed();
    QString offset = colon < 0 ? QString() : text.mid(colon + 1).trimmed();
    // A part that doesn't begin with a letter is a bare offset, so "+1" leaves the cell name
    // empty. "00" is excepted, or it would be read as an offset of 0.
    if (cell != wholeGridName && (cell.isEmpty() || !cell.at(0).isLetter())) {
        offset = cell;
        cell.clear();
    }
    if (cell == wholeGridName) {
        item.wholeGrid = true;
        item.cellName = cell;
        return item;
    }
    if (!cell.isEmpty() && !isKnownCell(cell, context))
        raiseLVTException(QStringLiteral("不能识别的单元格: %s"), cell);
    item.cellName = cell;
    if (offset.isEmpty()) {
        item.mode = CLVTMoveItem::Current;
        return item;
    }
    bool ok = false;
    const int value = offset.toInt(&ok);
    if (!ok)
        LVTException::raise(QStringLiteral("位置参数格式不正确"));
    // The first character tells the modes apart, since toInt gives 2 for "2" and "+2" alike. "+2"
    // and "-1" are relative, and so is "0"; "3" is absolute and stored as index 2.
    const QChar first = offset.at(0);
    if (first == QLatin1Char('+') || first == QLatin1Char('-') || first == QLatin1Char('0')) {
        item.mode = CLVTMoveItem::Relative;
        item.offset = value;
    } else {
        item.mode = CLVTMoveItem::Absolute;
        item.offset = value - 1;
    }
    return item;
}

QVector<CLVTMoveItem> parseSection(const QString& section, bool (*isKnownCell)(const QString&, void*), void* context)
{
    QVector<CLVTMoveItem> items;
    // A blank section has no items, whereas a blank part between two commas becomes a Current item
    // without a name.
    if (section.trimmed().isEmpty())
        return items;
    for (const QString& part : section.split(QLatin1Char(',')))
        items.append(parseItem(part, isKnownCell, context));
    return items;
}

QString sectionText(const QVector<CLVTMoveItem>& items)
{
    QStringList parts;
    for (const CLVTMoveItem& item : items)
        parts << CLVTMoveExpr::itemText(item);
    return parts.join(QLatin1Char(','));
}

}

CLVTMoveExpr::CLVTMoveExpr(const QString& text, bool (*isKnownCell)(const QString&, void*), void* context)
{
    const int semicolon = text.indexOf(QLatin1Char(';'));
    m_left = parseSection(semicolon < 0 ? text : text.left(semicolon), isKnownCell, context);
    if (semicolon >= 0)
        m_top = parseSection(text.mid(semicolon + 1), isKnownCell, context);
    // Checked here rather than when the moves are applied, so a template
    // learns of it when it is compiled.
    if (m_top.size() > 1) {
        for (const CLVTMoveItem& item : m_top) {
            if (item.wholeGrid)
                LVTException::raise(QStringLiteral("层级坐标引用了00,则不能引用其它单元格"));
        }
    }
}

QString CLVTMoveExpr::itemText(const CLVTMoveItem& item)
{
    if (item.wholeGrid)
        return wholeGridName;
    QString offset;
    // The text must parse back to the same mode: a positive relative offset needs its "+", or it
    // would be read as absolute, while "0" and "-1" are relative as they stand. The absolute index
    // 2 is printed as "3".
    switch (item.mode) {
    case CLVTMoveItem::Absolute:
        offset = QString::number(item.offset + 1);
        break;
    case CLVTMoveItem::Relative:
        offset = item.offset > 0 ? QStringLiteral("+%1").arg(item.offset) : QString::number(item.offset);
        break;
    default:
        return item.cellName;
    }
    return item.cellName.isEmpty() ? offset : item.cellName + QLatin1Char(':') + offset;
}

QString CLVTMoveExpr::text() const
{
    QString out = sectionText(m_left);
    // The semicolon is written even after an empty left section, so that ";D1:+1" stays a top
    // move.
    if (!m_top.isEmpty())
        out += QLatin1Char(';') + sectionText(m_top);
    return out;
}
