/*
 * Keeps one shared selection of floor, element type and element per main window and announces
 * changes to it. Holders get the object through of(), whose registry keeps weak references only,
 * so the holders' shared pointers decide how long it lives. The setters all end in the
 * three-argument set(), the one place that compares, stores and emits. The view of shownElements()
 * is cached and brought up to date when it is read, not when the choice changes.
 */
#include "STKTCTableChoice.h"

#include <QHash>

#include "STKTCMainFormIntf.h"
#include "STKTCProject.h"
#include "TBLModel.h"
#include "TBLRecord.h"

namespace {

// Never destroyed: a choice let go of late still finds it.
QHash<STKTCMainFormIntf*, std::weak_ptr<STKTCTableChoice>>& choices()
{
    static auto* all = new QHash<STKTCMainFormIntf*, std::weak_ptr<STKTCTableChoice>>;
    return *all;
}

}

std::shared_ptr<STKTCTableChoice> STKTCTableChoice::of(STKTCMainFormIntf* mainForm)
{
    // Without a main window nothing enters the registry, so each such call gives a separate
    // object.
    if (!mainForm)
        return std::shared_ptr<STKTCTableChoice>(new STKTCTableChoice(nullptr));
    std::weak_ptr<STKTCTableChoice>& slot = choices()[mainForm];
    std::shared_ptr<STKTCTableChoice> choice = slot.lock();
    if (!choice) {
        choice.reset(new STKTCTableChoice(mainForm));
        slot = choice;
    }
    return choice;
}

STKTCTableChoice::STKTCTableChoice(STKTCMainFormIntf* mainForm) : m_mainForm(mainForm)
{
    qRegisterMetaType<STKTCTableChoice::Parts>();
}

STKTCTableChoice::~STKTCTableChoice()
{
    // A later choice of the same main window may hold the slot already.
    const auto it = choices().constFind(m_mainForm);
    // The last shared reference is already gone here, so the slot is expired unless a newer choice
    // has replaced it. Erasing a live slot would give the next caller a second object.
    if (m_mainForm && it != choices().constEnd() && it->expired())
        choices().erase(it);
}

bool STKTCTableChoice::setFloor(int floorId)
{
    return set(floorId, m_elementType, m_elementId);
}

bool STKTCTableChoice::setElementType(int elementType)
{
    return set(m_floorId, elementType, m_elementId);
}

bool STKTCTableChoice::set(int floorId, int elementType)
{
    return set(floorId, elementType, m_elementId);
}

bool STKTCTableChoice::setElement(int elementId)
{
    return set(m_floorId, m_elementType, elementId);
}

bool STKTCTableChoice::set(int floorId, int elementType, int elementId)
{
    Parts parts;
    if (floorId != m_floorId)
        parts |= Floor;
    if (elementType != m_elementType)
        parts |= Type;
    if (elementId != m_elementId)
        parts |= Element;
    if (!parts)
        return false;
    // Stored before the signal goes out: a slot that reads the choice, or sets it again, starts
    // from the new values.
    m_floorId = floorId;
    m_elementType = elementType;
    m_elementId = elementId;
    emit changed(parts);
    return true;
}

TBLView STKTCTableChoice::shownElements() const
{
    STKTCProject* project = m_mainForm ? m_mainForm->getProject() : nullptr;
    const TBLTable elements =
        project ? project->projectModel().findTable(QStringLiteral("Element"), QStringLiteral("DB")) : TBLTable();
    if (elements.isNull())
        return TBLView();
    // The null test covers the first call. The table pointers are compared too, since a view made
    // from one table says nothing about another.
    if (m_shown.isNull() || elements.interfacePtr() != m_elements.interfacePtr() || m_shownFloorId != m_floorId
        || m_shownType != m_elementType) {
        m_elements = elements;
        m_shownFloorId = m_floorId;
        m_shownType = m_elementType;
        m_shown = elements.createView(elementFilter(m_floorId, m_elementType));
    }
    return m_shown;
}

// Applies the two conditions of elementFilter() to a single record, so both have to be changed
// together.
bool STKTCTableChoice::isShown(const TBLRecord& element) const
{
    return !element.isNull() && !element.isDeleted() && element.asInteger(QStringLiteral("FloorID")) == m_floorId
           && element.asInteger(QStringLiteral("ElementType")) == m_elementType;
}

QString STKTCTableChoice::elementFilter(int floorId, int elementType)
{
    return QStringLiteral("(FloorID = %1) and (ElementType == %2)").arg(floorId).arg(elementType);
}
