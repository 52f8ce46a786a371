#ifndef TBL_CTBLEXTPROPDEFS_H
#define TBL_CTBLEXTPROPDEFS_H

#include "CTBXExtPropDefs.h"
#include "tblengine/TBLInterfaces.h"

class CTBLExtPropDefs;

// An extended property definition reachable both as the settings' own item and
// through the engine's interface. Either face counts on the one count of the
// GInterfaceObject part.
class CTBLExtPropDef : public ITBLExtPropDef, public CTBXExtPropDef
{
public:
    explicit CTBLExtPropDef(CTBLExtPropDefs* owner);
    ~CTBLExtPropDef() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT queryInterface(REFIID iid, void** out) override;

    QString code() override;
    // Refuses a trimmed code over 255 characters (TBLException code 27) and keeps the old one.
    void setCode(const QString& code) override;
    QString value() override;
    void setValue(const QString& value) override;
    QString text() override;
    void setText(const QString& text) override;
    int32_t data() override;
    void setData(int32_t data) override;
};

// A list of extended property definitions that can be handed to settings code
// and to code that expects the engine's interface alike. Every operation of the
// interface goes to the settings part, so both faces see the same list.
class CTBLExtPropDefs : public ITBLExtPropDefs, public CTBXExtPropDefs
{
public:
    CTBLExtPropDefs();
    ~CTBLExtPropDefs() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT queryInterface(REFIID iid, void** out) override;

    // Results of the interface carry a reference for the caller; null for none.
    ITBLExtPropDef* add() override;
    ITBLExtPropDef* insert(int32_t index) override;
    void remove(int32_t index) override;
    void removeByCode(const QString& code) override;
    // Out-of-range indexes change nothing.
    void move(int32_t fromIndex, int32_t toIndex) override;
    void clear() override;
    ITBLExtPropDef* itemByCode(const QString& code) override;
    int32_t indexOf(const QString& code) override;
    int indexOf(const QString& code) const override;
    int32_t count() override;
    int count() const override;
    ITBLExtPropDef* item(int32_t index) override;
    QString text() override;
    void setText(const QString& text) override;
    ITBLExtPropDef* findByCode(const QString& code) override;
    int32_t data() override;
    void setData(int32_t data) override;

    CTBXExtPropDef* createItem() override;

private:
    static ITBLExtPropDef* face(CTBXExtPropDef* def);
};

#endif
