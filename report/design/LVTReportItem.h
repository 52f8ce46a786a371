#ifndef LVT_LVTREPORTITEM_H
#define LVT_LVTREPORTITEM_H

#include "GInterfaceObject.h"
#include "lvtengine/LVTComPtr.h"
#include "lvtengine/LVTBandIntf.h"
#include "lvtengine/LVTXMLIntf.h"

class CLVTCellExprFormatPool;
class CLVTCellFormatPool;
class CLVTCellOptionPool;
class CLVTDesignMatrix;

// One grid of a band. The item holds one reference to its grid and releases it,
// so grid faces handed out stay valid after the item is gone.
class CLVTReportItem : public GNoRefInterfaceObject, public ILVTReportItem, public IXMLPersistent
{
public:
    ~CLVTReportItem() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    QString name() override { return m_name; }
    void setName(const QString& name) override { m_name = name; }
    int32_t itemType() override { return m_itemType; }
    ILVTDesignMatrix2* designMatrix() override;
    CLVTDesignMatrix* matrix() const { return m_matrix.get(); }
    void setItemType(int32_t type) { m_itemType = type; }

    // The grid's element with "ReportItemType"; a type other than 1 writes "Grid".
    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

protected:
    CLVTReportItem() = default;
    virtual CLVTDesignMatrix* createMatrix() = 0;
    void init(CLVTCellExprFormatPool* exprFormats, CLVTCellFormatPool* formats, CLVTCellOptionPool* options);

private:
    QString m_name;
    int32_t m_itemType = 0;
    LVTComPtr<CLVTDesignMatrix> m_matrix;
};

class CLVTGridReportItem : public CLVTReportItem
{
public:
    CLVTGridReportItem(CLVTCellExprFormatPool* exprFormats, CLVTCellFormatPool* formats, CLVTCellOptionPool* options);

protected:
    CLVTDesignMatrix* createMatrix() override;
};

class CLVTTableReportItem : public CLVTReportItem
{
public:
    CLVTTableReportItem(CLVTCellExprFormatPool* exprFormats, CLVTCellFormatPool* formats, CLVTCellOptionPool* options);

protected:
    CLVTDesignMatrix* createMatrix() override;
};

// Type 1 gives a list-style item, every other type a grid item.
CLVTReportItem* createReportItem(int32_t type, CLVTCellExprFormatPool* exprFormats, CLVTCellFormatPool* formats,
                                 CLVTCellOptionPool* options);
// 1 for "Table" in any letter case, else 0.
int32_t reportItemTypeFromName(const QString& name);

#endif
