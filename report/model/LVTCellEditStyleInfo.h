#ifndef LVT_LVTCELLEDITSTYLEINFO_H
#define LVT_LVTCELLEDITSTYLEINFO_H

#include "GInterfaceObject.h"
#include "lvtengine/LVTDesignIntf.h"
#include "lvtengine/LVTXMLIntf.h"

// How a cell is edited in a filled report; written as attributes of the cell's element.
// Its faces are handed out by the design cell, so queryInterface answers IUnknown only.
class CLVTCellEditStyleInfo : public GInterfaceObject, public ILVTCellEditStyleInfo, public IXMLPersistent
{
public:
    CLVTCellEditStyleInfo();
    ~CLVTCellEditStyleInfo() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GInterfaceObject::Release(); }

    int32_t getEditStyle() override { return m_style; }
    void setEditStyle(int32_t style) override { m_style = style; }
    QString getSavedField() override { return m_savedField; }
    QString getSavedTable() override { return m_savedTable; }
    void setSavedField(const QString& field) override { m_savedField = field; }
    void setSavedTable(const QString& table) override { m_savedTable = table; }

    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

private:
    int32_t m_style = 0;
    QString m_savedTable;
    QString m_savedField;
};

// Styles 2, 4, 5 and 6.
class CLVTSimpleCESInfo : public CLVTCellEditStyleInfo
{
};

// Style 3: a drop-down list with its display and value expressions.
class CLVTDropDownListCESInfo : public CLVTCellEditStyleInfo, public ILVTDropDownListCESInfo
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return CLVTCellEditStyleInfo::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return CLVTCellEditStyleInfo::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    QString getDisplayExpr() override { return m_displayExpr; }
    QString getValueExpr() override { return m_valueExpr; }
    void setDisplayExpr(const QString& text) override { m_displayExpr = text; }
    void setValueExpr(const QString& text) override { m_valueExpr = text; }

    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

private:
    QString m_valueExpr;
    QString m_displayExpr;
};

// Null for a style outside 2..6; the new object has no reference yet.
CLVTCellEditStyleInfo* createCellEditStyleInfo(int32_t style);
// From the "CellEditStyle" attribute of a cell element; null when it names no style.
CLVTCellEditStyleInfo* loadCellEditStyleInfo(const QDomElement& element);

#endif
