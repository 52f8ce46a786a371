#ifndef GRIDSETTINGS_TBXCUSTOMGRIDSETTING_H
#define GRIDSETTINGS_TBXCUSTOMGRIDSETTING_H

#include <QDomDocument>
#include <QIODevice>
#include <QList>
#include <QString>

#include <memory>

class CTBXExtPropDefs;
class TBXCustomGridSetting;
class TBXCustomGridSettingPrivate;

class TBXGridSettingListener
{
public:
    virtual ~TBXGridSettingListener();
    virtual void gridSettingChanged(TBXCustomGridSetting* setting) = 0;
};

// The source, the active/loaded and design-state flags, the grid-wide switches
// and the listeners of a grid setting. Design state: while built or loaded;
// running state: while a grid uses it.
class TBXCustomGridSetting
{
public:
    TBXCustomGridSetting();
    virtual ~TBXCustomGridSetting();

    virtual void storeXmlText();
    virtual void clear() = 0;
    // Throws TBXException when the file cannot be written; the old file stays.
    virtual void saveToFile(const QString& fileName) = 0;
    virtual void read(QIODevice* device);
    virtual void write(QIODevice* device) const;
    virtual QString name() const;
    virtual QString getName() const;
    virtual void endDesign() = 0;
    virtual void beginDesign() = 0;
    virtual QString defaultFileExt() const = 0;
    virtual QString fileFilter() const = 0;
    virtual void refresh() = 0;
    virtual QString sourceText() const;
    virtual void notifyChanged();
    virtual void beforeUnload();
    virtual void loadFromDocument(const QDomDocument& document) = 0;
    virtual void loadFromFile(const QString& fileName) = 0;
    virtual void saveToDocument(QDomDocument& document) = 0;
    virtual void reloadIfActive();
    // Loading errors propagate; active and loaded keep their earlier values.
    virtual void load();
    virtual void unload();

    static QString version() { return QStringLiteral("2.2.5"); }

    void setFileName(const QString& fileName);
    // The source text is XML itself instead of a file name.
    void setSourceXml(const QString& xml);
    bool sourceIsFile() const;

    bool isActive() const;
    bool isLoaded() const;
    void setActive(bool active);
    bool designState() const;
    void setDesignState(bool design);

    QList<TBXGridSettingListener*>& listeners();
    CTBXExtPropDefs* extPropDefs() const;

    quint16 fixedCols() const;
    void setFixedCols(quint16 n);
    quint16 fixedEditCols() const;
    void setFixedEditCols(quint16 n);
    quint16 fixedEditRows() const;
    void setFixedEditRows(quint16 n);
    quint8 leftMargin() const;
    void setLeftMargin(quint8 v);
    quint8 rightMargin() const;
    void setRightMargin(quint8 v);
    quint8 topMargin() const;
    void setTopMargin(quint8 v);
    quint8 bottomMargin() const;
    void setBottomMargin(quint8 v);
    quint8 gridLineWidth() const;
    void setGridLineWidth(quint8 v);
    quint32 gridLineColor() const;
    void setGridLineColor(quint32 c);
    quint32 gridColor() const;
    void setGridColor(quint32 c);
    quint32 boundLineColor() const;
    void setBoundLineColor(quint32 c);
    QString invalidValueLabel() const;
    void setInvalidValueLabel(const QString& s);
    QString description() const;
    void setDescription(const QString& s);
    QString remark() const;
    void setRemark(const QString& s);
    QString identity() const;
    void setIdentity(const QString& s);

    // The 24 switches, in declaration order.
    enum Flag {
        ShowAsTree, Editing, VertLine, HorzLine, RowSizing, ColSizing, ColMoving,
        AllowSelectRow, AllowSelectCol, AllowSelectAll, MultiSelection, AlwaysShowEditor,
        RangeSelect, AutoThemeAdapt, ReturnKeyAsTab, ShowFixedRow, CellFilling,
        FixedCellEvent, Allow3DStyle, AllowCopyPaste, BorderStyle, HideEditOnExit,
        UseBlendColor, CellFillEditField, FlagCount
    };
    bool flag(Flag f) const;
    void setFlag(Flag f, bool on);

protected:
    // Sets the list once; this object keeps one reference and releases it at the end.
    void setExtPropDefs(CTBXExtPropDefs* defs);
    // The design-state byte of the last stream read; the reader reaches that state
    // through setDesignState once the whole content is in place.
    bool streamDesignState() const;

private:
    Q_DISABLE_COPY(TBXCustomGridSetting)
    std::unique_ptr<TBXCustomGridSettingPrivate> d;
};

#endif
