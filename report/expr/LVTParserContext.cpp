/*
 * Holds the objects an expression is evaluated against and hands them out as interfaces. The
 * setters find the class behind each incoming interface, by dynamic_cast or through
 * CLVTCellBindings; for the expanded grid, expanded cell and parameters the object and its
 * interface are stored as a pair and must change together. The expanded cell depends on the
 * expanded grid, so the grid is to be set before the cell.
 */
#include "LVTParserContext.h"

#include "CLVTDataStore.h"
#include "LVTCellBindings.h"
#include "LVTQueryFace.h"
#include "LVTViewCell.h"
#include "LVTViewMatrix.h"
#include "lvtengine/LVTParamIntf.h"

namespace {

// Objects without a count, and owners of the parser (the design grid holds
// its cells and their parsers, the template its grids): kept without a
// reference, so no cycle keeps a template alive and no Release reaches a cell
// that its grid has already deleted.
template <class T>
void setPlainField(T*& field, IUnknown* in)
{
    // Null and an object of another class both replace the earlier pointer with null.
    field = in ? dynamic_cast<T*>(in) : nullptr;
}

}

CLVTParserContext::CLVTParserContext() = default;

CLVTParserContext::~CLVTParserContext() = default;

HRESULT CLVTParserContext::queryInterface(REFIID iid, void** out)
{
    // Its own interface is tried first; the base answers for the rest.
    if (lvtQueryFace(iid, IID_ILVTParserContext, static_cast<ILVTParserContext*>(this), out))
        return S_OK;
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

ILVTExtendCell2* CLVTParserContext::extendCell() { return lvtShared(m_extendCellFace); }
ILVTDataStore* CLVTParserContext::dataStore() { return lvtShared<ILVTDataStore>(m_dataStore.get()); }
IUnknown* CLVTParserContext::designCell() { return lvtShared<ILVTViewCell>(m_designCell); }
IUnknown* CLVTParserContext::designMatrix() { return lvtShared(m_designMatrix); }
ILVTExtendMatrix2* CLVTParserContext::extendMatrix() { return lvtShared(m_extendMatrixFace.get()); }
ILVTParameters* CLVTParserContext::parameters() { return lvtShared(m_parametersFace); }
IUnknown* CLVTParserContext::metaData() { return lvtShared(m_metaData); }

void CLVTParserContext::setExtendCell(IUnknown* cell)
{
    // The lookup fills the interface as an out parameter and is skipped for null, so clearing it
    // first keeps an old interface from outliving its object.
    m_extendCellFace = nullptr;
    m_extendCell = cell ? CLVTCellBindings::instance().extendCellOf(cell, m_extendCellFace) : nullptr;
}

void CLVTParserContext::setDataStore(IUnknown* store) { m_dataStore.reset(store ? dynamic_cast<CLVTDataStore*>(store) : nullptr); }
void CLVTParserContext::setDesignCell(IUnknown* cell) { setPlainField(m_designCell, cell); }
void CLVTParserContext::setDesignMatrix(IUnknown* matrix) { setPlainField(m_designMatrix, matrix); }

void CLVTParserContext::setParameters(IUnknown* parameters)
{
    m_parametersFace = nullptr;
    m_parameters = parameters ? CLVTCellBindings::instance().parametersOf(parameters, m_parametersFace) : nullptr;
}

void CLVTParserContext::setMetaData(IUnknown* metaData) { setPlainField(m_metaData, metaData); }

void CLVTParserContext::setExtendMatrix(IUnknown* matrix)
{
    // The cell belongs to the grid being let go.
    ILVTExtendMatrix2* face = nullptr;
    CLVTExtendMatrix* grid = matrix ? CLVTCellBindings::instance().extendMatrixOf(matrix, face) : nullptr;
    // Setting the same grid again keeps the cell. A null, unresolved or different grid drops the
    // cell's object and interface together, so neither can refer to a cell of the former grid.
    if (!grid || grid != m_extendMatrix) {
        m_extendCell = nullptr;
        m_extendCellFace = nullptr;
    }
    // This pointer holds no reference of its own; the one in m_extendMatrixFace stands for both,
    // so the two are replaced together.
    m_extendMatrix = grid;
    m_extendMatrixFace.reset(face);
}

void CLVTParserContext::setDesignCell(CLVTViewCell* cell)
{
    m_designCell = cell;
}

void CLVTParserContext::setMatrix(CLVTViewMatrix* grid)
{
    // The cast settles which interface of the grid is kept as its IUnknown.
    setPlainField(m_designMatrix, grid ? static_cast<ILVTViewMatrix*>(grid) : nullptr);
}

void CLVTParserContext::assign(ILVTParserContext* other)
{
    // A context of another class, or null, leaves this one unchanged.
    auto* from = dynamic_cast<CLVTParserContext*>(other);
    if (!from)
        return;
    setDataStore(from->m_dataStore ? static_cast<ILVTDataStore*>(from->m_dataStore.get()) : nullptr);
    setParameters(from->m_parametersFace);
    setDesignMatrix(from->m_designMatrix);
    setDesignCell(from->m_designCell ? static_cast<ILVTViewCell*>(from->m_designCell) : nullptr);
    // The grid goes before the cell, because setExtendMatrix clears the cell when the grid
    // changes; in the other order the cell just copied would be lost.
    setExtendMatrix(from->m_extendMatrixFace.get());
    setExtendCell(from->m_extendCellFace);
}

QString CLVTParserContext::designCellName() const
{
    return m_designCell ? m_designCell->getCellName() : QString();
}

QString CLVTParserContext::extendCellName() const
{
    // Read through the interface, which is null whenever no cell is set.
    return m_extendCellFace ? m_extendCellFace->name() : QString();
}
