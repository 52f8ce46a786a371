/*
 * Declares an option list addressed by index and the report's filled version of it, which adds
 * defaults and XML reading and writing. The base class starts empty and leaves adding and clearing
 * to its subclasses; the report's class fills the list in its constructor and again on reset.
 */
#ifndef LVT_LVTMETADATAOPTIONS_H
#define LVT_LVTMETADATAOPTIONS_H

#include <QStringList>

#include "GInterfaceObject.h"
#include "GObjectList.h"
#include "LVTOption.h"
#include "lvtengine/LVTOptionIntf.h"
#include "lvtengine/LVTXMLIntf.h"

// An owning list of options, addressed by index.
class CLVTOptions : public GNoRefInterfaceObject, public ILVTOptions
{
public:
    CLVTOptions();
    ~CLVTOptions() override;

    // Forwards to the virtual queryInterface, where each class answers for its own interfaces and
    // passes the rest to its base.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    int32_t getOptionCount() override;
    // Out of range: std::out_of_range.
    ILVTOption* getOption(int32_t index) override;
    CLVTOption* option(int32_t index) const;

protected:
    void clearOptions();
    // The option's index is the count before the call, so the order of calls fixes the indexes.
    void appendOption(CLVTOption* option);

private:
    Q_DISABLE_COPY(CLVTOptions)
    GObjectList<CLVTOption> m_options;
};

// The 27 switches of a report: element "Option".
class CLVTMetaDataOptions : public CLVTOptions, public IXMLPersistent
{
public:
    // Sizes the defaults table and bounds both XML loops, so a new option needs this raised along
    // with a table row and a name.
    enum { OptionCount = 27 };

    CLVTMetaDataOptions();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    // Every option back to its default.
    void reset();

    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

    // The attribute names, by option index.
    static const QStringList& optionNames();
};

#endif
