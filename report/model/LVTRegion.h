/*
 * Describes a list-style design as a tree of row bands, each with a start row, a row count and
 * links to its parent and children. Attached regions add a visible flag, and a table region ties
 * one header, footer, page total and page break to its lists of group headers and footers. Code
 * that walks the tree asks for levels and rows through the virtual getters of the base, which
 * table regions override with their own answers. The setters here only store values, so whoever
 * changes a row or a link must bring the related regions into line.
 */
#ifndef LVT_LVTREGION_H
#define LVT_LVTREGION_H

#include <QList>
#include <QString>

#include "GInterfaceObject.h"
#include "GObjectList.h"
#include "lvtengine/LVTXMLIntf.h"

// Group headers and footers point at each other, so one of the two has to be named before it is
// defined.
class CLVTTableGroupFooterRegion;
class CLVTTableGroupHeaderRegion;
// The base class returns this type from getPrevTableSibling although the type derives from it.
class CLVTTableRegion;

// A horizontal band of rows of a list-style design. Children and parent are
// plain links; who owns a region is said where it is made.
class CLVTRegion : public GNoRefInterfaceObject, public IXMLPersistent
{
public:
    CLVTRegion();
    ~CLVTRegion() override;

    // Forwards to the virtual queryInterface, so a derived region changes the set of interfaces by
    // overriding that one method.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    // Answers for a plain region: level 0 and no body rows. An attached region overrides only the
    // level, a table region all five of these getters.
    virtual int32_t getLevel() const { return 0; }
    virtual int32_t getBodyRowCount() const { return 0; }
    // Here it equals rowCount(), but rowCount() is not virtual and gives the stored field even for
    // a table region, so the two can differ there.
    virtual int32_t getTotalRowCount() const { return m_rowCount; }
    virtual int32_t getFirstRow() const { return m_startRow; }
    // Null means that there is no earlier table region. Any region can be asked, without a cast to
    // the table type first.
    virtual CLVTTableRegion* getPrevTableSibling() const { return nullptr; }

    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    // Gives out the list itself. Adding a region here does not set its parent link, so the caller
    // has to keep both directions in step.
    QList<CLVTRegion*>& children() { return m_children; }
    const QList<CLVTRegion*>& children() const { return m_children; }
    CLVTRegion* parent() const { return m_parent; }
    int32_t startRow() const { return m_startRow; }
    // Changes this field alone; neither the children nor any attached regions move with it.
    void setStartRow(int32_t row) { m_startRow = row; }
    int32_t rowCount() const { return m_rowCount; }
    void setRowCount(int32_t n) { m_rowCount = n; }
    int32_t spare() const { return m_spare; }
    void setSpare(int32_t n) { m_spare = n; }
    int32_t colCount() const { return m_colCount; }
    void setColCount(int32_t n) { m_colCount = n; }

    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

protected:
    // Writes the back link only and leaves the parent's children() as it is, so a derived class
    // that uses it has to take care of that list too.
    void setParentLink(CLVTRegion* parent) { m_parent = parent; }

private:
    QString m_name;
    QList<CLVTRegion*> m_children;
    CLVTRegion* m_parent = nullptr;
    int32_t m_startRow = 0;
    // A new region counts one row, so getTotalRowCount() answers 1 before any setRowCount call.
    int32_t m_rowCount = 1;
    int32_t m_spare = 0;
    int32_t m_colCount = 0;
};

// A region attached to a table region, shown or hidden.
class CLVTAttachRegion : public CLVTRegion
{
public:
    // Both arguments may be left out, which gives a region without parent or name. The explicit
    // keyword keeps a bare region pointer from turning into an attached region by conversion.
    explicit CLVTAttachRegion(CLVTRegion* parent = nullptr, const QString& name = QString());
    int32_t getLevel() const override;
    bool isVisible() const { return m_visible; }
    // Hiding clears the flag and nothing else: rowCount() of a hidden region still gives its
    // stored number, so code that adds up rows has to look at isVisible() as well.
    void setVisible(bool visible) { m_visible = visible; }
    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

private:
    bool m_visible = true;
};

// This class and the next three add no members. Being separate types, they keep the table region's
// pointers from being mixed up, and the inherited constructors still take parent and name.
class CLVTTableHeaderRegion : public CLVTAttachRegion { public: using CLVTAttachRegion::CLVTAttachRegion; };
class CLVTTableFooterRegion : public CLVTAttachRegion { public: using CLVTAttachRegion::CLVTAttachRegion; };
class CLVTTablePageTotalRegion : public CLVTAttachRegion { public: using CLVTAttachRegion::CLVTAttachRegion; };
class CLVTTablePageBreakRegion : public CLVTAttachRegion { public: using CLVTAttachRegion::CLVTAttachRegion; };

// Common base of group headers and footers, abstract because each kind looks up its position in a
// different list of the table region.
class CLVTTableGroupRegion : public CLVTAttachRegion
{
public:
    using CLVTAttachRegion::CLVTAttachRegion;
    // The position in its table region's header (or footer) list; -1 when absent.
    virtual int indexInGroupList() const = 0;
};

class CLVTTableGroupHeaderRegion : public CLVTTableGroupRegion
{
public:
    using CLVTTableGroupRegion::CLVTTableGroupRegion;
    int indexInGroupList() const override;
    int32_t groupOn() const { return m_groupOn; }
    void setGroupOn(int32_t value) { m_groupOn = value; }
    QString groupExpr() const { return m_groupExpr; }
    void setGroupExpr(const QString& text) { m_groupExpr = text; }
    CLVTTableGroupFooterRegion* footer() const { return m_footer; }
    // Sets one side only. To join a pair, call setHeader on the footer as well; to part it, pass
    // null on both sides.
    void setFooter(CLVTTableGroupFooterRegion* footer) { m_footer = footer; }
    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

private:
    int32_t m_groupOn = 0;
    QString m_groupExpr;
    // Null until setFooter is called. It is a plain link: the class declares no destructor that
    // would delete the footer.
    CLVTTableGroupFooterRegion* m_footer = nullptr;
};

class CLVTTableGroupFooterRegion : public CLVTTableGroupRegion
{
public:
    using CLVTTableGroupRegion::CLVTTableGroupRegion;
    int indexInGroupList() const override;
    CLVTTableGroupHeaderRegion* header() const { return m_header; }
    void setHeader(CLVTTableGroupHeaderRegion* header) { m_header = header; }

private:
    CLVTTableGroupHeaderRegion* m_header = nullptr;
};

class CLVTDetailRegion : public CLVTRegion
{
};

// A list bound to a data source, with its attached regions and groups; nested
// lists are its children but belong to the design grid.
class CLVTTableRegion : public CLVTDetailRegion
{
public:
    CLVTTableRegion();
    ~CLVTTableRegion() override;

    int32_t getLevel() const override;
    int32_t getBodyRowCount() const override;
    int32_t getTotalRowCount() const override;
    int32_t getFirstRow() const override;
    CLVTTableRegion* getPrevTableSibling() const override;

    // The public way to change a parent after construction; the base has only the protected
    // setParentLink, and attached regions take their parent in the constructor.
    void setParent(CLVTRegion* parent);
    CLVTTableRegion* firstChildTableRegion() const;
    // Counts headers only, so two headers with a single footer still make 2 groups.
    int groupCount() const { return m_groupHeaders.count(); }
    // Adding to this list or to the footers' does not pair anything. Removing an entry deletes it,
    // as CLVTRow::deleteCell relies on, so first clear the link its partner holds.
    GObjectList<CLVTTableGroupHeaderRegion>& groupHeaders() { return m_groupHeaders; }
    GObjectList<CLVTTableGroupFooterRegion>& groupFooters() { return m_groupFooters; }
    const GObjectList<CLVTTableGroupHeaderRegion>& groupHeaders() const { return m_groupHeaders; }
    const GObjectList<CLVTTableGroupFooterRegion>& groupFooters() const { return m_groupFooters; }
    CLVTTableHeaderRegion* header() const { return m_header; }
    CLVTTableFooterRegion* footer() const { return m_footer; }
    CLVTTablePageTotalRegion* pageTotal() const { return m_pageTotal; }
    CLVTTablePageBreakRegion* pageBreak() const { return m_pageBreak; }
    // Reads the pointer without a null check: a list without a header has a hidden header region,
    // not a null one. The same holds for the three getters below.
    bool hasTableHeader() const { return m_header->isVisible(); }
    bool hasTableFooter() const { return m_footer->isVisible(); }
    bool hasPageTotal() const { return m_pageTotal->isVisible(); }
    bool hasPageBreak() const { return m_pageBreak->isVisible(); }

    QString dataSourceName() const { return m_dataSourceName; }
    void setDataSourceName(const QString& name) { m_dataSourceName = name; }
    bool autoTree() const { return m_autoTree; }
    void setAutoTree(bool value) { m_autoTree = value; }
    bool titleRepeatOnEachPage() const { return m_titleRepeat; }
    int32_t rowCountEachPage() const { return m_rowCountEachPage; }
    int32_t pageFeedStyle() const { return m_pageFeedStyle; }
    void setTitleRepeatOnEachPage(bool value) { m_titleRepeat = value; }
    void setPageFeedStyle(int32_t style) { m_pageFeedStyle = style; }
    void setRowCountEachPage(int32_t n) { m_rowCountEachPage = n; }
    QString dataSourceFilter() const { return m_filter; }
    void setDataSourceFilter(const QString& text) { m_filter = text; }
    QString dataSourceSort() const { return m_sort; }
    void setDataSourceSort(const QString& text) { m_sort = text; }
    QString distinctFieldName() const { return m_distinctField; }
    void setDistinctFieldName(const QString& name) { m_distinctField = name; }
    bool isShowTree() const { return m_showTree; }
    void setShowTree(bool value) { m_showTree = value; }
    bool isShowEmptyRow() const { return m_showEmptyRow; }
    void setShowEmptyRow(bool value) { m_showEmptyRow = value; }
    bool autoFilter() const { return m_autoFilter; }
    void setAutoFilter(bool value) { m_autoFilter = value; }

    // Lays the region and its attached regions out from the row; answers the row after.
    int32_t layout(int32_t firstRow);

    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

private:
    // Members are destroyed in reverse order, so if both lists are still filled then, the footers
    // go before the headers, and a header must not follow footer() while it is being destroyed.
    GObjectList<CLVTTableGroupHeaderRegion> m_groupHeaders;
    GObjectList<CLVTTableGroupFooterRegion> m_groupFooters;
    QString m_dataSourceName;
    // These four have no initialiser, so each constructor has to set them before one of the has...
    // getters is called.
    CLVTTableHeaderRegion* m_header;
    CLVTTableFooterRegion* m_footer;
    CLVTTablePageTotalRegion* m_pageTotal;
    CLVTTablePageBreakRegion* m_pageBreak;
    bool m_autoTree = true;
    bool m_titleRepeat = true;
    QString m_filter;
    int32_t m_pageFeedStyle = 0;
    int32_t m_rowCountEachPage = 0;
    QString m_sort;
    QString m_distinctField;
    bool m_showTree = true;
    bool m_showEmptyRow = true;
    bool m_autoFilter = true;
};

#endif
