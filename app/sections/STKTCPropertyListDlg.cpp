/*
 * Lets the user edit a fixed set of properties of one Element or Detail record. The constructor
 * fills the table through fillTable, which gives a row a combo box when ProInfoSel has choices for
 * its field and makes it read-only otherwise. Custom roles on the value items carry the field name
 * and row state, and bottomPaintChange and writeRecord work from these, not from the captions. The
 * records stay untouched until onClickOK writes the rows back; cancelling drops the edits.
 */
#include "STKTCPropertyListDlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "STKTCMainFormIntf.h"
#include "STKTCProject.h"
#include "TBLField.h"
#include "TBLFieldSchema.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"
#include "TBLView.h"

namespace {

// Data on the items of column 1: FieldRole is the field name, ComboRole is 1 when a combo box
// holds the value, and KeptRole is the choice a row had before bottom paint was switched off.
enum { FieldRole = Qt::UserRole, ComboRole = Qt::UserRole + 1, KeptRole = Qt::UserRole + 3 };

// The two per-metre fields must stay last, since fillTable leaves them out by taking the first six
// entries.
const QStringList& offeredFields()
{
    static const QStringList fields{"CleanRustLevel", "BottomPaint", "MidPaint", "TopPaint",
                                    "FireproofTime", "FireproofPaint", "WeightPerM", "AreaOfPerMeter"};
    return fields;
}

bool isPaint(const QString& field)
{
    return field == QLatin1String("BottomPaint") || field == QLatin1String("MidPaint")
        || field == QLatin1String("TopPaint");
}

bool isPerMetre(const QString& field)
{
    return field == QLatin1String("WeightPerM") || field == QLatin1String("AreaOfPerMeter");
}

}

STKTCPropertyListDlg::STKTCPropertyListDlg(STKTCMainFormIntf* mainForm, int id, int isDetail, int withoutPerMetre,
                                           QWidget* parent)
    : QDialog(parent)
    , m_mainForm(mainForm)
    , m_id(id)
    , m_isDetail(isDetail)
    , m_withoutPerMetre(withoutPerMetre)
    , m_table(new QTableWidget(0, 2, this))
{
    m_table->setHorizontalHeaderLabels({QStringLiteral("属性名称"), QStringLiteral("属性值")});
    m_table->horizontalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    m_table->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    connect(ok, &QPushButton::clicked, this, &STKTCPropertyListDlg::onClickOK);
    connect(cancel, &QPushButton::clicked, this, &STKTCPropertyListDlg::onClickCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    setWindowTitle(QStringLiteral("属性列表"));
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    fillTable();
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    resize(300, m_withoutPerMetre == 1 ? 300 : 360);
}

// Without a project, table or record the dialog opens with headers and no rows. Rows follow the
// record's field order, not the order of offeredFields.
void STKTCPropertyListDlg::fillTable()
{
    STKTCProject* project = m_mainForm ? m_mainForm->getProject() : nullptr;
    if (!project)
        return;
    const TBLModel model = project->getProjectModel();
    const TBLTable table = model.findTable(m_isDetail ? QStringLiteral("Detail") : QStringLiteral("Element"), QStringLiteral("DB"));
    const TBLTable choices = model.findTable(QStringLiteral("ProInfoSel"), QStringLiteral("DB"));
    if (!table)
        return;
    const TBLRecord record = table.recordByID(m_id);
    if (!record)
        return;
    const QStringList offered = m_withoutPerMetre == 1 ? QStringList(offeredFields().mid(0, 6)) : offeredFields();
    struct Row { QString field, caption, value; };
    QList<Row> rows;
    for (int i = 0; i < record.fieldCount(); ++i) {
        const TBLField field = record.field(i);
        const QString name = field.fieldName();
        if (!offered.contains(name))
            continue;
        // The schema is taken by the record's field index, so both lists must run in the same
        // order.
        const TBLFieldSchema schema = table.tableSchema().fieldSchemas().at(i);
        // Per-metre values are shown with three decimals, so 12.3456 appears as 12.346.
        const QString value = isPerMetre(name) ? QString::number(field.asFloat(), 'f', 3) : field.asString();
        rows.append({name, schema ? schema.displayName() : name, value});
    }
    m_table->setRowCount(rows.size());
    for (int j = 0; j < rows.size(); ++j) {
        const Row& row = rows.at(j);
        auto* caption = new QTableWidgetItem(row.caption);
        caption->setFlags(caption->flags() & ~Qt::ItemIsEditable);
        m_table->setItem(j, 0, caption);
        auto* value = new QTableWidgetItem(row.value);
        value->setData(FieldRole, row.field);
        value->setData(ComboRole, 0);
        m_table->setItem(j, 1, value);
        // ProInfoSel holds one row for each choice, matched by field name, for example Name ==
        // 'FireproofTime'.
        const TBLView view = choices ? choices.createView(QStringLiteral("Name == '%1'").arg(row.field)) : TBLView();
        if (view && view.recordCount() > 0) {
            auto* combo = new QComboBox(m_table);
            // For paint fields ProInfoSel only decides whether there is a combo box. The two
            // choices are fixed, and the starting one comes from the boolean field with a B in
            // front, such as BMidPaint for MidPaint.
            if (isPaint(row.field)) {
                combo->addItems({QStringLiteral("做"), QStringLiteral("不做")});
                combo->setCurrentText(record.asBoolean(QStringLiteral("B") + row.field) ? QStringLiteral("做")
                                                                                      : QStringLiteral("不做"));
                // Connected after the starting choice is set, so that filling the table doesn't
                // run the slot while later rows still lack their combo boxes.
                if (row.field == QLatin1String("BottomPaint"))
                    connect(combo, &QComboBox::currentTextChanged, this, &STKTCPropertyListDlg::bottomPaintChange);
            } else {
                for (int k = 0; k < view.recordCount(); ++k)
                    combo->addItem(view.record(k).asString(QStringLiteral("Value")));
                combo->setCurrentText(row.value);
            }
            m_table->setCellWidget(j, 1, combo);
            value->setData(ComboRole, 1);
        } else {
            value->setFlags(value->flags() & ~Qt::ItemIsEditable);
        }
    }
    // Done after the loop because the slot walks the whole table and skips rows that have no combo
    // box yet.
    if (!record.asBoolean(QStringLiteral("BBottomPaint")))
        bottomPaintChange(QStringLiteral("不做"));
}

// Makes the other paint rows and the fireproofing rows follow the bottom paint choice. If TopPaint
// is at 做 when bottom paint goes to 不做, 做 is kept on the item, and the row shows 不做 and is
// disabled; switching bottom paint back restores 做 and enables the row.
void STKTCPropertyListDlg::bottomPaintChange(QString strText)
{
    const bool off = strText == QStringLiteral("不做");
    for (int r = 0; r < m_table->rowCount(); ++r) {
        QTableWidgetItem* value = m_table->item(r, 1);
        auto* combo = qobject_cast<QComboBox*>(m_table->cellWidget(r, 1));
        if (!value || !combo)
            continue;
        const QString field = value->data(FieldRole).toString();
        const bool paint = field == QLatin1String("MidPaint") || field == QLatin1String("TopPaint");
        const bool fire = field == QLatin1String("FireproofTime") || field == QLatin1String("FireproofPaint");
        if (!paint && !fire)
            continue;
        if (off) {
            // Must come before the combo box is changed below, or the forced choice would be kept
            // in place of the user's.
            value->setData(KeptRole, combo->currentText());
            // Paint rows have a 不做 entry to fall back on. Fireproofing rows take the last entry of
            // their list, so the order of their ProInfoSel rows matters here.
            if (paint)
                combo->setCurrentText(strText);
            else
                combo->setCurrentIndex(combo->count() - 1);
            combo->setEnabled(false);
        } else {
            // A row that was never switched off has no kept choice and stays as it is.
            if (value->data(KeptRole).isValid())
                combo->setCurrentText(value->data(KeptRole).toString());
            combo->setEnabled(true);
        }
    }
}

// Writes every row to the record, whether the user changed it or not. The field name comes from
// FieldRole, so the same rows can be written to an Element record and to Detail records.
void STKTCPropertyListDlg::writeRecord(const TBLRecord& record) const
{
    for (int r = 0; r < m_table->rowCount(); ++r) {
        QTableWidgetItem* value = m_table->item(r, 1);
        if (!value)
            continue;
        const QString field = value->data(FieldRole).toString();
        auto* combo = qobject_cast<QComboBox*>(m_table->cellWidget(r, 1));
        // The item's own text isn't updated when a combo box changes, so the combo box is read
        // wherever there is one.
        const QString text = value->data(ComboRole).toInt() && combo ? combo->currentText() : value->text();
        // A paint choice is stored twice and both must agree: 做 for MidPaint sets BMidPaint to
        // true and MidPaint to 做. fillTable reads the boolean to pick the starting choice.
        if (isPaint(field)) {
            record.setAsBoolean(QStringLiteral("B") + field, text == QStringLiteral("做"));
            record.setAsString(field, text);
        } else if (isPerMetre(field)) {
            record.setAsFloat(field, text.toDouble());
        } else {
            record.setAsString(field, text);
        }
    }
}

// Writes the rows back, marks the project as modified and closes the dialog. Without a project it
// only closes.
void STKTCPropertyListDlg::onClickOK()
{
    STKTCProject* project = m_mainForm ? m_mainForm->getProject() : nullptr;
    if (project) {
        const TBLModel model = project->getProjectModel();
        const TBLTable details = model.findTable(QStringLiteral("Detail"), QStringLiteral("DB"));
        // An element passes its values on to its parts: for id 7 the Element record is written
        // first, then each Detail record matching ElementID == 7.
        if (m_isDetail == 0) {
            const TBLTable elements = model.findTable(QStringLiteral("Element"), QStringLiteral("DB"));
            if (elements)
                if (const TBLRecord element = elements.recordByID(m_id))
                    writeRecord(element);
            if (details) {
                const TBLView view = details.createView(QStringLiteral("%1 == %2").arg(QStringLiteral("ElementID")).arg(m_id));
                for (int i = 0; i < view.recordCount(); ++i)
                    writeRecord(view.record(i));
            }
        } else if (details) {
            // Selects by DetailID and writes each record the view returns, where fillTable read a
            // single one through recordByID.
            const TBLView view = details.createView(QStringLiteral("%1 == %2").arg(QStringLiteral("DetailID")).arg(m_id));
            for (int i = 0; i < view.recordCount(); ++i)
                writeRecord(view.record(i));
        }
        // The change is the user's: it must be saved.
        project->setModified();
    }
    accept();
}

void STKTCPropertyListDlg::onClickCancel()
{
    reject();
}
