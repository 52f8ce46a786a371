#ifndef GRIDSETTINGS_TBLTABLESETTINGS_H
#define GRIDSETTINGS_TBLTABLESETTINGS_H

#include <QString>

#include "TBLFieldSchema.h"
#include "TBLNamedItem.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"
#include "TBLView.h"
#include "TBXExpandRowFieldSettings.h"
#include "TBXFieldSettings.h"
#include "TBXTableSettings.h"

class TBLGridSettingExpandRowParser;
class TBLGridSettingParser;
class TBLGridSettingSaveRuleParser;

// A table setting bound to an engine view and its base table. Only a bound table
// setting prepares its field settings, header and total rows and rules.
class TBLTableSetting : public TBXTableSetting
{
public:
    explicit TBLTableSetting(TBXTableSettings* owner);
    ~TBLTableSetting() override;

    void prepare() override;
    void createSubObjects() override;
    TBXTableSetting* newTableSetting(TBXTableSettings* owner) const override;
    TBXExpandRowFieldSettings* createHeaderRowFieldSettings() override;
    TBXExpandRowFieldSettings* createTotalRowFieldSettings() override;

    // Binds the view and takes its base table; an empty view unbinds both.
    void setView(const TBLView& view);
    TBLView view() const { return m_view; }
    TBLTable table() const { return m_table; }
    TBLTableSchema tableSchema() const;

    // Set when an expression of its rows was rewritten into a grid total.
    bool usesGridTotal() const { return m_usesGridTotal; }
    void setUsesGridTotal(bool on) { m_usesGridTotal = on; }

private:
    TBLTable m_table;
    TBLView m_view;
    bool m_usesGridTotal = false;
};

class TBLTableSettings : public TBXTableSettings
{
public:
    explicit TBLTableSettings(TBXGridSetting* owner);
    ~TBLTableSettings() override;

    TBXTableSetting* createTableSetting() override;
};

// The engine-bound half of a field setting: its display expression and save rule
// parsed over its table, and field-name checks answered by the engine.
class TBLCustomFieldSetting : public virtual TBXCustomFieldSetting
{
public:
    TBLCustomFieldSetting();
    ~TBLCustomFieldSetting() override;

    virtual TBLTable table() const = 0;
    virtual TBLTableSchema tableSchema() const = 0;

    // Nothing while the table setting is unbound.
    void prepare() override;
    void dropExtPropIndex() override;
    int itemCount() const override;
    QString itemText(int index) const override;
    bool isValidFieldName(const QString& name) const override;
    bool isValidRefFieldName(const QString& name) const override;
    void afterPrepareEdit() override;
    void afterPrepareSave() override;

    // The field schema a name (after a leading "&" or "#") denotes from the table.
    TBLFieldSchema fieldSchemaOf(const QString& name) const;

    TBLGridSettingParser* displayParser() const { return m_displayParser; }
    TBLGridSettingSaveRuleParser* saveRuleParser() const { return m_saveRuleParser; }

private:
    void deleteParsers();

    TBLGridSettingParser* m_displayParser = nullptr;
    TBLGridSettingSaveRuleParser* m_saveRuleParser = nullptr;
};

class TBLFieldSetting : public TBLCustomFieldSetting, public TBXFieldSetting
{
public:
    explicit TBLFieldSetting(TBXFieldSettings* owner);

    TBLTable table() const override;
    TBLTableSchema tableSchema() const override;
    // Running state only: the display expression's type, 12 without one.
    int dataType() const override;
    TBLNamedItem parserItem(int index) const;
};

class TBLFieldSettings : public TBXFieldSettings
{
public:
    explicit TBLFieldSettings(TBXTableSetting* owner);
    TBXFieldSetting* createFieldSetting() override;
};

// A header, total or expand row cell with its expression parsed over the table
// setting's table, grid totals rewritten first.
class TBLExpandRowFieldSetting : public virtual TBXExpandRowFieldSetting
{
public:
    explicit TBLExpandRowFieldSetting(TBXExpandRowFieldSettings* owner);
    ~TBLExpandRowFieldSetting() override;

    // Errors pass to the caller.
    void prepare() override;
    void enterDesign() override;
    int itemCount() const override;
    QString itemText(int index) const override;
    void setItemText(int index, const QString& text) override;

    QString rewriteGridTotals(const TBLView& view, const QString& text) const;
    TBLTableSetting* tableSetting() const;
    TBLGridSettingExpandRowParser* parser() const { return m_parser; }

    // Set when the last preparation failed: the cell has no parser and shows the
    // grid setting's InvalidValueLabel.
    bool isInvalid() const { return m_invalid; }
    QString invalidReason() const { return m_invalidReason; }

protected:
    // Prepares without letting an error escape: the cell is then marked invalid.
    void prepareGuarded();

private:
    void deleteParser();

    TBLGridSettingExpandRowParser* m_parser = nullptr;
    bool m_invalid = false;
    QString m_invalidReason;
};

class TBLHeaderRowFieldSetting : public TBLExpandRowFieldSetting, public TBXHeaderRowFieldSetting
{
public:
    explicit TBLHeaderRowFieldSetting(TBXExpandRowFieldSettings* owner);
    void prepare() override;
};

class TBLTotalRowFieldSetting : public TBLExpandRowFieldSetting, public TBXTotalRowFieldSetting
{
public:
    explicit TBLTotalRowFieldSetting(TBXExpandRowFieldSettings* owner);
    void prepare() override;
};

class TBLHeaderRowFieldSettings : public TBXHeaderRowFieldSettings
{
public:
    explicit TBLHeaderRowFieldSettings(TBXTableSetting* owner);
    TBXExpandRowFieldSetting* createCell() override;
};

class TBLTotalRowFieldSettings : public TBXTotalRowFieldSettings
{
public:
    explicit TBLTotalRowFieldSettings(TBXTableSetting* owner);
    TBXExpandRowFieldSetting* createCell() override;
};

#endif
