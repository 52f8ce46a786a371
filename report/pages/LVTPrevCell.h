/*
 * Declares the grid cell that callers reach through ILVTPrevCell2 and that the grid reaches
 * directly. The cell owns its pictures but merely points at its grid, its source cell and its
 * pooled format, so those must outlive it or be replaced first. Format edits pass through the
 * adapter, which swaps the pointer and leaves other cells that share the record alone.
 */
#ifndef LVT_LVTPREVCELL_H
#define LVT_LVTPREVCELL_H

#include <QDomElement>
#include <memory>

#include "GInterfaceObject.h"
#include "LVTPrevCellFormatAdapter.h"
#include "lvtengine/LVTPrevIntf.h"

class CLVTExtendCell;
class CLVTImage;
class CLVTPrevCellFormat;
class CLVTPrevMatrix;

// One cell of a result grid. Its format is an entry of the grid's pool; many
// cells share one, so the cell keeps its fields inline.
class CLVTPrevCell : public GNoRefInterfaceObject, public ILVTPrevCell2
{
public:
    // The format should come from the pool of the same grid, since saving looks up its position
    // there.
    CLVTPrevCell(CLVTPrevMatrix* grid, CLVTPrevCellFormat* format);
    ~CLVTPrevCell() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    QString backImageText() override;
    ILVTCellFormat* cellFormat() override;
    QString imageText() override;
    int32_t dataType() override;
    bool includePageMacro() override;
    int32_t mergeId() override;
    bool numAutoWrap() override;
    QString value() override;
    void setBackImage(const QString& text) override;
    void setImage(const QString& text) override;
    void setDataType(int32_t type) override;
    void setMergeId(int32_t id) override;
    void setNumAutoWrap(bool wrap) override;
    void setValue(const QString& value) override;
    bool paintBackImage(QPainter* painter, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        double scale) override;
    bool paintContent(QPainter* painter, int32_t left, int32_t top, int32_t right, int32_t bottom,
                      double scale) override;

    CLVTPrevMatrix* grid() const { return m_grid; }
    CLVTPrevCellFormatAdapter* format() { return &m_format; }
    // Null when the cell has no such picture; the cell keeps ownership.
    CLVTImage* backImage() const { return m_backImage.get(); }
    CLVTImage* image() const { return m_image.get(); }
    // Null until set. The grid follows it to the design cell to find a template column or row.
    CLVTExtendCell* sourceCell() const { return m_sourceCell; }
    void setSourceCell(CLVTExtendCell* cell) { m_sourceCell = cell; }
    void setIncludePageMacro(bool include) { m_includePageMacro = include; }

    // "CellFormatIdx" must name an entry of the pool; the grid checks it before.
    void loadFromXML(const QDomElement& element);
    void saveToXML(QDomElement& element);

private:
    Q_DISABLE_COPY(CLVTPrevCell)
    CLVTPrevMatrix* m_grid;
    std::unique_ptr<CLVTImage> m_backImage;
    std::unique_ptr<CLVTImage> m_image;
    CLVTPrevCellFormatAdapter m_format;
    // 0 means not merged. Neighbouring cells with the same nonzero number form one merged area,
    // which the grid finds by walking from cell to cell.
    int32_t m_mergeId = 0;
    QString m_value;
    int32_t m_dataType = 1;
    CLVTExtendCell* m_sourceCell = nullptr;
    bool m_includePageMacro = false;
    bool m_numAutoWrap = true;
};

#endif
