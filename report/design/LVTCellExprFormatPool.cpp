/*
 * Keeps one copy of each distinct expression format so that design cells can refer to it by
 * position. addFormat looks for equal content before it stores a copy, and loadFromXML fills the
 * pool through it. The order of the list matters, because a saved cell holds its format's position
 * plus one.
 */
#include "LVTCellExprFormatPool.h"

#include <memory>

#include "LVTCellExprFormat.h"
#include "LVTException.h"
#include "LVTXmlUtils.h"
#include "LVTQueryFace.h"

CLVTCellExprFormatPool::CLVTCellExprFormatPool() = default;

CLVTCellExprFormatPool::~CLVTCellExprFormatPool()
{
    clear();
}

HRESULT CLVTCellExprFormatPool::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_IXMLPersistent, static_cast<IXMLPersistent*>(this), out))
        return S_OK;
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

// The format must not be null. The result may be the caller's own object, if empty, an older
// pooled one or a new copy.
CLVTCellExprFormat* CLVTCellExprFormatPool::addFormat(CLVTCellExprFormat* format)
{
    if (format->isEmpty())
        return format;
    for (CLVTCellExprFormat* pooled : m_formats) {
        if (pooled->equals(format))
            return pooled;
    }
    // A copy is pooled, so the caller keeps its object and may change or delete it later.
    auto* copy = new CLVTCellExprFormat;
    copy->assign(format);
    m_formats.append(copy);
    return copy;
}

// Identity is tried over the whole list before content; -1 means not found.
int CLVTCellExprFormatPool::indexOf(const CLVTCellExprFormat* format, bool byContent) const
{
    const int index = m_formats.indexOf((format));
    if (index >= 0 || !byContent)
        return index;
    for (int i = 0; i < m_formats.count(); ++i) {
        if (m_formats.at(i)->equals(format))
            return i;
    }
    return -1;
}

void CLVTCellExprFormatPool::clear()
{
        m_formats.clear();
}

CLVTCellExprFormat* CLVTCellExprFormatPool::format(int index) const
{
    checkIndex(index, m_formats.count());
    return m_formats.at(index);
}

void CLVTCellExprFormatPool::loadFromXML(const QDomElement& element)
{
    clear();
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        // Only a temporary: addFormat stores its own copy, so this one is freed at the end of each
        // turn.
        std::unique_ptr<CLVTCellExprFormat> loaded(new CLVTCellExprFormat);
        loaded->loadFromXML(child);
        addFormat(loaded.get());
    }
}

void CLVTCellExprFormatPool::saveToXML(QDomElement& element)
{
    for (CLVTCellExprFormat* format : m_formats) {
        QDomElement child = addChildElement(element, QStringLiteral("CellFormat"));
        format->saveToXML(child);
    }
}
