#ifndef LVT_LVTPDFWRITER_H
#define LVT_LVTPDFWRITER_H

#include "LVTBaseExport.h"

// "pdfwriter": prints every page into an A4 PDF file and opens it for type
// "open" (or no type). Answers true after a successful print; failures raise.
class CLVTPdfWriter : public CLVTBaseExport
{
public:
    using CLVTBaseExport::CLVTBaseExport;

    QString usage() const override;
    QString providerName() const override;
    bool doExport() override;
    void reset() override;
    QString className() const override;

private:
    QString m_type;
};

#endif
