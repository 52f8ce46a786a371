/*
 * Turns the text of a report expression into a tree of the expression engine and evaluates it for
 * the current cell. While parsing, the engine asks queryVarDataType for the type of a variable;
 * this builds a CLVTVar and stores its address in the node's tag, where evaluation and translation
 * back to text find it again. An evaluation with an empty text reuses the tree, so compile has to
 * come first. The derived parsers supply the grammar: they split a variable's name into parts and
 * build cell, field and macro variables from them.
 */
#include "LVTExprParser.h"

#include <QtDebug>
#include <exception>
#include <memory>
#include <new>

#include "CLVTDataReader.h"
#include "CLVTDataStore.h"
#include "CXPRCustomData.h"
#include "LVTCellAddress.h"
#include "LVTCellBindings.h"
#include "LVTDataTypes.h"
#include "LVTException.h"
#include "LVTExpressionEngine.h"
#include "LVTFieldVars.h"
#include "LVTSysParamVar.h"
#include "LVTKeptTexts.h"
#include "LVTParserContext.h"
#include "LVTQueryFace.h"
#include "TBLTextBudgetScope.h"
#include "TBXException.h"

namespace {

// Starts the messages of evaluationCells and also marks errors an inner evaluation has already
// described. Both uses must keep the same words, or nested failures would be wrapped again at each
// level.
const QString evaluationPrefix = QStringLiteral("Extend Cell ");

// Engine failures of the model's short form reach its callers as report errors.
template <class F>
void asLVTError(F&& f)
{
    try {
        f();
    } catch (const LVTException&) {
        throw;
    } catch (const TBXException& e) {
        LVTException::raise(e.message(), e.code());
    } catch (const std::exception& e) {
        LVTException::raise(QString::fromLocal8Bit(e.what()), -1);
    }
}

// Whether the tree calls Level, not looking into call arguments.
bool callsLevel(IXPRNode* node)
{
    if (!node)
        return false;
    // Kind 5 is a call, and the walk ends there: "Level() + 1" is found, a Level inside the
    // arguments of another function is not.
    if (node->kind() == 5)
        return node->name().compare(QLatin1String("Level"), Qt::CaseInsensitive) == 0;
    LVTNodePtr left = LVTNodePtr::adopt(node->left());
    LVTNodePtr right = LVTNodePtr::adopt(node->right());
    return callsLevel(left.get()) || callsLevel(right.get());
}

// One part of a variable's name with the bracket character that ended it. For the part before the
// first bracket that is the opening one; a bare "A1" gets a blank.
struct NameToken
{
    QString text;
    QChar bracket;
};

// Splits "A1{moves}[condition][index]" at its bracket characters; square
// brackets nest, braces count only outside them.
QVector<NameToken> tokenise(const QString& name)
{
    // "A1{m}[c]" gives four parts: "A1" ended by "{", "m" by "}", an empty one by "[", and "c" by
    // "]". The empty part is skipped by createVarFromNode.
    QVector<NameToken> tokens;
    QString current;
    QChar bracket = QLatin1Char(' ');
    int depth = 0;
    auto end = [&](QChar c) {
        bracket = c;
        tokens.append({current, c});
        current.clear();
    };
    for (const QChar c : name) {
        if (c == QLatin1Char('[')) {
            // Only the outermost pair splits the name; inner brackets stay in the text for the
            // parser of the condition.
            if (++depth == 1) {
                end(c);
                continue;
            }
        } else if (c == QLatin1Char(']')) {
            if (--depth == 0) {
                end(c);
                continue;
            }
        } else if ((c == QLatin1Char('{') || c == QLatin1Char('}')) && depth == 0) {
            end(c);
            continue;
        }
        current += c;
    }
    // Even an empty name yields one part, so callers may read the first one without a check.
    if (!current.isEmpty() || tokens.isEmpty())
        tokens.append({current, bracket});
    return tokens;
}

// The code is an index into the texts and must be from 1 to 5.
[[noreturn]] void grammarError(int code)
{
    static const char* const texts[] = {"", "单元格后面表达式必须是位移坐标或者集合", "集合列表表达式后面只能是数组表达式",
                                        "地址表达式必须独立存在", "单元格区域表达式必须独立存在",
                                        "字段表达式后面表达式只能是集合表达式"};
    LVTException::raise(QString::fromUtf8(texts[code]));
}

// The field list is the only argument of a call of Group.
bool isSoleGroupArgument(IXPRVarNode* node)
{
    LVTNodePtr parent = LVTNodePtr::adopt(node->parent());
    return parent && parent->kind() == 5 && parent->argCount() == 1
        && parent->name().compare(QLatin1String("Group"), Qt::CaseInsensitive) == 0;
}

}

int CLVTExprResult::dataType() const
{
    return xprTypeToDataType(m_data.interfacePtr() ? m_data.dataType() : 0);
}

CLVTCustomExprParser::CLVTCustomExprParser() : m_context(new CLVTParserContext), m_reader(new CLVTDataReader)
{
}

CLVTCustomExprParser::~CLVTCustomExprParser()
{
    // The variables know this parser and can reach the context through it, so they go before the
    // context does.
    clearVariables();
    delete m_context;
}

HRESULT CLVTCustomExprParser::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTExprParser2, static_cast<ILVTExprParser2*>(this), out)
        || lvtQueryFace(iid, IID_ILVTExprParser, static_cast<ILVTExprParser2*>(this), out)
        || lvtQueryFace(iid, IID_IXPRQueryVarValueEvent, static_cast<IXPRQueryVarValueEvent*>(this), out)
        || lvtQueryFace(iid, IID_IXPRTransTokenEvent, static_cast<IXPRTransTokenEvent*>(this), out)
        || lvtQueryFace(iid, IID_IXPRQueryVarDataTypeEvent, static_cast<IXPRQueryVarDataTypeEvent*>(this), out))
        return S_OK;
    return GInterfaceObject::queryInterface(iid, out);
}

ILVTExtendCell2* CLVTCustomExprParser::extendCell() { return m_context->extendCell(); }
ILVTDataStore* CLVTCustomExprParser::dataStore() { return m_context->dataStore(); }
IUnknown* CLVTCustomExprParser::designCell() { return m_context->designCell(); }
ILVTExtendMatrix2* CLVTCustomExprParser::extendMatrix() { return m_context->extendMatrix(); }
IUnknown* CLVTCustomExprParser::designMatrix() { return m_context->designMatrix(); }
ILVTParameters* CLVTCustomExprParser::parameters() { return m_context->parameters(); }
IUnknown* CLVTCustomExprParser::metaData() { return m_context->metaData(); }
void CLVTCustomExprParser::setMetaData(IUnknown* metaData) { m_context->setMetaData(metaData); }
void CLVTCustomExprParser::setDesignMatrix(IUnknown* matrix) { m_context->setDesignMatrix(matrix); }
void CLVTCustomExprParser::setExtendCell(IUnknown* cell) { m_context->setExtendCell(cell); }
void CLVTCustomExprParser::setDataStore(IUnknown* store) { m_context->setDataStore(store); }
void CLVTCustomExprParser::setDesignCell(IUnknown* cell) { m_context->setDesignCell(cell); }
void CLVTCustomExprParser::setExtendMatrix(IUnknown* matrix) { m_context->setExtendMatrix(matrix); }
void CLVTCustomExprParser::setParameters(IUnknown* parameters) { m_context->setParameters(parameters); }

ILVTParserContext* CLVTCustomExprParser::parserContext()
{
    return m_context;
}

ILVTDataReader2* CLVTCustomExprParser::dataReader()
{
    return m_reader.share();
}

XPRParser& CLVTCustomExprParser::engineParser()
{
    // Made on first use: most parsers of a design cell stay empty.
    if (!m_engineParser) {
        m_engine = getExpressionEngine();
        m_engineParser = m_engine.createParser();
        m_engineParser.setSquareBracketChars('[', ']');
        m_engineParser.setBraceChars('{', '}');
    }
    return m_engineParser;
}

bool CLVTCustomExprParser::hasTree() const
{
    return bool(rootNode());
}

LVTNodePtr CLVTCustomExprParser::rootNode() const
{
    // Asking for the tree does not create the engine parser, so empty parsers stay cheap.
    if (!m_engineParser)
        return LVTNodePtr();
    return LVTNodePtr::adopt(m_engineParser.interfacePtr()->rootNode());
}

uint8_t CLVTCustomExprParser::resultType() const
{
    // The type of the last evaluated data goes before the type found by parsing, which can be 0
    // for dynamic variables.
    if (m_last)
        return m_last->dataType();
    return m_engineParser ? m_engineParser.resultType() : 0;
}

int32_t CLVTCustomExprParser::resultDataType()
{
    return xprTypeToDataType(resultType());
}

void CLVTCustomExprParser::raiseCalcStage(int stage)
{
    // The stage only rises here. As compile starts it at 2, the outcome is the highest stage among
    // the variables, but at least 2.
    if (stage > m_calcStage)
        m_calcStage = stage;
}

void CLVTCustomExprParser::setUsesData()
{
    m_usesData = true;
}

QString CLVTCustomExprParser::cellPrefix() const
{
    return format(QStringLiteral("Cell %s:"), m_context->designCellName(), QStringLiteral("%s"));
}

void CLVTCustomExprParser::clearVariables()
{
    std::vector<CLVTVar*> old;
    // Swapped out first, so the member list is already empty while the variables are destroyed.
    // The cell targets refer to the same variables and are dropped with them.
    old.swap(m_variables);
    m_cellTargets.clear();
    for (CLVTVar* var : old)
        delete var;
}

ILVTVar* CLVTCustomExprParser::variable(int32_t index)
{
    return m_variables[size_t(index)];
}

void CLVTCustomExprParser::parse(const QString& text)
{
    // The nodes of the old tree carry the addresses of these variables in their tags, so they must
    // not be asked for them after this.
    clearVariables();
    setLastResult(nullptr);
    m_result = CLVTExprResult();
    XPRNode root;
    // The engine calls queryVarDataType from inside this call, and that fills m_variables anew.
    engineParser().parse(text, static_cast<IXPRQueryVarDataTypeEvent*>(this), TBLInterfacePtr(), 0, root,
                         TBLInterfacePtr());
}

void CLVTCustomExprParser::compile()
{
    if (m_text.isEmpty())
        return;
    try {
        // Stage and data flag are reset before parsing, because the variables raise them while the
        // tree is built.
        m_calcStage = 2;
        m_usesData = false;
        parse(m_text);
        LVTNodePtr root = rootNode();
        // The root gets the negated address of this parser, which fromNode reads. A root that is
        // itself a variable already has a positive tag and keeps it, since the variable knows its
        // parser.
        if (root && root->tag() == 0)
            root->setTag(-reinterpret_cast<intptr_t>(this));
        // Level is a function, so no variable reports that it needs the data positioned; the flag
        // is set for it here.
        if (callsLevel(root.get()))
            m_usesData = true;
        trackCellTargets();
    } catch (const TBXException& e) {
        // Messages of inner parsers of the same cell carry the prefix already.
        // Syntax errors of the engine name the cell too, so a template author
        // learns where the bad text is.
        const QString prefix = cellPrefix();
        LVTException::raise(e.message().startsWith(prefix) ? e.message() : prefix + e.message());
    }
}

CLVTVar* CLVTCustomExprParser::createVarFromNode(IXPRVarNode*)
{
    // This class knows no variables; unless a derived parser overrides the method, attachVariable
    // refuses the name.
    return nullptr;
}

CLVTVar* CLVTCustomExprParser::attachVariable(IXPRVarNode* node)
{
    std::unique_ptr<CLVTVar> var(createVarFromNode(node));
    if (!var) {
        const QString name = node->name();
        LVTException::raise(format(QStringLiteral("不支持变量 %s,如果是字符串需要添加单引号"), name, QStringLiteral("%s")));
    }
    const QString text = var->expressionText();
    for (CLVTVar* known : m_variables) {
        // Equal texts share one variable: in "A1 + A1" both nodes get the same address, and the
        // second object is freed on return.
        if (known->expressionText().compare(text, Qt::CaseInsensitive) == 0) {
            node->setTag(reinterpret_cast<intptr_t>(known));
            return known;
        }
    }
    // Ownership passes to the list only at the release below, so a failing push_back does not leak
    // the variable.
    m_variables.push_back(var.get());
    node->setTag(reinterpret_cast<intptr_t>(var.get()));
    return var.release();
}

void CLVTCustomExprParser::queryVarDataType(IXPRVarNode* node, uint8_t& type, void*)
{
    // A node that already has its variable keeps it; only an untagged one gets a new object.
    CLVTVar* var = varOfNode(node);
    if (!var)
        var = attachVariable(node);
    raiseCalcStage(var->calcStage());
    type = var->valueType();
}

void CLVTCustomExprParser::queryVarValue(IXPRVarNode* node, void*)
{
    CLVTVar* var = varOfNode(node);
    if (!var)
        return;
    LVTDataPtr value = LVTDataPtr::adopt(node->value());
    // The extended cell changes between evaluations of one tree, so the context is set anew before
    // each value.
    var->setContext(m_context->extendCellObject());
    var->evaluate(value.get());
}

void CLVTCustomExprParser::transToken(IXPRNode* node, QString& token, void*)
{
    // Nodes without a variable, among them a root marked with its parser, keep the token the
    // engine proposes.
    if (CLVTVar* var = varOfNode(node))
        token = currentToken(var);
}

CLVTVar* CLVTCustomExprParser::varOfNode(IXPRNode* node)
{
    const intptr_t tag = node ? node->tag() : 0;
    // A positive tag is a variable, a negative one marks the root with its parser, and 0 means
    // neither.
    return tag > 0 ? reinterpret_cast<CLVTVar*>(tag) : nullptr;
}

CLVTCustomExprParser* CLVTCustomExprParser::fromNode(IXPRNode* node)
{
    // This pointer takes its own reference to the caller's node, whereas parent() returns one that
    // adopt takes over.
    LVTNodePtr current(node);
    for (;;) {
        LVTNodePtr up = LVTNodePtr::adopt(current->parent());
        if (!up)
            break;
        current = up;
    }
    const intptr_t tag = current->tag();
    if (tag < 0)
        return reinterpret_cast<CLVTCustomExprParser*>(-tag);
    // The whole expression is a single variable, such as "A1", so the parser is found through it.
    if (tag > 0)
        return reinterpret_cast<CLVTVar*>(tag)->parser();
    return nullptr;
}

namespace {

// What an evaluation that made `made` characters leaves to be kept: the text of
// its result as far as it made it; none for a number, a flag or a date.
qint64 madeTextKept(const XPRData& result, qint64 made)
{
    if (made <= 0 || result.isNull())
        return 0;
    // The engine's types: 1 null, 10, 17 and 70 integers, 11 float, 13 flag, 14 date,
    // 19 GUID, 12 text; lists, objects and blobs may hold all that was made.
    switch (result.dataType()) {
    case 1: case 10: case 11: case 13: case 14: case 17: case 19: case 70:
        return 0;
    case 12:
        // Counts only what this evaluation made: 500 characters made for a result of 20 keep 20,
        // while 5 made for a result of 20 keep 5.
        return qMin(made, qint64(result.asString().size()));
    default:
        return made;
    }
}

}

// Evaluates the given text, or the existing tree when it is empty, and returns the parser's own
// reader. An LVTException goes on to the caller, with the cells and the expression added if an
// inner evaluation has not done so. Running out of memory or past the text limit also ends the
// run. Other engine and standard exceptions are logged and answered with null, so callers must
// check the reader.
CLVTDataReader* CLVTCustomExprParser::runEvaluation(const QString& text)
{
    // Each evaluation has its own share of text to make, within what the evaluation it
    // runs inside (for a cell that one asks for) has left: the texts alive in nested
    // evaluations stay within the one limit. What it keeps counts to the run.
    XPRTextBudget made{lvtEvaluationTextLimit, false};
    qint64 share = lvtEvaluationTextLimit;
    try {
        if (!text.isEmpty())
            parse(text);
        // The old result goes first, so a failure below cannot leave it readable as if it were
        // new.
        setLastResult(nullptr);
        prepare();
        XPRData result;
        XPRParser& parser = engineParser();
        if (const XPRTextBudget* outer = TBLTextBudgetScope::installed(m_engine))
            share = qMin(share, qMax<qint64>(outer->left, 0));
        made.left = share;
        {
            const TBLTextBudgetScope budget(m_engine, &made);
            // Handed to this call only: an installed handler would hold this parser
            // in a reference cycle with its own engine parser.
            parser.execute(TBLInterfacePtr(static_cast<IXPRQueryVarValueEvent*>(this)), 0, result);
        }
        // A refusal something on the way caught still ends the run.
        if (made.spent)
            CLVTKeptTexts::raiseEvaluationPastLimit(evaluationCells());
        afterEvaluate();
        const XPRData last = parser.result();
        // The share minus what is left is the number of characters this evaluation made.
        if (!CLVTKeptTexts::keep(madeTextKept(last, share - made.left)))
            CLVTKeptTexts::raiseKeptPastLimit(evaluationCells());
        // Data of another class is not stored; the reader is still returned but then holds no
        // data.
        if (dynamic_cast<CXPRCustomData*>(last.interfacePtr()))
            setLastResult(last.interfacePtr());
        return m_reader.get();
    } catch (const LVTException& e) {
        // An inner parser has reported it with its own cells and text already.
        if (e.message().startsWith(evaluationPrefix))
            throw;
        QString message = evaluationCells();
        message += format(QStringLiteral("单元格表达式 %s 计算失败"), m_text, QStringLiteral("%s"));
        LVTException::raise(message + QLatin1Char('[') + e.message() + QLatin1Char(']'));
    } catch (const std::bad_alloc&) {
        // Out of memory no cell goes on: the whole run ends with its error.
        throw;
    } catch (const TBXException& e) {
        // Past its text limit no cell goes on either.
        if (made.spent)
            CLVTKeptTexts::raiseEvaluationPastLimit(evaluationCells());
        // The report goes on past one bad cell, but the failure is not hidden.
        qWarning().noquote() << QStringLiteral("Extend Cell %1, Design Cell %2: %3 [%4]")
                                    .arg(m_context->extendCellName(), m_context->designCellName(), m_text,
                                         e.message());
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("Extend Cell %1, Design Cell %2: %3 [%4]")
                                    .arg(m_context->extendCellName(), m_context->designCellName(), m_text,
                                         QString::fromLocal8Bit(e.what()));
    }
    // Only the logged failures get here; the reader is emptied for those who hold it already.
    setLastResult(nullptr);
    return nullptr;
}

QString CLVTCustomExprParser::evaluationCells() const
{
    const QString message = format(QStringLiteral("Extend Cell %s, Design Cell %s:"), m_context->extendCellName(),
                                   QStringLiteral("%s"));
    return format(message, m_context->designCellName(), QStringLiteral("%s"));
}

void CLVTCustomExprParser::setLastResult(IXPRData* data)
{
    // The kept data and the reader must always show the same object, so both are set here
    // together.
    m_last = data;
    m_reader->setData(data);
}

CLVTDataReader* CLVTCustomExprParser::evaluateReader(const QString& text)
{
    return runEvaluation(text);
}

ILVTDataReader2* CLVTCustomExprParser::evaluate(const QString& text)
{
    return lvtShared<ILVTDataReader2>(runEvaluation(text));
}

ILVTDataReader2* CLVTCustomExprParser::calculate(bool recompile)
{
    if (m_text.isEmpty())
        return nullptr;
    try {
        // Without recompile the tree of an earlier compile is used as it is, even if the text has
        // changed since.
        if (recompile)
            compile();
        return evaluate(QString());
    } catch (...) {
        // Every exception ends here, so the caller cannot tell a parse error from a failed
        // evaluation: both are null.
        return nullptr;
    }
}

QString CLVTCustomExprParser::expressionText()
{
    // Without tracked cells no name can have changed, which saves collecting the live cells of the
    // grid.
    if (m_cellTargets.empty())
        return expressionText(QSet<CLVTDesignCell*>());
    return expressionText(CLVTCellBindings::instance().liveCells(m_context->designMatrixObject()));
}

QString CLVTCustomExprParser::expressionText(const QSet<CLVTDesignCell*>& liveCells)
{
    if (m_text.isEmpty())
        return QString();
    if (!m_engineParser)
        return m_text;
    // Points at the caller's set for the translation only; it is reset on both ways out, or it
    // would dangle.
    m_liveCells = &liveCells;
    QString text;
    try {
        text = m_engineParser.translate(static_cast<IXPRTransTokenEvent*>(this));
    } catch (...) {
        m_liveCells = nullptr;
        throw;
    }
    m_liveCells = nullptr;
    // An empty translation falls back to the stored text, so a rewrite does not lose the
    // expression.
    return text.isEmpty() ? m_text : text;
}

CLVTExprParser::CLVTExprParser() = default;

CLVTExprParser::~CLVTExprParser() = default;

CLVTExprResult* CLVTExprParser::evaluate()
{
    // Repeated calls reuse the tree until the text changes. The compiled text is noted only after
    // success, so a text that failed is compiled again next time.
    if (!hasTree() || m_compiledText != text()) {
        asLVTError([this] { compile(); });
        m_compiledText = text();
    }
    // The returned pointer is to this member, so the next call overwrites what an earlier caller
    // still holds.
    m_result = CLVTExprResult();
    if (text().isEmpty())
        return &m_result;
    if (CLVTDataReader* reader = evaluateReader())
        m_result = CLVTExprResult(XPRData(reader->data()));
    return &m_result;
}

// Gives the kind of a name part: 1 cell, 2 field, 3 square bracket part, 4 brace part, 5 address,
// 8 range, 9 macro, 0 unknown. The bracket decides first, so the text of a condition is not
// mistaken for a field or cell.
int CLVTExprParser::classify(QChar bracket, const QString& token)
{
    if (bracket == QLatin1Char('[') || bracket == QLatin1Char(']'))
        return 3;
    if (bracket == QLatin1Char('{') || bracket == QLatin1Char('}'))
        return 4;
    // The search starts at the second character, so a leading dot alone does not make a field.
    if (token.indexOf(QLatin1Char('.'), 1) > 0)
        return 2;
    if (token.indexOf(QLatin1Char(':'), 1) > 0)
        return 8;
    if (isCellAddress(token))
        return 1;
    if (token.startsWith(QLatin1Char('&')) && isCellAddress(token.mid(1)))
        return 5;
    if (token.startsWith(QLatin1Char('@')))
        return 9;
    return 0;
}

CLVTVar* CLVTExprParser::createVar(int kind, const QString& token)
{
    switch (kind) {
    case 2: {
        const QStringList parts = token.split(QLatin1Char('.'));
        // "T1.Name" gives the source T1 and the field Name; anything after a second dot is
        // ignored.
        return new CLVTFieldVar(this, parts.value(0).trimmed(), parts.value(1).trimmed());
    }
    case 9:
        return new CLVTSysParamVar(this, token.mid(1));
    case 1:
    case 5:
    case 6:
    case 8:
        return CLVTCellBindings::instance().createVar(this, kind, token);
    default:
        return nullptr;
    }
}

CLVTVar* CLVTExprParser::createVarFromNode(IXPRVarNode* node)
{
    const QString name = node->name();
    {
        LVTNodePtr parent = LVTNodePtr::adopt(node->parent());
        // Below a node whose text starts with "%" the name is a user parameter and is not split at
        // brackets.
        if (parent && parent->text().startsWith(QLatin1Char('%')))
            return createVar(6, name);
    }
    const QVector<NameToken> tokens = tokenise(name);
    // The first part creates the variable; the parts after it change it or wrap it in a list.
    std::unique_ptr<CLVTVar> var(createVar(classify(QLatin1Char(' '), tokens.at(0).text), tokens.at(0).text));
    if (!var)
        return nullptr;
    int kind = classify(QLatin1Char(' '), tokens.at(0).text);
    // The kind of the variable inside a brace part: cell or field.
    int inner = kind;
    QChar previousBracket = tokens.at(0).bracket;
    for (int i = 1; i < tokens.size(); ++i) {
        const NameToken& t = tokens.at(i);
        const QChar before = previousBracket;
        previousBracket = t.bracket;
        // This is the empty piece between "}" or "]" and the next "[". Skipping it leaves kind at
        // the part before, which the checks below rely on.
        if (t.text.isEmpty() && t.bracket == QLatin1Char('[')
            && (before == QLatin1Char(']') || before == QLatin1Char('}')))
            continue;
        const int tokenKind = classify(t.bracket, t.text);
        // Parameters and macros take no further parts, so whatever follows them is passed over.
        if (kind == 7 || kind == 9)
            continue;
        if (kind == 5)
            grammarError(3);
        if (kind == 8)
            grammarError(4);
        // Only the parser of cell conditions answers 7, for a part that starts with "?".
        if (tokenKind == 7) {
            if (kind == 1 || kind == 4)
                grammarError(1);
            if (kind == 2)
                grammarError(5);
            if (kind == 3 && dynamic_cast<CLVTFieldListVar*>(var.get()))
                grammarError(2);
            continue;
        }
        if (tokenKind == 4) {
            if (kind == 1) {
                CLVTCellBindings::instance().setMoves(var.get(), t.text);
            } else if (kind == 2) {
                static_cast<CLVTFieldVar*>(var.get())->setCoordinate(t.text);
            } else if (kind == 4) {
                grammarError(1);
            } else if (kind == 3) {
                grammarError(dynamic_cast<CLVTFieldListVar*>(var.get()) ? 2 : 1);
            }
        } else if (tokenKind == 3) {
            // After a brace part the variable is still the cell or field it was. In "A1{m}[c][i]"
            // the part c sees kind 4 and falls back to cell, making a list; the part i then sees
            // kind 3 and becomes its index.
            const int base = kind == 4 ? inner : kind;
            if (base == 1) {
                // The list owns the cell from its first member on, even when it throws.
                var.reset(CLVTCellBindings::instance().createCellList(this, var.release(), t.text));
            } else if (base == 2) {
                QString text = t.text;
                // In a call such as Group(T1.Name[x]) the list is built with "x|"; a text that has
                // a bar already stays as written.
                if (!text.contains(QLatin1Char('|')) && isSoleGroupArgument(node))
                    text += QLatin1Char('|');
                var.reset(new CLVTFieldListVar(this, static_cast<CLVTFieldVar*>(var.release()), text));
            } else if (base == 3) {
                // Kind 3 arises only after a list was built above, so a variable that is no cell
                // list is a field list and the cast holds.
                if (!CLVTCellBindings::instance().setCellListIndex(var.get(), t.text))
                    static_cast<CLVTFieldListVar*>(var.get())->setIndex(t.text);
            }
        }
        kind = tokenKind;
    }
    return var.release();
}

void CLVTExprParser::prepare()
{
    // Without a cell being calculated the caller has placed the data itself.
    CLVTDataStore* store = context()->dataStoreObject();
    // All three are needed: an expression that reads data, a store to position and a cell to
    // position it for.
    if (!usesData() || !store || !context()->extendCellObject())
        return;
    CLVTCellBindings::instance().positionData(store, context()->extendCellObject());
}

int CLVTCellCondExprParser::classify(QChar bracket, const QString& token)
{
    // Tested before the base rules, which would judge the part by its bracket or its dot and lose
    // the question mark.
    if (token.startsWith(QLatin1Char('?')))
        return 7;
    return CLVTExprParser::classify(bracket, token);
}

CLVTVar* CLVTCellCondExprParser::createVar(int kind, const QString& token)
{
    // The base parser has no case for 7 and would answer null, so the name would be refused.
    if (kind == 7)
        return CLVTCellBindings::instance().createVar(this, kind, token);
    return CLVTExprParser::createVar(kind, token);
}

void CLVTCellCondExprParser::setUsesData()
{
    CLVTExprParser::setUsesData();
    // The condition runs as part of the outer expression, so the outer parser must position the
    // data even if only the condition reads it.
    if (m_outer)
        m_outer->setUsesData();
}
