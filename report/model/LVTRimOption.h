/*
 * Declares the reference-counted rim option that callers see through its option and XML
 * interfaces, while its data sits behind a private pointer. The rim setting works with the
 * concrete class, since contains() is not part of the interface.
 */
#ifndef LVT_LVTRIMOPTION_H
#define LVT_LVTRIMOPTION_H

#include "GInterfaceObject.h"
#include "lvtengine/LVTOptionIntf.h"
#include "lvtengine/LVTXMLIntf.h"

// Defined in the source file, so its fields can change without touching users of this header.
class CLVTRimOptionPrivate;

// A border frame around a range of body cells: element "TLVTRimOption".
class CLVTRimOption : public GInterfaceObject, public ILVTRimOption, public IXMLPersistent
{
public:
    CLVTRimOption();
    ~CLVTRimOption() override;

    // These three overrides serve each interface base, so a reference counted through one base
    // pointer reaches the same GInterfaceObject count as through another.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    ILVTRimOption* clone() override;
    int32_t getBottom() override;
    int32_t getLeft() override;
    void getRange(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) override;
    int32_t getRight() override;
    int32_t getTop() override;
    QString getCaption() override;
    bool getEnabled() override;
    void setBottom(int32_t value) override;
    void setLeft(int32_t value) override;
    void setRange(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void setRight(int32_t value) override;
    void setTop(int32_t value) override;
    void setCaption(const QString& value) override;
    void setEnabled(bool value) override;

    // Whether (col, row) lies in the range, bounds included.
    bool contains(int32_t col, int32_t row) const;

    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

private:
    // The destructor deletes d, so a member-wise copy would delete it twice; clone() is the way to
    // copy.
    Q_DISABLE_COPY(CLVTRimOption)
    CLVTRimOptionPrivate* d;
};

#endif
