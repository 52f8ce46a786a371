#ifndef APP_STKTCINPUTTABLECOMMANDS_H
#define APP_STKTCINPUTTABLECOMMANDS_H

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include "TBLRecord.h"
#include "TBLTable.h"

class QWidget;
class STKTCInputTableRows;

// The whole-row commands of the input table over its selection: parts of chosen
// components, deleting, numbering and exporting rows, and moving rows with their
// split plates. The table widget connects its menu entries and buttons here and
// rebuilds its view selection from what the moves report.
class STKTCInputTableCommands
{
public:
    // parent is the widget the messages and dialogs belong to; neither is owned.
    STKTCInputTableCommands(STKTCInputTableRows* rows, QWidget* parent = nullptr);

    void addComponent();
    void deleteRows();
    void autoNumber();
    void exportToExcel();

    // 1 only details selected, 2 only elements (or nothing), -1 both.
    int getSelectionType() const;
    QList<int> getMoveBlockIndexes(const QList<TBLRecord>& selected) const;
    // Record ID -> rows its selected cells move; empty when nothing moved.
    QMap<int, int> moveUp();
    QMap<int, int> moveDown();
    void moveButtonState(bool& up, bool& down) const;

    static int countPrefixMatches(const QStringList& list, const QString& prefix);
    void makeUniquePartNames(int elementId, QMap<int, QString>& kinds, QMap<int, QStringList>& names) const;
    // (field, header) of the bill export, in column order.
    static QList<QPair<QString, QString>> billColumns();

private:
    static bool isElementRecord(const TBLRecord& record);
    static int selectionType(const QList<TBLRecord>& selected);
    void info(const char* text) const;
    TBLRecord topLevel(const TBLRecord& record) const;
    QList<TBLRecord> children(int id) const;
    QMap<int, int> moveRows(bool up);
    QMap<int, int> moveElements(bool up);
    void afterMove();

    STKTCInputTableRows* m_rows;
    QWidget* m_parent;
};


#endif
