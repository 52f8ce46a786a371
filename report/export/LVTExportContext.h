#ifndef LVT_LVTEXPORTCONTEXT_H
#define LVT_LVTEXPORTCONTEXT_H

#include <QString>
#include <memory>

class CLVTAttrib;
class CLVTAttribs;

// The parsed provider string of one export: "name=value" items split at ";"
// or line breaks. Names match exactly; a name not given reads as " ".
class CLVTExportContext
{
public:
    explicit CLVTExportContext(const QString& provider);
    ~CLVTExportContext();

    // The attribute of that name, or the blank one.
    CLVTAttrib* attrib(const QString& name) const;
    QString value(const QString& name) const;
    QString provider() const;
    QString option() const;

private:
    Q_DISABLE_COPY(CLVTExportContext)
    std::unique_ptr<CLVTAttribs> m_attribs;
};

#endif
