#ifndef LVT_LVTCELLEXPRFORMAT_H
#define LVT_LVTCELLEXPRFORMAT_H

#include <QStringList>

#include "GInterfaceObject.h"
#include "lvtengine/LVTFormatIntf.h"
#include "lvtengine/LVTXMLIntf.h"

class CLVTExprParser;
class CLVTCellExprFormatPrivate;

// A cell format of 28 expression texts, what a template stores for a design cell.
class CLVTCellExprFormat : public GNoRefInterfaceObject, public ILVTCellExprFormat, public IXMLPersistent
{
public:
    enum { PropertyCount = 28 };

    CLVTCellExprFormat();
    ~CLVTCellExprFormat() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    // Out of range: std::out_of_range, like every index operation here.
    ILVTExprParser2* getExprParser(int32_t index) override;
    QString getExpr(int32_t index) override;
    void setExpr(int32_t index, const QString& text) override;
    void assign(ILVTCellExprFormat* other) override;
    void prepare() override;
    void apply(IUnknown* context, ILVTCellFormat* target, bool prepareFirst) override;

    CLVTExprParser* exprParser(int32_t index) const;
    // Length of the active list that prepare made.
    int count() const;
    // The indexes of the non-empty expressions, as prepare found them.
    const QList<int>& active() const;
    bool isEmpty() const;
    bool equals(const CLVTCellExprFormat* other) const;

    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

    // The attribute names, by property number.
    static const QStringList& propertyNames();

private:
    Q_DISABLE_COPY(CLVTCellExprFormat)
    CLVTCellExprFormatPrivate* d;
};

#endif
