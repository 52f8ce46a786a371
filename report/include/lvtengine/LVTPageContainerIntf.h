#ifndef LVTENGINE_LVTPAGECONTAINERINTF_H
#define LVTENGINE_LVTPAGECONTAINERINTF_H

#include <QString>
#include <cstdint>

#include "com/ComBase.h"

struct IStream;
struct ILVTAttribs;
struct ILVTCellFormats;
struct ILVTMetaData2;
struct ILVTPageSetting;
struct ILVTPrevMatrix2;
struct ILVTWaterMark;

inline constexpr IID IID_ILVTPageContainer = {0x8E687817, 0x1239, 0x4B7D, {0x89, 0x78, 0x51, 0x77, 0x5A, 0x5E, 0xA8, 0x52}};
inline constexpr IID IID_ILVTPageContainers = {0xD09B7F82, 0xD4FE, 0x463B, {0xB7, 0x37, 0xB2, 0x19, 0x03, 0xE8, 0xAE, 0x67}};

// One result page: grid 0 is the header, grid 1 the footer, the others the body.
// Bad indexes raise "存取访问越界！".
struct ILVTPage : IUnknown {
    virtual ILVTPrevMatrix2* addMatrix() = 0;
    virtual void clear() = 0;
    virtual void deleteMatrix(int32_t index) = 0;
    virtual ILVTAttribs* attribs() = 0;
    virtual int32_t matrixCount() = 0;
    virtual ILVTPrevMatrix2* matrix(int32_t index) = 0;
    virtual ILVTPageSetting* pageSetting() = 0;
protected:
    ~ILVTPage() = default;
};

// The pages of one report run; counted. Interface results carry one added reference.
struct ILVTPageContainer : IUnknown {
    virtual ILVTPage* addPage() = 0;
    virtual ILVTAttribs* attribs() = 0;
    virtual ILVTCellFormats* cellFormats() = 0;
    virtual QString name() = 0;
    virtual int32_t pageCount() = 0;
    virtual ILVTPage* page(int32_t index) = 0;
    virtual ILVTWaterMark* waterMark() = 0;
    virtual ILVTMetaData2* metaData() = 0;
    virtual void clear() = 0;
    virtual void deletePage(int32_t index) = 0;
    virtual void loadFromFile(const QString& path) = 0;
    virtual void loadFromStream(IStream* stream) = 0;
    // packed 1 writes a one-entry zip archive.
    virtual void saveToFile(const QString& path, int32_t packed) = 0;
    virtual void saveToStream(IStream* stream, int32_t packed) = 0;
    virtual void setName(const QString& name) = 0;
    virtual void setWaterMark(ILVTWaterMark* waterMark) = 0;
protected:
    ~ILVTPageContainer() = default;
};

// Containers shown one after the other; pages are numbered through them.
struct ILVTPageContainers : IUnknown {
    virtual int32_t count() = 0;
    virtual ILVTPageContainer* container(int32_t index) = 0;
    // Null when no container holds that page.
    virtual ILVTPageContainer* containerOfPage(int32_t globalIndex) = 0;
    virtual ILVTPage* pageAt(int32_t globalIndex) = 0;
    virtual int32_t totalPageCount() = 0;
    virtual void add(ILVTPageContainer* container) = 0;
    virtual void clear() = 0;
    virtual void remove(int32_t index) = 0;
    virtual void loadFromFile(const QString& path) = 0;
    virtual void loadFromStream(IStream* stream) = 0;
    virtual void saveToFile(const QString& path, int32_t packed) = 0;
    virtual void saveToStream(IStream* stream, int32_t packed) = 0;
    // Fills every container's "PrePageIndex" and "PrePageCount".
    virtual void numberPages(bool continuous, int32_t first) = 0;
protected:
    ~ILVTPageContainers() = default;
};

#endif
