#ifndef LVT_LVTCELLFORMAT_H
#define LVT_LVTCELLFORMAT_H

#include "GInterfaceObject.h"
#include "lvtengine/LVTFormatIntf.h"

class CLVTCellFormatPrivate;

// The plain values of a cell's format, as result cells and the preview use them.
class CLVTCellFormat : public GNoRefInterfaceObject, public ILVTCellFormat
{
public:
    CLVTCellFormat();
    ~CLVTCellFormat() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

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

    void reset();
    void assign(const CLVTCellFormat* other);
    bool equals(const CLVTCellFormat* other) const;

private:
    Q_DISABLE_COPY(CLVTCellFormat)
    CLVTCellFormatPrivate* d;
};

#endif
