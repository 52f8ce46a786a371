#ifndef LVT_LVTDESIGNCELL_H
#define LVT_LVTDESIGNCELL_H

#include "LVTViewCell.h"
#include "lvtengine/LVTDesignIntf.h"
#include "lvtengine/LVTXMLIntf.h"

class CLVTCellEditStyleInfo;
class CLVTCellExprFormat;
class CLVTCellExprOption;
class CLVTDesignCellPrivate;
class CLVTExprParser;
class CLVTExtProps;

// One cell of a template grid: value and display expressions, declared and
// in-force data and extend types, masters, expression format and options, an
// optional picture and edit style, and extended properties.
class CLVTDesignCell : public CLVTViewCell,
                       public ILVTDesignCell2,
                       public IXMLPersistent,
                       public ILVTImage
{
public:
    CLVTDesignCell(CLVTCellFormat* format = nullptr, CLVTCellOption* option = nullptr);
    ~CLVTDesignCell() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return CLVTViewCell::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return CLVTViewCell::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    // ILVTCell / ILVTViewCell
    int32_t getColSpan() override { return CLVTViewCell::getColSpan(); }
    ILVTCellFormat* getCellFormat() override { return CLVTViewCell::getCellFormat(); }
    ILVTCellOption* getCellOption() override { return CLVTViewCell::getCellOption(); }
    int32_t getRowSpan() override { return CLVTViewCell::getRowSpan(); }
    // Store the span, then the owning grid re-applies this cell's merge.
    void setColSpan(int32_t n) override;
    void setRowSpan(int32_t n) override;
    int32_t getCol() override { return CLVTViewCell::getCol(); }
    bool isCovered() override { return CLVTViewCell::isCovered(); }
    QString getCellName() override { return CLVTViewCell::getCellName(); }
    int32_t getRow() override { return CLVTViewCell::getRow(); }
    void setCol(int32_t col) override { CLVTViewCell::setCol(col); }
    void setCovered(bool covered) override { CLVTViewCell::setCovered(covered); }
    void setRow(int32_t row) override { CLVTViewCell::setRow(row); }

    // ILVTDesignCell2
    QString getPictureText() override;
    int32_t getResultDataType() override;
    int32_t getDataType() override;
    int32_t getExtendType() override;
    QString getLeftMasterName() override;
    QString getTopMasterName() override;
    int32_t getDisplayDataType() override;
    QString getDisplayExpr() override;
    ILVTExprParser2* getDisplayExprParser() override;
    int32_t getEditStyle() override;
    ILVTCellExprFormat* getCellExprFormat() override;
    ILVTCellExprOption* getCellExprOption() override;
    int32_t getActualExtendType() override;
    ILVTExtPropDefs* getExtProps() override;
    ILVTDesignCell2* getLeftMaster() override;
    ILVTDesignCell2* getTopMaster() override;
    IUnknown* getBoundDataSource() override;
    IUnknown* getBoundTable() override;
    QString getValueExpr() override;
    ILVTExprParser2* getValueExprParser() override;
    void loadPictureFile(const QString& path) override;
    void setPictureText(const QString& text) override;
    void setResultDataType(int32_t type) override;
    void setDataType(int32_t type) override;
    void setExtendType(int32_t type) override;
    void setLeftMasterName(const QString& name) override;
    void setTopMasterName(const QString& name) override;
    void setDisplayExpr(const QString& text) override;
    void setEditStyle(int32_t kind) override;
    void setActualExtendType(int32_t type) override;
    void setLeftMaster(ILVTDesignCell2* cell) override;
    void setTopMaster(ILVTDesignCell2* cell) override;
    void setValueExpr(const QString& text) override;
    QString getListDisplayExpr() override;
    QString getListValueExpr() override;
    void setListDisplayExpr(const QString& text) override;
    void setListValueExpr(const QString& text) override;
    LVTDesignCellList* getLeftSlaves() override;
    void setLeftSlaves(LVTDesignCellList* list) override;
    LVTDesignCellList* getTopSlaves() override;
    void setTopSlaves(LVTDesignCellList* list) override;

    // The edit-style face, forwarded to the cell's edit style. Its setEditStyle
    // differs from the cell's own, so the face is an object of its own.
    ILVTCellEditStyleInfo* editStyleFace() const;

    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

    // "左主格循环引用" / "上主格循环引用" for the cell itself; the new master
    // takes this cell into its slave list.
    void setLeftMasterCell(CLVTDesignCell* cell);
    void setTopMasterCell(CLVTDesignCell* cell);
    CLVTDesignCell* leftMasterCell() const;
    CLVTDesignCell* topMasterCell() const;
    CLVTExprParser* valueExprParser() const;
    CLVTExprParser* displayExprParser() const;
    CLVTCellExprFormat* exprFormat() const;
    CLVTCellExprOption* exprOption() const;
    CLVTCellEditStyleInfo* editStyleInfo() const;
    CLVTExtProps* extProps() const;

    // The first cell of this cell's master chain that lies on other's; chains
    // that come back to a cell end there.
    CLVTDesignCell* commonLeftMaster(CLVTDesignCell* other) const;
    CLVTDesignCell* commonTopMaster(CLVTDesignCell* other) const;
    bool isDirectLeftMasterOf(CLVTDesignCell* other) const;
    bool isDirectTopMasterOf(CLVTDesignCell* other) const;

    QList<CLVTDesignCell*>& dependents();
    void collectDependents(QList<CLVTDesignCell*>& list, bool recursive) const;

    bool isListMark() const;
    void setListMark(bool mark);
    bool isCompiled() const;
    void setCompiled(bool compiled);
    void setBoundDataSource(IUnknown* source);
    void setBoundTable(IUnknown* table);
    CLVTDesignCell* mergedCell() const;
    void setMergedCell(CLVTDesignCell* cell);

    // Once between two resets of the grid; a second call raises the compile message.
    void compileExpression();

    // Every "@" alias of a system macro in text replaced by its stored name.
    static QString storedMacroText(const QString& text);

private:
    Q_DISABLE_COPY(CLVTDesignCell)
    CLVTDesignCellPrivate* d;
};

#endif
