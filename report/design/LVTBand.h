/*
 * Declares a list of report items that serves both COM callers and direct C++ callers, with detail
 * and page bands built on it. The base does the work; each derived band adds one interface of its
 * own and passes the shared calls on to the base. An interface request ends in the virtual
 * queryInterface, which tries the derived band's interface first and then goes down to the base.
 */
#ifndef LVT_LVTBAND_H
#define LVT_LVTBAND_H

#include "GInterfaceObject.h"
#include "GObjectList.h"
#include "lvtengine/LVTBandIntf.h"
#include "lvtengine/LVTXMLIntf.h"

class CLVTCellExprFormatPool;
class CLVTCellFormatPool;
class CLVTCellOptionPool;
class CLVTDesignMatrix;
class CLVTReportItem;

// A band of report items over its definition's three pools (not owned).
class CLVTBand : public GNoRefInterfaceObject, public ILVTBand, public IXMLPersistent
{
public:
    // The items a band read from a file may hold.
    static constexpr int maxItemCount = 256;

    CLVTBand(CLVTCellExprFormatPool* exprFormats, CLVTCellFormatPool* formats, CLVTCellOptionPool* options);
    ~CLVTBand() override;

    // One override answers for the interface bases that declare this call, so the result is the
    // same whichever interface the caller holds. The virtual queryInterface behind it lets a
    // derived band add its own.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    ILVTDesignMatrix2* getFirstItemGrid() override;

    virtual int32_t getItemCount();
    virtual ILVTReportItem* getItem(int32_t index);
    virtual ILVTReportItem* findItem(const QString& name);
    virtual ILVTReportItem* addItem(int32_t type);
    virtual void clearItems();
    // Out of range: std::out_of_range.
    virtual void removeItem(int32_t index);

    // Gives the concrete class, where getItem returns the interface; checkIndex tests the index
    // first.
    CLVTReportItem* item(int index) const;
    int itemCount() const;
    CLVTDesignMatrix* firstItemMatrix() const;
    CLVTCellExprFormatPool* exprFormatPool() const { return m_exprFormats; }
    CLVTCellFormatPool* cellFormatPool() const { return m_formats; }
    CLVTCellOptionPool* cellOptionPool() const { return m_options; }

    // One "Grid" child per item; reading makes exactly the element's items.
    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

protected:
    // Not virtual, so the page band's constructor can call it without depending on a later
    // override.
    CLVTReportItem* appendItem(int32_t type);

private:
    GObjectList<CLVTReportItem> m_items;
    CLVTCellExprFormatPool* m_exprFormats;
    CLVTCellFormatPool* m_formats;
    CLVTCellOptionPool* m_options;
};

class CLVTDetailBand : public CLVTBand, public ILVTDetailBand
{
public:
    using CLVTBand::CLVTBand;

    // The second interface base declares these calls anew, and CLVTBand's versions do not override
    // them there, so they are settled again for both bases.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return CLVTBand::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return CLVTBand::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    // CLVTBand's functions do not implement those of the sibling base ILVTDetailBand, so each is
    // overridden here and forwarded. The qualifier is needed: without it the call would be virtual
    // and come back to itself.
    ILVTDesignMatrix2* getFirstItemGrid() override { return CLVTBand::getFirstItemGrid(); }
    int32_t getItemCount() override { return CLVTBand::getItemCount(); }
    ILVTReportItem* getItem(int32_t index) override { return CLVTBand::getItem(index); }
    ILVTReportItem* findItem(const QString& name) override { return CLVTBand::findItem(name); }
    ILVTReportItem* addItem(int32_t type) override { return CLVTBand::addItem(type); }
    void clearItems() override { CLVTBand::clearItems(); }
    void removeItem(int32_t index) override { CLVTBand::removeItem(index); }
};

// The band printed on one kind of page (0 every, 1 odd, 2 even, 3 first, 4 the others).
// It starts with one 4 by 2 grid item without cell lines.
class CLVTPageBand : public CLVTBand, public ILVTPageBand
{
public:
    CLVTPageBand(int32_t pageKind, CLVTCellExprFormatPool* exprFormats, CLVTCellFormatPool* formats,
                 CLVTCellOptionPool* options);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return CLVTBand::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return CLVTBand::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    ILVTDesignMatrix2* getFirstItemGrid() override { return CLVTBand::getFirstItemGrid(); }
    // Returned as the constructor received it; no range check is made.
    int32_t getPageKind() override { return m_pageKind; }

private:
    int32_t m_pageKind;
};

#endif
