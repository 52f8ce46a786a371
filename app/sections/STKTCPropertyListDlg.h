#ifndef APP_SECTIONS_STKTCPROPERTYLISTDLG_H
#define APP_SECTIONS_STKTCPROPERTYLISTDLG_H

#include <QDialog>

class QTableWidget;
class STKTCMainFormIntf;

// "属性列表": the treatment properties of one element or detail, chosen from the
// project's lists and written back on OK (into every detail of an element too).
class STKTCPropertyListDlg : public QDialog
{
    Q_OBJECT
public:
    STKTCPropertyListDlg(STKTCMainFormIntf* mainForm, int id, int isDetail, int withoutPerMetre,
                         QWidget* parent = nullptr);

    QTableWidget* table() const { return m_table; }

private slots:
    void onClickCancel();
    void onClickOK();
    void bottomPaintChange(QString strText);

private:
    void fillTable();
    void writeRecord(const class TBLRecord& record) const;

    STKTCMainFormIntf* m_mainForm = nullptr;
    int m_id = 0;
    int m_isDetail = 0;
    int m_withoutPerMetre = 0;
    QTableWidget* m_table = nullptr;
};

#endif
