#ifndef LVT_LVTPREVCELLFORMATADAPTER_H
#define LVT_LVTPREVCELLFORMATADAPTER_H

#include <functional>

#include "GInterfaceObject.h"
#include "LVTCellFormatAccess.h"
#include "lvtengine/LVTXMLIntf.h"

class CLVTPrevCellFormat;

// A cell's handle on a pooled format. Setters never touch the pooled record: they
// make a changed copy, intern it and point at the pooled result.
class CLVTPrevCellFormatAdapter : public GNoRefInterfaceObject,
                                  public LVTCellFormatAccess<CLVTPrevCellFormatAdapter>,
                                  public IXMLPersistent
{
public:
    explicit CLVTPrevCellFormatAdapter(CLVTPrevCellFormat* current);
    ~CLVTPrevCellFormatAdapter() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    CLVTPrevCellFormat* current() const { return m_current; }
    void setCurrent(CLVTPrevCellFormat* format) { m_current = format; }

    void setProperty(int index, int value);
    // The values of source (a template format too), interned; null gives the defaults.
    void assignFrom(ILVTCellFormat* source);

    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

    // The current record; changes go to a copy that the pool interns.
    const CLVTCellFormatData& values() const;
    void changeValues(const std::function<void(CLVTCellFormatData&)>& change);

    // The four border widths in one change, so the pool is searched once.
    void setLineWidths(int32_t left, int32_t top, int32_t right, int32_t bottom);

private:
    Q_DISABLE_COPY(CLVTPrevCellFormatAdapter)
    template <class Change>
    void changeCopy(Change change);

    CLVTPrevCellFormat* m_current;
};

#endif
