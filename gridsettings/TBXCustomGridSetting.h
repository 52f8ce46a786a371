#ifndef GRIDSETTINGS_TBXCUSTOMGRIDSETTING_H
#define GRIDSETTINGS_TBXCUSTOMGRIDSETTING_H

#include <QDomDocument>
#include <QIODevice>
#include <QList>
#include <QString>

class CTBXExtPropDefs;
class TBXCustomGridSetting;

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
    bool sourceIsFile() const { return m_sourceIsFile; }

    bool isActive() const { return m_active; }
    bool isLoaded() const { return m_loaded; }
    void setActive(bool active);
    bool designState() const { return m_designState; }
    void setDesignState(bool design);

    QList<TBXGridSettingListener*>& listeners() { return m_listeners; }
    CTBXExtPropDefs* extPropDefs() const { return m_extPropDefs; }

    quint16 fixedCols() const { return m_fixedCols; }
    void setFixedCols(quint16 n) { m_fixedCols = n; }
    quint16 fixedEditCols() const { return m_fixedEditCols; }
    void setFixedEditCols(quint16 n) { m_fixedEditCols = n; }
    quint16 fixedEditRows() const { return m_fixedEditRows; }
    void setFixedEditRows(quint16 n) { m_fixedEditRows = n; }
    quint8 leftMargin() const { return m_leftMargin; }
    void setLeftMargin(quint8 v) { m_leftMargin = v; }
    quint8 rightMargin() const { return m_rightMargin; }
    void setRightMargin(quint8 v) { m_rightMargin = v; }
    quint8 topMargin() const { return m_topMargin; }
    void setTopMargin(quint8 v) { m_topMargin = v; }
    quint8 bottomMargin() const { return m_bottomMargin; }
    void setBottomMargin(quint8 v) { m_bottomMargin = v; }
    quint8 gridLineWidth() const { return m_gridLineWidth; }
    void setGridLineWidth(quint8 v) { m_gridLineWidth = v; }
    quint32 gridLineColor() const { return m_gridLineColor; }
    void setGridLineColor(quint32 c) { m_gridLineColor = c; }
    quint32 gridColor() const { return m_gridColor; }
    void setGridColor(quint32 c) { m_gridColor = c; }
    quint32 boundLineColor() const { return m_boundLineColor; }
    void setBoundLineColor(quint32 c) { m_boundLineColor = c; }
    QString invalidValueLabel() const { return m_invalidValueLabel; }
    void setInvalidValueLabel(const QString& s) { m_invalidValueLabel = s; }
    QString description() const { return m_description; }
    void setDescription(const QString& s) { m_description = s; }
    QString remark() const { return m_remark; }
    void setRemark(const QString& s) { m_remark = s; }
    QString identity() const { return m_identity; }
    void setIdentity(const QString& s) { m_identity = s; }

    // The 24 switches, in declaration order.
    enum Flag {
        ShowAsTree, Editing, VertLine, HorzLine, RowSizing, ColSizing, ColMoving,
        AllowSelectRow, AllowSelectCol, AllowSelectAll, MultiSelection, AlwaysShowEditor,
        RangeSelect, AutoThemeAdapt, ReturnKeyAsTab, ShowFixedRow, CellFilling,
        FixedCellEvent, Allow3DStyle, AllowCopyPaste, BorderStyle, HideEditOnExit,
        UseBlendColor, CellFillEditField, FlagCount
    };
    bool flag(Flag f) const { return m_flags[f]; }
    void setFlag(Flag f, bool on) { m_flags[f] = on; }

protected:
    void setDesignStateFlag(bool design) { m_designState = design; }
    // Sets the list once; this object keeps one reference and releases it at the end.
    void setExtPropDefs(CTBXExtPropDefs* defs);
    // The design-state byte of the last stream read; the reader reaches that state
    // through setDesignState once the whole content is in place.
    bool streamDesignState() const { return m_streamDesignState; }

private:
    Q_DISABLE_COPY(TBXCustomGridSetting)

    bool m_active = false;
    bool m_loaded = false;
    CTBXExtPropDefs* m_extPropDefs = nullptr;
    quint16 m_fixedCols = 1;
    quint16 m_fixedEditCols = 0;
    quint16 m_fixedEditRows = 0;
    quint8 m_leftMargin = 2;
    quint8 m_rightMargin = 2;
    quint8 m_topMargin = 2;
    quint8 m_bottomMargin = 2;
    quint8 m_gridLineWidth = 1;
    quint32 m_gridLineColor;
    quint32 m_gridColor;
    quint32 m_boundLineColor;
    QString m_invalidValueLabel;
    bool m_flags[FlagCount];
    bool m_designState = true;
    bool m_streamDesignState = true;
    bool m_sourceIsFile = true;
    QString m_sourceText;
    QString m_description;
    QString m_remark;
    QString m_identity;
    QList<TBXGridSettingListener*> m_listeners;
};

#endif
