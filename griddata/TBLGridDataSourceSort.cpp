// Sorting the rows of the first table: the order goes to the engine as record
// tags and one view sort by "@Tag"; the tags are given back afterwards.

#include "TBLGridDataSource.h"
#include "TBLGridDataSource_p.h"

#include <QDebug>
#include <QStringList>

#include "TBLGridSetting.h"
#include "TBLGridSort.h"
#include "TBLModel.h"
#include "TBLTableSettings.h"
#include "TBLUtils.h"
#include "TBXException.h"
#include "TBXStrUtils.h"

namespace {

// Clears a flag on every way out.
struct FlagGuard
{
    // Sets the flag at once and holds a reference, so the flag must outlive the guard. The
    // destructor writes false and does not restore the earlier value, which is why sortByColumn
    // tests the flag before it makes a guard: a nested guard would clear the flag too early.
    explicit FlagGuard(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~FlagGuard() { m_flag = false; }
    bool& m_flag;
};

// Marked as not returning, so parseSortEntry may end on this call without a return value.
[[noreturn]] void raiseSortNameError(const QString& text)
{
    TBLException::raise(tblTr("Invalid Sequencing Field Name [%1]"), text, -1);
}

// "Name", or "Name Asc" / "Name Desc": the text before the first blank is the name.
TBLSortFieldEntry parseSortEntry(const QString& part, const QString& errorText)
{
    // Without a blank the whole part is the name, ascending. "Price Desc" splits into "Price" and
    // "Desc" and gives descending; a second word that matches neither direction raises the error
    // with errorText.
    if (!part.contains(QLatin1Char(' ')))
        return {part.trimmed(), false};
    const QStringList pieces = part.split(QLatin1Char(' '));
    const QString direction = pieces.value(1);
    if (compareStr(direction, QStringLiteral("Asc")) == 0)
        return {pieces.first(), false};
    if (compareStr(direction, QStringLiteral("Desc")) == 0)
        return {pieces.first(), true};
    raiseSortNameError(errorText);
}

} // namespace

// The full list goes along as the error text, so a bad part is reported with the whole setting
// around it. An empty text still yields one entry with an empty name, so buildSortKeys tests for
// empty before calling.
QVector<TBLSortFieldEntry> TBLGridDataSource::parseSortFieldNames(const QString& text)
{
    QVector<TBLSortFieldEntry> entries;
    for (const QString& part : text.split(QLatin1Char(';')))
        entries.append(parseSortEntry(part, text));
    return entries;
}

TBLTableSetting* TBLGridDataSource::firstTableSetting() const
{
    const TBLGridSetting* setting = d_func()->gridSetting;
    if (!setting || setting->tableSettings()->count() == 0)
        return nullptr;
    // The cast gives null when the first table setting is of another type; callers treat that like
    // having no table.
    return dynamic_cast<TBLTableSetting*>(setting->tableSettings()->tableSetting(0));
}

// Gives an empty handle when there is no view node, so callers test the result as a bool before
// asking for its schema.
TBLTable TBLGridDataSource::firstTable() const
{
    return viewNodes()->count() > 0 ? viewNodes()->at(0)->view().table() : TBLTable();
}

// Picks how the clicked column's shown text is compared; 3 stands for text and is the answer when
// there is no parser. Otherwise the kind comes from the parser's result type, and the field's
// schema may still turn it back to text.
int TBLGridDataSource::clickedValueKind(const TBLFieldSetting* field) const
{
    const TBLGridSettingParser* parser = field->displayParser();
    if (!parser)
        return 3;
    const bool direct = field->displayExpr().isEmpty() || field->displayIsFieldRef();
    const QString effective = field->effectiveDisplayExpr();
    // A name marked "&" or "#" shows a display or look-up text, not the stored value, so it must
    // compare as text whatever type the parser reports.
    if (direct && (effective.startsWith(QLatin1Char('&')) || effective.startsWith(QLatin1Char('#'))))
        return 3;
    int kind = xprTypeToGridType(tblFieldTypeToXPRType(parser->resultType()));
    QString name = field->displayExpr();
    if (!name.isEmpty()) {
        if (name.startsWith(QLatin1Char('=')))
            name.remove(0, 2);
    } else {
        name = field->editFieldName();
    }
    if (name.startsWith(QLatin1Char('&')))
        name.remove(0, 2);
    const TBLTable table = firstTable();
    if (!name.isEmpty() && table) {
        const TBLFieldSchema schema = table.tableSchema().fieldSchemas().fieldSchemaByName(name);
        if (schema && schema.fieldType() == 3)
            kind = 3;
    }
    return kind;
}

// Fills d->sortKeys, most significant key first, for sortRows. With col -1 it collects the order
// already stored in the fields; with a real column it makes that column the first key and takes
// the further keys from the setting's sort names. The list stays empty when no table or field is
// found, and sortByColumn then skips the sort.
void TBLGridDataSource::buildSortKeys(int col, bool ascending)
{
    TBLGridDataSourcePrivate* d = d_func();
    d->sortKeys.clear();
    TBLTableSetting* table = firstTableSetting();
    if (!table)
        return;
    const TBXFieldSettings* fields = table->fieldSettings();
    auto fieldAt = [&](int m) { return dynamic_cast<TBLFieldSetting*>(fields->fieldSetting(m)); };

    if (col == -1) {
        // Each round looks for the field whose sort index equals the number of keys found so far,
        // and the loop ends at the first gap: indexes 0, 1 and 3 give two keys. Each round that
        // continues has added a key, so the loop terminates.
        for (bool added = true; added;) {
            added = false;
            for (int m = 0; m < fields->count(); ++m) {
                TBLFieldSetting* field = fieldAt(m);
                if (field && field->sortIndex() == d->sortKeys.count()) {
                    d->sortKeys.append(field);
                    added = true;
                    break;
                }
            }
        }
        return;
    }

    const int index = fieldIndexOfColumn(col);
    TBLFieldSetting* clicked = index >= 0 && index < fields->count() ? fieldAt(index) : nullptr;
    if (!clicked)
        return;
    const QString names = d->gridSetting->sortFieldNames().trimmed();
    QVector<TBLSortFieldEntry> entries;
    if (!names.isEmpty()) {
        // Parsing comes before the fields are changed, so a name that raises leaves their sort
        // indexes as they were.
        entries = parseSortFieldNames(names);
        // The clicked column takes the place of the first name. With "City;Name Desc" and a click
        // on Price, the keys become Price and then Name descending; City drops out.
        entries.removeFirst();
    }
    // A field that is already the first key only changes direction and keeps its stored value
    // kind; a new first key needs its kind worked out.
    if (clicked->sortIndex() == 0) {
        clicked->setSortAscending(ascending ? 1 : 0);
    } else {
        clicked->setSortIndex(0);
        clicked->setSortAscending(ascending ? 1 : 0);
        clicked->setSortValueKind(quint8(clickedValueKind(clicked)));
    }
    d->sortKeys.append(clicked);
    // Old places are wiped before the named fields get theirs, otherwise a key of the previous
    // sort would keep its index and come back through the col -1 path.
    for (int m = 0; m < fields->count(); ++m) {
        TBLFieldSetting* field = fieldAt(m);
        if (field && field != clicked)
            field->setSortIndex(-1);
    }
    const TBLTable firstViewTable = firstTable();
    for (int j = 0; j < entries.count(); ++j) {
        const TBLSortFieldEntry& entry = entries.at(j);
        for (int w = 0; w < fields->count(); ++w) {
            TBLFieldSetting* field = fieldAt(w);
            // The contains test keeps the clicked field from being added a second time when the
            // setting names it too. The name comparison here is case-sensitive.
            if (!field || d->sortKeys.contains(field) || stripFieldMarker(field->editFieldName()) != entry.name)
                continue;
            // Index 0 belongs to the clicked field, so the entry at j = 0 gets index 1.
            field->setSortIndex(j + 1);
            field->setSortAscending(entry.descending ? 0 : 1);
            // A name without a schema compares as text.
            int kind = 3;
            if (firstViewTable) {
                const TBLFieldSchema schema = firstViewTable.tableSchema().fieldSchemas().fieldSchemaByName(entry.name);
                // Further keys are read from the record's field in sortRows, not from the shown
                // cell, so their kind comes from the field schema and not from clickedValueKind.
                if (schema)
                    kind = schema.fieldKind();
            }
            field->setSortValueKind(quint8(kind));
            d->sortKeys.append(field);
        }
    }
}

// Runs one sort between the before and after events. The sorting flag is held for the whole run,
// handlers included, so a handler that asks for another sort is ignored.
void TBLGridDataSource::sortByColumn(int col, bool ascending)
{
    TBLGridDataSourcePrivate* d = d_func();
    if (d->sorting)
        return;
    FlagGuard guard(d->sorting);
    auto fireSort = [&](const std::vector<TBLSortEvent*>& handlers) {
        bool stop = false;
        // Walks a copy of the list, so a handler that adds or removes handlers does not upset the
        // loop.
        for (TBLSortEvent* h : std::vector<TBLSortEvent*>(handlers)) {
            h->sortEvent(col, ascending, stop);
            if (stop)
                break;
        }
        return stop;
    };
    // A before handler that sets stop cancels the sort, yet the after handlers still run, so a
    // listener that began something in the first event can end it in the second.
    if (!beforeSortEvents.empty() && fireSort(beforeSortEvents)) {
        fireSort(afterSortEvents);
        return;
    }
    buildSortKeys(col, ascending);
    if (!d->sortKeys.isEmpty())
        sortRows(col);
    if (!afterSortEvents.empty())
        fireSort(afterSortEvents);
}

// Works in four steps: read the keys of each data row, order the entries in memory, write each
// position into its record's tag and let the view sort by tag, then put the old tags back.
// Failures caught here become warnings, so sortByColumn goes on to its after events.
void TBLGridDataSource::sortRows(int col)
{
    TBLGridDataSourcePrivate* d = d_func();
    QVector<TBLSortEntry> entries;
    bool tagged = false;
    try {
        QVector<TBLCustomRowNode*> rows;
        allRows(rows);
        entries.reserve(rows.count());
        for (TBLCustomRowNode* row : qAsConst(rows)) {
            // Header and total rows hold no record to order, and rows of other views are left out
            // because only the first view is sorted.
            if (row->isHeaderRow() || row->isTotalRow() || !row->viewNode() || row->viewNode()->index() != 0)
                continue;
            TBLSortEntry entry;
            entry.record = row->record();
            if (entry.record.isNull())
                continue;
            // The tag is borrowed, so its old value is kept in the entry, which travels with its
            // record through the sort.
            entry.oldTag = entry.record.tag();
            entry.keys.reserve(d->sortKeys.count());
            for (int k = 0; k < d->sortKeys.count(); ++k) {
                QString text;
                try {
                    // The first key uses the text the cell shows, so the order agrees with what
                    // the user sees; the others come straight from the record.
                    if (k == 0)
                        text = displayData(row->parent(), row->position(), col).toString();
                    else
                        text = entry.record.fieldByName(stripFieldMarker(d->sortKeys.at(k)->editFieldName())).asString();
                } catch (...) {
                    // An unreadable value sorts as the empty text.
                }
                entry.keys.append(GSortCompare::makeKey(d->sortKeys.at(k)->sortValueKind(), text));
            }
            entries.append(std::move(entry));
        }
        const GSortCompare compare(d->sortKeys);
        // The merge sort runs only if both the one-pass sort and the rank sort return false.
        if (!sortEntriesInOnePass(entries, compare) && !compare.sortByRanks(entries))
            mergeSortEntries(entries, compare);
        // Set before the first tag is written, so a failure halfway through the loop still leads
        // to the restore below.
        tagged = true;
        for (int i = 0; i < entries.count(); ++i)
            entries.at(i).record.setTag(i);

        const TBLView view = viewNodes()->at(0)->view();
        const TBLTable table = view.table();
        const TBLModel model = table ? table.model() : TBLModel();
        if (model)
            model.beginUpdate();
        try {
            view.sort(QStringLiteral("@Tag"));
        } catch (...) {
            // beginUpdate needs its endUpdate on failure too; the rethrow then lets the outer
            // handlers write the warning.
            if (model)
                model.endUpdate();
            throw;
        }
        if (model)
            model.endUpdate();
        if (table && table.stateCode() == 1) {
            // A rebuild deletes every row node the views hold: they must hear of it.
            refresh();
            observers().onReset();
        }
    } catch (const TBXException& e) {
        qWarning().noquote() << QStringLiteral("The rows were not sorted: %1").arg(e.message());
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("The rows were not sorted: %1").arg(QString::fromLocal8Bit(e.what()));
    }
    if (!tagged)
        return;
    for (const TBLSortEntry& entry : qAsConst(entries)) {
        // Each restore has its own try, so one record that refuses its tag does not keep the
        // others from getting theirs back.
        try {
            entry.record.setTag(entry.oldTag);
        } catch (...) {
        }
    }
}

// Finds the visible column of the first name in the setting and sorts by it as if it had been
// clicked. The remaining names are not read here; buildSortKeys picks them up as further keys.
void TBLGridDataSource::applyDefaultSort()
{
    const TBLGridSetting* setting = d_func()->gridSetting;
    if (!setting || !setting->allowSort())
        return;
    const QString names = setting->sortFieldNames().trimmed();
    if (names.isEmpty())
        return;
    const QString first = names.split(QLatin1Char(';')).first().trimmed();
    const TBLSortFieldEntry entry = parseSortEntry(first, first);
    if (entry.name.isEmpty())
        return;
    const TBLTableSetting* table = firstTableSetting();
    if (!table)
        return;
    const TBXFieldSettings* fields = table->fieldSettings();
    const QVector<int>& visible = d_func()->visibleColumns;
    const int fixed = fixedCols();
    for (int v = 0; v < visible.count(); ++v) {
        const int m = visible.at(v);
        const TBXFieldSetting* field = m >= 0 && m < fields->count() ? fields->fieldSetting(m) : nullptr;
        if (field && stripFieldMarker(field->editFieldName()).compare(entry.name, Qt::CaseInsensitive) == 0) {
            // sortByColumn counts columns after the fixed ones: visible position 4 with one fixed
            // column is column 3.
            sortByColumn(v - fixed, !entry.descending);
            return;
        }
    }
}

// Repeats the last sort from the sort index and direction kept in the fields. primarySortColumn
// leaves col at -1 when no shown column has index 0, and then nothing is sorted.
void TBLGridDataSource::reapplySort()
{
    if (d_func()->sorting)
        return;
    int col = -1;
    bool ascending = true;
    primarySortColumn(col, ascending);
    if (col != -1)
        sortByColumn(col, ascending);
}

// Both arguments stay untouched when nothing is found, so the caller must set them beforehand. The
// search starts after the fixed columns and does not stop at a match, so the last one counts.
void TBLGridDataSource::primarySortColumn(int& col, bool& ascending) const
{
    const TBLTableSetting* table = firstTableSetting();
    if (!table)
        return;
    const QVector<int>& visible = d_func()->visibleColumns;
    const int fixed = fixedCols();
    for (int v = fixed; v < visible.count(); ++v) {
        const int m = visible.at(v);
        if (m < 0 || m >= table->fieldSettings()->count())
            continue;
        const TBXFieldSetting* field = table->fieldSettings()->fieldSetting(m);
        if (field->sortIndex() == 0) {
            col = v - fixed;
            ascending = field->sortAscending() != 0;
        }
    }
}

// Returns the live list, not a copy: the next buildSortKeys clears and refills it, so a reference
// kept across a sort shows the new keys.
const QVector<TBLFieldSetting*>& TBLGridDataSource::sortKeys() const
{
    return d_func()->sortKeys;
}

bool TBLGridDataSource::isSorting() const
{
    return d_func()->sorting;
}
