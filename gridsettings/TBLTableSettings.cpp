/*
 * Binds the grid's table, field and row settings to engine tables and expression parsers. A table
 * setting takes its table from its view, and the field and row settings reach that table through
 * their owners. Preparing a setting builds its parser from the expression text, and the item lists
 * and result types are then read from that parser, so they are empty or default before it exists.
 * Display expression parse errors are logged, save rule errors reach the caller, and header and
 * total cells turn errors into an invalid state.
 */
#include "TBLTableSettings.h"

#include <QDebug>
#include <exception>
#include <memory>

#include "CTBLExtPropDefs.h"
#include "TBLGridRule.h"
#include "TBLGridSettingParser.h"
#include "TBLGridTotalExpr.h"
#include "TBXColSettings.h"
#include "TBXException.h"
#include "TBXGridSetting.h"
#include "TBXGridValueUtils.h"
#include "tblengine/XPREngine.h"

namespace {

// Fills each "%s" of text with the next value in one pass, so a value holding a
// placeholder is never filled again.
QString fillEach(const QString& text, const QStringList& values)
{
    // "a %s b %s" splits into three parts with one value between each pair. A missing value fills
    // in as empty text, and surplus values are ignored.
    const QStringList parts = text.split(QStringLiteral("%s"));
    QString result = parts.value(0);
    for (int i = 1; i < parts.size(); ++i)
        result += values.value(i - 1) + parts.at(i);
    return result;
}

QString messageOf(const std::exception& e)
{
    if (const auto* tbx = dynamic_cast<const TBXException*>(&e))
        return tbx->message();
    return QString::fromLocal8Bit(e.what());
}

}

// ---- table settings

TBLTableSetting::TBLTableSetting(TBXTableSettings* owner)
    : TBXTableSetting(owner)
{
}

TBLTableSetting::~TBLTableSetting() = default;

// Without a bound table the base preparation is skipped, so setView has to come first.
void TBLTableSetting::prepare()
{
    if (m_table.isNull())
        return;
    TBXTableSetting::prepare();
}

void TBLTableSetting::createSubObjects()
{
    auto* fields = new TBLFieldSettings(this);
    setSubObjects(new TBLGridRules(this), fields, new CTBLExtPropDefs);
    // Keeps one field setting for each grid column.
    fields->setCount(gridSetting()->colSettings()->count());
}

TBXTableSetting* TBLTableSetting::newTableSetting(TBXTableSettings* owner) const
{
    return new TBLTableSetting(owner);
}

TBXExpandRowFieldSettings* TBLTableSetting::createHeaderRowFieldSettings()
{
    return new TBLHeaderRowFieldSettings(this);
}

TBXExpandRowFieldSettings* TBLTableSetting::createTotalRowFieldSettings()
{
    return new TBLTotalRowFieldSettings(this);
}

void TBLTableSetting::setView(const TBLView& view)
{
    if (!(m_view == view))
        m_view = view;
    // The table is always derived from the view here. A null view clears it, which makes
    // tableSchema() null and prepare() do nothing.
    m_table = m_view.isNull() ? TBLTable() : m_view.table();
}

TBLTableSchema TBLTableSetting::tableSchema() const
{
    return m_table.isNull() ? TBLTableSchema() : m_table.tableSchema();
}

TBLTableSettings::TBLTableSettings(TBXGridSetting* owner)
    : TBXTableSettings(owner)
{
}

TBLTableSettings::~TBLTableSettings() = default;

TBXTableSetting* TBLTableSettings::createTableSetting()
{
    return new TBLTableSetting(this);
}

// ---- field settings

TBLCustomFieldSetting::TBLCustomFieldSetting() = default;

TBLCustomFieldSetting::~TBLCustomFieldSetting()
{
    deleteParsers();
}

// Clearing the pointers makes a repeated call harmless, as when dropExtPropIndex() is followed by
// the destructor.
void TBLCustomFieldSetting::deleteParsers()
{
    delete m_displayParser;
    m_displayParser = nullptr;
    delete m_saveRuleParser;
    m_saveRuleParser = nullptr;
}

void TBLCustomFieldSetting::prepare()
{
    if (tableSchema().isNull())
        return;
    TBXCustomFieldSetting::prepare();
}

void TBLCustomFieldSetting::dropExtPropIndex()
{
    TBXCustomFieldSetting::dropExtPropIndex();
    deleteParsers();
}

int TBLCustomFieldSetting::itemCount() const
{
    return m_displayParser ? m_displayParser->itemCount() : 0;
}

QString TBLCustomFieldSetting::itemText(int index) const
{
    return m_displayParser ? m_displayParser->itemName(index) : QString();
}

// Drops one leading '&' or '#', then looks among the table's own fields before trying its named
// items. A named item counts only when it has a field index, and that index is read in the item's
// own table schema, which need not be the bound table's. An empty name, no table or no match gives
// a null schema.
TBLFieldSchema TBLCustomFieldSetting::fieldSchemaOf(const QString& name) const
{
    if (name.isEmpty())
        return TBLFieldSchema();
    QString field = name;
    if (field.startsWith(QLatin1Char('&')) || field.startsWith(QLatin1Char('#')))
        field.remove(0, 1);
    const TBLTable bound = table();
    if (bound.isNull())
        return TBLFieldSchema();
    const TBLFieldSchema schema = bound.tableSchema().fieldSchemas().fieldSchemaByName(field);
    if (!schema.isNull())
        return schema;
    const TBLNamedItem item = bound.namedItem(field);
    if (item.isNull() || item.fieldIndex() == -1)
        return TBLFieldSchema();
    return item.tableSchema().fieldSchemas().fieldSchema(item.fieldIndex());
}

bool TBLCustomFieldSetting::isValidFieldName(const QString& name) const
{
    return !fieldSchemaOf(name).isNull();
}

bool TBLCustomFieldSetting::isValidRefFieldName(const QString& name) const
{
    const TBLFieldSchema schema = fieldSchemaOf(name);
    if (schema.isNull())
        return false;
    const int type = schema.fieldType();
    // Data type 9 is accepted whatever the field type is.
    return type == 3 || type == 4 || schema.dataType() == 9;
}

// Builds the display parser and decides whether the expression is just a field reference. The flag
// and the old parser are reset first, so an early return leaves neither from a previous
// preparation.
void TBLCustomFieldSetting::afterPrepareEdit()
{
    setDisplayIsFieldRef(false);
    delete m_displayParser;
    m_displayParser = nullptr;
    if (tableSchema().isNull())
        return;
    const QString display = displayExprText();
    if (isPlainText(display))
        return;
    // The first character only marks the text as an expression. After it, "& CustomerID" is
    // reduced to "CustomerID" and must name a valid reference field, while '#' is removed without
    // that check.
    QString text = display.mid(1).trimmed();
    if (text.startsWith(QLatin1Char('&'))) {
        text = text.mid(1).trimmed();
        if (!isValidRefFieldName(text))
            throw TBLException(tblTr("Table [%1] has illegal field name [%2]").arg(fullTableName(), text), -1);
    } else if (text.startsWith(QLatin1Char('#'))) {
        text = text.mid(1).trimmed();
    }
    if (text.isEmpty()) {
        throw TBLException(fillEach(tblTr("Invalid Display Expression[%s] of Table[%s]"),
                                    {display, fullTableName()}),
                           -1);
    }
    // Errors from here on are logged and not thrown, unlike the illegal name and empty text above.
    // If the constructor throws, the pointer stays null, which the next test allows for.
    try {
        m_displayParser = new TBLGridSettingParser(gridSetting(), text, table());
        m_displayParser->parse();
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("Display expression [%1] of table [%2]: %3")
                                    .arg(text, fullTableName(), messageOf(e));
    }
    if (!m_displayParser || m_displayParser->itemCount() != 1)
        return;
    const XPRNode root = m_displayParser->xprParser().rootNode();
    // Names are registered even when the table does not know them, so the single item can be null,
    // or not a field, and must be tested before it counts as a reference.
    const TBLNamedItem item = m_displayParser->item(0);
    if (!root.isNull() && root.interfacePtr()->kind() == 1 && !item.isNull() && item.fieldIndex() != -1)
        setDisplayIsFieldRef(true);
}

void TBLCustomFieldSetting::afterPrepareSave()
{
    delete m_saveRuleParser;
    m_saveRuleParser = nullptr;
    if (saveRule().isEmpty())
        return;
    // The local owner frees the parser if parse() throws. The member is set only after a
    // successful parse and is otherwise left null, while the error goes to the caller.
    std::unique_ptr<TBLGridSettingSaveRuleParser> parser(
        new TBLGridSettingSaveRuleParser(gridSetting(), saveRule(), table()));
    parser->parse();
    m_saveRuleParser = parser.release();
}

TBLFieldSetting::TBLFieldSetting(TBXFieldSettings* owner)
    : TBXFieldSetting(owner)
{
}

TBLTable TBLFieldSetting::table() const
{
    // The owner chain runs from the field setting to its list to the table setting. A missing link
    // or another kind of table setting gives a null table.
    auto* bound = owner() ? dynamic_cast<TBLTableSetting*>(owner()->owner()) : nullptr;
    return bound ? bound->table() : TBLTable();
}

TBLTableSchema TBLFieldSetting::tableSchema() const
{
    auto* bound = owner() ? dynamic_cast<TBLTableSetting*>(owner()->owner()) : nullptr;
    return bound ? bound->tableSchema() : TBLTableSchema();
}

int TBLFieldSetting::dataType() const
{
    if (designState())
        throw TBLException(tblTr("This Operation Can Only Be Used in Running Status"), -1);
    // Without a display expression the value is shown as text, so the text type is the answer.
    return displayParser() ? displayParser()->resultType() : tbxTextDataType;
}

TBLNamedItem TBLFieldSetting::parserItem(int index) const
{
    // Only a missing parser is covered here; index must lie below itemCount().
    return displayParser() ? displayParser()->item(index) : TBLNamedItem();
}

TBLFieldSettings::TBLFieldSettings(TBXTableSetting* owner)
    : TBXFieldSettings(owner)
{
}

TBXFieldSetting* TBLFieldSettings::createFieldSetting()
{
    return new TBLFieldSetting(this);
}

// ---- header and total rows

TBLExpandRowFieldSetting::TBLExpandRowFieldSetting(TBXExpandRowFieldSettings* owner)
    : TBXExpandRowFieldSetting(owner)
{
}

TBLExpandRowFieldSetting::~TBLExpandRowFieldSetting()
{
    deleteParser();
}

void TBLExpandRowFieldSetting::deleteParser()
{
    delete m_parser;
    m_parser = nullptr;
}

TBLTableSetting* TBLExpandRowFieldSetting::tableSetting() const
{
    return owner() ? dynamic_cast<TBLTableSetting*>(owner()->owner()) : nullptr;
}

QString TBLExpandRowFieldSetting::rewriteGridTotals(const TBLView& view, const QString& text) const
{
    TBLTableSetting* table = tableSetting();
    // The leading "::" picks the free function; without it the name would resolve to this class's
    // own method.
    return table ? ::rewriteGridTotals(view, table, text) : text;
}

// Parses the cell's expression, or marks plain text as a constant of text type with no parser.
// Grid totals are rewritten before parsing because the parser takes its text at construction, and
// the result type is read only after parse(). Errors pass to the caller.
void TBLExpandRowFieldSetting::prepare()
{
    deleteParser();
    m_invalid = false;
    m_invalidReason.clear();
    if (isPlainText(value())) {
        setValueDataType(tbxTextDataType);
        setConstant(true);
        return;
    }
    TBLTableSetting* table = tableSetting();
    const QString text = rewriteGridTotals(table ? table->view() : TBLView(), value().mid(1));
    m_parser = new TBLGridSettingExpandRowParser(table ? table->gridSetting() : nullptr, text,
                                                 table ? table->table() : TBLTable());
    m_parser->parse();
    setValueDataType(m_parser->resultType());
    setConstant(false);
}

void TBLExpandRowFieldSetting::prepareGuarded()
{
    try {
        // The qualified name bypasses virtual dispatch. A plain prepare() would reach the header
        // or total override, which calls this method again without end.
        TBLExpandRowFieldSetting::prepare();
        return;
    } catch (const std::exception& e) {
        m_invalidReason = messageOf(e);
    } catch (...) {
        m_invalidReason = QStringLiteral("unknown error");
    }
    // A half-prepared parser must not be evaluated: the cell shows the invalid-value label.
    deleteParser();
    m_invalid = true;
    setValueDataType(tbxTextDataType);
    setConstant(false);
    TBLTableSetting* table = tableSetting();
    qWarning().noquote() << QStringLiteral("Row expression [%1] of table [%2] is invalid: %3")
                                .arg(value(), table ? table->fullTableName() : QString(), m_invalidReason);
}

void TBLExpandRowFieldSetting::enterDesign()
{
    // Drops the parser on entering design, so itemCount() is 0 until the next preparation.
    deleteParser();
}

int TBLExpandRowFieldSetting::itemCount() const
{
    return m_parser ? m_parser->itemCount() : 0;
}

QString TBLExpandRowFieldSetting::itemText(int index) const
{
    return m_parser ? m_parser->itemName(index) : QString();
}

void TBLExpandRowFieldSetting::setItemText(int index, const QString& text)
{
    // An index out of range, or a cell without a parser, is ignored silently.
    if (m_parser && index >= 0 && index < m_parser->itemCount())
        m_parser->setItemName(index, text);
}

TBLHeaderRowFieldSetting::TBLHeaderRowFieldSetting(TBXExpandRowFieldSettings* owner)
    : TBXExpandRowFieldSetting(owner)
    , TBLExpandRowFieldSetting(owner)
    , TBXHeaderRowFieldSetting(owner)
{
}

// Uses the guarded form, so a bad expression spoils this cell only and the caller sees no
// exception.
void TBLHeaderRowFieldSetting::prepare()
{
    prepareGuarded();
}

TBLTotalRowFieldSetting::TBLTotalRowFieldSetting(TBXExpandRowFieldSettings* owner)
    : TBXExpandRowFieldSetting(owner)
    , TBLExpandRowFieldSetting(owner)
    , TBXTotalRowFieldSetting(owner)
{
}

// As for header cells, a failure is kept in the cell's invalid state and logged.
void TBLTotalRowFieldSetting::prepare()
{
    prepareGuarded();
}

TBLHeaderRowFieldSettings::TBLHeaderRowFieldSettings(TBXTableSetting* owner)
    : TBXHeaderRowFieldSettings(owner)
{
}

TBXExpandRowFieldSetting* TBLHeaderRowFieldSettings::createCell()
{
    // The new cell gets this list as its owner, which is how it later finds its table setting.
    return new TBLHeaderRowFieldSetting(this);
}

TBLTotalRowFieldSettings::TBLTotalRowFieldSettings(TBXTableSetting* owner)
    : TBXTotalRowFieldSettings(owner)
{
}

TBXExpandRowFieldSetting* TBLTotalRowFieldSettings::createCell()
{
    return new TBLTotalRowFieldSetting(this);
}
