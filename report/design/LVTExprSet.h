#ifndef LVT_LVTEXPRSET_H
#define LVT_LVTEXPRSET_H

#include <QList>
#include <QString>

#include "GInterfaceObjectList.h"

class CLVTExprParser;

// A fixed number of expression parsers, one per numbered property, with the
// list of those whose text is not empty. Index errors raise std::out_of_range.
class LVTExprSet
{
public:
    explicit LVTExprSet(int count);

    int size() const { return m_parsers.count(); }
    CLVTExprParser* parser(int index) const;
    QString text(int index) const;
    void setText(int index, const QString& text);
    void assign(const LVTExprSet& other);
    bool isEmpty() const;
    bool equals(const LVTExprSet& other) const;

    // Rebuilds the active list and compiles its expressions.
    void prepare();
    const QList<int>& active() const { return m_active; }

private:
    Q_DISABLE_COPY(LVTExprSet)
    GInterfaceObjectList m_parsers;
    QList<int> m_active;
};

#endif
