/*
 * Represents one report template as a whole and gives access to its parts, such as bands, options,
 * page setting and parameters. A template is read from XML text or a file, changed through its
 * setters and the part objects, and written back the same two ways.
 */
#ifndef LVTENGINE_LVTMETADATAINTF_H
#define LVTENGINE_LVTMETADATAINTF_H

#include <QString>

#include "com/ComBase.h"

inline constexpr IID IID_ILVTMetaData = {0x0C98EE08, 0x98B1, 0x4173, {0xBE, 0xAE, 0x77, 0x08, 0x12, 0x74, 0x11, 0x3E}};
inline constexpr IID IID_ILVTMetaData2 = {0x1C81C55E, 0x9BFD, 0x4E50, {0x81, 0x50, 0xFD, 0x49, 0xDB, 0x2D, 0xDD, 0x39}};

struct ILVTDataStore;
struct ILVTDetailBand;
struct ILVTOptions;
struct ILVTPageBands;
struct ILVTPageSetting;
struct ILVTParameters;
struct ILVTRimSetting;
struct ILVTWaterMark;

// One report template. Getters of parts add one reference; failures raise LVTException.
struct ILVTMetaData2 : IUnknown {
    virtual QString getDescription() = 0;
    virtual ILVTDetailBand* getDetailBand() = 0;
    virtual QString getEngineVersion() = 0;
    virtual QString getName() = 0;
    // The part getters return live interfaces to release after use. If a later call throws, a raw
    // pointer's Release is skipped, so hold the result in a guard.
    virtual ILVTOptions* getOptions() = 0;
    virtual ILVTPageBands* getPageBands() = 0;
    virtual ILVTPageSetting* getPageSetting() = 0;
    virtual QString getVersion() = 0;
    virtual QString toXMLString() = 0;
    virtual int32_t getHorzAlignment() = 0;
    virtual void setHorzAlignment(int32_t value) = 0;
    virtual void setDescription(const QString& text) = 0;
    virtual void setName(const QString& text) = 0;
    virtual void setVersion(const QString& text) = 0;
    // Reports failure by exception and not by a return value, so code after the call runs only on
    // success.
    virtual void fromXMLString(const QString& text) = 0;
    virtual ILVTDataStore* getMetaDataStore() = 0;
    virtual ILVTParameters* getParameters() = 0;
    virtual bool getCanSort() = 0;
    virtual void setCanSort(bool value) = 0;
    virtual void loadFromFile(const QString& path) = 0;
    virtual void saveToFile(const QString& path) = 0;
    virtual ILVTWaterMark* getWaterMark() = 0;
    virtual ILVTRimSetting* getRimSetting() = 0;
    // The only part that can be replaced as an object; the other parts have getters only.
    virtual void setRimSetting(ILVTRimSetting* setting) = 0;
protected:
    ~ILVTMetaData2() = default;
};

#endif
