#ifndef BENCH_SUPPORT_TAKEOFFPROJECT_H
#define BENCH_SUPPORT_TAKEOFFPROJECT_H

#include <QString>
#include <QVariant>
#include <QVector>

class BenchProject;

// A floor (by its Order) and element type chosen together, and the elements it shows.
struct TakeoffChoice
{
    int floorOrder;
    int typeId;
    int elements;
};

// A project shaped like a user's take-off: ten floors, eight element types of
// two groups, elements of about fifty mixed detail rows (rolled and welded
// sections with their split plates, plates, balls, bolts, studs, with names,
// codes and materials). The rows of one element are typed once through the
// input table, so that every weight is the program's own, and repeated. At every
// size the project holds the same two tables a user chooses between:
// largeChoice() of 5,000 detail rows and smallChoice() of 2,500; the floor of
// each with the other's type holds nothing.
class TakeoffProject
{
public:
    static constexpr int floorCount = 10;
    static constexpr int typeCount = 8;

    static TakeoffChoice largeChoice() { return {4, 2, 100}; }
    static TakeoffChoice smallChoice() { return {6, 1, 50}; }
    // A table of 300 elements (15,000 rows) in projects of 500,000 rows and more:
    // room for a paste of 10,000 copied rows.
    static TakeoffChoice wideChoice() { return {8, 2, 300}; }
    // In projects of 100,000 rows and more: one element of bigElementRows rows
    // alone in its table.
    static constexpr int bigElementRows = 10000;
    static TakeoffChoice bigElementChoice() { return {3, 21, 1}; }
    // Every element of a oneTable project is in this table.
    static TakeoffChoice oneTableChoice() { return largeChoice(); }
    static QString floorName(int order);
    static int typeId(int index);
    static QString typeName(int typeId);

    enum Shape { Spread, OneTable };

    // Types the element's rows under setup's main window, then writes a project of
    // about detailRows rows to file: spread over the floors and types, or all in
    // oneTableChoice(). An empty error means success.
    static QString write(BenchProject& setup, int detailRows, const QString& file, Shape shape = Spread);

    // The rows of the typed element, each its fields from the second on.
    struct Row
    {
        int templateId;
        int templateParent;
        QVector<QVariant> values;
    };
};

#endif
