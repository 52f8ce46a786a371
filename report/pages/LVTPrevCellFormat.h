#ifndef LVT_LVTPREVCELLFORMAT_H
#define LVT_LVTPREVCELLFORMAT_H

#include <QDomElement>

#include "GInterfaceObject.h"
#include "LVTCellFormatData.h"
#include "lvtengine/LVTFormatIntf.h"

class CLVTPrevCellFormats;

// One format of a result page. Once pooled it is not changed: cells change their
// format through an adapter, which swaps the pooled record it points at.
class CLVTPrevCellFormat : public GNoRefInterfaceObject, public ILVTCellFormat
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

    bool getAllowRePrint() override;
    bool getAllowSplitValue() override;
    int32_t getAntiDiagonalWidth() override;
    uint32_t getBackColor() override;
    int32_t getBackImageStyle() override;
    int32_t getBottomLineWidth() override;
    int32_t getBottomMargin() override;
    int32_t getCellStyle() override;
    int32_t getDiagonalWidth() override;
    uint32_t getFontColor() override;
    bool getFontIsBold() override;
    bool getFontIsItalic() override;
    bool getFontIsStrikeOut() override;
    bool getFontIsUnderLine() override;
    QString getFontName() override;
    int32_t getFontSize() override;
    uint32_t getFontStyles() override;
    QString getFormatString() override;
    bool getHandleSymbol() override;
    int32_t getHorzAlignment() override;
    int32_t getImageStyle() override;
    int32_t getLeftLineWidth() override;
    int32_t getLeftMargin() override;
    int32_t getRightLineWidth() override;
    int32_t getRightMargin() override;
    int32_t getTopLineWidth() override;
    int32_t getTopMargin() override;
    int32_t getVertAlignment() override;
    void setAllowRePrint(bool value) override;
    void setAllowSplitValue(bool value) override;
    void setAntiDiagonalWidth(int32_t value) override;
    void setBackColor(uint32_t value) override;
    void setBackImageStyle(int32_t value) override;
    void setBottomLineWidth(int32_t value) override;
    void setBottomMargin(int32_t value) override;
    void setCellStyle(int32_t value) override;
    void setDiagonalWidth(int32_t value) override;
    void setFontColor(uint32_t value) override;
    void setFontIsBold(bool value) override;
    void setFontIsItalic(bool value) override;
    void setFontIsStrikeOut(bool value) override;
    void setFontIsUnderLine(bool value) override;
    void setFontName(const QString& value) override;
    void setFontSize(int32_t value) override;
    void setFormatString(const QString& value) override;
    void setHandleSymbol(bool value) override;
    void setHorzAlignment(int32_t value) override;
    void setImageStyle(int32_t value) override;
    void setLeftLineWidth(int32_t value) override;
    void setLeftMargin(int32_t value) override;
    void setRightLineWidth(int32_t value) override;
    void setRightMargin(int32_t value) override;
    void setTopLineWidth(int32_t value) override;
    void setTopMargin(int32_t value) override;
    void setVertAlignment(int32_t value) override;

    // The property numbering of the template format's property-name list.
    // FontName and FormatString take the decimal text of value; unknown indexes change nothing.
    void applyProperty(int index, int value);

private:
    Q_DISABLE_COPY(CLVTPrevCellFormat)
    void setStyleBit(int32_t bit, bool on);

    CLVTPrevCellFormats* m_owner;
    CLVTCellFormatData m_values;
};

#endif
