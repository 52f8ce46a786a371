#ifndef TBLENGINE_TEXTPOOL_H
#define TBLENGINE_TEXTPOOL_H

#include <QSet>
#include <QString>
#include <QVariant>

namespace tblengine {

// The texts of one field: they repeat from record to record (sizes, materials,
// type names), so the records share one copy of each, up to a bound of
// distinct texts.
class TextPool
{
public:
    // Makes a text value share the pool's copy; other values stay as they are.
    void share(QVariant& v)
    {
        if (v.userType() != QMetaType::QString)
            return;
        const QString& text = *static_cast<const QString*>(v.constData());
        auto it = m_texts.constFind(text);
        if (it != m_texts.constEnd())
            v = *it;
        else if (m_texts.size() < Distinct && text.size() <= Longest)
            m_texts.insert(text);
    }
    void clear() { m_texts.clear(); }

private:
    static constexpr int Distinct = 4096;
    static constexpr int Longest = 256;
    QSet<QString> m_texts;
};

} // namespace tblengine

#endif
