#ifndef LVTENGINE_LVTEXPORTINTF_H
#define LVTENGINE_LVTEXPORTINTF_H

#include <QString>

#include "com/ComBase.h"

inline constexpr IID IID_ILVTPageExporter = {0x6242ECAA, 0x692C, 0x4CA6, {0x96, 0x06, 0xCF, 0x17, 0xA9, 0xE0, 0x85, 0xEA}};
inline constexpr IID IID_ILVTXLSWriter = {0x986D064D, 0x4909, 0x4C81, {0x96, 0x64, 0xC2, 0x51, 0x46, 0xF9, 0xA5, 0x18}};

struct ILVTDataStore;
struct ILVTMetaData2;
struct ILVTPageContainer;
struct ILVTParameters;

// Writes the pages of one report run to a file described by a provider string
// such as "provider=excelwriter;path=/tmp/a.xls;option=general;type=new".
// Getters add a reference; failures with a message raise LVTException.
struct ILVTPageExporter : IUnknown {
    virtual bool exportPages(const QString& provider) = 0;
    virtual ILVTPageContainer* pageContainer() = 0;
    virtual void setPageContainer(ILVTPageContainer* container) = 0;
    virtual ILVTDataStore* dataStore() = 0;
    virtual ILVTMetaData2* metaData() = 0;
    virtual void* eventSink() = 0;
    virtual ILVTParameters* parameters() = 0;
    virtual void setDataStore(ILVTDataStore* store) = 0;
    virtual void setMetaData(ILVTMetaData2* metaData) = 0;
    virtual void setEventSink(void* sink) = 0;
    virtual void setParameters(ILVTParameters* parameters) = 0;
protected:
    ~ILVTPageExporter() = default;
};

// The spreadsheet writer: type and option as texts, then one exportFile.
struct ILVTXLSWriter : IUnknown {
    virtual void setType(const QString& type, int defaultType) = 0;
    virtual void setOption(const QString& option) = 0;
    virtual bool exportFile(const QString& path) = 0;
protected:
    ~ILVTXLSWriter() = default;
};

#endif
