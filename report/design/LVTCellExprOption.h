#ifndef LVT_LVTCELLEXPROPTION_H
#define LVT_LVTCELLEXPROPTION_H

#include <QStringList>

#include "GInterfaceObject.h"
#include "lvtengine/LVTOptionIntf.h"
#include "lvtengine/LVTXMLIntf.h"

class CLVTExprParser;
class CLVTCellExprOptionPrivate;

// The eight cell options of a design cell as expressions, stored as attributes
// of the cell's element.
class CLVTCellExprOption : public GNoRefInterfaceObject, public ILVTCellExprOption, public IXMLPersistent
{
public:
    enum { OptionCount = 8 };

    CLVTCellExprOption();
    ~CLVTCellExprOption() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    ILVTExprParser2* getExprParser(int32_t index) override;
    QString getExpr(int32_t index) override;
    void setExpr(int32_t index, const QString& text) override;
    void assign(ILVTCellExprOption* other) override;
    bool isEmpty() override;
    bool equals(ILVTCellExprOption* other) override;
    void prepare() override;
    // The indexes of the non-empty expressions, as prepare found them.
    const QList<int>& active() const;
    void apply(IUnknown* context, ILVTCellOption* target, bool prepareFirst) override;

    CLVTExprParser* exprParser(int32_t index) const;

    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

    // The attribute names, by option number.
    static const QStringList& optionNames();

private:
    Q_DISABLE_COPY(CLVTCellExprOption)
    CLVTCellExprOptionPrivate* d;
};

#endif
