#ifndef TBLENGINE_EXPRFAST_H
#define TBLENGINE_EXPRFAST_H

// Conditions made only of comparisons between a stored field and a constant,
// joined by and/or/not, evaluated straight on the stored values of a record.
// Answers as the general evaluator does, null logic included.

#include <QString>
#include <QVector>
#include <memory>
#include <vector>

namespace tblengine {

class Record;
class Table;

namespace expr {

struct Compiled;
struct Node;

class FastCondition
{
public:
    // Null when some part of the tree needs the general evaluator.
    static std::unique_ptr<FastCondition> make(const Compiled& c);

    bool holds(const Record* r) const { return test(m_root, r) == True; }
    // Appends to out every record of source the condition holds for.
    void select(const QVector<Record*>& source, QVector<Record*>& out) const;

private:
    // Ordered so that "and" is the smaller answer, "or" the greater, "not" the mirror.
    enum Answer : uint8_t { False = 0, Null = 1, True = 2 };
    enum Kind : uint8_t { IntCmp, FloatCmp, TextCmp, And, Or, Not };
    enum Op : uint8_t { Eq, Ne, Lt, Gt, Le, Ge };
    struct Step {
        Kind kind;
        Op op;
        int field = -1;
        int a = -1, b = -1; // operand steps of and/or/not
        qint64 i = 0;
        double d = 0;
        QString s;
    };
    int build(const Node* n, const Compiled& c, int depth);
    Answer test(int step, const Record* r) const;
    // Over the table's columns when source is the whole table; false when they cannot serve.
    bool selectColumns(const QVector<Record*>& source, QVector<Record*>& out) const;

    std::vector<Step> m_steps; // operands come before the steps using them
    int m_root = -1;
    Table* m_table = nullptr;
};

} // namespace expr
} // namespace tblengine

#endif
