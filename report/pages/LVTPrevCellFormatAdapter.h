#ifndef LVT_LVTPREVCELLFORMATADAPTER_H
#define LVT_LVTPREVCELLFORMATADAPTER_H

#include "GInterfaceObject.h"
#include "lvtengine/LVTFormatIntf.h"
#include "lvtengine/LVTXMLIntf.h"

class CLVTPrevCellFormat;

// A cell's handle on a pooled format. Setters never touch the pooled record: they
// make a changed copy, intern it and point at the pooled result.
class CLVTPrevCellFormatAdapter : public GNoRefInterfaceObject, public ILVTCellFormat, public IXMLPersistent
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
    // Both texts are stored as given.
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
    // The four border widths in one change, so the pool is searched once.
    void setLineWidths(int32_t left, int32_t top, int32_t right, int32_t bottom);

private:
    Q_DISABLE_COPY(CLVTPrevCellFormatAdapter)
    template <class Change>
    void changeCopy(Change change);

    CLVTPrevCellFormat* m_current;
};

#endif
