#ifndef GRIDDATA_TBLDEFAULTITEMDELEGATE_H
#define GRIDDATA_TBLDEFAULTITEMDELEGATE_H

#include "TBXDefaultItemDelegate.h"
#include "TBLField.h"

class TBLCustomRowNode;
class TBLDataSourceModel;

// The grid delegate answered from the table engine: editability and the
// editor kind from the grid setting's edit style and the cell's field, the
// value list in drop-down lists, and the memo dialog behind edit-form cells.
class TBLDefaultItemDelegate : public TabrixDefaultItemDelegate
{
    Q_OBJECT
public:
    explicit TBLDefaultItemDelegate(QObject* parent = nullptr);
    ~TBLDefaultItemDelegate() override;

    TBLDataSourceModel* model() const { return m_model; }
    void setModel(TBLDataSourceModel* model) { m_model = model; }

    // The grid setting's edit style to an editor kind; may set readOnly.
    static int mapEditStyle(const TBLField& field, int style, bool& readOnly);

    bool canEdit(const QModelIndex& dataIndex) override;
    int editStyle(const QModelIndex& dataIndex, bool& readOnly) override;
    void initButtonEdit(QWidget* editor, const QModelIndex& dataIndex) override;
    void initComboBox(QWidget* editor, const QModelIndex& dataIndex) override;
    void initWindowComboBox(QWidget* editor, const QModelIndex& dataIndex) override;

    virtual bool canEditNode(TBLCustomRowNode* node, int column);
    virtual int editStyleOfNode(TBLCustomRowNode* node, int column, bool& readOnly);
    virtual void initComboBoxOfNode(QWidget* combo, TBLCustomRowNode* node, int column);
    virtual void initWindowComboBoxOfNode(QWidget* combo, TBLCustomRowNode* node, int column);

    // The memo dialog's caption for a column title: its last level, without blanks and a closing colon.
    static QString memoCaption(const QString& title);

public slots:
    void doEllipsisButtonClicked(const QModelIndex& index);

private:
    TBLCustomRowNode* nodeOf(const QModelIndex& index) const;

    TBLDataSourceModel* m_model = nullptr;
};

#endif
