#ifndef APP_STKTCTABLEDATAMANAGER_H
#define APP_STKTCTABLEDATAMANAGER_H

#include <QString>
#include <QStringList>

#include <cmath>
#include <map>

#include "TBLFieldSlot.h"
#include "TBLModel.h"
#include "STKTCWeldFamilies.h"
#include "TBLRecord.h"

class QWidget;
class STKTCInputTableRows;
class STKTCMainFormIntf;

// The detail calculator of the input table: what a size text denotes, the check
// made when a size is committed, its resolution against the dictionaries and the
// arithmetic of welded sections' split plates.
class STKTCTableDataManager
{
public:
    // rows is the input table's row arithmetic; neither pointer is owned.
    STKTCTableDataManager(STKTCMainFormIntf* mainForm, STKTCInputTableRows* rows);

    // Size kinds of getSizeKind.
    enum SizeKind { SteelPlate = 0, HotRolled = 1, WeldSection = 2, CustomSection = 3, UnknownSize = 4,
                    Ball = 5, PatternPlate = 6 };

    // Commit of a size: normalises text in place; false refuses after the hint dialog.
    bool checkSizeText(TBLRecord detail, QString& text);
    void applyCompletedSize();
    void showSizePrompt(QString kind, QString message);
    static bool matchesPattern(QString text, QString pattern);
    static void removeSpaces(QString& text);
    static void trimToUpper(QString& text);

    int getSizeKind(QString& size);
    // Whether getSizeKind gives WeldSection for a copy of size; most sizes are
    // told apart by their first letter and '*' alone, without a cleaned copy.
    bool isWeldSection(const QString& size)
    {
        // A plate's digit, or most other first letters, tells at once.
        if (size.isEmpty())
            return false;
        const ushort first = size.at(0).unicode();
        const ushort upper = first >= 'a' && first <= 'z' ? ushort(first - 'a' + 'A') : first;
        return (first >= 0x80 || first <= ' ' || stktcIsWeldLead(upper)) && isWeldSectionText(size);
    }
    static bool isPlateSize(const QString& size);
    static bool isPatternPlate(const QString& size);
    // An empty size is the first selected row's.
    bool isBall(QString size);
    static bool isBallRow(const TBLRecord& detail);
    static bool isBallSize(const QString& size);
    static int getBallType(const QString& size);
    // A ball's volume (m³) and surface (m²) from its size; false for no ball.
    static bool ballQuantities(const QString& size, double& volume, double& area);
    static int getHotRolledType(const QString& size);
    static int getWeldSectionType(QString& size);
    int findCustomSectionId(QString& size);
    // Whether the first selected row, or the given detail row, belongs to a panel element.
    bool isPanelElement();
    bool isPanelRow(const TBLRecord& detail);
    // The same for a row read through its slots.
    bool isPanelRow(TBLRecordSlots& detail);
    // The same with the element and element type tables given.
    bool isPanelRow(TBLRecordSlots& detail, const TBLTable& elements, const TBLTable& types);
    bool allowsSectionDialog();
    // The value rounded half up to three decimals, as text without trailing zeros;
    // roundToValue and roundToFloat read that text back without making it.
    static QString roundToText(float value);
    static double roundToValue(float value);
    static float roundToFloat(float value);
    // The float as the double of its decimal form with 6 significant digits, or
    // 7, 8 or 9, the first that reads back as the same float (15.7f gives 15.7):
    // the value the text made with std::to_chars and read with std::from_chars
    // gives, found without a text.
    static double decimalValue(float value);
    // What QString::toDouble and toInt (base 10) read from a text; plain decimals
    // of up to 15 digits are read without their parser.
    static double readNumber(const QStringRef& text, bool* ok = nullptr);
    static double readNumber(const QString& text) { return readNumber(QStringRef(&text)); }
    static int readInteger(const QString& text);
    // Whether a typed size or value holds a number no row can be computed with:
    // infinite, not a number, or of sixteen or more integer digits.
    static bool holdsUnusableNumber(const QString& text);
    static bool isUnusableNumber(double value) { return !(std::fabs(value) < 1e15); }

    // Resolves the first selected row's size and applies it.
    void calculateBySize(QString& size);
    bool parseWeldSection(QString size, int& sectionTypeId, std::map<QString, double>& arguments);
    static bool matchWeldArguments(QString& size, QStringList& values, QStringList& names);
    int getSectionTypeId(QString index);
    void openSectionDialog();

    // A split plate's kilograms per metre at a density, kept to three decimals
    // as the split stores it.
    static double splitPlateWeightPerM(const QString& plateSize, double density);
    // A split plate's figures from its per-metre values over length, its
    // count times them the sums: what a typed length or count of the plate or
    // of its welded section gives.
    static void weighSplitPlate(const TBLRecord& plate, double length);

    void calculateWeldPlate(int nDetailId, QString strLength);
    void calculateWeldSplit(int nDetailId, QString strCount);
    bool calculateSplitPlateRow(QString value);
    bool isValueChanged(QString text);
    void clearEditState();
    void getCurrentWeldType(int& sectionTypeId, int& sizeKind);

    QString previousValue;
    QString editedColumn;
    QString sizeMode;
    QString completedSize;
    int sizeCompleted = 0;
    bool sectionApplied = false;

private:
    TBLModel projectModel() const;
    TBLModel sysInfoModel() const;
    TBLTable projectTable(const QString& name) const;
    TBLTable sysTable(const QString& name) const;
    TBLRecord firstSelected() const;
    void setFirstSize(const QString& size);
    void message(const char* text);
    void giveUp(const char* text);
    bool parseArguments(const QString& size, const QString& values, int sectionTypeId,
                        std::map<QString, double>& arguments);
    // The steps of calculateBySize, one per kind of size; true where the row's
    // split plates give way to the new size.
    void applyPanelSize(QString& size);
    void applyPatternPlateSize(const QString& size);
    void applySteelPlateSize(QString& size);
    bool applyHotRolledSize(QString& size);
    TBLRecord findHotRolledSection(const QString& size) const;
    void applyWeldSectionSize(const QString& size);
    bool checkWeldSplits(const TBLView& splits, const TBLRecord& calc);
    void addWeldSplitPlates(const TBLView& splits, const TBLRecord& calc, int typeId);
    void refuseWeldSection(const QString& text);
    bool isWeldSectionText(const QString& size);
    // Whether getSizeKind gives WeldSection for a copy of size.
    bool isCleanedWeldSection(const QString& size);
    bool applyBallSize(const QString& size);

    STKTCMainFormIntf* mainForm;
    STKTCInputTableRows* inputTable;
    // The fields a panel row's check reads on every row.
    TBLFieldSlot elementIdSlot{QStringLiteral("ElementID")};
    TBLFieldSlot elementTypeSlot{QStringLiteral("ElementType")};
    TBLFieldSlot groupIdSlot{QStringLiteral("GroupID")};
    TBLFieldSlot typeIdSlot{QStringLiteral("TypeID")};
};

#endif
