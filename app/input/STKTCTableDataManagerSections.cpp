// Resolution of typed sizes and the split plates of welded sections.
#include "STKTCTableDataManager.h"

#include "STKTCDetailLookup.h"
#include "STKTCInputSectionTarget.h"
#include "STKTCInputTableRows.h"
#include "STKTCPrompt.h"
#include "STKTCSectionPolyDlg.h"
#include "TBLExpressions.h"
#include "TBLFieldSchema.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"
#include "TBLView.h"

namespace {

const char* const messageWrongSize =
    "    您输入的型号有误，如果您不确定的话，\n可以进入截面库进行选择或者输入哦！";
const char* const messageNoHotRolled = "    没有找到该规格的热轧型钢，请到截面库\n选择或者重新输入!";
const char* const messageWrongWeld = "    您输入的焊接型钢数据有误！请到截面库输入哦！";
const char* const messageWrongBall = "    您输入的焊接球/螺栓球数据有误！请到截面库输入哦！";

const double pi = 3.1415926;

// At most three digits after the point, cut, not rounded.
QString cutDecimals(const QString& part)
{
    // Digits are dropped as text, with no rounding: "12.3456" has its dot at index 2, so the first
    // 2 + 4 characters remain, "12.345". A text without a point, or with fewer than three digits
    // after it, comes back as it is.
    const int dot = part.indexOf(QLatin1Char('.'));
    if (dot < 0 || part.size() - dot - 1 < 3)
        return part;
    return part.left(dot + 4);
}

}

void STKTCTableDataManager::message(const char* text)
{
    STKTCPrompt::instance()->information(nullptr, QStringLiteral("提示"), QString::fromUtf8(text));
}

// Shared refusal for sizes that cannot be resolved: hint, empty size, then the section dialog.
// Unlike refuseWeldSection it does not bring back previousValue, so a cancelled dialog leaves the
// size empty.
void STKTCTableDataManager::giveUp(const char* text)
{
    message(text);
    // Cleared before the dialog opens; clearing afterwards would wipe a size the dialog has just
    // applied to the row.
    setFirstSize(QString());
    openSectionDialog();
}

void STKTCTableDataManager::openSectionDialog()
{
    // held and target live on the stack and the dialog is deleted by hand before the scope ends,
    // so both outlive it. The dialog keeps working through target while it is open.
    const STKTCSectionDialogRows held(inputTable);
    STKTCInputSectionTarget target(inputTable);
    auto* dialog = new STKTCSectionPolyDlg(mainForm, nullptr, 0, QString(), 0.0, &target);
    STKTCPrompt::instance()->execDialog(dialog);
    // Must be read before the delete. refuseWeldSection looks at sectionApplied right after this
    // method to tell an applied section from a cancelled dialog.
    sectionApplied = dialog->isApplied();
    delete dialog;
}

// Works on the caller's string: size is normalised in place and some steps rewrite it further. The
// order of the checks matters, as each one narrows what the later ones may expect of the text.
void STKTCTableDataManager::calculateBySize(QString& size)
{
    sizeCompleted = 0;
    trimToUpper(size);
    removeSpaces(size);
    // An empty size, or any size in "Front" mode, leaves the row untouched, but sizeCompleted has
    // been reset and the text normalised by then.
    if (size.isEmpty() || sizeMode == QLatin1String("Front"))
        return;
    // Panel rows leave before any other check, so their text may be a single character or hold a
    // '-', which is refused for the kinds below.
    if (isPanelElement()) {
        applyPanelSize(size);
        return;
    }
    if (isPatternPlate(size)) {
        applyPatternPlateSize(size);
        return;
    }
    // From here on size has at least two characters and no minus sign. Pattern plates are handled
    // above, so this rule does not reach them.
    if (size.size() < 2 || size.contains(QLatin1Char('-'))) {
        giveUp(messageWrongSize);
        return;
    }
    // Stays false for welded sections, whose plates have just been made from the new size, and for
    // custom sections. The plate, rolled and ball steps can set it.
    bool replacesSplitPlates = false;
    switch (getSizeKind(size)) {
    case SteelPlate:
        applySteelPlateSize(size);
        replacesSplitPlates = true;
        break;
    case HotRolled:
        replacesSplitPlates = applyHotRolledSize(size);
        break;
    case WeldSection:
        applyWeldSectionSize(size);
        break;
    case CustomSection:
        inputTable->setCustiomHotRolledSteelSection(findCustomSectionId(size));
        break;
    case Ball:
        replacesSplitPlates = applyBallSize(size);
        break;
    default:
        giveUp(messageWrongSize);
        break;
    }
    // A row that no longer is a welded section loses the plates split from it.
    const TBLRecord rec = replacesSplitPlates ? firstSelected() : TBLRecord();
    if (!rec.isNull())
        inputTable->removeSplitSteelPlate(rec.id());
}

// Only a number with one point and more than two decimals is rewritten, so "12.346" becomes
// "12.35" while "12.3" and "12" are neither changed nor written to the row.
void STKTCTableDataManager::applyPanelSize(QString& size)
{
    const QStringList parts = size.split(QLatin1Char('.'));
    if (parts.size() == 2 && parts.at(1).size() > 2) {
        size = QString::number(size.toDouble(), 'f', 2);
        setFirstSize(size);
    }
}

void STKTCTableDataManager::applyPatternPlateSize(const QString& size)
{
    // The text before the star is looked up as Norm and the text after it is read as the width.
    const int star = size.indexOf(QLatin1Char('*'));
    const TBLView plates = sysTable(QStringLiteral("PatternPlate"))
                               .createView(QStringLiteral("Norm = %1").arg(tblQuotedText(size.left(star))));
    // An unknown Norm gives the hint only: the row keeps its size and no dialog opens.
    if (plates.recordCount() == 0) {
        message(messageWrongSize);
        return;
    }
    const float weight = plates.record(0).asString(QStringLiteral("Weight")).toFloat();
    const float width = size.mid(star + 1).toFloat();
    inputTable->setPatternPlate(size, width, weight);
}

void STKTCTableDataManager::applySteelPlateSize(QString& size)
{
    // Each dimension is cut on its own: "10.1234*200" is stored as "10.123*200". The caller's size
    // gets the same text as the row.
    QStringList parts = size.split(QLatin1Char('*'));
    for (QString& part : parts)
        part = cutDecimals(part);
    size = parts.join(QLatin1Char('*'));
    setFirstSize(size);
}

// Returns true only when a dictionary section was set on the row, so the split plates of a former
// welded section stay if nothing was found.
bool STKTCTableDataManager::applyHotRolledSize(QString& size)
{
    if (size.at(0) == QLatin1Char('F')) {
        // A leading 'F' stands for the index text of section type 10, which replaces that one
        // letter before the search. If the dictionary has no such record, the letter is simply
        // dropped.
        const TBLRecord type = sysTable(QStringLiteral("SectionTypeDict")).recordByID(10);
        size = (type.isNull() ? QString() : type.asString(QStringLiteral("Index"))) + size.mid(1);
    }
    // The lookup compares case-sensitively, and a trailing letter is searched in lower case: "20A"
    // is looked up as "20a".
    if (size.at(size.size() - 1).isLetter())
        size[size.size() - 1] = size.at(size.size() - 1).toLower();
    const TBLRecord match = findHotRolledSection(size);
    if (match.isNull()) {
        giveUp(messageNoHotRolled);
        return false;
    }
    inputTable->setHotRolledSteelSection(match.id());
    return true;
}

TBLRecord STKTCTableDataManager::findHotRolledSection(const QString& size) const
{
    const TBLTable sections = sysTable(QStringLiteral("SectionInfoDict"));
    const int type = getHotRolledType(size);
    // Four-part sizes of types 6 and 10 are matched by their two-letter ShortCut plus the rest of
    // the text anywhere in Norm. The first hit wins, so dictionary order decides between several.
    if ((type == 6 || type == 10) && size.split(QLatin1Char('*')).size() == 4) {
        const TBLView view = sections.createView(QStringLiteral("(Pos(%1,Norm)>0) and (ShortCut = %2)")
                                                     .arg(tblQuotedText(size.mid(2)), tblQuotedText(size.left(2))));
        return view.recordCount() > 0 ? view.record(0) : TBLRecord();
    }
    // The first section whose Norm has the size as its first word. Read straight
    // from the records: a filter over the whole dictionary cost a typed size more
    // than the rest of its edit.
    const int normAt = sections.isNull() ? -1 : sections.tableSchema().fieldSchemas().indexOf(QStringLiteral("Norm"));
    // The direct scan needs a Norm column and a size that is a single word; otherwise the filter
    // below does the search.
    if (normAt >= 0 && !size.isEmpty() && !size.contains(QLatin1Char(' '))) {
        for (int i = 0, n = sections.recordCount(); i < n; ++i) {
            const TBLRecord r = sections.record(i);
            const QString norm = r.asStringAt(normAt);
            // The size must end where the first word of Norm ends: "20a" matches "20a" and "20a
            // x", but not "20ab".
            if (norm.startsWith(size) && (norm.size() == size.size() || norm.at(size.size()) == QLatin1Char(' ')))
                return r;
        }
        return TBLRecord();
    }
    // The filter finds the size anywhere in Norm, so it is only a first selection; the loop then
    // keeps the record whose first word equals the size exactly.
    const TBLView view = sections.createView(QStringLiteral("Pos(%1,Norm)>0").arg(tblQuotedText(size)));
    for (int i = 0; i < view.recordCount(); ++i) {
        const TBLRecord r = view.record(i);
        if (r.asString(QStringLiteral("Norm")).split(QLatin1Char(' ')).first() == size)
            return r;
    }
    return TBLRecord();
}

// Refusal for welded sizes: after the hint the size is cleared and the dialog opened, and if
// nothing was applied there the row gets previousValue back. That field must therefore still hold
// the value from before the edit.
void STKTCTableDataManager::refuseWeldSection(const QString& text)
{
    STKTCPrompt::instance()->information(nullptr, QStringLiteral("提示"), text);
    setFirstSize(QString());
    openSectionDialog();
    if (!sectionApplied)
        setFirstSize(previousValue);
}

void STKTCTableDataManager::applyWeldSectionSize(const QString& size)
{
    int typeId = -1;
    std::map<QString, double> arguments;
    if (!parseWeldSection(size, typeId, arguments)) {
        refuseWeldSection(QString::fromUtf8(messageWrongWeld));
        return;
    }
    const TBLView splits =
        sysTable(QStringLiteral("WeldSplitDict")).createView(QStringLiteral("SectionTypeID = %1").arg(typeId));
    const TBLTable calcTable = projectTable(QStringLiteral("SectionCalculate"));
    // The first record of SectionCalculate serves as the work sheet for the arguments, so one is
    // created when the table is empty.
    if (calcTable.recordCount() == 0)
        calcTable.append(calcTable.newRecord());
    const TBLRecord calc = calcTable.createView(QString()).record(0);
    // Each argument name is also a field name of the work record. They must all be written before
    // the splits are checked or added, because both read the plate sizes back from this record.
    for (const auto& argument : arguments)
        calc.setAsFloat(argument.first, argument.second);
    if (!checkWeldSplits(splits, calc))
        return;
    // The selection is taken before a row may be added, so the size goes to the row that was
    // edited even if the selection moves.
    const QList<TBLRecord> selected = inputTable->getSelectedRecords();
    inputTable->addRowWhenLastRecordEdited();
    if (selected.isEmpty())
        return;
    selected.first().setAsString(QStringLiteral("Size"), size);
    addWeldSplitPlates(splits, calc, typeId);
}

// Runs before the row or its plates are changed, so an impossible section is refused as a whole
// and not left with some of its plates.
bool STKTCTableDataManager::checkWeldSplits(const TBLView& splits, const TBLRecord& calc)
{
    for (int i = 0; i < splits.recordCount(); ++i) {
        const TBLRecord split = splits.record(i);
        // SectionCalculateStr holds the name of a field in the work record, and that field's value
        // is the plate's size text. The same double lookup supplies the size when the plates are
        // added.
        const QString value = calc.asString(split.asString(QStringLiteral("SectionCalculateStr")));
        // A minus sign means that a dimension came out negative, as in "8*-4": the typed arguments
        // leave no room for this plate.
        if (value.contains(QLatin1Char('-'))) {
            refuseWeldSection(QStringLiteral("    输入的规格信息有误,")
                              + QStringLiteral("%1 %2 %3").arg(split.asString(QStringLiteral("Description")),
                                                               QStringLiteral("规格计算出来为"), value)
                              + QLatin1Char('\n') + QStringLiteral("如果您不确定，请到截面库输入哦!"));
            return false;
        }
    }
    return true;
}

void STKTCTableDataManager::addWeldSplitPlates(const TBLView& splits, const TBLRecord& calc, int typeId)
{
    // All descriptions are collected first because every plate is added with the full list of its
    // section's plates.
    QStringList names;
    for (int i = 0; i < splits.recordCount(); ++i)
        names << splits.record(i).asString(QStringLiteral("Description"));
    for (int j = 0; j < splits.recordCount(); ++j) {
        const TBLRecord split = splits.record(j);
        int length1 = 0;
        int length2 = 0;
        // Only the first split of these two section types carries a pair of lengths; every other
        // plate passes 0 for both. UpLenth is read as a number and cut to an integer, so 1500.8
        // gives 1500.
        if (typeId == stktcTaperedHSectionType && j == 0) {
            length1 = calc.asInteger(QStringLiteral("L"));
            length2 = int(calc.asString(QStringLiteral("UpLenth")).toDouble());
        } else if (typeId == stktcOutstandBoxType && j == 0) {
            length1 = calc.asInteger(QStringLiteral("D1"));
            length2 = calc.asInteger(QStringLiteral("D2"));
        }
        inputTable->addWeldSteelPlate(split.asString(QStringLiteral("Description")),
                                      calc.asString(split.asString(QStringLiteral("SectionCalculateStr"))),
                                      split.asString(QStringLiteral("SplitCount")).toInt(), typeId, j, names,
                                      length1, length2);
    }
}

bool STKTCTableDataManager::ballQuantities(const QString& size, double& volume, double& area)
{
    const int type = getBallType(size);
    const QStringList parts = size.mid(2).split(QLatin1Char('*'));
    // The diameter follows a two-character prefix and is in millimetres; halving and dividing by
    // 1000 gives the radius in metres. With 300 the radius is 0.15 and the surface about 0.283 m².
    const double r = parts.at(0).toDouble() / 2 / 1000;
    area = pi * 4 * r * r;
    double t = 0;
    volume = 0;
    if (type == 1) {
        volume = pi * r * r * r * 4 / 3;
    } else if (type == 2) {
        // Type 2 is a hollow ball: the inner sphere is subtracted from the outer one. For 300*10
        // the radii are 0.15 and 0.14, giving about 0.00264 m³. A missing wall reads as 0 and
        // leaves no volume.
        t = parts.value(1).toDouble() / 1000;
        const double ri = r - t;
        volume = pi * r * r * r * 4 / 3 - pi * ri * ri * ri * 4 / 3;
    }
    // Rejects unknown types, whose volume stays 0, as well as zero or negative diameters and a
    // wall as thick as the radius or thicker.
    return volume > 0 && area > 0 && r > t;
}

bool STKTCTableDataManager::applyBallSize(const QString& size)
{
    double volume = 0;
    double area = 0;
    if (!ballQuantities(size, volume, area)) {
        giveUp(messageWrongBall);
        return true;
    }
    const TBLView density = projectTable(QStringLiteral("ProjectInfo")).createView(QStringLiteral("Code = 'Density'"));
    // Without a density in the project there is no weight to compute, so the row is left as it was
    // and false keeps its split plates.
    if (density.recordCount() == 0)
        return false;
    // Density in kg/m³ times the volume in m³: at 7850 a volume of 0.00264 m³ weighs about 20.7
    // kg.
    const double weight = density.record(0).asString(QStringLiteral("Value")).toDouble() * volume;
    inputTable->setBall(size, weight, area);
    return true;
}

int STKTCTableDataManager::getSectionTypeId(QString index)
{
    const TBLView view = sysTable(QStringLiteral("SectionTypeDict"))
                             .createView(QStringLiteral("Index = %1").arg(tblQuotedText(index)));
    // The -1 for an index that is not in the dictionary is what parseWeldSection tests for with
    // its check below zero.
    if (view.recordCount() == 0)
        return -1;
    return view.record(0).asString(QStringLiteral("SectionTypeID")).toInt();
}

// Pairs the typed values with the argument names by position, so the order of WeldSectionArgsDict
// for a type defines what each number means.
bool STKTCTableDataManager::parseArguments(const QString& size, const QString& values, int sectionTypeId,
                                           std::map<QString, double>& arguments)
{
    const TBLView args = sysTable(QStringLiteral("WeldSectionArgsDict"))
                             .createView(QStringLiteral("SectionType == %1").arg(sectionTypeId));
    QStringList names;
    for (int i = 0; i < args.recordCount(); ++i)
        names << args.record(i).asString(QStringLiteral("ArgName"));
    QStringList parts = values.split(QLatin1Char('*'));
    // Matching may append a repeated value to the size text. It does so on this copy, so the row
    // keeps the size as typed, while parts does receive the extra value.
    QString copy = size;
    if (!matchWeldArguments(copy, parts, names))
        return false;
    for (int i = 0; i < names.size() && i < parts.size(); ++i)
        arguments[names.at(i)] = parts.at(i).toDouble();
    return true;
}

namespace {

// The family whose split plates a typed welded size names (see STKTCWeldFamily),
// or null; marked says the size holds the family's marker and is not split.
const STKTCWeldFamily* weldFamilyToSplit(const QString& size, bool* marked)
{
    *marked = false;
    // Needs a non-empty size; parseWeldSection checks that before calling.
    const ushort c0 = size.at(0).unicode();
    const ushort c1 = size.size() > 1 ? size.at(1).unicode() : 0;
    // The number of values is one more than the number of stars: three stars mean four parts.
    const int parts = size.count(QLatin1Char('*')) + 1;
    const STKTCWeldFamily* first = nullptr;
    const STKTCWeldFamily* counted = nullptr;
    const STKTCWeldFamily* markedBy = nullptr;
    bool hasMarkers = false;
    for (const STKTCWeldFamily& f : stktcWeldFamilies) {
        if (ushort(f.lead) != c0)
            continue;
        // A family with a second letter is decided by its two letters alone: a match ends the
        // search at once, ahead of any marker found so far, and a mismatch rules the family out.
        if (f.second) {
            if (c1 == ushort(f.second))
                return &f;
            continue;
        }
        // Candidates are noted and the first one in the table is kept, so the order of
        // stktcWeldFamilies matters where several share a lead letter.
        if (f.marker) {
            hasMarkers = true;
            if (!markedBy && size.contains(QLatin1Char(f.marker)))
                markedBy = &f;
        }
        if (!first && f.splitByCount)
            first = &f;
        if (!counted && f.splitByCount && f.parts == parts)
            counted = &f;
    }
    // A marker outranks the part count. The family is still returned so that the caller learns the
    // section type, although the size is not split.
    if (markedBy) {
        *marked = true;
        return markedBy;
    }
    // Where families are told by markers, a '+' joins two sizes: the text names none.
    if (hasMarkers && size.contains(QLatin1Char('+')))
        return nullptr;
    // An exact part count is preferred. Otherwise the first splittable family of the letter is
    // taken, which lets a size with one value left out reach matchWeldArguments and be completed
    // there.
    return counted ? counted : first;
}

} // namespace

// On false, sectionTypeId still tells something: -99 for an empty text or one without a weld lead,
// -1 for a family missing from the dictionary, or the type itself when its values were refused or
// a marker was found.
bool STKTCTableDataManager::parseWeldSection(QString size, int& sectionTypeId, std::map<QString, double>& arguments)
{
    arguments.clear();
    bool marked = false;
    const STKTCWeldFamily* family = size.isEmpty() ? nullptr : weldFamilyToSplit(size, &marked);
    if (!family) {
        // With a valid lead letter but no family, sectionTypeId is left as the caller passed it,
        // so callers should initialise it.
        if (size.isEmpty() || !stktcIsWeldLead(size.at(0).unicode()))
            sectionTypeId = -99;
        return false;
    }
    sectionTypeId = getSectionTypeId(QString::fromLatin1(family->index));
    if (marked || sectionTypeId < 0)
        return false;
    return parseArguments(size, size.mid(family->second ? 2 : 1), sectionTypeId, arguments);
}

// Accepts as many values as names, or one fewer when the last two names begin with the same
// letter. Both size and values are changed in the second case.
bool STKTCTableDataManager::matchWeldArguments(QString& size, QStringList& values, QStringList& names)
{
    for (const QString& v : values) {
        // An empty part is no number, so a lone lead letter or a doubled star is refused here.
        bool ok = false;
        v.toDouble(&ok);
        if (!ok)
            return false;
    }
    if (values.size() > names.size() || values.size() < names.size() - 1)
        return false;
    if (values.size() == names.size() - 1) {
        const QString& a = names.at(names.size() - 2);
        const QString& b = names.at(names.size() - 1);
        // The shared first letter marks the last two arguments as a pair that may be given once.
        if (values.isEmpty() || a.isEmpty() || b.isEmpty() || a.at(0) != b.at(0))
            return false;
        // With the names H, B, T1, T2 and the values 400, 200, 10, the 10 is used for T2 too and
        // "*10" is added to the size.
        values.append(values.last());
        size += QLatin1Char('*') + values.last();
    }
    return true;
}

double STKTCTableDataManager::splitPlateWeightPerM(const QString& plateSize, double density)
{
    const int star = plateSize.indexOf(QLatin1Char('*'));
    const double t = plateSize.left(star).toDouble();
    const double w = plateSize.mid(star + 1).toDouble();
    // Thickness and width in millimetres times a 1000 mm length give mm³, and the division by 10^9
    // turns them into m³. A plate 10*200 at 7850 gives 15.7 kg per metre.
    return roundToValue(float(t * w * 1000 * density / 1000000000));
}

// The sums are read back from Area and Weight, so those two must be set first. Length is in
// millimetres: 15.7 kg/m over 6000 with a count of 2 gives a weight of 94.2 and a sum of 188.4.
void STKTCTableDataManager::weighSplitPlate(const TBLRecord& plate, double length)
{
    const int n = plate.asInteger(QStringLiteral("Count"));
    plate.setAsFloat(QStringLiteral("Area"), plate.asFloat(QStringLiteral("M2PerM")) * length / 1000);
    plate.setAsFloat(QStringLiteral("Weight"), plate.asFloat(QStringLiteral("KmPerM")) * length / 1000);
    plate.setAsFloat(QStringLiteral("SumArea"), plate.asFloat(QStringLiteral("Area")) * n);
    plate.setAsFloat(QStringLiteral("SumWeight"), plate.asFloat(QStringLiteral("Weight")) * n);
    plate.setAsFloat(QStringLiteral("Length"), length);
}

void STKTCTableDataManager::calculateWeldPlate(int nDetailId, QString strLength)
{
    const double length = strLength.toDouble();
    const QList<TBLRecord> children = STKTCDetailLookup::splitPlates(projectTable(QStringLiteral("Detail")), nDetailId);
    for (const TBLRecord& c : children) {
        // A length formula survives only if the new length equals the stored one. The comparison
        // must come before weighSplitPlate, which overwrites Length.
        if (c.asFloat(QStringLiteral("Length")) != length)
            c.clearValue(QStringLiteral("LengthFormula"), 1);
        weighSplitPlate(c, length);
        // Weight and area have just been set from the per-metre values, so formulas for them would
        // no longer describe what is stored.
        c.clearValue(QStringLiteral("WeightFormula"), 1);
        c.clearValue(QStringLiteral("AreaFormula"), 1);
        // Weight and area are kept as one text joined by ';', taken after the recalculation so
        // that it holds the new figures.
        c.setAsString(QStringLiteral("DefaultValue"),
                      c.asString(QStringLiteral("Weight")) + QLatin1Char(';') + c.asString(QStringLiteral("Area")));
    }
}

void STKTCTableDataManager::calculateWeldSplit(int nDetailId, QString strCount)
{
    // A count that is no integer reads as 0, which makes the plates' counts and sums 0 as well.
    const int count = strCount.toInt(nullptr, 10);
    const TBLTable splitDict = sysTable(QStringLiteral("WeldSplitDict"));
    const QList<TBLRecord> children = STKTCDetailLookup::splitPlates(projectTable(QStringLiteral("Detail")), nDetailId);
    for (const TBLRecord& c : children) {
        int typeId = -99;
        int kind = -99;
        // The type comes from the first selected row, not from nDetailId, so the welded section
        // must be the selected row when this runs. The preset of -99 holds if no family is
        // recognised.
        getCurrentWeldType(typeId, kind);
        const TBLView splits = splitDict.createView(
            QStringLiteral("(Description == %1) and (SectionTypeID == %2)")
                .arg(tblQuotedText(c.asString(QStringLiteral("DetailTypeName"))))
                .arg(typeId));
        if (splits.recordCount() == 0)
            return;
        // A plate occurs SplitCount times in each section: 2 per section and 3 sections give 6
        // plates.
        const int n = splits.record(0).asInteger(QStringLiteral("SplitCount")) * count;
        if (c.asInteger(QStringLiteral("Count")) != count)
            c.clearValue(QStringLiteral("CountFormula"), 1);
        c.setAsInteger(QStringLiteral("Count"), n);
        c.setAsFloat(QStringLiteral("SumArea"), c.asFloat(QStringLiteral("Area")) * n);
        c.setAsFloat(QStringLiteral("SumWeight"), c.asFloat(QStringLiteral("Weight")) * n);
    }
}

// Recalculates the selected row when it is itself a split plate, that is, when its pID is not 0.
// False means that nothing was computed, either for another kind of row or for a column other than
// Length and Count.
bool STKTCTableDataManager::calculateSplitPlateRow(QString value)
{
    const TBLRecord rec = firstSelected();
    if (rec.isNull() || rec.asString(QStringLiteral("pID")).toInt() == 0)
        return false;
    if (editedColumn == QLatin1String("Length")) {
        weighSplitPlate(rec, value.toDouble());
        return true;
    }
    if (editedColumn == QLatin1String("Count")) {
        // Only the sums follow the typed count here; the Count field itself is not written,
        // whereas the Length branch stores the length through weighSplitPlate.
        const int n = value.toInt(nullptr, 10);
        rec.setAsFloat(QStringLiteral("SumArea"), rec.asFloat(QStringLiteral("Area")) * n);
        rec.setAsFloat(QStringLiteral("SumWeight"), rec.asFloat(QStringLiteral("Weight")) * n);
        return true;
    }
    return false;
}

// Brings its own copy of the text to the normalised form before comparing, so a change of spacing
// or letter case alone does not count, provided previousValue is in that form.
bool STKTCTableDataManager::isValueChanged(QString text)
{
    removeSpaces(text);
    trimToUpper(text);
    return text != previousValue;
}

// Afterwards calculateSplitPlateRow computes nothing until editedColumn is set again, and
// refuseWeldSection has only an empty size to restore.
void STKTCTableDataManager::clearEditState()
{
    previousValue.clear();
    editedColumn.clear();
}

void STKTCTableDataManager::getCurrentWeldType(int& sectionTypeId, int& sizeKind)
{
    const TBLRecord rec = firstSelected();
    // getSizeKind takes its argument by reference, so it works on this local text and the row's
    // Size is not altered. With no selection the text is empty.
    QString size = rec.isNull() ? QString() : rec.asString(QStringLiteral("Size"));
    sizeKind = getSizeKind(size);
    if (sizeKind == WeldSection) {
        std::map<QString, double> arguments;
        parseWeldSection(size, sectionTypeId, arguments);
    } else {
        sectionTypeId = -99;
    }
}
