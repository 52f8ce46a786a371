#ifndef LVT_LVTXLSWRITER_H
#define LVT_LVTXLSWRITER_H

#include <memory>

#include "GInterfaceObject.h"
#include "lvtengine/LVTExportIntf.h"

class CLVTPageContainer;
class CLVTXLSWriterPrivate;

// Writes the pages of a container into a binary workbook: one sheet per page
// or all pages on one sheet, with values, formats, merges, sizes, printed
// header and footer, margins and pictures of symbol and picture cells.
class CLVTXLSWriter : public GInterfaceObject, public ILVTXLSWriter
{
public:
    enum Type { TypeOpen = 0, TypeNew = 1, TypeAppend = 2, TypeHtm = 3, TypeOle = 4 };
    enum Option { OptionSingle = 0, OptionMulti = 1, OptionIgnore = 2, OptionGeneral = 3 };

    explicit CLVTXLSWriter(CLVTPageContainer* container);
    ~CLVTXLSWriter() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    // Texts compared without case; "safelyappend" is append keeping a ".bak" copy.
    void setType(const QString& type, int defaultType) override;
    void setOption(const QString& option) override;
    // Open writes a temporary "rpt_*.xls" and opens it, new writes the path,
    // append adds a sheet to the file there. Htm and ole write nothing and,
    // like an unknown type, answer false. Failures raise LVTException.
    bool exportFile(const QString& path) override;

    int type() const;
    int option() const;

private:
    Q_DISABLE_COPY(CLVTXLSWriter)
    std::unique_ptr<CLVTXLSWriterPrivate> d;
};

#endif
