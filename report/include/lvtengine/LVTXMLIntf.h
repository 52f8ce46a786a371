#ifndef LVTENGINE_LVTXMLINTF_H
#define LVTENGINE_LVTXMLINTF_H

#include <QDomElement>

#include "com/ComBase.h"

inline constexpr IID IID_IXMLPersistent = {0xBF12130C, 0x9AD2, 0x417A, {0x88, 0x66, 0x25, 0xAD, 0xE8, 0xD2, 0x13, 0xD3}};

// An object kept in a template; the element is the one its owner made or found for it.
struct IXMLPersistent : IUnknown {
    virtual void loadFromXML(const QDomElement& element) = 0;
    virtual void saveToXML(QDomElement& element) = 0;
protected:
    ~IXMLPersistent() = default;
};

#endif
