#ifndef GRIDSETTINGS_TBXGRIDSETTINGXMLREADER_H
#define GRIDSETTINGS_TBXGRIDSETTINGXMLREADER_H

#include <QDomDocument>
#include <QDomElement>
#include <QString>

class CTBXExtPropDefs;
class TBXCellFormat;
class TBXColSettings;
class TBXCustomGridRules;
class TBXExpandRowFieldSettings;
class TBXFilterRows;
class TBXGridRule;
class TBXGridSetting;
class TBXTableSetting;
class TBXTableSettings;
class TBXTitleRows;

class TBXGridSettingXMLBaseReader
{
public:
    virtual ~TBXGridSettingXMLBaseReader();
};

// Reads and writes the XML form of a grid setting. Made on the stack for one call.
class TBXGridSettingXMLReader : public TBXGridSettingXMLBaseReader
{
public:
    // Beyond any real grid; a document past them is refused before its column
    // matrix (a cell per column in every row) is built.
    static constexpr int MaxColumns = 4096;
    static constexpr int MaxRows = 256;   // title, filter, header and total rows together
    static constexpr int MaxLevels = 64;  // table settings

    void readDocument(const QDomDocument& document, TBXGridSetting* setting);
    // Throws TBXException naming the file when it is missing, unreadable or malformed.
    void readFile(const QString& fileName, TBXGridSetting* setting);
    void writeDocument(QDomDocument& document, TBXGridSetting* setting);
    // Through a save file: on failure the old file stays and TBXException is thrown.
    void writeFile(const QString& fileName, TBXGridSetting* setting);

    // The "o:GridSetting" element of a document; throws for a document that holds
    // none, answers a null element for an empty inner wrapper (nothing to read).
    static QDomElement gridElement(const QDomDocument& document);
    // The same, naming the source in the message.
    static QDomElement gridElement(const QDomDocument& document, const QString& sourceName);
    static QDomDocument loadFile(const QString& fileName);
    // Throws, naming the source and the limit, for a grid element past the limits.
    static void checkLimits(const QDomElement& grid, const QString& sourceName);
    static QDomDocument parseText(const QString& xml);

private:
    void readGrid(const QDomElement& grid, TBXGridSetting* setting);
    void writeGrid(QDomElement& grid, TBXGridSetting* setting);

    void readExtPropDefs(const QDomElement& parent, CTBXExtPropDefs* defs);
    void writeExtPropDefs(QDomElement& parent, const CTBXExtPropDefs* defs);
    // The cell format child, or its absent case: the alignment becomes absentAlignment
    // unless that is negative.
    void readCellFormat(const QDomElement& parent, TBXCellFormat* format, int defaultAlignment,
                        int absentAlignment);
    void writeCellFormat(QDomElement& parent, const TBXCellFormat* format, int defaultAlignment);

    void readColumns(const QDomElement& grid, TBXColSettings* columns);
    void writeColumns(QDomElement& grid, TBXColSettings* columns);
    void readTables(const QDomElement& grid, TBXTableSettings* tables);
    void writeTables(QDomElement& grid, TBXTableSettings* tables);
    void readTable(const QDomElement& element, TBXTableSetting* table);
    void writeTable(QDomElement& element, TBXTableSetting* table);
    void readFieldSettings(const QDomElement& table, TBXTableSetting* setting);
    void writeFieldSettings(QDomElement& table, TBXTableSetting* setting);
    void readExpandRows(const QDomElement& table, TBXTableSetting* setting, bool header);
    void writeExpandRows(QDomElement& table, TBXTableSetting* setting, bool header);

    void readTitleRows(const QDomElement& grid, TBXTitleRows* rows);
    void writeTitleRows(QDomElement& grid, TBXTitleRows* rows);
    void readFilterRows(const QDomElement& grid, TBXFilterRows* rows);
    void writeFilterRows(QDomElement& grid, TBXFilterRows* rows);
    void readRules(const QDomElement& table, TBXCustomGridRules* rules);
    void writeRules(QDomElement& table, TBXCustomGridRules* rules);
    void readRuleValues(const QDomElement& element, TBXGridRule* rule);
    void writeRuleValues(QDomElement& element, const TBXGridRule* rule);
};

#endif
