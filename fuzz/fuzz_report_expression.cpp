// Report expressions as template authors type them, in a small design: a cell
// value expression evaluated over a data store, a field condition matched
// against a table's records, and a sort text applied to them.

#include <QCoreApplication>
#include <QFileInfo>
#include <memory>

#include "CLVTDataReader.h"
#include "CLVTDataStore.h"
#include "CLVTDataWithRecord.h"
#include "CLVTDataWithRecordGroup.h"
#include "CLVTGroup.h"
#include "CLVTTable.h"
#include "FuzzSupport.h"
#include "LVTExprParser.h"
#include "LVTFieldCondExprParser.h"
#include "LVTFieldVars.h"
#include "LVTParameters.h"
#include "LVTParserContext.h"
#include "LVTViewCell.h"
#include "LVTMemoryData.h"
#include "win/WinModule.h"

namespace {

// Table T (Id, Amount, Name, Price, Flag; 12 rows), table U and two parameters.
struct Design {
    CLVTDataStore* store = new CLVTDataStore;
    CLVTParameters parameters;
    CLVTViewCell cell;
    CLVTTable* table = nullptr;

    // Order matters: the sources go into the store first, then the table is looked up there and
    // its indexes are built over the finished rows.
    Design()
    {
        store->addRef();
        auto* t = new LVTMemoryDataSource(QStringLiteral("T"), QStringLiteral("Things"));
        t->addColumn(QStringLiteral("Id"), 2, 0);
        t->addColumn(QStringLiteral("Amount"), 2, 2, QString(), QStringLiteral("金额"));
        t->addColumn(QStringLiteral("Name"), 4);
        t->addColumn(QStringLiteral("Price"), 3);
        t->addColumn(QStringLiteral("Flag"), 5);
        // Row i = 7, for example, holds Id 8, Amount 0, Name n7, Price 10.5 and Flag false. Amount
        // cycles through -2 to 2, so sorting or matching on it meets negative, zero and repeated
        // values.
        for (int i = 0; i < 12; ++i)
            t->addRow({i + 1, i % 5 - 2, QStringLiteral("n%1").arg(i), i * 1.5, i % 2 == 0});
        // A row given an Id alone, with no value for the other four columns.
        t->addRow({13});
        store->addDataSource(t, QStringLiteral("T"), QStringLiteral("Things"));
        t->release();
        auto* u = new LVTMemoryDataSource(QStringLiteral("U"));
        u->addColumn(QStringLiteral("Code"), 4);
        u->addRow({QStringLiteral("b")});
        store->addDataSource(u, QStringLiteral("U"), QString());
        u->release();
        table = store->findTable(QStringLiteral("T"));
        table->rootGroupObject()->buildIndexes();
        parameters.addParameter(QStringLiteral("Title"), 4)->setAsString(QStringLiteral("Bill"));
        parameters.addParameter(QStringLiteral("PageIndex"), 2);
        cell.setCol(1);
        cell.setRow(1);
    }

    // Hands the caller one reference, which it must release. The parser is given pointers to the
    // design's own store, parameters and cell, so the design must outlive it. The text is set but
    // not yet compiled.
    CLVTExprParser* newParser(const QString& text)
    {
        auto* parser = new CLVTExprParser;
        parser->AddRef();
        parser->setDataStore(static_cast<ILVTDataStore*>(store));
        parser->setParameters(static_cast<ILVTParameters*>(&parameters));
        parser->setDesignCell(static_cast<ILVTViewCell*>(&cell));
        parser->setText(text);
        return parser;
    }
};

Design& design()
{
    // Built on the first input and kept, so later inputs share the same store. The TBLEngine
    // variable is set before the design is created.
    static Design* d = [] {
        const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/");
        qputenv("TBLEngine", QFileInfo(bin + win::libraryFileName(QStringLiteral("TBLEngine"))).absoluteFilePath().toLocal8Bit());
        return new Design;
    }();
    return *d;
}

// Releases the parser on leaving the scope, also when compiling or evaluating throws.
struct Released {
    CLVTCustomExprParser* p;
    ~Released() { p->Release(); }
};

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    Design& d = design();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));

    fuzz::answer([&] {
        CLVTExprParser* parser = d.newParser(text);
        Released r{parser};
        parser->compile();
        if (CLVTDataReader* reader = parser->evaluateReader())
            if (reader->data() && !reader->isNull())
                reader->asString();
    });
    fuzz::answer([&] {
        // The fixed expression T.Name supplies the field variable and the context; the input is
        // the condition compiled on top of them.
        CLVTExprParser* outer = d.newParser(QStringLiteral("T.Name"));
        Released r{outer};
        outer->compile();
        auto* field = dynamic_cast<CLVTFieldVar*>(outer->variableAt(0));
        auto* condition = new CLVTFieldCondExprParser(outer, d.table);
        condition->AddRef();
        // Declared after r, so the condition is released first, while the outer parser it was
        // built on is still held.
        Released c{condition};
        condition->context()->assign(outer->context());
        condition->setText(text);
        condition->compile();
        CLVTFieldCondExprParser::matchRecords(field, d.table->rootGroupObject(), condition, nullptr);
    });
    fuzz::answer([&] {
        // The list is built anew for each input, with one entry on the Name field per record of
        // the root group, and the input is then applied to it as the sort text.
        CLVTDataWithRecordGroup list(d.table);
        CLVTGroup* all = d.table->rootGroupObject();
        for (int i = 0; i < all->recordCount(); ++i)
            list.add(new CLVTDataWithRecord(d.table, all->recordAt(i), QStringLiteral("Name")));
        list.applySortText(text);
    });
    return 0;
}
