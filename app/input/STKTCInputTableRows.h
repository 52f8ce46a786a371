#ifndef APP_STKTCINPUTTABLEROWS_H
#define APP_STKTCINPUTTABLEROWS_H

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

#include "STKTCTableCache.h"
#include "TBLRecord.h"
#include "TBLTable.h"

class STKTCCellColorStore;
class STKTCTableChoice;
class TBLRecordSlots;
class STKTCMainFormIntf;
class STKTCTableDataManager;

// The row arithmetic of the detail input table: sections applied to the first
// selected row, the row's weight, area and sums, the split plates of welded
// sections and the totals of the shown element type.
//
// The table widget owns one and answers the selection, the cells' display texts,
// the current column and the adding of rows; by default the selection is the one
// given to setSelectedRecords and a cell's text is its record field's.
class STKTCInputTableRows
{
public:
    explicit STKTCInputTableRows(STKTCMainFormIntf* mainForm);
    virtual ~STKTCInputTableRows();

    STKTCMainFormIntf* mainForm() const { return m_mainForm; }
    STKTCTableDataManager* dataManager() const { return m_dataManager.get(); }
    STKTCCellColorStore* colorStore() const { return m_colorStore.get(); }
    // The floor and element type whose rows these are: the table page's choice.
    STKTCTableChoice& choice() const { return *m_choice; }
    int currentFloorId() const;
    int currentElementType() const;

    virtual QList<TBLRecord> getSelectedRecords() const;
    void setSelectedRecords(const QList<TBLRecord>& records) { m_selected = records; }
    // While a dialog writes into the rows it was opened on, they stay the
    // selection the arithmetic sees, whatever a refilter does to the view's;
    // an empty list gives the view's selection back.
    void holdSelection(const QList<TBLRecord>& records) { m_held = records; }
    const QList<TBLRecord>& heldSelection() const { return m_held; }
    // Display text of a record's cell in the Size, Length or Count column of the grid.
    virtual QString displayText(const TBLRecord& record, int column) const;
    virtual int currentColumn() const { return m_currentColumn; }
    virtual void setCurrentColumn(int column) { m_currentColumn = column; }
    // Adds a row of the given kind after the selection; the widget's command.
    virtual void addRow(int kind);

    void setSteelPlate(QString strNorm);
    void setHotRolledSteelSection(int nSectionId);
    void setCustiomHotRolledSteelSection(int nCustomSectionId);
    void addWeldSteelPlate(QString strName, QString strNorm, int nCount, int nSectionTypeID, int isUpPlane,
                           QStringList oNameList, int nLength1 = 0, int nLength2 = 0);
    void removeSplitSteelPlate(int nID);
    void addRowWhenLastRecordEdited();

    void recalcDetail();
    void setDefaultGroupSectionType(QString& strSize);
    void calculateSteelPlate(QString size, double length, int count);
    QString getProjectDensity() const;
    // The element sums and shown totals after any command: for the choice the
    // totals are of, only the elements whose rows or fields changed since they
    // were summed are summed again (none when nothing changed); otherwise, or
    // when the elements changed are not known, every shown element in one pass
    // over the detail rows.
    void updateElementSums();
    // One element's sums from its own rows after some of them changed; the shown
    // totals move by the element's difference.
    void updateElementSums(int elementId);
    // Every row whose weight comes from the project density (plates, split
    // plates, balls) weighed again at the density the project holds now, with
    // its element's sums; a weight the user typed stays. The rows changed.
    int recalcDensityRows();
    // The top-level detail rows whose size, cleaned as a typed size is, is the norm.
    QList<TBLRecord> customSectionRows(const QString& norm) const;
    // Those rows given the user-defined section as choosing it gives it, and
    // weighed again with their elements' sums, on every floor; the rows changed.
    int refigureCustomSectionRows(const QString& norm, int customSectionId);
    void setBall(QString strNorm, double dWeight, double dArea);
    void setPatternPlate(QString strNorm, double dWidth, double dWeight);
    void setCurrentSize(QString size);

    // Commit checks of an edited cell; false refuses after one message. text is
    // the edited value; an accepted Size, Length or Count keeps the old value in
    // the calculator.
    bool commitElementCell(const TBLRecord& rec, int column, QString text);
    bool commitDetailCell(const TBLRecord& rec, int column, QString text);
    bool validateCellText(const TBLRecord& rec, int column, QString& text);
    // The value of an arithmetic text as text; empty when it is no number.
    static void evaluateFormula(QString& text);
    // What follows when the editor of a detail cell closed with value.
    void closeDetailCell(const TBLRecord& rec, int column, QString value);
    // The same for an element row; false when nothing was done (an empty property).
    bool closeElementCell(const TBLRecord& rec, int column, QString value);
    // Selects a row of the view; the widget's.
    virtual void selectRecord(const TBLRecord& record);
    // Holds (true) or releases the cell change reports of the widget's grid; holds nest.
    virtual void holdCellReports(bool) {}
    // Holds (true) or releases the rebuilds of the grid's rows that removed
    // records set off: one rebuild when the last hold ends.
    virtual void holdRowRebuilds(bool) {}
    // The reports held for a scope, however it ends; with rebuilds, those too.
    class HeldCellReports
    {
    public:
        explicit HeldCellReports(STKTCInputTableRows* rows, bool rebuilds = false)
            : m_rows(rows), m_rebuilds(rebuilds)
        {
            m_rows->holdCellReports(true);
            if (m_rebuilds)
                m_rows->holdRowRebuilds(true);
        }
        ~HeldCellReports()
        {
            if (m_rebuilds)
                m_rows->holdRowRebuilds(false);
            m_rows->holdCellReports(false);
        }
        HeldCellReports(const HeldCellReports&) = delete;
        HeldCellReports& operator=(const HeldCellReports&) = delete;

    private:
        STKTCInputTableRows* m_rows;
        bool m_rebuilds;
    };

    // Copies a top-level detail with its split plates under elementId at insertPos,
    // which advances past every inserted record; the element's sums follow.
    void pasteRecord(TBLRecord source, int& insertPos, int elementId);
    // The same for several rows, their split plates and the names taken read from
    // the rows of the elements involved, the grid's cell reports held until the
    // last row is in.
    void pasteRecords(const QList<TBLRecord>& sources, int& insertPos, int elementId);
    QString makeUniqueName(QString name) const;
    // A name without its last digit, the details whose names start with a base,
    // and the first name base1, base2, ... not among them (the first number n
    // from from on whose name baseN is not taken).
    static QString uniqueNameBase(const QString& name);
    static QSet<QString> namesLike(const TBLTable& details, const QString& base);
    static QString firstFreeName(const QString& base, const QSet<QString>& taken);
    static int firstFreeNumber(const QString& base, const QSet<QString>& taken, int from);

    // Removes the stored cell colours of a record (record type 0 detail, 1 element).
    void removeColors(int recordId, int recordType);

    TBLTable detailTable() const;
    TBLTable projectTable(const QString& name) const;
    TBLTable sysTable(const QString& name) const;
    // The tables read on every recalculated row; each stays valid until the
    // next call of its function.
    const TBLTable& elementTable() const;
    const TBLTable& elementTypeTable() const;
    const TBLTable& customSectionTable() const;

    bool showFormulaOnEdit = true;
    int sizeKind = -1;

private:
    // Keeps the text typed into a cell as the field's formula; answers its value.
    QString keepFormula(const TBLRecord& rec, const QString& field, QString text);
    // closeDetailCell's columns: the part name, Size, Length, Count, Weight or Area.
    void closePartNameCell(const TBLRecord& rec, const QString& value);
    void closeSizeCell(const TBLRecord& rec, QString value);
    void closeLengthCell(const TBLRecord& rec, QString value);
    void closeCountCell(const TBLRecord& rec, QString value);
    // False when the cell was emptied without a default: the element's sums are
    // then updated and nobody is told.
    bool closeWeightOrAreaCell(const TBLRecord& rec, int column, QString value);
    TBLRecord firstSelected() const;
    // A cell's text as recalcDetail reads it: the record's own while rows off
    // the grid are weighed.
    QString cellText(const TBLRecord& rec, int column) const
    {
        return m_recordTexts ? STKTCInputTableRows::displayText(rec, column) : displayText(rec, column);
    }
    bool m_recordTexts = false;
    // evaluateFormula without its memory of the last text.
    static void evaluateScript(QString& text);
    // The data manager's panel check with the tables of the project asked once.
    bool isPanelRow(TBLRecordSlots& row) const;
    // A row's sums moved: its element's follow.
    void rowSumsChanged(const TBLRecord& row);
    void writeElementSums(const TBLRecord& element, double weight, double area);
    void showTotals();
    void calculateSteelPlate(TBLRecordSlots& row, const QString& size, double length, int count);
    // The figures of a plate, or of a ball of the unit values given, without
    // the element's sums: the typed paths and a new density share them.
    void weighSteelPlate(TBLRecordSlots& row, const QString& size, double length, int count);
    static void weighBall(const TBLRecord& rec, double weight, double area);
    void setModified();
    void refilter();
    // Refilters asked for while a cell closes wait for its end and run once: a
    // welded size adds its plates one by one.
    int m_refilterHolds = 0;
    bool m_refilterPending = false;
    void applySection(const TBLTable& table, const QString& idField, int id, bool shorten);
    // The section's norm and per-metre values written into the row, weighed
    // again when weigh (recalcDetail weighs a selection of one row only).
    void writeSection(const TBLRecord& rec, const TBLRecord& section, bool shorten, bool weigh);
    // recalcDetail of one row, whatever the selection.
    void recalcRow(const TBLRecord& rec);
    void writeDefaultValue(const TBLRecord& rec);
    void refuse(const char* text);
    QList<TBLRecord> childRows(const TBLRecord& rec) const;
    // The density as a float: the text is read on every call and parsed again
    // only when it differs from the text last parsed.
    float projectDensityAsFloat() const;

    STKTCMainFormIntf* m_mainForm;
    std::shared_ptr<STKTCTableChoice> m_choice;
    std::unique_ptr<STKTCTableDataManager> m_dataManager;
    std::unique_ptr<STKTCCellColorStore> m_colorStore;
    QList<TBLRecord> m_selected;
    // The typed unit values the last recalculation kept instead of computing.
    struct KeptTyped {
        bool weight = false;
        bool area = false;
    } m_keptTyped;
    // The unit values of the row the user typed where the recalculation gives none:
    // they outlive an emptied or retyped length.
    KeptTyped typedUnitValues(TBLRecordSlots& row, const QString& size) const;
    QList<TBLRecord> m_held;
    mutable STKTCTableCache m_projectTables;
    mutable STKTCTableCache m_sysTables;
    mutable STKTCTableSlot m_detailTable;
    mutable STKTCTableSlot m_elementTable;
    mutable STKTCTableSlot m_elementTypeTable;
    mutable STKTCTableSlot m_customSectionTable;
    mutable STKTCTableSlot m_projectInfoTable;
    // Where the fields a recalculation reads and writes on every row sit.
    struct FieldSlots;
    std::unique_ptr<FieldSlots> m_fieldSlots;
    mutable QString m_densityText;
    mutable float m_density = 0;
    int m_currentColumn = -1;
    // An element's part of the shown totals.
    struct Sums
    {
        int count = 0;
        double weight = 0;
        double area = 0;
    };
    // The totals of the shown elements, as the status line shows them, and each
    // shown element's part as last counted: valid after a whole pass for the
    // floor and type shown.
    struct Totals
    {
        bool valid = false;
        int floorId = -1;
        int elementType = -1;
        Sums sums;
        QString typeName;
        QHash<int, Sums> elements;
    };
    Totals m_totals;
    // The totals are kept for the floor and element type shown.
    bool totalsHold() const;
    // The elements changed since they were summed, other than by the element
    // sums written by the passes.
    class SumsWatch;
    std::unique_ptr<SumsWatch> m_sumsWatch;
    // The element's sums from its rows, written; what it counts now.
    Sums recountElement(const TBLRecord& element);
};

#endif
