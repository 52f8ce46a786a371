#ifndef LVT_LVTDOCUMENTUPGRADERS_H
#define LVT_LVTDOCUMENTUPGRADERS_H

#include <QDomElement>
#include <QList>
#include <QString>

// One upgrade step of a report document's DOM tree.
class CLVTUpdateCause
{
public:
    virtual ~CLVTUpdateCause() = default;
    virtual bool appliesTo(int version) = 0;
    // Edits the tree in place and names the version it has afterwards.
    virtual bool upgrade(QDomElement root, int& newVersion) = 0;
};

// Makes the steps of one kind; the caller deletes each step.
class CLVTUpdateCauseClass
{
public:
    virtual ~CLVTUpdateCauseClass() = default;
    virtual CLVTUpdateCause* create() = 0;
};

// 4.0.0 kept the outer frame's widths among the options; 4.1.0 has a rim setting.
class CLVTUpdateRimSetting : public CLVTUpdateCause
{
public:
    bool appliesTo(int version) override;
    bool upgrade(QDomElement root, int& newVersion) override;
};

class CLVTUpdateRimSettingClass : public CLVTUpdateCauseClass
{
public:
    CLVTUpdateCause* create() override { return new CLVTUpdateRimSetting; }
};

// The registered step factories, built on first use; the list is a copy.
QList<CLVTUpdateCauseClass*> documentUpgraderClasses();

// "a.b.c" as (a << 16) + (b << 8) + c, each part 0..255; an empty part gives 0.
// Raises TBXException "不合法的版本号: %s" for anything else.
int versionTextToNumber(const QString& text);

// The start itself when its tag matches (ignoring case), else the first match
// depth-first in document order; null when none.
QDomElement findElementByTag(const QDomElement& start, const QString& tag);

// Runs every step that applies to each version the document passes through.
// currentVersion is not used. Returns true; failures are exceptions.
bool runDocumentUpgraders(QDomElement& root, const QString& documentVersion, const QString& currentVersion);

#endif
