#ifndef LVTENGINE_LVTENGINEINTF_H
#define LVTENGINE_LVTENGINEINTF_H

#include "com/ComBase.h"

class QWidget;
struct ILVTDataStore;
struct ILVTExprParser2;
struct ILVTExtendView;
struct ILVTMetaData2;
struct ILVTPageBuilder;
struct ILVTPageContainer;
struct ILVTPageExporter;
struct ILVTParameters;
struct ILVTPreview;

inline constexpr IID IID_ILVTEngine = {0x0022D48D, 0xBA33, 0x4573, {0xAF, 0xAB, 0xEF, 0x15, 0x7F, 0xD8, 0xD9, 0x89}};

// The report library's factory. New objects carry no reference yet; the
// parameter list and the extend view are not counted and belong to the caller.
struct ILVTEngine : IUnknown {
    virtual ILVTDataStore* createDataStore() = 0;
    virtual IUnknown* reserved4() = 0;
    virtual ILVTMetaData2* createMetaData(int32_t mode) = 0;
    virtual ILVTPageBuilder* createPageBuilder() = 0;
    virtual ILVTPageContainer* createPageContainer() = 0;
    virtual ILVTPageExporter* createPageExporter() = 0;
    virtual ILVTParameters* createParameters() = 0;
    virtual ILVTPreview* createPreview(QWidget* parent) = 0;
    virtual ILVTExprParser2* createExprParser() = 0;
    virtual IUnknown* reserved12() = 0;
    virtual ILVTExtendView* createExtendView(QWidget* parent) = 0;
    virtual IUnknown* reserved14() = 0;
    virtual void reserved15(void* argument) = 0;
protected:
    ~ILVTEngine() = default;
};

// The library's one export.
using LVTGetEngineFunction = HRESULT (*)(ILVTEngine** out);
inline constexpr const char* LVTGetEngineSymbol = "_GetLVTEngine";

#endif
