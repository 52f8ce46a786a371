#ifndef APP_LVTREPORTWIDGET_H
#define APP_LVTREPORTWIDGET_H

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QPrintDialog;
class QPrinter;
struct ILVTPageBuilder;
struct ILVTEngine;
struct ILVTMetaData2;
struct ILVTPageContainer;
struct ILVTParameters;
struct ILVTPreview;
class LVTReportWidgetPrivate;

// Hosts one report: the engine objects that show, print and export it, and the
// preview's page and zoom state as signals. Page numbers are one-based in every
// text it emits or accepts. Engine and table-engine failures leave load and
// updatePage as exceptions.
class LVTReportWidget : public QWidget
{
    Q_OBJECT

public:
    explicit LVTReportWidget(const QString& engineFileName, QWidget* parent = nullptr);
    ~LVTReportWidget() override;

    void init(const QString& engineFileName);
    void loadTemplate(const QString& path);
    // False when the widget went while the window answered during the read.
    bool loadReportDatabase(const QString& path);
    void ensurePreview();
    // False without a template or a data store.
    bool updatePage(ILVTParameters* parameters);
    bool updateFirstPage() { return updatePage(nullptr); }
    // The same build shown as it goes: the first pages as soon as they are
    // made, the rest made in steps under the event loop, the page numbers
    // filled in when the last page is known. A failure at the start is thrown;
    // one in a later step is shown and ends the build with the pages made.
    bool startPages(ILVTParameters* parameters);
    bool isBuilding() const;
    // True while a step of its run is under way further up the stack: its own, one
    // made by another widget finishing the run first, or updatePage's whole build.
    bool isInStep() const;
    // Deletes the widget now, or, inside a step of its run or a call of it that
    // lets events in (a box they let in closed the page), hides it and deletes
    // it once they are over; those calls stop at their next turn.
    void deleteWhenIdle();
    // True once deleteWhenIdle waits for the widget's calls under way.
    bool isClosing() const;
    // How long startPages works at once (200 ms) and per later step (50 ms).
    static void setStepBudgets(int firstMs, int stepMs);
    // How long a run goes before its progress box shows and lets events in (1 s),
    // and how often it lets them in after (100 ms).
    static void setProgressDelay(int firstMs, int everyMs);
    static int firstStepBudget();
    static int laterStepBudget();
    // Makes the rest of a build begun by startPages now. Print and export do
    // so first: they take every page.
    void finishPages();
    // The pages the preview shows: those made so far while a build goes on.
    int shownPageCount() const;
    void setZoom(quint16 percent);
    // The print dialog's start: the report's paper and orientation, no margins.
    void setupPrinter(QPrinter* printer) const;
    void print();
    // Draws the pages the dialog (or, without one, the printer) names onto the
    // printer at its resolution as text, lines and fills, whatever the
    // preview's zoom, with the printer's copies and page order; false when the
    // printer failed.
    bool printPages(QPrinter* printer, QPrintDialog* printDialog);
    // True when the exporter wrote the file; false for an empty text or a missing
    // part. Only the item names are lower-cased: a path keeps its letters.
    bool exportTo(const QString& connection);
    bool prepareExporter();

    // No reference added; null before the matching load.
    ILVTEngine* engine() const;
    ILVTMetaData2* metaData() const;
    ILVTPageContainer* pageContainer() const;
    ILVTPreview* preview() const;
    bool hasExporter() const;

    // "Provider=X;Path=/A/B" gives "provider=X;path=/A/B".
    static QString lowerCaseItemNames(const QString& connection);

signals:
    // A build begun by startPages has ended; not completed after a failure.
    void pagesFinished(bool completed);
    void canPrePage(bool isOK);
    void canNextPage(bool isOK);
    void currentPageIndex(QString index);
    void zoomScale(QString scale);

public slots:
    void prePage();
    void nextPage();
    void firstPage();
    void lastPage();
    void zoomFullPage();
    void setPageIndex(QString index);
    void curPageIndex(int index);
    void curZoomScale(int scale);
    void setZoomScale(QString scale);
    // Pictures of the pages as the preview shows them, grabbed from their papers.
    void plotPic(QPrinter* printer, QPrintDialog* printDialog);

private:
    enum class Order { PreFirst, NextFirst };
    bool prepareBuild(ILVTParameters* parameters);
    void showBuiltPages();
    void buildStep();
    void advance(int budgetMs);
    void publishPages(bool ended);
    void emitPageState(Order order, const QString& index);
    void guarded(const std::function<void()>& work);

    std::unique_ptr<LVTReportWidgetPrivate> d;
};

// The application's report widget: the shipped engine, a preview from the start
// and no context menu.
class STKTCReportWidget : public LVTReportWidget
{
    Q_OBJECT

public:
    explicit STKTCReportWidget(QWidget* parent = nullptr);

    // Template, database, first page at 100 %.
    void load(const QString& templatePath, const QString& databasePath);
    // The same with the pages built as they are shown (startPages).
    void startLoad(const QString& templatePath, const QString& databasePath);
};

#endif
