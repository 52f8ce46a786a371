/*
 * Builds the engine-bound collections of a grid setting and shows or hides columns by evaluating
 * their visible conditions. The factory methods make the engine-bound kind of each column, cell
 * and row. Rebuilding the visible groups parses one condition per group, and outside design state
 * setVisibleIndex looks up that parser, evaluates it and hands the result to setConditionVisible.
 * The groups must therefore be rebuilt before visibility is asked for, because a column found in
 * no group keeps its state.
 */
#include "TBLGridSetting.h"

#include <memory>

#include "TBLGridSettingParser.h"
#include "TBLTableSettings.h"
#include "TBXConsts.h"
#include "TBXException.h"
#include "TBXGridValueUtils.h"

// ---- grid setting

TBLGridSetting::TBLGridSetting() = default;

TBLGridSetting::~TBLGridSetting() = default;

TBLGridSetting* TBLGridSetting::create()
{
    // The sub-objects are made in a second step, because a virtual call from a constructor would
    // not reach an override in a derived class.
    auto* setting = new TBLGridSetting;
    setting->createSubObjects();
    return setting;
}

void TBLGridSetting::createSubObjects()
{
    setSubObjects(new TBLColSettings(this), new TBLTitleRows(this), new TBLFilterRows(this),
                  new TBLTableSettings(this));
    // The title rows must already be in place here, so this follows setSubObjects.
    titleRows()->insertRow(-1);
}

void TBLGridSetting::prepareExpandRows()
{
    if (tableSettings()->count() == 0)
        return;
    auto* first = dynamic_cast<TBLTableSetting*>(tableSettings()->tableSetting(0));
    // A first setting of another class gives a null cast and is treated like an unbound table:
    // nothing is prepared.
    if (!first || first->table().isNull())
        return;
    TBXGridSetting::prepareExpandRows();
}

QString TBLGridSetting::staticInit1()
{
    return gridExtPropsOpenText();
}

QString TBLGridSetting::staticInit2()
{
    return gridExtPropsCloseText();
}

// ---- columns

TBLColSetting::TBLColSetting(TBXColSettings* owner)
    : TBXColSetting(owner)
{
}

TBLColSetting::~TBLColSetting() = default;

TBLGridSettingParser* TBLColSetting::visibleParser() const
{
    auto* columns = dynamic_cast<TBLColSettings*>(owner());
    if (!columns)
        return nullptr;
    const QList<QList<TBXColSetting*>>& groups = columns->visibleGroups();
    // Groups and parsers are matched by position, so group 2 is evaluated by parser 2. The second
    // bound keeps the lookup inside the parser list if it is the shorter one.
    for (int g = 0; g < groups.size() && g < columns->visibleParsers().size(); ++g) {
        if (groups.at(g).contains(const_cast<TBLColSetting*>(this)))
            return columns->visibleParsers().at(g);
    }
    return nullptr;
}

void TBLColSetting::setVisibleIndex(int visibleIndex)
{
    const QString condition = expressionText(visibleCondition());
    if (visibleIndex == -1 || condition.isEmpty())
        return;
    TBXGridSetting* setting = owner() ? owner()->owner() : nullptr;
    std::unique_ptr<TBLGridSettingParser> temporary;
    TBLGridSettingParser* parser = nullptr;
    int context = visibleIndex;
    // In design state the condition is parsed afresh for this one call and evaluated with context
    // -1 instead of the column's index. A parse error here passes to the caller, while an
    // evaluation error is caught inside parseWith.
    if (setting && setting->designState()) {
        temporary.reset(new TBLGridSettingParser(setting, condition, TBLTable()));
        temporary->parse();
        parser = temporary.get();
        context = -1;
    } else {
        parser = visibleParser();
        if (!parser)
            return;
    }
    // A failed evaluation reads as null, which hides the column.
    if (!parser->parseWith(nullptr, context))
        setVisible(false);
    else
        setConditionVisible(parser->result());
}

void TBLColSetting::setConditionVisible(const XPRData& result)
{
    // The qualified call asks whether the handle holds any result object at all; the unqualified
    // one below asks whether the result's value is null.
    if (result.TBLInterfacePtr::isNull())
        setVisible(true);
    else
        setVisible(!result.isNull() && !result.isEmpty() && result.asBoolean());
}

TBLColSettings::TBLColSettings(TBXGridSetting* owner)
    : TBXColSettings(owner)
{
}

TBLColSettings::~TBLColSettings()
{
    deleteParsers();
}

void TBLColSettings::deleteParsers()
{
    qDeleteAll(m_parsers);
    m_parsers.clear();
}

void TBLColSettings::dropVisibleGroups()
{
    // Parsers and groups go together, since a list left behind would pair columns with the wrong
    // condition.
    deleteParsers();
    TBXColSettings::dropVisibleGroups();
}

int TBLColSettings::visibleGroupIndex(const QString& condition) const
{
    for (int i = m_parsers.size() - 1; i >= 0; --i) {
        // Conditions that differ just in letter case share a group, and so one parser.
        if (m_parsers.at(i)->expressionText().compare(condition, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TBLColSettings::rebuildVisibleGroups()
{
    bool displayable = false;
    for (int i = 0; i < count() && !displayable; ++i)
        displayable = !column(i)->isFixed() && column(i)->isVisible();
    // Thrown before anything is dropped, so the previous groups and parsers survive this failure.
    if (!displayable)
        throw TBLException(tblTr("No Non Fixed Column to Display"), -1);

    dropVisibleGroups();
    QList<QList<TBXColSetting*>>& groups = visibleGroupList();
    // For the conditions "a", empty, "A" and "b", columns 0 and 2 form group 0, column 1 joins
    // none, and column 3 forms group 1.
    for (int i = 0; i < count(); ++i) {
        TBXColSetting* col = column(i);
        const QString condition = expressionText(col->visibleCondition());
        if (condition.isEmpty())
            continue;
        const int group = visibleGroupIndex(condition);
        if (group >= 0) {
            groups[group].append(col);
            continue;
        }
        // The unique_ptr frees the parser if parse throws. Parser and group are appended only
        // after it succeeds, which keeps both lists in step.
        std::unique_ptr<TBLGridSettingParser> parser(new TBLGridSettingParser(owner(), condition, TBLTable()));
        parser->parse();
        m_parsers.append(parser.release());
        groups.append(QList<TBXColSetting*>() << col);
    }
}

TBXColSetting* TBLColSettings::createColSetting(TBXColSettings* owner)
{
    return new TBLColSetting(owner);
}

TBXFieldSetting* TBLColSettings::createFieldSetting(TBXFieldSettings* owner)
{
    return new TBLFieldSetting(owner);
}

TBXExpandRowFieldSetting* TBLColSettings::createHeaderRowFieldSetting(TBXExpandRowFieldSettings* owner)
{
    return new TBLHeaderRowFieldSetting(owner);
}

TBXExpandRowFieldSetting* TBLColSettings::createTotalRowFieldSetting(TBXExpandRowFieldSettings* owner)
{
    return new TBLTotalRowFieldSetting(owner);
}

TBXTitleCell* TBLColSettings::createTitleCell(TBXTitleRow* owner)
{
    return new TBLTitleCell(owner);
}

TBXFilterCell* TBLColSettings::createFilterCell(TBXFilterRow* owner)
{
    return new TBLFilterCell(owner);
}

// ---- title and filter rows

TBLGridSettingParser* tblCaptionParser(TBXGridSetting* setting, const QString& caption)
{
    if (isPlainText(caption))
        return nullptr;
    // The first character of an expression caption is cut off before parsing, so it must not be
    // part of the expression. The caller owns the returned parser.
    std::unique_ptr<TBLGridSettingParser> parser(
        new TBLGridSettingParser(setting, caption.mid(1).trimmed(), TBLTable()));
    parser->parse();
    return parser.release();
}

TBLTitleRow::TBLTitleRow(TBXTitleRows* owner)
    : TBXTitleRow(owner)
{
}

TBXTitleCell* TBLTitleRow::createTitleCell(TBXTitleRow* owner)
{
    return new TBLTitleCell(owner);
}

TBLTitleRows::TBLTitleRows(TBXGridSetting* owner)
    : TBXTitleRows(owner)
{
}

TBXTitleRow* TBLTitleRows::createTitleRow(TBXTitleRows* owner)
{
    return new TBLTitleRow(owner);
}

TBLFilterRow::TBLFilterRow(TBXFilterRows* owner)
    : TBXFilterRow(owner)
{
}

TBXFilterCell* TBLFilterRow::createFilterCell(TBXFilterRow* owner)
{
    return new TBLFilterCell(owner);
}

TBLFilterRows::TBLFilterRows(TBXGridSetting* owner)
    : TBXFilterRows(owner)
{
}

TBXFilterRow* TBLFilterRows::createFilterRow(TBXFilterRows* owner)
{
    return withColumnCells(new TBLFilterRow(owner));
}
