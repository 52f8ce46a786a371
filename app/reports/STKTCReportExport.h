#ifndef APP_STKTCREPORTEXPORT_H
#define APP_STKTCREPORTEXPORT_H

#include <QDialog>
#include <QMap>
#include <QPair>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class STKTCMainFormIntf;

// The batch export behind the report pages' export button: lists the ten reports
// with check boxes, asks for a folder and writes each checked report there as a
// spreadsheet file. The dialog runs inside the constructor.
class STKTCReportExport : public QDialog
{
    Q_OBJECT

public:
    explicit STKTCReportExport(STKTCMainFormIntf* mainForm);
    ~STKTCReportExport() override;

    QTreeWidget* tree() const { return m_tree; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }

    // The sub-folder of the chosen folder for a login name; never leaves it.
    static QString targetFolderName(const QString& loginName);
    // Where the folder dialog starts: the folder chosen last, else the Documents folder.
    static QString startFolder();
    // Why no report can be written into the folder, empty when they can.
    static QString folderRefusal(const QString& folder);

public slots:
    void onConfirm();
    void onClicked(QTreeWidgetItem* item, int column);

private:
    void buildUi();
    void fillTemplateList();
    QString writeReport(const QString& templatePath, const QString& database, const QString& file);

    QTreeWidget* m_tree = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_cancel = nullptr;
    STKTCMainFormIntf* m_mainForm;
    QMap<int, QPair<QString, QString>> m_reports;
};

#endif
