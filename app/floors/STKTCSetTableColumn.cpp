/*
 * Lists the detail columns as rows of a table, lets a click switch each between shown and hidden,
 * and stores the result. The constructor reads the stored flags by position and keeps the working
 * state in the items of column 0, so nothing outside the dialog changes while the user clicks.
 * Confirming rewrites the "hideHeader" table from those items, tells the state listeners and then
 * saves the user model. Cancelling just closes the dialog, which drops the clicks.
 */
#include "STKTCSetTableColumn.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "STKTCAppFolders.h"
#include "STKTCMainFormIntf.h"
#include "STKTCProject.h"
#include "STKTCStateListener.h"
#include "STKTCUsageLog.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLView.h"

namespace {

// Both roles sit on the column 0 item: ShownRole holds the row's current choice, SwitchRole
// whether a click may change it.
const int ShownRole = Qt::UserRole;
const int SwitchRole = Qt::UserRole + 1;

// May give a null table, so each caller tests isNull() before reading or writing.
TBLTable hideHeader(STKTCMainFormIntf* mainForm)
{
    return mainForm->getProject()->getUserInfoModel().findTable(QStringLiteral("hideHeader"), QStringLiteral("DB"));
}

}

// The order matters beyond display: the constructor matches stored records to these titles by
// index, so a title put in the middle would shift the saved choices of those after it.
QStringList STKTCSetTableColumn::columnTitles()
{
    static const char* const titles[] = {"编号", "材质", "单重(kg)", "总重(kg)", "单面积(m2)", "总面积(m2)", "防火时限",
                                         "防火涂料", "备注", "除锈等级", "底漆", "中间漆", "面漆"};
    QStringList list;
    for (const char* t : titles)
        list << QString::fromUtf8(t);
    return list;
}

STKTCSetTableColumn::STKTCSetTableColumn(STKTCMainFormIntf* mainForm, QWidget* parent)
    : QDialog(parent), m_mainForm(mainForm), m_list(new QTableWidget(this))
{
    m_list->setColumnCount(2);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->horizontalHeader()->hide();
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_list->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    m_list->horizontalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    connect(m_list, &QTableWidget::itemClicked, this, &STKTCSetTableColumn::updateItemSelectState);

    const QStringList titles = columnTitles();
    // Compared by exact text with the titles, so a title reworded only in columnTitles() would
    // become shown by default.
    const QStringList hiddenByDefault = {QStringLiteral("底漆"), QStringLiteral("中间漆"), QStringLiteral("面漆"),
                                         QStringLiteral("除锈等级")};
    QList<bool> shown;
    const TBLTable table = hideHeader(mainForm);
    // With 5 stored records, rows 0 to 4 take their flags and rows 5 to 12 their defaults; with no
    // table, all 13 rows take defaults.
    if (!table.isNull()) {
        const TBLView view = table.createView(QString());
        for (int i = 0; i < view.recordCount(); ++i)
            shown << view.record(i).asBoolean(QStringLiteral("isHide"));
    }
    m_list->setRowCount(titles.size());
    for (int row = 0; row < titles.size(); ++row) {
        // Rows without a record take their default.
        const bool s = row < shown.size() ? shown.at(row) : !hiddenByDefault.contains(titles.at(row));
        auto* title = new QTableWidgetItem(titles.at(row));
        title->setData(SwitchRole, true);
        m_list->setItem(row, 0, title);
        m_list->setItem(row, 1, new QTableWidgetItem);
        // Both items of the row must be set by now, since showRowState() uses them without a null
        // test.
        showRowState(row, s);
    }

    auto* buttons = new QDialogButtonBox(this);
    buttons->setObjectName(QStringLiteral("setTableColunmBtn"));
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &STKTCSetTableColumn::applyColumnDisplaySetting);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("设置列"), this));
    layout->addWidget(m_list);
    layout->addWidget(buttons, 0, Qt::AlignRight);

    setWindowTitle(QStringLiteral("设置列"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(290, 480);
}

// Keeps the stored flag, icon and background in step; a change of ShownRole made elsewhere would
// leave the row looking wrong.
void STKTCSetTableColumn::showRowState(int row, bool shown)
{
    const QString icon = STKTCAppFolders::programFolder()
                         + (shown ? QStringLiteral("images/heart.png") : QStringLiteral("images/SetElementGroup.PNG"));
    const QBrush background(shown ? Qt::lightGray : Qt::white, Qt::SolidPattern);
    m_list->item(row, 0)->setData(ShownRole, shown);
    m_list->item(row, 1)->setIcon(QIcon(icon));
    m_list->item(row, 0)->setBackground(background);
    m_list->item(row, 1)->setBackground(background);
}

// Flips the row by reading its flag back from ShownRole. The current row is used, not the clicked
// item, so a click in either column works.
void STKTCSetTableColumn::updateItemSelectState()
{
    const int row = m_list->currentRow();
    QTableWidgetItem* title = row >= 0 ? m_list->item(row, 0) : nullptr;
    if (!title || title->text().isEmpty() || !title->data(SwitchRole).toBool())
        return;
    showRowState(row, !title->data(ShownRole).toBool());
}

void STKTCSetTableColumn::applyColumnDisplaySetting()
{
    const TBLTable table = hideHeader(m_mainForm);
    // The records are written anew rather than updated, so their order again matches the rows, as
    // the constructor needs.
    if (!table.isNull())
        table.clear();
    QString marks = QStringLiteral("+");
    QString run;
    QVariantList hide;
    QVariantList titles;
    for (int row = 0; row < m_list->rowCount(); ++row) {
        const QTableWidgetItem* title = m_list->item(row, 0);
        if (!title || !title->data(ShownRole).isValid() || title->text().isEmpty())
            continue;
        const bool shown = title->data(ShownRole).toBool();
        if (!table.isNull()) {
            const TBLRecord r = table.newRecord();
            r.setAsBoolean(QStringLiteral("isHide"), shown);
            r.setAsString(QStringLiteral("header"), title->text());
            table.append(r);
        }
        // The listeners get the opposite sense of the isHide field: a shown column is stored as
        // true but passed here as false. Both lists grow together, so equal indexes mean the same
        // column.
        hide << !shown;
        titles << title->text();
        run += shown ? QStringLiteral(";1") : QStringLiteral(";0");
        marks += run + u'+';
    }
    if (STKTCUsageLog* log = m_mainForm->getUsageLog(); log && log->isValid())
        usageLogAction(QStringLiteral("TWSetColumn"), marks);
    // Sent after the table is filled, so a listener that reads "hideHeader" finds the new choice.
    m_mainForm->notifyStateListeners(StateColumnsChanged, hide, titles);
    m_mainForm->getProject()->saveUserModel();
    close();
}
