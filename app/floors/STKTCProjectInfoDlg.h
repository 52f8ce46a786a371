#ifndef APP_STKTCPROJECTINFODLG_H
#define APP_STKTCPROJECTINFODLG_H

#include <QDialog>
#include <QMap>

class QComboBox;
class QStandardItem;
class QStandardItemModel;
class QTableWidget;
class STKTCMainFormIntf;

// Shows and edits the project's "ProjectInfo" items: the overview (name,
// structure types, …) and the settings (material, paint layers, …), with the
// explanatory note beside the program.
class STKTCProjectInfoDlg : public QDialog
{
    Q_OBJECT

public:
    STKTCProjectInfoDlg(STKTCMainFormIntf* mainForm, QWidget* parent);

    // A number kept to two decimals, written in full: 1234567 stays "1234567".
    static QString numberText(double value);

public slots:
    void onSaveData();
    void onVaryPaint(int nIndex);

private:
    void loadData();
    QComboBox* createStructTypeCombo(QString text);
    void saveData();
    void collectRowValue(QMap<int, QString>& values, QTableWidget* table, int row);
    void onStructTypeChanged(QStandardItem* item);
    void onCancel();

    STKTCMainFormIntf* m_mainForm;
    QTableWidget* m_overview;
    QTableWidget* m_settings;
    QStandardItemModel* m_structTypes = nullptr;
    QString m_lastBottomPaint;
    bool m_structTypesChanged = false;
};

#endif
