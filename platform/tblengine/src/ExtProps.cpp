#include "ExtProps.h"

#include <QJsonValue>

#include "Errors.h"

namespace tblengine {

HRESULT ExtPropDef::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ITBLExtPropDef)
        return answer(static_cast<ITBLExtPropDef*>(this), out);
    return noInterface(out);
}

void ExtPropDef::setCode(const QString& code)
{
    const QString t = code.trimmed();
    if (t.length() > tbl::ExtPropCodeMaxLength)
        throw TBLException(msg("Length of character string must be less than or equal to 255"),
                           tbl::ExtPropCodeTooLongError);
    m_code = t;
}

void ExtPropDef::setText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('='));
    if (parts.size() == 2) {
        m_code = parts.at(0);
        m_value = parts.at(1);
    } else {
        m_code.clear();
        m_value.clear();
    }
}

ExtPropDefs::~ExtPropDefs()
{
    for (ExtPropDef* d : m_items)
        d->Release();
}

HRESULT ExtPropDefs::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ITBLExtPropDefs)
        return answer(static_cast<ITBLExtPropDefs*>(this), out);
    if (iid == IID_ITBLList)
        return answer(static_cast<ITBLList*>(this), out);
    return noInterface(out);
}

ITBLExtPropDef* ExtPropDefs::insert(int32_t index)
{
    auto* d = new ExtPropDef;
    if (index < 0 || index >= m_items.size())
        m_items.append(d);
    else
        m_items.insert(index, d);
    return addRef(d);
}

void ExtPropDefs::remove(int32_t index)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_items.takeAt(index)->Release();
}

void ExtPropDefs::move(int32_t from, int32_t to)
{
    if (from == to || from < 0 || to < 0 || from >= m_items.size() || to >= m_items.size())
        return;
    m_items.move(from, to);
}

void ExtPropDefs::clear()
{
    const QVector<ExtPropDef*> items = m_items;
    m_items.clear();
    for (ExtPropDef* d : items)
        d->Release();
}

ITBLExtPropDef* ExtPropDefs::itemByCode(const QString& code)
{
    const int i = indexOf(code);
    return i < 0 ? nullptr : addRef(m_items.at(i));
}

int32_t ExtPropDefs::indexOf(const QString& code)
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i)->code().compare(code, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

ITBLExtPropDef* ExtPropDefs::item(int32_t index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return addRef(m_items.at(index));
}

QString ExtPropDefs::text()
{
    QString s;
    for (ExtPropDef* d : m_items)
        s += QLatin1String(" | ") + d->text();
    return s;
}

void ExtPropDefs::setText(const QString& text)
{
    clear();
    for (const QString& part : text.split(QLatin1Char('|'))) {
        const QString t = part.trimmed();
        if (t.isEmpty())
            continue;
        ITBLExtPropDef* d = add();
        d->setText(t);
        d->Release();
    }
}

ExtPropDef* ExtPropDefs::appendRaw(const QString& code, const QString& value)
{
    auto* d = new ExtPropDef;
    d->setRaw(code, value);
    m_items.append(d);
    return d;
}

void ExtPropDefs::copyFrom(const ExtPropDefs& other)
{
    if (&other == this)
        return;
    clear();
    for (ExtPropDef* d : other.m_items)
        appendRaw(d->code(), d->value());
}

bool ExtPropDefs::sameAs(const ExtPropDefs& other) const
{
    if (m_items.size() != other.m_items.size())
        return false;
    for (int i = 0; i < m_items.size(); ++i)
        if (!m_items.at(i)->sameAs(*other.m_items.at(i)))
            return false;
    return true;
}

QJsonArray ExtPropDefs::toJson() const
{
    QJsonArray a;
    for (ExtPropDef* d : m_items)
        a.append(QJsonArray{d->code(), d->value()});
    return a;
}

void ExtPropDefs::fromJson(const QJsonArray& a)
{
    clear();
    for (const QJsonValue& v : a) {
        const QJsonArray pair = v.toArray();
        appendRaw(pair.at(0).toString(), pair.at(1).toString());
    }
}

HRESULT DefItem::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ITBLDefItem)
        return answer(static_cast<ITBLDefItem*>(this), out);
    return noInterface(out);
}

QString DefItem::text(int32_t n)
{
    if (n < 1 || n > m_texts.size())
        return QString();
    return m_texts.at(n - 1);
}

void DefItem::setText(int32_t n, const QString& text)
{
    if (n < 1 || n > m_texts.size())
        failIndex(n);
    m_texts[n - 1] = text;
}

DefList::~DefList()
{
    for (DefItem* d : m_items)
        d->Release();
}

HRESULT DefList::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ITBLDefList)
        return answer(static_cast<ITBLDefList*>(this), out);
    if (iid == IID_ITBLList)
        return answer(static_cast<ITBLList*>(this), out);
    return noInterface(out);
}

void DefList::clear()
{
    const QVector<DefItem*> items = m_items;
    m_items.clear();
    for (DefItem* d : items)
        d->Release();
}

ITBLDefItem* DefList::item(int32_t index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return addRef(m_items.at(index));
}

ITBLDefItem* DefList::insert(int32_t index)
{
    auto* d = new DefItem(m_textCount);
    if (index < 0 || index >= m_items.size())
        m_items.append(d);
    else
        m_items.insert(index, d);
    return addRef(d);
}

void DefList::remove(int32_t index)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_items.takeAt(index)->Release();
}

DefItem* DefList::appendItem()
{
    auto* d = new DefItem(m_textCount);
    m_items.append(d);
    return d;
}

void DefList::copyFrom(const DefList& other)
{
    if (&other == this)
        return;
    clear();
    for (DefItem* d : other.m_items)
        appendItem()->texts() = d->texts();
}

bool DefList::sameAs(const DefList& other) const
{
    if (m_items.size() != other.m_items.size())
        return false;
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i)->texts() != other.m_items.at(i)->texts())
            return false;
    return true;
}

QJsonArray DefList::toJson() const
{
    QJsonArray a;
    for (DefItem* d : m_items) {
        QJsonArray texts;
        for (const QString& t : d->texts())
            texts.append(t);
        a.append(texts);
    }
    return a;
}

void DefList::fromJson(const QJsonArray& a)
{
    clear();
    for (const QJsonValue& v : a) {
        const QJsonArray texts = v.toArray();
        DefItem* d = appendItem();
        for (int i = 0; i < m_textCount && i < texts.size(); ++i)
            d->texts()[i] = texts.at(i).toString();
    }
}

} // namespace tblengine
