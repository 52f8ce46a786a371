/*
 * Turns a text that is one grid total call into something the engine or the grid data source can
 * compute. The rewrite first builds a row filter from the view and the table setting, then matches
 * the call and emits either an engine aggregate carrying that filter or a placeholder naming field
 * and function. The placeholder test and the splitter read that second form back, so the three
 * must agree on prefix and underscores.
 */
#include "TBLGridTotalExpr.h"

#include <QRegularExpression>

#include "TBLFieldSchema.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"
#include "TBLTableSettings.h"
#include "TBLView.h"
#include "TBXGridSetting.h"

namespace {

// Must hold no underscore, because splitGridTotalExpr takes the first underscore as the end of the
// prefix.
const QString placeholderPrefix = QStringLiteral("GridTotalExpr");

// Whole-text patterns; capture 1 is the function, capture 2 the field reference.
const QRegularExpression& pattern(bool dotted, bool distinct)
{
    static const QRegularExpression::PatternOptions options = QRegularExpression::CaseInsensitiveOption;
    static const QRegularExpression patterns[4] = {
        QRegularExpression(QStringLiteral("^grid.(sum|count|max|min|average)\\(([_a-zA-Z\\d]+)\\)$"), options),
        QRegularExpression(QStringLiteral("^grid.(sum|count|max|min|average)\\(([._a-zA-Z\\d]+)\\)$"), options),
        QRegularExpression(QStringLiteral("^grid.(distinct)\\(([_a-zA-Z\\d]+)\\)$"), options),
        QRegularExpression(QStringLiteral("^grid.(distinct)\\(([._a-zA-Z\\d]+)\\)$"), options),
    };
    // Index 0 is plain, 1 dotted, 2 plain distinct and 3 dotted distinct, so the array order must
    // follow this sum.
    return patterns[(distinct ? 2 : 0) + (dotted ? 1 : 0)];
}

}

bool isGridTotalExpr(const QString& text)
{
    return text.trimmed().startsWith(placeholderPrefix, Qt::CaseInsensitive);
}

// Cuts at the first and last underscore, so a field may hold underscores itself:
// "GridTotalExpr_Orders.Unit_Price_sum" gives table "Orders", field "Unit_Price" and function
// "sum". With a single underscore only the function is set; with none all parts stay empty.
TBLGridTotalParts splitGridTotalExpr(const QString& text)
{
    TBLGridTotalParts parts;
    const int first = text.indexOf(QLatin1Char('_'));
    const int last = text.lastIndexOf(QLatin1Char('_'));
    if (first < 0)
        return parts;
    parts.function = text.mid(last + 1);
    const QString middle = last > first ? text.mid(first + 1, last - first - 1) : QString();
    const int dot = middle.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        parts.tablePart = middle.left(dot);
        parts.fieldPart = middle.mid(dot + 1);
    } else {
        parts.fieldPart = middle;
    }
    return parts;
}

QString gridTotalFilter(const TBLView& view, const TBLTableSetting* table)
{
    QString topLevel;
    if (table->totalStyle() == 0) {
        if (!table->parentKeyFieldName().isEmpty()) {
            topLevel = QStringLiteral("isNull(") + table->parentKeyFieldName() + QLatin1Char(')');
        } else {
            const TBLTable viewTable = view.table();
            const TBLFieldSchema field(viewTable.tableSchema().itemByName(viewTable.alias()));
            if (!field.isNull())
                topLevel = QStringLiteral("isNull(") + field.fieldName() + QLatin1Char(')');
        }
    }
    // The view's own filter stands in the aggregate's filter, so a total counts
    // only the rows the view shows.
    const QString viewFilter = view.filterText();
    // The brackets keep an "or" in the view's filter from escaping the top-level test: "A=1 or
    // B=2" becomes "(A=1 or B=2) and isNull(ParentId)".
    if (!topLevel.isEmpty() && !viewFilter.isEmpty())
        return QLatin1Char('(') + viewFilter + QStringLiteral(") and ") + topLevel;
    return topLevel.isEmpty() ? viewFilter : topLevel;
}

QString rewriteGridTotals(const TBLView& view, TBLTableSetting* table, const QString& text)
{
    if (view.isNull())
        return text;
    const QString filter = gridTotalFilter(view, table);
    const TBXGridSetting* setting = table->gridSetting();
    // The aggregate wraps the filter in square brackets, so a filter that has '[' itself takes the
    // placeholder form, as does a grid with several table settings.
    const bool direct = setting && setting->tableSettings()->count() == 1 && !filter.contains(QLatin1Char('['));
    const QString call = text.trimmed();
    QString result = text;
    auto rewrite = [&](bool dotted, bool distinct) {
        const QRegularExpressionMatch match = pattern(dotted, distinct).match(call);
        if (!match.hasMatch())
            return false;
        const QString function = match.captured(1);
        const QString field = match.captured(2);
        if (!direct) {
            result = placeholderPrefix + QLatin1Char('_') + field + QLatin1Char('_') + function;
        } else {
            const QString source = dotted ? field : view.table().alias() + QLatin1Char('.') + field;
            // With alias "Orders" and filter "X>1", "grid.sum(Qty)" becomes
            // "sum(Orders.Qty[X>1])"; without direct mode it becomes "GridTotalExpr_Qty_sum".
            result = function + QLatin1Char('(') + source + QLatin1Char('[') + filter
                + (distinct ? QStringLiteral("], False)") : QStringLiteral("])"));
        }
        table->setUsesGridTotal(true);
        return true;
    };
    if (direct) {
        // The plain patterns first: a plain field takes the view table's alias.
        if (rewrite(false, false) || rewrite(true, false) || rewrite(false, true) || rewrite(true, true))
            return result;
    } else if (rewrite(true, false) || rewrite(true, true)) {
        return result;
    }
    return result;
}
