#ifndef GRIDSETTINGS_TBLGRIDSETTING_H
#define GRIDSETTINGS_TBLGRIDSETTING_H

#include <QList>
#include <QString>

#include "TBLExpressions.h"
#include "TBLGridSettingParser.h"
#include "TBXColSettings.h"
#include "TBXFilterRows.h"
#include "TBXGridSetting.h"
#include "TBXTitleRows.h"

// The grid setting the program runs with: every sub-object is engine-bound, so
// its expressions are parsed over the engine when it leaves design state.
class TBLGridSetting : public TBXGridSetting
{
public:
    // The only way to make one: constructed, then given its engine-bound collections.
    static TBLGridSetting* create();
    ~TBLGridSetting() override;

    void createSubObjects() override;
    // Only when the first table setting is bound to an engine table.
    void prepareExpandRows() override;

    // The opening and closing of an extended-property reference in field conditions.
    static QString staticInit1();
    static QString staticInit2();

protected:
    TBLGridSetting();
};

class TBLColSetting : public TBXColSetting
{
public:
    explicit TBLColSetting(TBXColSettings* owner);
    ~TBLColSetting() override;

    // Evaluates the visible condition for the visibleIndex-th displayable column and
    // stores the outcome; -1 or an empty condition changes nothing.
    void setVisibleIndex(int visibleIndex) override;
    // The parser of the column's visible-condition group; none outside a group.
    TBLGridSettingParser* visibleParser() const;
    // No result gives visible; a null or empty result hidden; else its truth value.
    void setConditionVisible(const XPRData& result);
};

// The columns, with one parsed visible condition per group of columns that share it.
class TBLColSettings : public TBXColSettings
{
public:
    explicit TBLColSettings(TBXGridSetting* owner);
    ~TBLColSettings() override;

    void dropVisibleGroups() override;
    void rebuildVisibleGroups() override;
    int visibleGroupIndex(const QString& condition) const override;

    TBXColSetting* createColSetting(TBXColSettings* owner) override;
    TBXFieldSetting* createFieldSetting(TBXFieldSettings* owner) override;
    TBXExpandRowFieldSetting* createHeaderRowFieldSetting(TBXExpandRowFieldSettings* owner) override;
    TBXExpandRowFieldSetting* createTotalRowFieldSetting(TBXExpandRowFieldSettings* owner) override;
    TBXTitleCell* createTitleCell(TBXTitleRow* owner) override;
    TBXFilterCell* createFilterCell(TBXFilterRow* owner) override;

    const QList<TBLGridSettingParser*>& visibleParsers() const { return m_parsers; }

private:
    void deleteParsers();

    QList<TBLGridSettingParser*> m_parsers;
};

// The parsed caption, or none for plain text.
TBLGridSettingParser* tblCaptionParser(TBXGridSetting* setting, const QString& caption);

// A title or filter cell whose caption, when it is an expression, is parsed over
// no table when the grid setting leaves design state; parse errors pass on.
template <class Cell, class Row>
class TBLCaptionCell : public Cell
{
public:
    explicit TBLCaptionCell(Row* owner)
        : Cell(owner)
    {
    }
    ~TBLCaptionCell() override { delete m_parser; }

    void prepare() override
    {
        enterDesign();
        Cell::prepare();
        m_parser = tblCaptionParser(this->owner()->owner()->owner(), this->caption());
    }
    void enterDesign() override
    {
        delete m_parser;
        m_parser = nullptr;
    }

    TBLGridSettingParser* parser() const { return m_parser; }

private:
    TBLGridSettingParser* m_parser = nullptr;
};

class TBLTitleCell : public TBLCaptionCell<TBXTitleCell, TBXTitleRow>
{
public:
    using TBLCaptionCell::TBLCaptionCell;
};

class TBLTitleRow : public TBXTitleRow
{
public:
    explicit TBLTitleRow(TBXTitleRows* owner);
    TBXTitleCell* createTitleCell(TBXTitleRow* owner) override;
};

class TBLTitleRows : public TBXTitleRows
{
public:
    explicit TBLTitleRows(TBXGridSetting* owner);
    TBXTitleRow* createTitleRow(TBXTitleRows* owner) override;
};

class TBLFilterCell : public TBLCaptionCell<TBXFilterCell, TBXFilterRow>
{
public:
    using TBLCaptionCell::TBLCaptionCell;
};

class TBLFilterRow : public TBXFilterRow
{
public:
    explicit TBLFilterRow(TBXFilterRows* owner);
    TBXFilterCell* createFilterCell(TBXFilterRow* owner) override;
};

class TBLFilterRows : public TBXFilterRows
{
public:
    explicit TBLFilterRows(TBXGridSetting* owner);
    TBXFilterRow* createFilterRow(TBXFilterRows* owner) override;
};

#endif
