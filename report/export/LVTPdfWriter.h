#ifndef LVT_LVTPDFWRITER_H
#define LVT_LVTPDFWRITER_H

#include "LVTDrawExport.h"

class QPrinter;

// "pdfwriter": prints every page into an A4 PDF file, painting the table
// views the preview shows, and opens it for type "open" or no type. Answers
// true after a successful print; failures raise and open nothing.
class CLVTPdfWriter : public CLVTDrawExport
{
public:
    using CLVTDrawExport::CLVTDrawExport;

    QString usage() const override;
    QString providerName() const override;
    bool doExport() override;
    void reset() override;

private:
    void printPages(const QString& path);

    QString m_type;
};

#endif
