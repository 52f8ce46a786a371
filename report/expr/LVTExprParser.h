#ifndef LVT_LVTEXPRPARSER_H
#define LVT_LVTEXPRPARSER_H

#include <QString>
#include <QList>
#include <QSet>
#include <utility>
#include <vector>

#include "GInterfaceObject.h"
#include "TBLExpressions.h"
#include "lvtengine/LVTComPtr.h"
#include "lvtengine/LVTExprIntf.h"
#include "lvtengine/LVTGlobal.h"
#include "tblengine/XPREngine.h"

class CLVTCellVar;
class CLVTDataReader;
class CLVTDesignCell;
class CLVTParserContext;
class CLVTVar;

// The result of an evaluation, read by report data type; a null value when
// there is none.
class LVT_EXPORT CLVTExprResult
{
public:
    explicit CLVTExprResult(const XPRData& data = XPRData()) : m_data(data) {}
    bool isNull() const { return m_data.isNull(); }
    int dataType() const;
    int asInteger() const { return m_data.isNull() ? 0 : m_data.asInteger(); }
    double asFloat() const { return m_data.isNull() ? 0 : m_data.asFloat(); }
    QString asString() const { return m_data.isNull() ? QString() : m_data.asString(); }
    bool asBoolean() const { return !m_data.isNull() && m_data.asBoolean(); }
    QVariant asVariant() const { return m_data.isNull() ? QVariant() : m_data.asVariant(); }
    XPRData data() const { return m_data; }

private:
    XPRData m_data;
};

// The holder of one report expression: binds the expression engine's parser
// to the report. This base accepts no variables at all.
class LVT_EXPORT CLVTCustomExprParser : public GInterfaceObject,
                                        public ILVTExprParser2,
                                        public IXPRQueryVarValueEvent,
                                        public IXPRTransTokenEvent,
                                        public IXPRQueryVarDataTypeEvent
{
public:
    CLVTCustomExprParser();
    ~CLVTCustomExprParser() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    // ILVTExprParser2
    int32_t calcStage() override { return m_calcStage; }
    ILVTExtendCell2* extendCell() override;
    ILVTDataStore* dataStore() override;
    int32_t resultDataType() override;
    IUnknown* designCell() override;
    QString text() override { return m_text; }
    ILVTExtendMatrix2* extendMatrix() override;
    IUnknown* designMatrix() override;
    ILVTParameters* parameters() override;
    ILVTDataReader2* dataReader() override;
    QString expressionText() override;
    // The same, for a caller that rebuilds many texts of one grid: liveCells
    // holds the grid's cells, so a cell that left it keeps its old name.
    QString expressionText(const QSet<CLVTDesignCell*>& liveCells);
    IUnknown* metaData() override;
    void setMetaData(IUnknown* metaData) override;
    void setDesignMatrix(IUnknown* matrix) override;
    void parse(const QString& text) override;
    void setCalcStage(int32_t stage) override { m_calcStage = stage; }
    void setExtendCell(IUnknown* cell) override;
    void setDataStore(IUnknown* store) override;
    void setDesignCell(IUnknown* cell) override;
    void setText(const QString& text) override { m_text = text; }
    void setExtendMatrix(IUnknown* matrix) override;
    void setParameters(IUnknown* parameters) override;
    ILVTParserContext* parserContext() override;
    void compile() override;
    ILVTDataReader2* evaluate(const QString& text) override;
    ILVTDataReader2* calculate(bool recompile) override;
    int32_t variableCount() override { return int32_t(m_variables.size()); }
    ILVTVar* variable(int32_t index) override;

    // No reference added: the reader holding the last result, null on a
    // failure that is not a report error.
    CLVTDataReader* evaluateReader(const QString& text = QString());
    CLVTParserContext* context() const { return m_context; }
    CLVTVar* variableAt(int index) const { return m_variables.at(size_t(index)); }
    // The engine's parser; made on the first parse.
    XPRParser& engineParser();
    bool hasTree() const;
    // The root of the parsed tree, empty before a parse.
    LVTNodePtr rootNode() const;
    // The engine type of the last result, 0 without one.
    uint8_t resultType() const;
    void raiseCalcStage(int stage);
    // Places the data store's current records as an evaluation does first.
    void positionData() { prepare(); }

    // The rows of the cells the expression names, each once, in order of
    // appearance; raises for a name that is no cell address.
    QList<int32_t> referencedRows() const;
    // Confines every cell list to the block of rows and columns or the listed
    // rows, combined with the list's own condition; all bounds 0 recompiles
    // the own conditions. The second argument has no effect.
    void addCellListFilters(const QList<int32_t>& rows, int32_t unused, int32_t rowFrom, int32_t rowTo,
                            int32_t colFrom, int32_t colTo);

    // Whether an evaluation must position the data first: set for every field
    // variable and for a call of Level.
    bool usesData() const { return m_usesData; }
    virtual void setUsesData();

    // The parser behind a node's tag: the root carries the parser, a variable
    // node its variable.
    static CLVTCustomExprParser* fromNode(IXPRNode* node);
    static CLVTVar* varOfNode(IXPRNode* node);

protected:
    virtual void prepare() {}
    virtual void afterEvaluate() {}
    virtual void queryVarValue(IXPRVarNode* node, void* info) override;
    virtual CLVTVar* createVarFromNode(IXPRVarNode* node);
    // "Cell %s:" with the design cell's name.
    QString cellPrefix() const;
    void clearVariables();

private:
    void queryVarDataType(IXPRVarNode* node, uint8_t& type, void* info) override;
    void transToken(IXPRNode* node, QString& token, void* info) override;
    CLVTVar* attachVariable(IXPRVarNode* node);
    // Remembers the design cells the cell variables name, so texts follow them.
    void trackCellTargets();
    // The variable's text with the current names of the cells it was built for.
    QString currentToken(CLVTVar* var) const;
    CLVTDataReader* runEvaluation(const QString& text);
    // Not owned: the engine parser keeps its last result until the next run.
    void setLastResult(IXPRData* data);
    // "Extend Cell …, Design Cell …:", the cells of the evaluation under way.
    QString evaluationCells() const;

    // The engine behind m_engineParser, whose evaluations take a text budget.
    XPREngine m_engine;
    XPRParser m_engineParser;
    CLVTParserContext* m_context;
    std::vector<CLVTVar*> m_variables;
    std::vector<std::pair<const CLVTCellVar*, CLVTDesignCell*>> m_cellTargets;
    // Set while a text is rebuilt.
    const QSet<CLVTDesignCell*>* m_liveCells = nullptr;
    bool m_usesData = false;
    QString m_text;
    int m_calcStage = 2;
    LVTComPtr<CLVTDataReader> m_reader;
    IXPRData* m_last = nullptr;
    CLVTExprResult m_result;

    friend class CLVTExprParser;
};

// The report grammar: cells, ranges, cell lists, fields, field lists,
// parameters, system macros and addresses.
class LVT_EXPORT CLVTExprParser : public CLVTCustomExprParser
{
public:
    CLVTExprParser();
    ~CLVTExprParser() override;

    using CLVTCustomExprParser::evaluate;
    // The model's short form: compiles on first use and raises every failure
    // of the compilation as a report error; a failed evaluation reads null.
    CLVTExprResult* evaluate();

    virtual int classify(QChar bracket, const QString& token);
    virtual CLVTVar* createVar(int kind, const QString& token);

protected:
    void prepare() override;
    CLVTVar* createVarFromNode(IXPRVarNode* node) override;
private:
    QString m_compiledText;
};

// The condition of a cell list: "?" names speak of the cell being calculated.
class LVT_EXPORT CLVTCellCondExprParser : public CLVTExprParser
{
public:
    explicit CLVTCellCondExprParser(CLVTCustomExprParser* outer) : m_outer(outer) {}

    int classify(QChar bracket, const QString& token) override;
    CLVTVar* createVar(int kind, const QString& token) override;
    CLVTCustomExprParser* outer() const { return m_outer; }
    void setUsesData() override;

private:
    CLVTCustomExprParser* m_outer;
};

#endif
