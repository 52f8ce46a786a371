// The welded-section, ball, custom-section and pattern-plate pages of the section dialog.
#include "STKTCSectionPolyDlg.h"
#include "STKTCSectionPolyDlg_p.h"

#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

#include "STKTCBatchScope.h"
#include "STKTCCommandLog.h"
#include "STKTCPrompt.h"
#include "STKTCSectionTarget.h"
#include "STKTCWeldFamilies.h"
#include "STKTCWeldSectionEditor.h"
#include "TBLFieldSchema.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"
#include "TBLView.h"

namespace {

const QString db = QStringLiteral("DB");

// Rounds to three decimals, then cuts trailing zeros and a bare point: 12.5 goes through "12.500"
// to "12.5", 200 ends as "200" and 0.0004 as "0".
QString trimmedNumber(double value)
{
    QString text = QString::number(value, 'f', 3);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

}

// Refills both argument maps from the dictionary rows of this section type and gives the editor
// the drawing with one spot per argument. Without the table or matching rows the maps stay empty
// and the size box is cleared.
void STKTCSectionPolyDlgPrivate::setupWeldEditor(int sectionTypeId, const QString& image)
{
    const TBLTable args = sysModel().findTable(QStringLiteral("WeldSectionArgsDict"), db);
    weldArgNames.clear();
    weldArgValues.clear();
    std::map<QString, QPoint> spots;
    if (bool(args)) {
        const TBLView view = args.createView(QStringLiteral("%1 == %2").arg(QStringLiteral("SectionType")).arg(sectionTypeId));
        for (int i = 0; i < view.recordCount(); ++i) {
            const TBLRecord r = view.record(i);
            const QString name = r.asString(QStringLiteral("ArgName"));
            spots[name] = QPoint(r.asInteger(QStringLiteral("EditorPtX")), r.asInteger(QStringLiteral("EditorPtY")));
            weldArgValues[name] = 0;
            // The ArgID key puts the dimensions in size order, while the values and spots are
            // sorted by name. If two rows shared an ArgID, the later name would replace the
            // earlier one.
            weldArgNames[r.asInteger(QStringLiteral("ArgID"))] = name;
        }
    }
    // Before the first input the size box shows the argument names as a pattern, such as d*t when
    // d has the lower ArgID.
    QStringList names;
    for (const auto& entry : weldArgNames)
        names << entry.second;
    sizeEdit->setText(names.join(u'*'));
    weldEditor->updateSectionInfo(image, spots);
    QObject::connect(weldEditor, &STKTCWeldSectionEditor::valueChanged, q,
                     [this](QString name, QString value) { onWeldValueChanged(name, value); }, Qt::UniqueConnection);
}

// Rebuilds the whole size text from the stored numbers, so the first input replaces the names with
// figures. With d before t, entering 200 for d while t is untouched gives 200*0. Text that is not
// a number counts as 0.
void STKTCSectionPolyDlgPrivate::onWeldValueChanged(const QString& name, const QString& value)
{
    // The editor sends an empty name when a field finishes editing without having been opened by a
    // click. Storing it would add a nameless argument, which splitWeldSteelPlate would then write
    // as a field.
    if (name.isEmpty())
        return;
    weldArgValues[name] = value.toDouble();
    QStringList parts;
    for (const auto& entry : weldArgNames)
        parts << trimmedNumber(weldArgValues[entry.second]);
    sizeEdit->setText(parts.join(u'*'));
}

// Looks up the prefix that goes before the dimensions in the size text. It is empty when the
// dictionary or the current type is not found.
QString STKTCSectionPolyDlgPrivate::sectionSymbol() const
{
    const TBLTable dict = sysModel().findTable(QStringLiteral("SectionTypeDict"), db);
    if (!dict)
        return QString();
    const TBLView view = dict.createView(QStringLiteral("%1 == %2").arg(QStringLiteral("SectionTypeID")).arg(currentSectionType));
    return view.recordCount() ? view.record(0).asString(QStringLiteral("Symbol")) : QString();
}

// Turns the entered dimensions into plate rows: they are written to one calculation record, the
// plate sizes are read back from the fields that the split rows name, and the target then swaps
// the plates. It returns false before calling the target when the split rows or the calculation
// table are missing or a plate size is refused.
bool STKTCSectionPolyDlg::splitWeldSteelPlate()
{
    const TBLTable splits = d->sysModel().findTable(QStringLiteral("WeldSplitDict"), db);
    const TBLView x = !splits ? TBLView()
                                      : splits.createView(QStringLiteral("%1 == %2").arg(QStringLiteral("SectionTypeID")).arg(d->currentSectionType));
    if (!x || x.recordCount() == 0) {
        d->message(QStringLiteral("数据库中无此焊接的钢板拆分信息"));
        return false;
    }
    const TBLTable calc = d->projectModel().findTable(QStringLiteral("SectionCalculate"), db);
    if (!calc)
        return false;
    // The calculation needs a record to write into, so an empty table gets its first one here;
    // later calls reuse it.
    if (calc.recordCount() == 0)
        calc.append(calc.newRecord());
    const TBLRecord r = calc.createView(QString()).record(0);
    // Must run before the plate sizes are read, because they come from this same record.
    for (const auto& arg : d->weldArgValues)
        r.setAsFloat(arg.first, arg.second);
    // Every plate is checked before the detail changes, so a refused split leaves it as it was.
    for (int i = 0; i < x.recordCount(); ++i) {
        const TBLRecord split = x.record(i);
        const QString plate = r.asString(split.asString(QStringLiteral("SectionCalculateStr")));
        // One minus sign in the text, as in 10*-20, is taken as a negative dimension and refuses
        // the whole split.
        if (plate.contains(u'-')) {
            d->message(QStringLiteral("输入的规格信息有误,")
                       + QStringLiteral("%1 %2 %3").arg(split.asString(QStringLiteral("Description")),
                                                        QStringLiteral("规格计算出来为"), plate));
            return false;
        }
    }
    const QString symbol = d->sectionSymbol();
    const TBLTable dict = d->sysModel().findTable(QStringLiteral("SectionTypeDict"), db);
    if (bool(dict)
        && dict.createView(QStringLiteral("%1 == %2").arg(QStringLiteral("SectionTypeID")).arg(d->currentSectionType)).recordCount())
        d->target->setCurrentSize(symbol + d->sizeEdit->text());
    // Has to come before the loop that adds plates, or it would be aimed at the ones just added.
    d->target->removeSplitSteelPlate(d->target->firstSelectedRecordId());
    d->target->addRowWhenLastRecordEdited();
    // Collected in advance because each plate is passed the descriptions of all plates along with
    // its own index.
    QStringList descriptions;
    for (int i = 0; i < x.recordCount(); ++i)
        descriptions << x.record(i).asString(QStringLiteral("Description"));
    for (int z = 0; z < x.recordCount(); ++z) {
        const TBLRecord split = x.record(z);
        // Both lengths stay 0 except for the first plate of the two section types handled below.
        int first = 0, second = 0;
        if (d->currentSectionType == stktcTaperedHSectionType && z == 0) {
            // The second length is the slanted edge over L and the height difference, each cut to
            // a whole number first. L = 400, h1 = 500 and h2 = 200 give h = 300 and lengths 400
            // and 500.
            const int l = int(r.asFloat(QStringLiteral("L")));
            const int h = int(r.asFloat(QStringLiteral("h1"))) - int(r.asFloat(QStringLiteral("h2")));
            first = l;
            second = int(std::sqrt(double(l) * l + double(h) * h));
        } else if (d->currentSectionType == stktcOutstandBoxType && z == 0) {
            first = int(r.asFloat(QStringLiteral("D1")));
            second = int(r.asFloat(QStringLiteral("D2")));
        }
        d->target->addWeldSteelPlate(split.asString(QStringLiteral("Description")),
                                     r.asString(split.asString(QStringLiteral("SectionCalculateStr"))),
                                     split.asInteger(QStringLiteral("SplitCount")), d->currentSectionType, z, descriptions,
                                     first, second);
    }
    return true;
}

// Works out surface and weight of a ball from the arguments d and t and passes them to the target.
// A false return means the target was not called.
bool STKTCSectionPolyDlg::calculateBall()
{
    const double pi = 3.1415926;
    const auto dIt = d->weldArgValues.find(QStringLiteral("d"));
    const auto tIt = d->weldArgValues.find(QStringLiteral("t"));
    double r = 0, area = 0, volume = 0;
    if (dIt != d->weldArgValues.end()) {
        // d is a diameter: 200 gives r = 0.1 and an area of about 0.1257. Without d both stay 0
        // and the ball is refused further down.
        r = dIt->second / 2 / 1000;
        area = pi * 4 * r * r;
    }
    if (tIt != d->weldArgValues.end()) {
        const double w = tIt->second / 1000;
        // The wall cannot be thicker than the radius. Equal values pass and give the volume of a
        // full ball.
        if (r < w)
            return false;
        // Outer ball minus the hollow inside: d = 200 and t = 10 give radii 0.1 and 0.09 and a
        // volume of about 0.001135.
        volume = pi * r * r * r * 4 / 3 - pi * (r - w) * (r - w) * (r - w) * 4 / 3;
    } else {
        // A type without an argument t is reckoned as a solid ball.
        volume = pi * r * r * r * 4 / 3;
    }
    // Stops a missing or zero d, and also a t still at 0, where the outer and inner volumes cancel
    // out.
    if (volume <= 0 || area <= 0)
        return false;
    const TBLTable info = d->projectModel().findTable(QStringLiteral("ProjectInfo"), db);
    // The density is a text value in the project's own settings; without that row there is no
    // weight to give.
    const TBLView density = !info ? TBLView() : info.createView(QStringLiteral("Code = 'Density'"));
    if (!density || density.recordCount() == 0)
        return false;
    const double weight = density.record(0).asString(QStringLiteral("Value")).toDouble() * volume;
    d->target->setBall(d->sectionSymbol() + d->sizeEdit->text(), weight, area);
    return true;
}

// Fills one row per stored section plus a blank one at the bottom for a new entry. A missing table
// still leaves that entry row.
void STKTCSectionPolyDlgPrivate::loadCustomSections()
{
    const TBLTable table = projectModel().findTable(QStringLiteral("CustomHotRolledSection"), db);
    const int n = !table ? 0 : table.recordCount();
    customTable->clearContents();
    customTable->setRowCount(n + 1);
    for (int i = 0; i < n; ++i) {
        const TBLRecord r = table.record(i);
        setCustomSectionRow(i, r.asInteger(QStringLiteral("CustomHotRolledSectionID")), r.asString(QStringLiteral("Norm")),
                            r.asFloat(QStringLiteral("AreaOfPerMeter")), r.asFloat(QStringLiteral("WeightPerM")));
    }
    setCustomSectionRow(n, -1, QString(), 0, 0);
}

// Takes the area before the weight, although the weight is shown in column 1 and the area in
// column 2.
void STKTCSectionPolyDlgPrivate::setCustomSectionRow(int row, int id, const QString& norm, double area, double weight)
{
    auto* normItem = new QTableWidgetItem(norm);
    normItem->setData(TypeRole, id);
    customTable->setItem(row, 0, normItem);
    auto spin = [this](double value) {
        auto* box = new QDoubleSpinBox(customTable);
        box->setRange(0, 10000);
        box->setDecimals(3);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        box->setContextMenuPolicy(Qt::NoContextMenu);
        box->setValue(value);
        return box;
    };
    // The items beneath the spin boxes carry the same figures as text, because the duplicate check
    // reads items and not cell widgets.
    customTable->setItem(row, 1, new QTableWidgetItem(QString::number(weight, 'g', 6)));
    QDoubleSpinBox* weightBox = spin(weight);
    customTable->setCellWidget(row, 1, weightBox);
    customTable->setItem(row, 2, new QTableWidgetItem(QString::number(area, 'g', 6)));
    QDoubleSpinBox* areaBox = spin(area);
    customTable->setCellWidget(row, 2, areaBox);
    customTable->setItem(row, 3, new QTableWidgetItem);
    auto* save = new QPushButton(QStringLiteral("保存"), customTable);
    save->setFocusPolicy(Qt::NoFocus);
    customTable->setCellWidget(row, 3, save);
    // The norm item is captured instead of the row number, so the button still finds its row after
    // one above it has been removed.
    QObject::connect(save, &QPushButton::clicked, q,
                     [this, normItem, weightBox, areaBox] { onSaveCustomSection(normItem, weightBox, areaBox); });
}

// Checks the row, then updates its record or appends a new one, and has the target refigure the
// details that used the section under its previous norm.
void STKTCSectionPolyDlgPrivate::onSaveCustomSection(QTableWidgetItem* normItem, QDoubleSpinBox* weight,
                                                     QDoubleSpinBox* area)
{
    const QString norm = normItem->text();
    if (norm.isEmpty()) {
        message(QStringLiteral("规格字符串不能为空"));
        return;
    }
    // \A and \z tie the pattern to the whole text; a $ at the end would also let a trailing line
    // break through.
    static const QRegularExpression allowed(QStringLiteral("\\A(?:[A-Za-z0-9\\+\\-\\*\\/\\[\\.]{1,})\\z"));
    if (!allowed.match(norm).hasMatch()) {
        message(QStringLiteral("规格字符串只能输入数字、字母和公式"));
        return;
    }
    // The row's own norm is one match, so a different count means another cell has the same text.
    // All columns are compared: a weight shown as 12.5 also rules out the norm 12.5.
    int same = 0;
    for (int r = 0; r < customTable->rowCount(); ++r)
        for (int c = 0; c < customTable->columnCount(); ++c)
            if (customTable->item(r, c) && customTable->item(r, c)->text() == norm)
                ++same;
    if (same != 1) {
        message(QStringLiteral("规格字符串不能重复"));
        return;
    }
    if (weight->value() <= 0 || area->value() <= 0) {
        message(QStringLiteral("延米重和表面积必须大于0"));
        return;
    }
    const TBLTable table = projectModel().findTable(QStringLiteral("CustomHotRolledSection"), db);
    if (!table)
        return;
    const TBLView view = table.createView(
        QStringLiteral("%1 == %2").arg(QStringLiteral("CustomHotRolledSectionID")).arg(normItem->data(TypeRole).toInt()));
    int changed = 0;
    {
        // The section and the rows weighed with it are one undo step.
        // Inside a step already open (a size cell closing) the writes belong to that one.
        const STKTCBatchScope step(projectModel().isNull() ? nullptr
                                                           : STKTCCommandLog::instance(projectModel(), false));
        TBLRecord record;
        // The old norm must be read before it is overwritten, since the details are found by it.
        // It stays empty for a new section, and then nothing is refigured.
        QString before;
        if (view.recordCount()) {
            record = view.record(0);
            before = record.asString(QStringLiteral("Norm"));
        } else {
            record = table.newRecord();
            table.append(record);
            // With the ID in the item, the next save of this row updates the record instead of
            // appending another.
            normItem->setData(TypeRole, record.asInteger(QStringLiteral("CustomHotRolledSectionID")));
        }
        record.setAsString(QStringLiteral("Norm"), norm);
        record.setAsFloat(QStringLiteral("WeightPerM"), weight->value());
        record.setAsFloat(QStringLiteral("AreaOfPerMeter"), area->value());
        if (target && !before.isEmpty())
            changed = target->refigureCustomSectionRows(before, record.id());
    }
    // The cells that the duplicate check reads follow the saved values.
    customTable->item(normItem->row(), 1)->setText(QString::number(weight->value(), 'g', 6));
    customTable->item(normItem->row(), 2)->setText(QString::number(area->value(), 'g', 6));
    markModified();
    // When the bottom row is the current one, the save has used up the entry row, so a new blank
    // one with ID -1 is added below.
    if (customTable->currentRow() == customTable->rowCount() - 1) {
        const int row = customTable->rowCount();
        customTable->setRowCount(row + 1);
        setCustomSectionRow(row, -1, QString(), 0, 0);
    }
    if (changed > 0)
        message(QStringLiteral("自定义截面 %1 已保存，%2 行零件的延米重、重量和面积已按它重新计算。").arg(norm).arg(changed));
}

void STKTCSectionPolyDlgPrivate::onDeleteCustomSection()
{
    const int row = customTable->currentRow();
    // Nothing happens without a current row or with a single row left, so the table keeps at least
    // one.
    if (customTable->rowCount() == 1 || row < 0)
        return;
    QTableWidgetItem* item = customTable->item(row, 0);
    const int id = item ? item->data(TypeRole).toInt() : -1;
    if (id != -1) {
        const TBLTable table = projectModel().findTable(QStringLiteral("CustomHotRolledSection"), db);
        const TBLView view = !table ? TBLView()
                                            : table.createView(QStringLiteral("%1 == %2").arg(QStringLiteral("CustomHotRolledSectionID")).arg(id));
        // Rows that use the section keep their figures; the user is told first.
        const QString norm = bool(view) && view.recordCount() ? view.record(0).asString(QStringLiteral("Norm")) : QString();
        const int used = target && !norm.isEmpty() ? target->customSectionRowCount(norm) : 0;
        // Only answer 0, the delete button, goes on; otherwise the record and the table row both
        // stay.
        if (used > 0
            && STKTCPrompt::instance()->choice(
                   q, QStringLiteral("提示"),
                   QStringLiteral("自定义截面 %1 正被 %2 行零件使用，删除后这些零件保留现有的延米重、重量和面积。\n确定删除吗？")
                       .arg(norm)
                       .arg(used),
                   {QStringLiteral("删除"), QStringLiteral("取消")}, 1, 1)
                   != 0)
            return;
        if (bool(view) && view.recordCount()) {
            table.deleteRecord(view.record(0));
            markModified();
        }
    }
    customTable->removeRow(row);
}

// Hands over the record ID rather than the cell texts, so changes typed into the row count only
// once they are saved. A row with ID -1 has no record to hand over and is turned away.
void STKTCSectionPolyDlgPrivate::applyCustom()
{
    const int row = customTable->currentRow();
    QTableWidgetItem* item = row >= 0 ? customTable->item(row, 0) : nullptr;
    if (!item) {
        message(QStringLiteral("请选择自定义截面规格"));
        return;
    }
    const int id = item->data(TypeRole).toInt();
    if (id == -1) {
        message(QStringLiteral("请先保存自定义截面"));
        return;
    }
    applied = true;
    target->setCustiomHotRolledSteelSection(id);
    target->removeSplitSteelPlate(target->firstSelectedRecordId());
    q->accept();
}

QWidget* STKTCSectionPolyDlgPrivate::buildPatternPage()
{
    auto* page = new QWidget(q);
    patternTable = new QTableWidget(page);
    patternNorm = new QLineEdit(page);
    patternNorm->setReadOnly(true);
    patternWidth = new QLineEdit(page);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("请选择表格中的规格并输入宽度 "), page));
    row->addWidget(patternNorm);
    row->addWidget(new QLabel(QStringLiteral("*"), page));
    row->addWidget(patternWidth);
    row->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(patternTable);
    layout->addLayout(row);
    page->setAutoFillBackground(true);
    // Comes after the table and the width box are created, because it sets up and connects both.
    loadPatternPlates();
    return page;
}

void STKTCSectionPolyDlgPrivate::loadPatternPlates()
{
    const TBLTable table = sysModel().findTable(QStringLiteral("PatternPlate"), db);
    patternTable->setColumnCount(3);
    if (bool(table)) {
        const TBLFieldSchemas fields = table.tableSchema().fieldSchemas();
        // The headings come from schema fields 1 to 3, while the cells are read by field name. The
        // schema therefore needs at least four fields, with norm, thickness and weight at those
        // positions for the headings to match.
        patternTable->setHorizontalHeaderLabels(
            {fields.at(1).displayName(), fields.at(2).displayName(), fields.at(3).displayName()});
        const TBLView view = table.createView(QString());
        patternTable->setRowCount(view.recordCount());
        for (int i = 0; i < view.recordCount(); ++i) {
            const TBLRecord r = view.record(i);
            patternTable->setItem(i, 0, new QTableWidgetItem(r.asString(QStringLiteral("Norm"))));
            patternTable->setItem(i, 1, new QTableWidgetItem(r.asString(QStringLiteral("Thickness"))));
            patternTable->setItem(i, 2, new QTableWidgetItem(r.asString(QStringLiteral("Weight"))));
        }
    }
    patternTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    patternTable->setSelectionMode(QAbstractItemView::SingleSelection);
    patternTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    patternTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    patternWidth->setValidator(new QDoubleValidator(0, 10000000, 3, patternWidth));
    QObject::connect(patternTable, &QTableWidget::itemClicked, q, [this](QTableWidgetItem* item) { onPatternPlateClicked(item); });
    QObject::connect(patternWidth, &QLineEdit::textChanged, q, [this](const QString& text) { onPatternWidthChanged(text); });
}

// Joins the norm of the clicked row and the width into the size text. With no width yet, norm 5
// gives "5*", which still splits into two parts, so a width typed later can be filled in.
void STKTCSectionPolyDlgPrivate::onPatternPlateClicked(QTableWidgetItem* item)
{
    if (!item)
        return;
    QTableWidgetItem* normItem = patternTable->item(item->row(), 0);
    const QString norm = normItem ? normItem->text() : QString();
    patternNorm->setText(norm);
    sizeEdit->setText(norm + u'*' + patternWidth->text());
}

// Replaces only the part after the star: "5*" becomes "5*1200" when the width reads 1200. A size
// text that does not have exactly two parts, such as one left before a plate was picked, is not
// touched.
void STKTCSectionPolyDlgPrivate::onPatternWidthChanged(const QString& text)
{
    QStringList parts = sizeEdit->text().split(u'*');
    if (parts.size() != 2)
        return;
    parts[1] = text;
    sizeEdit->setText(parts.join(u'*'));
}

void STKTCSectionPolyDlgPrivate::applyPattern()
{
    const double width = patternWidth->text().toDouble();
    // An empty or unreadable width also converts to 0 and is refused here.
    if (width == 0) {
        message(QStringLiteral("您输入的宽度有误，请重新输入。"));
        return;
    }
    const int row = patternTable->currentRow();
    // Column 2 holds the plate weight that loadPatternPlates put there; without a current row
    // there is none to pass on.
    QTableWidgetItem* weightItem = row >= 0 ? patternTable->item(row, 2) : nullptr;
    if (!weightItem) {
        message(QStringLiteral("请选择截面规格"));
        return;
    }
    applied = true;
    target->setPatternPlate(sizeEdit->text(), width, weightItem->text().toDouble());
    target->addRowWhenLastRecordEdited();
    q->accept();
}
