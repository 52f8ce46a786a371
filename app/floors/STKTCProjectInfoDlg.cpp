/*
 * Shows the project's ProjectInfo records on two tabs and writes the changed ones back. Loading
 * gives a record a row with an editor laid over a value item; that item carries the record's id
 * and the kind of editor, which is what saving goes by, so rows and records need not be in the
 * same order. Nothing reaches the table before the user confirms, and then it goes in as one
 * batch. Ticks in the structure type list go to the listeners at once, though, so cancelling sends
 * them the stored choice again.
 */
#include "STKTCProjectInfoDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include "STKTCAppFolders.h"
#include "STKTCEditBatch.h"
#include "STKTCLineEdit.h"
#include "STKTCMainFormIntf.h"
#include "STKTCProject.h"
#include "STKTCPrompt.h"
#include "STKTCStateListener.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLView.h"

namespace {

// The roles sit on the value item in column 1, under the cell widget. This one tells
// collectRowValue() which widget type to read.
const int KindRole = Qt::UserRole;
const int IdRole = Qt::UserRole + 1;
const int CodeRole = Qt::UserRole + 3;
// The choice a paint row had before onVaryPaint() forced another on it.
const int KeptChoiceRole = Qt::UserRole + 4;
// Id of the record whose Value holds the joined structure types; onCancel() reads it.
const int StructTypeRecord = 3;
const QString editorStyle = QStringLiteral("QLineEdit{border-width:0;border-style:outset}");

TBLTable projectTable(STKTCMainFormIntf* mainForm, const QString& name)
{
    return mainForm->getProject()->getProjectModel().findTable(name, QStringLiteral("DB"));
}

TBLTable structTypeTable(STKTCMainFormIntf* mainForm)
{
    return mainForm->getProject()->getSysInfoModel().findTable(QStringLiteral("StructType"), QStringLiteral("DB"));
}

QTableWidget* makeTable(QWidget* parent, int valueWidth, const QStringList& labels)
{
    auto* t = new QTableWidget(parent);
    t->setColumnCount(3);
    t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    t->setColumnWidth(1, valueWidth);
    t->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    t->setHorizontalHeaderLabels(labels);
    return t;
}

bool isForcedPaint(const QString& code)
{
    return code == QLatin1String("MidPaint") || code == QLatin1String("TopPaint");
}

}

// Rounds to two places and drops what carries no value: 12.50 gives "12.5" and 100.00 gives "100",
// as the point stops the loop before the whole digits. A small negative such as -0.001 ends as
// "-0" and is turned into "0".
QString STKTCProjectInfoDlg::numberText(double value)
{
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

STKTCProjectInfoDlg::STKTCProjectInfoDlg(STKTCMainFormIntf* mainForm, QWidget* parent)
    : QDialog(parent), m_mainForm(mainForm)
{
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("工程信息"));

    auto* note = new QTextEdit(this);
    note->setReadOnly(true);
    note->setContextMenuPolicy(Qt::NoContextMenu);
    QFile file(STKTCAppFolders::programFolder() + QStringLiteral("ProjectNote.txt"));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        note->setText(QString::fromUtf8(file.readAll()));

    m_overview = makeTable(this, 430, {QStringLiteral("属性名称"), QStringLiteral("属性值"), QStringLiteral("备注")});
    m_settings = makeTable(this, 250, {QStringLiteral("属性名称"), QStringLiteral("属性值"), QStringLiteral("说明")});

    auto* buttons = new QDialogButtonBox(this);
    buttons->setObjectName(QStringLiteral("projectInfoBtn"));
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);

    auto* tabs = new QTabWidget(this);
    tabs->addTab(m_overview, QStringLiteral("工程概述"));
    auto* settingsPage = new QWidget(tabs);
    auto* settingsLayout = new QVBoxLayout(settingsPage);
    settingsLayout->addWidget(m_settings, 2);
    settingsLayout->addWidget(note, 1);
    tabs->addTab(settingsPage, QStringLiteral("工程设置"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons, 0, Qt::AlignRight);

    // Runs before the connections: it creates m_structTypes, and filling that model must not be
    // reported as a user's choice.
    loadData();
    resize(750, 600);

    connect(buttons, &QDialogButtonBox::accepted, this, &STKTCProjectInfoDlg::onSaveData);
    connect(buttons, &QDialogButtonBox::rejected, this, &STKTCProjectInfoDlg::onCancel);
    if (m_structTypes)
        connect(m_structTypes, &QStandardItemModel::itemChanged, this, &STKTCProjectInfoDlg::onStructTypeChanged);
}

// Sorts the records by Own into the two tables and picks the editor by Type: "1" a list, "2" a
// spin box, "3" a checked number field, anything else plain text. Without the ProjectInfo table
// both stay empty.
void STKTCProjectInfoDlg::loadData()
{
    const TBLTable info = projectTable(m_mainForm, QStringLiteral("ProjectInfo"));
    const TBLTable choices = projectTable(m_mainForm, QStringLiteral("ProInfoSel"));
    if (info.isNull())
        return;
    QMap<int, QStringList> lists;
    if (!choices.isNull())
        for (int i = 0; i < choices.recordCount(); ++i) {
            const TBLRecord r = choices.record(i);
            lists[r.asString(QStringLiteral("Parent")).toInt()] << r.asString(QStringLiteral("Value"));
        }
    m_overview->setRowCount(info.createView(QStringLiteral("Own == '0'")).recordCount());
    m_settings->setRowCount(info.createView(QStringLiteral("Own == '1'")).recordCount());

    int overviewRow = 0;
    int settingsRow = 0;
    for (int i = 0; i < info.recordCount(); ++i) {
        const TBLRecord r = info.record(i);
        const int id = r.asInteger(QStringLiteral("ProjectInfoID"));
        const QString value = r.asString(QStringLiteral("Value"));
        const QString type = r.asString(QStringLiteral("Type"));
        const bool overview = r.asString(QStringLiteral("Own")) == QLatin1String("0");
        QTableWidget* table = overview ? m_overview : m_settings;
        const int row = overview ? overviewRow++ : settingsRow++;
        // An Own other than "0" is treated as a setting, but only "1" was counted above; a record
        // beyond the counted rows is left out.
        if (row >= table->rowCount())
            continue;
        auto* name = new QTableWidgetItem(r.asString(QStringLiteral("Name")));
        name->setTextAlignment(Qt::AlignCenter);
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        auto* valueItem = new QTableWidgetItem(value);
        valueItem->setData(IdRole, id);
        auto* remark = new QTableWidgetItem(r.asString(QStringLiteral("Remark")));
        // Overview remarks can be edited and are stored by saveData(); those of the settings are
        // fixed.
        if (!overview)
            remark->setFlags(remark->flags() & ~Qt::ItemIsEditable);
        table->setItem(row, 0, name);
        table->setItem(row, 1, valueItem);
        table->setItem(row, 2, remark);

        if (type == QLatin1String("1") && overview) {
            table->setCellWidget(row, 1, createStructTypeCombo(value));
            valueItem->setData(KindRole, 1);
        } else if (type == QLatin1String("1")) {
            const QString code = r.asString(QStringLiteral("Code"));
            const QStringList list = lists.value(id);
            auto* combo = new QComboBox(table);
            combo->addItems(list);
            combo->setCurrentText(value);
            valueItem->setData(KindRole, 1);
            valueItem->setData(CodeRole, code);
            // Connected after the stored value is set, so that loading does not run onVaryPaint().
            if (code == QLatin1String("BottomPaint")) {
                connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
                        &STKTCProjectInfoDlg::onVaryPaint);
                // The last choice is the one that forces the other paint rows. This record must
                // come before theirs, or the test below runs without it.
                m_lastBottomPaint = list.isEmpty() ? QString() : list.last();
            } else if (isForcedPaint(code) && value == m_lastBottomPaint) {
                combo->setEnabled(false);
            }
            table->setCellWidget(row, 1, combo);
        } else if (type == QLatin1String("2")) {
            auto* spin = new QDoubleSpinBox(table);
            spin->setDecimals(3);
            spin->setRange(0, 10000000);
            spin->setValue(value.toDouble());
            // Shown in place of the minimum, so a value of 0 looks like a blank field.
            spin->setSpecialValueText(QStringLiteral("\n"));
            spin->setContextMenuPolicy(Qt::NoContextMenu);
            table->setCellWidget(row, 1, spin);
            valueItem->setData(KindRole, 2);
        } else {
            QLineEdit* edit = type == QLatin1String("3") ? new STKTCLineEdit(table) : new QLineEdit(table);
            edit->setStyleSheet(editorStyle);
            edit->setText(value);
            edit->setContextMenuPolicy(Qt::NoContextMenu);
            table->setCellWidget(row, 1, edit);
            valueItem->setData(KindRole, type == QLatin1String("3") ? 3 : 4);
        }
    }
    m_settings->resizeRowsToContents();
    // Rows 4 and 5 share one explanation cell, which takes at least six rows. Their heights are
    // set after resizeRowsToContents(), which would overwrite them, and follow row 3 so that a
    // long explanation does not stretch row 4.
    if (m_settings->rowCount() > 5) {
        m_settings->setSpan(4, 2, 2, 1);
        m_settings->setRowHeight(4, m_settings->rowHeight(3));
        m_settings->setRowHeight(5, m_settings->rowHeight(3));
    }
}

// Builds a combo box in which several entries can be ticked. Row 0 is the current row and shows
// the joined text; the types follow from row 1. A text of "A+C" starts with A and C ticked.
// Without a type table, row 0 is all there is.
QComboBox* STKTCProjectInfoDlg::createStructTypeCombo(QString text)
{
    const TBLTable types = structTypeTable(m_mainForm);
    const int count = types.isNull() ? 0 : types.recordCount();
    auto* combo = new QComboBox(this);
    m_structTypes = new QStandardItemModel(count + 1, 1, this);
    m_structTypes->setItem(0, 0, new QStandardItem(text));
    // The stored value holds the descriptions joined with "+".
    const QStringList chosen = text.split(u'+');
    for (int i = 0; i < count; ++i) {
        const TBLRecord r = types.record(i);
        const QString description = r.asString(QStringLiteral("Description"));
        auto* item = new QStandardItem(description);
        // Not selectable: a click ticks the row without making it current, so the box goes on
        // showing row 0.
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(chosen.contains(description) ? Qt::Checked : Qt::Unchecked);
        item->setData(r.asInteger(QStringLiteral("StructTypeID")), Qt::UserRole);
        m_structTypes->setItem(i + 1, 0, item);
    }
    combo->setModel(m_structTypes);
    return combo;
}

// Rebuilds the joined text and the ids from all ticks, in table order: ticking C and then A gives
// "A+C".
void STKTCProjectInfoDlg::onStructTypeChanged(QStandardItem* item)
{
    // Row 0 only shows the choice; its own change reports nothing new.
    if (!item || item->row() == 0)
        return;
    m_structTypesChanged = true;
    QStringList texts;
    QVariantList ids;
    for (int row = 1; row < m_structTypes->rowCount(); ++row) {
        const QStandardItem* it = m_structTypes->item(row);
        if (it && it->data(Qt::UserRole).isValid() && it->checkState() == Qt::Checked) {
            texts << it->text();
            ids << it->data(Qt::UserRole).toInt();
        }
    }
    // This raises itemChanged again, for row 0, and that nested call returns at the top.
    m_structTypes->item(0)->setText(texts.join(u'+'));
    m_mainForm->notifyStateListeners(StateStructTypesChanged, ids, ids);
}

void STKTCProjectInfoDlg::onCancel()
{
    if (m_structTypesChanged) {
        // The table still has the choice from before the edits, so the ids for its parts undo what
        // the listeners were told. For "A+C" with types A, B and C, the ids of A and C are sent.
        const TBLRecord stored = projectTable(m_mainForm, QStringLiteral("ProjectInfo")).recordByID(StructTypeRecord);
        const QStringList parts =
            stored.isNull() ? QStringList() : stored.asString(QStringLiteral("Value")).split(u'+');
        QVariantList ids;
        const TBLTable types = structTypeTable(m_mainForm);
        for (int i = 0; !types.isNull() && i < types.recordCount(); ++i)
            if (parts.contains(types.record(i).asString(QStringLiteral("Description"))))
                ids << types.record(i).id();
        m_mainForm->notifyStateListeners(StateStructTypesChanged, ids, ids);
    }
    reject();
}

void STKTCProjectInfoDlg::onSaveData()
{
    // A combo box in this cell must not be empty; if it is, the dialog stays open and nothing is
    // saved. With another widget or none, the check is skipped.
    if (auto* combo = qobject_cast<QComboBox*>(m_overview->cellWidget(2, 1)); combo && combo->currentText().isEmpty()) {
        const QString caption = m_overview->item(2, 0) ? m_overview->item(2, 0)->text() : QString();
        STKTCPrompt::instance()->warning(nullptr, QStringLiteral("提示"), caption + QStringLiteral("不能为空！"));
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(m_overview->cellWidget(0, 1))) {
        const QString name = edit->text().trimmed();
        // A blank name leaves the login info alone but is still saved as the row's value.
        if (!name.isEmpty())
            m_mainForm->setLoginInfo(name, name, 2);
    }
    saveData();
    close();
}

void STKTCProjectInfoDlg::saveData()
{
    QMap<int, QString> values;
    for (int row = 0; row < m_overview->rowCount(); ++row)
        collectRowValue(values, m_overview, row);
    for (int row = 0; row < m_settings->rowCount(); ++row)
        collectRowValue(values, m_settings, row);
    // Remarks go to the item of their row, found by its identifier.
    QMap<int, QString> remarks;
    for (int row = 0; row < m_overview->rowCount(); ++row) {
        const QTableWidgetItem* value = m_overview->item(row, 1);
        const QTableWidgetItem* remark = m_overview->item(row, 2);
        if (value && remark)
            remarks.insert(value->data(IdRole).toInt(), remark->text());
    }
    const TBLTable info = projectTable(m_mainForm, QStringLiteral("ProjectInfo"));
    if (info.isNull())
        return;
    STKTCEditBatch batch(m_mainForm->getProject());
    for (int k = 0; k < info.recordCount(); ++k) {
        const TBLRecord r = info.record(k);
        const int id = r.asInteger(QStringLiteral("ProjectInfoID"));
        // Compared as text, so an equal value adds nothing to the batch. A stored "12.50" in a
        // spin box row does count as a change, because it reads back as "12.5".
        if (values.contains(id) && r.asString(QStringLiteral("Value")) != values.value(id)) {
            r.setAsString(QStringLiteral("Value"), values.value(id));
            batch.record();
        }
        if (remarks.contains(id) && r.asString(QStringLiteral("Remark")) != remarks.value(id)) {
            r.setAsString(QStringLiteral("Remark"), remarks.value(id));
            batch.record();
        }
    }
}

// Puts the row's value into values under its record id. A row without a value item adds nothing,
// so its record stays as it is; a cell widget of an unexpected type gives an empty text.
void STKTCProjectInfoDlg::collectRowValue(QMap<int, QString>& values, QTableWidget* table, int row)
{
    const QTableWidgetItem* item = table->item(row, 1);
    if (!item)
        return;
    const int id = item->data(IdRole).toInt();
    QString text;
    switch (item->data(KindRole).toInt()) {
    case 1:
        if (auto* combo = qobject_cast<QComboBox*>(table->cellWidget(row, 1)))
            text = combo->currentText();
        break;
    case 2:
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(table->cellWidget(row, 1))) {
            // Rounds the value in the box itself: 1.236 becomes 1.24.
            spin->setDecimals(2);
            text = numberText(spin->value());
        }
        break;
    default:
        if (auto* edit = qobject_cast<QLineEdit*>(table->cellWidget(row, 1)))
            text = edit->text();
        break;
    }
    values[id] = text;
}

// When BottomPaint is set to its last choice, MidPaint and TopPaint are switched to theirs and
// locked; another choice unlocks them and brings their earlier choices back. The first pass reads
// and remembers, the second changes, so no choice is overwritten before it is kept.
void STKTCProjectInfoDlg::onVaryPaint(int nIndex)
{
    bool forced = false;
    for (int row = 0; row < m_settings->rowCount(); ++row) {
        QTableWidgetItem* item = m_settings->item(row, 1);
        auto* combo = qobject_cast<QComboBox*>(m_settings->cellWidget(row, 1));
        if (!item || !combo)
            continue;
        const QString code = item->data(CodeRole).toString();
        // With four choices the last index is 3, and 4 equals 3 + 1. The BottomPaint row must lie
        // above the other two, because forced is still false for the rows before it.
        if (code == QLatin1String("BottomPaint"))
            forced = combo->count() == nIndex + 1;
        else if (forced && isForcedPaint(code))
            item->setData(KeptChoiceRole, combo->currentText());
    }
    for (int row = 0; row < m_settings->rowCount(); ++row) {
        QTableWidgetItem* item = m_settings->item(row, 1);
        auto* combo = qobject_cast<QComboBox*>(m_settings->cellWidget(row, 1));
        if (!item || !combo || !isForcedPaint(item->data(CodeRole).toString()))
            continue;
        // If the dialog opened with the rows already locked, no choice was kept, and on unlocking
        // a list without a blank entry stays where it is.
        if (forced)
            combo->setCurrentIndex(combo->count() - 1);
        else
            combo->setCurrentText(item->data(KeptChoiceRole).toString());
        combo->setEnabled(!forced);
    }
}
