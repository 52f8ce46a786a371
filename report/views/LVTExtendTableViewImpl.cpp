/*
 * Offers an LVTExtendTableView to the engine as an ILVTExtendView and passes the calls on to the
 * widget. Once the widget is gone, the setters do nothing and the getters answer null.
 */
#include "LVTExtendTableViewImpl.h"

#include "LVTExtendMatrix.h"
#include "LVTExtendTableView.h"
#include "LVTQueryFace.h"

LVTExtendTableViewImpl::LVTExtendTableViewImpl(QWidget* parent) : m_view(new LVTExtendTableView(parent)) {}

LVTExtendTableViewImpl::~LVTExtendTableViewImpl()
{
    // The pointer is null if a parent widget has already deleted the view, and deleting null does
    // nothing.
    delete m_view.data();
}

HRESULT LVTExtendTableViewImpl::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTExtendView, static_cast<ILVTExtendView*>(this), out))
        return S_OK;
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

QWidget* LVTExtendTableViewImpl::parentWidget() const { return m_view ? m_view->parentWidget() : nullptr; }
LVTExtendTableView* LVTExtendTableViewImpl::view() const { return m_view.data(); }
QWidget* LVTExtendTableViewImpl::widget() { return m_view.data(); }

void LVTExtendTableViewImpl::setExtendMatrix(ILVTExtendMatrix2* grid)
{
    // A grid that is not a CLVTExtendMatrix casts to null, which leaves the view with no rows.
    if (m_view)
        m_view->setExtendGrid(dynamic_cast<CLVTExtendMatrix*>(grid));
}

void LVTExtendTableViewImpl::setFixedRowCount(int32_t count)
{
    if (m_view)
        m_view->setFixedRowCount(count);
}

void LVTExtendTableViewImpl::setFixedColCount(int32_t count)
{
    if (m_view)
        m_view->setFixedColCount(count);
}
