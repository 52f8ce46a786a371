#ifndef APP_STKTCINPUTTABLEDELEGATE_H
#define APP_STKTCINPUTTABLEDELEGATE_H

#include "TBLDefaultItemDelegate.h"
#include "TBLRecord.h"

class STKTCInputTableWidget;
class STKTCMainFormIntf;

// The editors of the detail input table: which editor a cell gets by column and
// row kind, the choice lists of its combo boxes and the formula a cell opens with.
class TabrixTableViewDelegate : public TBLDefaultItemDelegate
{
    Q_OBJECT
public:
    TabrixTableViewDelegate(STKTCMainFormIntf* mainForm, STKTCInputTableWidget* inputTable, QObject* parent);

    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    int editStyle(const QModelIndex& dataIndex, bool& readOnly) override;
    void initButtonEdit(QWidget* editor, const QModelIndex& dataIndex) override;
    void initComboBox(QWidget* editor, const QModelIndex& dataIndex) override;

    // The style of a column for an element row or a detail row.
    static int columnStyle(int column, bool elementRow, bool& readOnly);

public slots:
    void clickSectionPolyDlg();
    void clickPropertyListDlg();

private:
    // The edited index's record; the first selected one when the index has none.
    TBLRecord recordOf(const QModelIndex& dataIndex) const;

    STKTCMainFormIntf* m_mainForm;
    STKTCInputTableWidget* m_inputTable;
};

using STKTCInputTableDelegate = TabrixTableViewDelegate;

#endif
