#ifndef APP_STKTCSETTABLECOLUMN_H
#define APP_STKTCSETTABLECOLUMN_H

#include <QDialog>

class QTableWidget;
class STKTCMainFormIntf;

// Chooses which of thirteen detail columns are shown. The choice lives in the
// user database's "hideHeader", whose isHide is true for a shown column.
class STKTCSetTableColumn : public QDialog
{
    Q_OBJECT

public:
    STKTCSetTableColumn(STKTCMainFormIntf* mainForm, QWidget* parent);

    static QStringList columnTitles();

public slots:
    void updateItemSelectState();
    void applyColumnDisplaySetting();

private:
    void showRowState(int row, bool shown);

    STKTCMainFormIntf* m_mainForm;
    QTableWidget* m_list;
};

#endif
