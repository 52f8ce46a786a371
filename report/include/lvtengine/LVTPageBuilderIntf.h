#ifndef LVTENGINE_LVTPAGEBUILDERINTF_H
#define LVTENGINE_LVTPAGEBUILDERINTF_H

#include <QString>
#include <cstdint>

#include "com/ComBase.h"

struct ILVTAttribs;
struct ILVTDataStore;
struct ILVTExtendMatrix2;
struct ILVTMetaData2;
struct ILVTPageContainer;
struct ILVTParameters;

inline constexpr IID IID_ILVTPageBuilder = {0xC0BF1EA5, 0x6086, 0x46BE, {0xB2, 0x63, 0x65, 0x85, 0x7F, 0x8C, 0x88, 0xE8}};
inline constexpr IID IID_ILVTSteppedPageBuilder = {0x6E0B52D1, 0x94A3, 0x4C7E, {0x8F, 0x21, 0x3D, 0x5A, 0xC4, 0x17, 0xB9, 0x02}};
inline constexpr IID IID_ILVTSteppedRelease = {0x2A7C91E4, 0x5B3D, 0x4F08, {0x9E, 0x6A, 0x11, 0xC8, 0x47, 0xD2, 0x3B, 0x95}};

// The caller's progress sink of report building; never counted by the engine.
struct ILVTProgressEvent : IUnknown {
    // Never called by the engine.
    virtual void reserved1() = 0;
    // finished is 1 for the report that ends a run.
    virtual void notify(const QString& text, int32_t rowCount, int32_t pageCount, int32_t finished) = 0;
protected:
    ~ILVTProgressEvent() = default;
};

// Runs one report: expands the definition by the data and cuts it into pages.
// Interface results carry one added reference.
struct ILVTPageBuilder : IUnknown {
    virtual ILVTAttribs* attribs() = 0;
    virtual ILVTDataStore* dataStore() = 0;
    virtual ILVTMetaData2* metaData() = 0;
    virtual ILVTProgressEvent* progressEvent() = 0;
    virtual ILVTPageContainer* pageContainer() = 0;
    virtual ILVTParameters* parameters() = 0;
    virtual ILVTExtendMatrix2* extendMatrix() = 0;
    virtual bool isAborted() = 0;
    virtual void setDataStore(ILVTDataStore* store) = 0;
    virtual void setMetaData(ILVTMetaData2* metaData) = 0;
    virtual void setProgressEvent(ILVTProgressEvent* sink) = 0;
    virtual void setPageContainer(ILVTPageContainer* container) = 0;
    virtual void setParameters(ILVTParameters* parameters) = 0;
    virtual void setAborted(bool aborted) = 0;
    // False when the run was aborted; a null grid expands the definition first.
    virtual bool buildPages(ILVTExtendMatrix2* grid) = 0;
    // The caller owns the grid it receives.
    virtual void extend(ILVTExtendMatrix2** out) = 0;
protected:
    ~ILVTPageBuilder() = default;
};

// The same run as buildPages(nullptr) in steps, so that a window can show the
// first pages while the rest are made. Pages below readyPageCount are whole but
// for their page numbers, which are filled in when the run ends; until then a
// page-count macro reads as empty. One run at a time in a process: a run begun
// (stepped or not) while another is under way finishes that one first.
struct ILVTSteppedPageBuilder : IUnknown {
    virtual void beginPages() = 0;
    // Works for about budgetMs (at least one unit); true once the run has ended,
    // completed or aborted. Exceptions end the run.
    virtual bool stepPages(int32_t budgetMs) = 0;
    virtual bool isBuilding() = 0;
    virtual int32_t readyPageCount() = 0;
    // False when the run ended aborted; meaningful once it has ended.
    virtual bool isCompleted() = 0;
    // True while a step of the run is under way (its progress sink is running
    // events, say). A step asked for meanwhile does nothing; a run begun then
    // throws; input changes end the run when the step returns.
    virtual bool isStepping() = 0;

protected:
    ~ILVTSteppedPageBuilder() = default;
};

// The grid of a run (extendMatrix) freed a part at a time, so that a window keeps
// up while a large report goes. Only for a grid that nothing reads any more: its
// pages and builder gone, its template let go of.
struct ILVTSteppedRelease : IUnknown {
    // Frees rows from the last on for about budgetMs (at least one row); true
    // once none are left.
    virtual bool releaseStep(int32_t budgetMs) = 0;

protected:
    ~ILVTSteppedRelease() = default;
};

#endif
