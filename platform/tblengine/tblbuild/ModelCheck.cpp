/*
 * Walks every table of every database in a model and raises on the first relation, reference
 * target, master table or formula that cannot be resolved or parsed. Names and formulas are looked
 * up through the table being checked, so the tables they mention must be loaded before the walk
 * starts. Nothing is collected or changed in the model: a normal return is the only sign of
 * success.
 */
#include "ModelCheck.h"

#include "Errors.h"
#include "ExprCache.h"
#include "ExtProps.h"
#include "Model.h"
#include "Record.h"
#include "Schema.h"
#include "Table.h"
#include "TBXException.h"
#include "Values.h"

using namespace tblengine;

namespace {

[[noreturn]] void refuse(Table* t, const FieldProps& p, const QString& what, const QString& why)
{
    fail(QStringLiteral("table [%1] field [%2]: %3: %4").arg(t->name(), p.name, what, why));
}

// Blank text counts as no formula and passes. The parsed result is dropped; what matters is
// whether the parse throws, and its message is raised again with the field and text added.
void parse(Table* t, const FieldProps& p, const QString& what, const QString& text)
{
    if (text.trimmed().isEmpty())
        return;
    try {
        ExprCache::get(t, text, true);
    } catch (const TBXException& e) {
        refuse(t, p, QStringLiteral("%1 [%2]").arg(what, text), e.message());
    }
}

void checkTable(Table* t)
{
    TableSchema* s = t->schema();
    DefList* relations = s->relationList();
    for (int i = 0; i < relations->size(); ++i) {
        // Position 0 is the relation's name, 1 the detail table and 2 the field in that table.
        const QVector<QString>& texts = relations->at(i)->texts();
        Table* detail = t->resolveTable(texts.at(1));
        if (!detail || detail->schema()->find(texts.at(2)) < 0)
            fail(QStringLiteral("table [%1] relation [%2]: detail [%3].[%4]: no such table or field")
                     .arg(t->name(), texts.at(0), texts.at(1), texts.at(2)));
    }
    for (int i = 0; i < s->size(); ++i) {
        const FieldProps& p = s->at(i)->props();
        switch (p.fieldType) {
        case tbl::FieldReference:
            if (!t->resolveTable(p.derivedText))
                refuse(t, p, QStringLiteral("reference target [%1]").arg(p.derivedText), QStringLiteral("no such table"));
            break;
        case tbl::FieldCalculated:
            parse(t, p, QStringLiteral("calculated formula"), p.derivedText);
            break;
        case tbl::FieldSummary:
            parse(t, p, QStringLiteral("summary formula"), p.derivedText);
            break;
        case tbl::FieldExpression:
            // This kind of field keeps a formula in each record, so the stored values are parsed,
            // not a text of the schema.
            for (Record* r : t->records())
                parse(t, p, QStringLiteral("expression of record %1").arg(r->id()), storedToString(p.dataType, r->value(i)));
            break;
        default:
            break;
        }
        if (p.exprKind == tbl::ExprDisplayFormula)
            parse(t, p, QStringLiteral("display formula"), p.exprText[5]);
        else if (p.exprKind == tbl::ExprSummaryDisplay)
            parse(t, p, QStringLiteral("summary display formula"), p.exprText[6]);
        else if (p.exprKind == tbl::ExprMasterLookup && p.exprText[4].isEmpty() && !p.exprText[0].trimmed().isEmpty() && !t->resolveTable(p.exprText[0]))
            refuse(t, p, QStringLiteral("master table [%1]").arg(p.exprText[0]), QStringLiteral("no such table"));
        // Only a leading equals sign makes this text a formula: "=1+2" is parsed as "1+2", while
        // "none" is plain text and is not parsed.
        if (p.exprText[1].startsWith(QLatin1Char('=')))
            parse(t, p, QStringLiteral("null display text"), p.exprText[1].mid(1));
    }
}

} // namespace

void checkModelFormulas(Model* model)
{
    for (Database* d : model->databases())
        for (Table* t : d->tableList())
            checkTable(t);
}
