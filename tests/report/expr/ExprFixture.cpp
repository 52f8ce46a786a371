/*
 * Builds three small in-memory tables and a set of parameters, and runs expression texts against
 * them. The constructor fills the store, and each evaluation or compile check gets a parser of its
 * own from newParser, tied to that store, the parameters and the design cell. Errors raised by the
 * parser come back as text, so a test can compare them like results. The store and tables last as
 * long as the fixture, so a change a test makes to them is seen by its later evaluations.
 */
#include "ExprFixture.h"

#include "CLVTDataReader.h"
#include "CLVTTable.h"
#include "LVTException.h"
#include "LVTParameter.h"

ExprFixture::ExprFixture()
{
    store = new CLVTDataStore;
    store->AddRef();
    t = new LVTMemoryDataSource(QStringLiteral("T"), QStringLiteral("Things"));
    t->addColumn(QStringLiteral("Id"), 2, 0);
    t->addColumn(QStringLiteral("Amount"), 2, 2, QString(), QStringLiteral("金额"));
    t->addColumn(QStringLiteral("Name"), 4);
    t->addColumn(QStringLiteral("Other"), 2);
    t->addColumn(QStringLiteral("Price"), 3);
    t->addColumn(QStringLiteral("Flag"), 5);
    // Row 4, for example, holds Id 5, Amount 4, Name "n04", Other 1, Price 6.0 and Flag true;
    // Other repeats every three rows and Flag every two.
    for (int i = 0; i < 30; ++i)
        t->addRow({i + 1, i, QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0')), i % 3, i * 1.5, i % 2 == 0});
    store->addDataSource(t, QStringLiteral("T"), QStringLiteral("Things"));
    u = new LVTMemoryDataSource(QStringLiteral("U"));
    u->addColumn(QStringLiteral("Code"), 4);
    // "b" is stored before "a", so stored order and sorted order differ.
    u->addRow({QStringLiteral("b")});
    u->addRow({QStringLiteral("a")});
    store->addDataSource(u, QStringLiteral("U"), QString());
    v = new LVTMemoryDataSource(QStringLiteral("V"));
    v->addColumn(QStringLiteral("Id"), 2, 0);
    v->addColumn(QStringLiteral("Key"), 4);
    v->addColumn(QStringLiteral("Val"), 3);
    // Key a has its largest value twice, b has negative values only, c mixes a null with figures,
    // and e has a single row.
    const QVariantList vRows[] = {
        {0, "a", 5.0}, {1, "a", 7.0}, {2, "a", 7.0}, {3, "b", -3e9}, {4, "b", -5e9}, {5, "c", -1.5},
        {6, "c", 2.0}, {7, "c", QVariant()}, {8, "d", 7.5}, {9, "d", 6.5}, {10, "d", -7.0}, {11, "e", 0.4},
    };
    for (const QVariantList& row : vRows)
        v->addRow(row);
    store->addDataSource(v, QStringLiteral("V"), QString());
    parameters.addParameter(QStringLiteral("Title"), 4)->setAsString(QStringLiteral("Bill"));
    parameters.addParameter(QStringLiteral("PageIndex"), 2);
    parameters.addParameter(QStringLiteral("Short"), 4)->setDataLength(3);
    designCell.setCol(1);
    designCell.setRow(1);
}

ExprFixture::~ExprFixture()
{
    // The store is emptied and released first, while the fixture still holds the three tables.
    store->clear();
    store->Release();
    t->Release();
    u->Release();
    v->Release();
}

CLVTExprParser* ExprFixture::newParser(const QString& text)
{
    // The reference taken here belongs to the caller, who must release the parser.
    auto* parser = new CLVTExprParser;
    parser->AddRef();
    parser->setDataStore(static_cast<ILVTDataStore*>(store));
    parser->setParameters(static_cast<ILVTParameters*>(&parameters));
    parser->setDesignCell(static_cast<ILVTViewCell*>(&designCell));
    parser->setText(text);
    return parser;
}

QString ExprFixture::compileError(const QString& text)
{
    CLVTExprParser* parser = newParser(text);
    QString message;
    try {
        parser->compile();
    } catch (const LVTException& e) {
        message = e.message();
    }
    parser->Release();
    return message;
}

// "<fail>" means that evaluation gave no reader at all, "<null>" that the reader had no data or a
// null; an exception gives its message instead. The grid and cell are set before compiling, and
// only when given.
QString ExprFixture::value(const QString& text, IUnknown* extendMatrix, IUnknown* extendCell)
{
    CLVTExprParser* parser = newParser(text);
    if (extendMatrix)
        parser->setExtendMatrix(extendMatrix);
    if (extendCell)
        parser->setExtendCell(extendCell);
    QString out = QStringLiteral("<fail>");
    try {
        parser->compile();
        if (CLVTDataReader* reader = parser->evaluateReader())
            out = !reader->data() || reader->isNull() ? QStringLiteral("<null>") : reader->asString();
    } catch (const TBXException& e) {
        out = e.message();
    }
    parser->Release();
    return out;
}
