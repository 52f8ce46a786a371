/*
 * Keeps an ordered list of code/value pairs, finds them by code, and turns them to and from text
 * and a binary stream. New items come from insert, which creates them through createItem and gives
 * m_items the first counted reference; setText, assign and read clear the list and then build on
 * insert. The hash m_codeIndex maps codes to positions, so whatever alters a code or the order of
 * the items has to drop it. Until buildCodeIndex fills it again, look-ups scan the items.
 */
#include "CTBXExtPropDefs.h"

#include "TBXBinaryIO.h"
#include "TBXException.h"

// The owner is a plain pointer without a counted reference, so list and item do not keep each
// other alive. It may be null; otherwise the list must still exist when the code, value or text is
// set.
CTBXExtPropDef::CTBXExtPropDef(CTBXExtPropDefs* owner)
    : m_owner(owner)
{
}

CTBXExtPropDef::~CTBXExtPropDef() = default;

QString CTBXExtPropDef::getCode() const
{
    return m_code;
}

void CTBXExtPropDef::setCode(const QString& code)
{
    if (m_owner)
        m_owner->beginUpdate();
    m_code = code.trimmed();
    if (m_owner) {
        // Dropped before endUpdate, so an override of endUpdate that looks up a code already finds
        // the new one.
        m_owner->dropCodeIndex();
        m_owner->endUpdate();
    }
}

QString CTBXExtPropDef::getValue() const
{
    return m_value;
}

void CTBXExtPropDef::setValue(const QString& value)
{
    if (m_owner)
        m_owner->beginUpdate();
    m_value = value;
    if (m_owner)
        m_owner->endUpdate();
}

QString CTBXExtPropDef::getText() const
{
    return m_code + QLatin1Char('=') + m_value;
}

void CTBXExtPropDef::setText(const QString& text)
{
    // "a=1" gives two parts, while "a" gives one and "a=b=c" three, so the last two leave an empty
    // item.
    const QStringList parts = text.split(QLatin1Char('='));
    if (parts.size() == 2) {
        m_code = parts.at(0);
        m_value = parts.at(1);
    } else {
        m_code.clear();
        m_value.clear();
    }
    // The code may have changed: an index built before would answer wrongly.
    if (m_owner)
        m_owner->dropCodeIndex();
}

int CTBXExtPropDef::getData() const
{
    return m_data;
}

void CTBXExtPropDef::setData(int data)
{
    m_data = data;
}

CTBXExtPropDefs::CTBXExtPropDefs() = default;

CTBXExtPropDefs::~CTBXExtPropDefs()
{
    m_codeIndex.clear();
    m_items.clear();
}

void CTBXExtPropDefs::remove(int index)
{
    // Ignoring an index out of range also makes removeByCode do nothing for an unknown code, for
    // which indexOf gives -1.
    if (index < 0 || index >= m_items.count())
        return;
    beginUpdate();
    m_items.removeAt(index);
    m_codeIndex.clear();
    endUpdate();
}

void CTBXExtPropDefs::removeByCode(const QString& code)
{
    remove(indexOf(code));
}

void CTBXExtPropDefs::move(int fromIndex, int toIndex)
{
    if (fromIndex == toIndex)
        return;
    // Both indexes must lie in 0..count-1, as they reach the list unchecked.
    beginUpdate();
    m_items.move(fromIndex, toIndex);
    m_codeIndex.clear();
    endUpdate();
}

void CTBXExtPropDefs::clear()
{
    beginUpdate();
    m_codeIndex.clear();
    m_items.clear();
    endUpdate();
}

int CTBXExtPropDefs::indexOf(const QString& code) const
{
    // With an index the match is exact: for an item coded "A", looking up "a" gives -1 here,
    // whereas the scan below gives its position. An empty hash means there is no index, not that
    // there are no items.
    if (!m_codeIndex.isEmpty())
        return m_codeIndex.value(code, -1);
    for (int i = 0; i < m_items.count(); ++i) {
        if (item(i)->getCode().compare(code, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int CTBXExtPropDefs::count() const
{
    return m_items.count();
}

QString CTBXExtPropDefs::getText() const
{
    QString text;
    // The separator also precedes the first item, as in " | a=1 | b=2"; setText skips the empty
    // part this leaves in front.
    for (int i = 0; i < m_items.count(); ++i)
        text += QStringLiteral(" | ") + item(i)->getText();
    return text;
}

void CTBXExtPropDefs::setText(const QString& text)
{
    clear();
    const QStringList parts = text.split(QLatin1Char('|'));
    for (const QString& part : parts) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            insert(-1)->setText(trimmed);
    }
}

int CTBXExtPropDefs::getData() const
{
    return m_data;
}

void CTBXExtPropDefs::setData(int data)
{
    m_data = data;
}

// Does nothing here; a derived class can override the pair to bracket changes. setText, assign and
// read open no bracket of their own, so an override sees separate pairs for the clear and for each
// insert.
void CTBXExtPropDefs::beginUpdate()
{
}

void CTBXExtPropDefs::endUpdate()
{
}

CTBXExtPropDef* CTBXExtPropDefs::createItem()
{
    return new CTBXExtPropDef(this);
}

CTBXExtPropDef* CTBXExtPropDefs::insert(int index)
{
    beginUpdate();
    CTBXExtPropDef* def = createItem();
    // A new object has a count of 0 and the list takes the first reference. The pointer returned
    // to the caller is therefore borrowed, and removing the item may delete it.
    m_items.insert(index, def);
    m_codeIndex.clear();
    endUpdate();
    return def;
}

CTBXExtPropDef* CTBXExtPropDefs::item(int index) const
{
    // The cast holds because insert is the one place that adds to m_items, and it adds what
    // createItem returned.
    return static_cast<CTBXExtPropDef*>(m_items.at(index));
}

CTBXExtPropDef* CTBXExtPropDefs::itemByCode(const QString& code) const
{
    const int index = indexOf(code);
    return index < 0 ? nullptr : item(index);
}

void CTBXExtPropDefs::buildCodeIndex()
{
    m_codeIndex.clear();
    // Filled aside and stored once complete, so an exception half-way leaves no partial index and
    // look-ups go on scanning. Repeats are matched exactly: "A" and "a" pass as two codes.
    QHash<QString, int> index;
    for (int i = 0; i < m_items.count(); ++i) {
        const QString code = item(i)->getCode();
        if (code.isEmpty())
            TBXException::raise(tbxTr("Extended attribute code cannot be null"), -1);
        if (index.contains(code))
            TBXException::raise(
                format(tbxTr("Extended attribute code[%1] is repeated"), code, QStringLiteral("%1")), -1);
        index.insert(code, i);
    }
    m_codeIndex = index;
}

void CTBXExtPropDefs::assign(const CTBXExtPropDefs& other)
{
    // Codes and values are copied below; the data numbers of the list and its items are not.
    clear();
    for (int i = 0; i < other.count(); ++i) {
        CTBXExtPropDef* def = insert(-1);
        def->setCode(other.item(i)->getCode());
        def->setValue(other.item(i)->getValue());
    }
}

void CTBXExtPropDefs::read(QIODevice* device)
{
    clear();
    const int n = tbxio::readCount(device, 5);
    for (int i = 0; i < n; ++i) {
        CTBXExtPropDef* def = insert(-1);
        def->setCode(tbxio::readShortText(device));
        def->setValue(tbxio::readLongText(device));
    }
}

void CTBXExtPropDefs::write(QIODevice* device) const
{
    // read expects this same order: the count, then for each item the code as short text and the
    // value as long text. The two must change together.
    tbxio::writeU32(device, quint32(m_items.count()));
    for (int i = 0; i < m_items.count(); ++i) {
        tbxio::writeShortText(device, item(i)->getCode());
        tbxio::writeLongText(device, item(i)->getValue());
    }
}
