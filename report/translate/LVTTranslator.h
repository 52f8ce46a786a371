#ifndef LVT_LVTTRANSLATOR_H
#define LVT_LVTTRANSLATOR_H

#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <atomic>

class CLVTDataReader;
class CLVTDataStore;
class CLVTDesignCell;
class CLVTDesignMatrix;
class CLVTExprParser;
class CLVTExtendCell;
class CLVTExtendMatrix;
class CLVTMetaData;
class CLVTParameters;
class CLVTTranslatorPrivate;
struct ILVTProgressEvent;

// Turns one design grid into an expanded grid: list-style translation, compilation
// of every expression, the evaluation plan, the expansion by the data and its
// finishing steps; the generated list-style texts are cleared after every run.
class CLVTTranslator
{
public:
    // The inputs are not owned and must outlive the translator.
    CLVTTranslator(CLVTDataStore* dataStore, CLVTParameters* parameters, CLVTMetaData* metaData);
    virtual ~CLVTTranslator();

    // Set by the page builder's abort, possibly from a progress report while a run
    // reads it; cleared when a run starts.
    static std::atomic<bool> aborted;
    // The translator of the running report, kept by the page builder.
    static CLVTTranslator* current;

    ILVTProgressEvent* progressEvent() const;
    void setProgressEvent(ILVTProgressEvent* sink);
    CLVTDataStore* dataStore() const;
    CLVTParameters* parameters() const;
    CLVTMetaData* metaData() const;
    bool hasLateCells() const;
    // The list cells still to expand, the next one last.
    QList<CLVTExtendCell*>& queue();

    // The whole run; *out gets the expanded grid (owned by the caller, one
    // reference) or null for an empty grid or an aborted run. Exceptions pass on
    // with *out null, after the list-style clean-up.
    bool translate(CLVTDesignMatrix* grid, CLVTExtendMatrix** out);
    // The same run in steps, for a caller that lets its window work in between:
    // begin, step until a step answers true, then take the grid as translate
    // gives it. A step works on until the deadline has passed, one cell or a few
    // hundred rows at a time; the steps do what translate does, in its order. An
    // exception ends the run as translate's would.
    void beginTranslate(CLVTDesignMatrix* grid);
    bool stepTranslate(const QDeadlineTimer& deadline);
    CLVTExtendMatrix* takeTranslated();
    bool isTranslating() const;

    // Compilation.
    void compile(CLVTDesignMatrix* grid, bool withTables);
    void bindParsers(CLVTDesignMatrix* grid, CLVTExtendMatrix* extend);
    void bindParser(CLVTExprParser* parser, CLVTDesignMatrix* grid, CLVTDesignCell* cell, CLVTExtendMatrix* extend);
    void compileValueExpressions(CLVTDesignMatrix* grid);
    void compileDisplayExpressions(CLVTDesignMatrix* grid);
    void setContentMergeDirections(CLVTDesignMatrix* grid);
    void collectTotalReferences(CLVTDesignMatrix* grid);
    void resolveMastersAndDependents(CLVTDesignMatrix* grid);
    static bool usesRowFunctions(CLVTDesignCell* cell);
    static bool isListCell(CLVTDesignCell* cell);
    static bool isListDesignCell(CLVTExtendCell* cell);
    void buildEvaluationPlan(CLVTExtendMatrix* extend);

    // Expansion and finishing; the row passes work on the rows [from, to) and
    // are run over the whole grid in turn.
    // The stepped run after compilation: false while it has more to do.
    bool stepExtension(const QDeadlineTimer& deadline);
    void extendQueuedCells(CLVTExtendMatrix* extend, const QDeadlineTimer& deadline = QDeadlineTimer::Forever);
    void computeCellValues(CLVTExtendMatrix* extend, int32_t from, int32_t to);
    void computeRowInfo(CLVTExtendMatrix* extend, int32_t from, int32_t to);
    void computeColInfo(CLVTExtendMatrix* extend);
    void computeCellOptions(CLVTExtendMatrix* extend, int32_t from, int32_t to);
    void recalculateLateCells(CLVTExtendMatrix* extend);
    void numberVisibleRows(CLVTExtendMatrix* extend);
    void computeCellFormats(CLVTExtendMatrix* extend, int32_t from, int32_t to);
    void setDesignColWidths(CLVTExtendMatrix* extend);
    void fitRowHeights(CLVTExtendMatrix* extend, int32_t from, int32_t to);
    void fitColWidths(CLVTExtendMatrix* extend);
    void refreshTableNumbers(CLVTExtendMatrix* extend);
    // Null for an empty text; else the parser's result for the cell as context.
    static CLVTDataReader* evaluateInCell(CLVTExprParser* parser, CLVTExtendCell* cell);

    // Every parser of the grid lets go of its context cell: extend cells die with
    // their lines or their grid while the parsers live on.
    static void releaseContextCells(CLVTDesignMatrix* grid);

    // Reports a text, with n in place of its "%d" when it has one.
    void progress(const QString& text, int n = 0);
    void progress(const QString& text, const QString& name);

private:
    // Ends a stepped run: the grid is kept for takeTranslated or let go.
    void endRun(bool keep);
    Q_DISABLE_COPY(CLVTTranslator)
    CLVTTranslatorPrivate* d;
};

#endif
