#ifndef LVT_LVTPREVCELLFORMAT_H
#define LVT_LVTPREVCELLFORMAT_H

#include <QDomElement>

#include "GInterfaceObject.h"
#include "LVTCellFormatAccess.h"

class CLVTPrevCellFormats;

// One format of a result page. Once pooled it is not changed: cells change their
// format through an adapter, which swaps the pooled record it points at.
class CLVTPrevCellFormat : public GNoRefInterfaceObject, public LVTCellFormatAccess<CLVTPrevCellFormat>
{
public:
    explicit CLVTPrevCellFormat(CLVTPrevCellFormats* owner);
    ~CLVTPrevCellFormat() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    CLVTPrevCellFormats* owner() const { return m_owner; }
    const CLVTCellFormatData& values() const { return m_values; }
    // The 24 values; the owner stays.
    void assignFromObject(const CLVTPrevCellFormat* source) { m_values = source->m_values; }
    // From any cell format, a template's too; the source must not be null.
    void assign(ILVTCellFormat* source) { m_values.assign(source); }
    // Every value other than formatString, the font name case-sensitive.
    bool sameContent(const CLVTPrevCellFormat& other) const;

    // A missing attribute reads as the zero value of its kind.
    void readXml(const QDomElement& element);
    void writeXml(QDomElement& element) const;

    template <class Change>
    void changeValues(Change change) { change(m_values); }

    // The property numbering of the template format's property-name list.
    // FontName and FormatString take the decimal text of value; unknown indexes change nothing.
    void applyProperty(int index, int value);

private:
    Q_DISABLE_COPY(CLVTPrevCellFormat)

    CLVTPrevCellFormats* m_owner;
    CLVTCellFormatData m_values;
};

#endif
