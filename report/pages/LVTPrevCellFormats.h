#ifndef LVT_LVTPREVCELLFORMATS_H
#define LVT_LVTPREVCELLFORMATS_H

#include <memory>

#include "GInterfaceObject.h"
#include "lvtengine/LVTPrevIntf.h"
#include "lvtengine/LVTXMLIntf.h"

class CLVTPrevCellFormat;
class CLVTPrevCellFormatsPrivate;

// The formats of one page container. Cells refer to them by position, so the
// order is part of the result-page file and formats are never removed in use.
class CLVTPrevCellFormats : public GNoRefInterfaceObject, public ILVTCellFormats, public IXMLPersistent
{
public:
    CLVTPrevCellFormats();
    ~CLVTPrevCellFormats() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    int32_t count() override;
    ILVTCellFormat* format(int32_t index) override;

    // The first pooled format equal to the probe, else a pooled copy of it.
    CLVTPrevCellFormat* findOrAdd(const CLVTPrevCellFormat* probe);
    // -1 when not pooled, as for the blank format.
    int indexOf(const CLVTPrevCellFormat* format) const;
    // Outside the pool these are the standard range error.
    CLVTPrevCellFormat* first() const;
    CLVTPrevCellFormat* formatAt(int index) const;
    // Defaults, not pooled; what cells of inserted rows and columns start with.
    CLVTPrevCellFormat* blankFormat() const;

    // Entries are appended as the file has them, equal ones too.
    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

private:
    Q_DISABLE_COPY(CLVTPrevCellFormats)
    std::unique_ptr<CLVTPrevCellFormatsPrivate> d;
};

#endif
