#include <gtest/gtest.h>

#include "LVTDefinitionTestUtils.h"
#include "LVTDesignCell.h"
#include "LVTDesignMatrix.h"
#include "ListDesignFixture.h"
#include "TranslateTestSupport.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Running out of memory in the middle of an expansion, through this program's operator
// new: once the bound is passed, one allocation fails, as the system's would, and later
// ones succeed again, as they do once the failed run has let its memory go.

namespace {

std::atomic<long long> allocated{0};
std::atomic<long long> failAt{-1};  // the count of bytes past which one allocation fails; -1 never

QByteArray tableOf(int rows)
{
    QByteArray json = "{\"tables\": [{\"name\": \"T\", \"columns\": [{\"name\": \"ID\", \"type\": 2, \"kind\": 0}, "
                      "{\"name\": \"Name\"}], \"rows\": [";
    for (int i = 0; i < rows; ++i)
        json += (i ? ", [" : "[") + QByteArray::number(i + 1) + ", \"name " + QByteArray::number(i + 1) + "\"]";
    return json + "]}]}";
}

}

void* operator new(std::size_t size)
{
    const long long after = allocated += (long long)size;
    long long bound = failAt.load();
    if (bound >= 0 && after > bound && failAt.compare_exchange_strong(bound, -1))
        throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

TEST(ExtendMemory, RunningOutOfMemoryAnywhereInAnExpansionIsTheEnginesErrorAndTheNextRunWorks)
{
    ListDesignFixture f(tableOf(2000).constData());
    Held<CLVTDesignMatrix> grid;
    grid->designCell(1, 1)->setValueExpr(QStringLiteral("T.ID[]"));
    grid->designCell(2, 1)->setValueExpr(QStringLiteral("T.Name"));
    grid->designCell(3, 1)->setValueExpr(QStringLiteral("A1 + 0.5"));
    grid->designCell(3, 2)->setValueExpr(QStringLiteral("Sum(C1[])"));
    long long needed = 0;
    // A run of its own translator; memory runs out past the part of what a run needs.
    const auto rowsOfARun = [&](double part) {
        CLVTTranslator translator(f.store, nullptr, nullptr);
        CLVTExtendMatrix* out = nullptr;
        const long long before = allocated.load();
        if (part >= 0)
            failAt = before + (long long)(part * double(needed));
        translator.translate(grid.get(), &out);
        failAt = -1;
        if (needed == 0)
            needed = allocated.load() - before;
        const int rows = out ? out->getRowCount() : -1;
        if (out)
            out->Release();
        return rows;
    };
    const int rows = rowsOfARun(-1);
    ASSERT_GT(rows, 2000);
    ASSERT_GT(needed, 1 << 20);

    // From the first allocation to near the last one: compiling, expanding the cells,
    // evaluating them, their options and formats.
    for (const double part : {0.0, 0.001, 0.01, 0.05, 0.1, 0.25, 0.5, 0.75, 0.9, 0.99}) {
        SCOPED_TRACE(part);
        EXPECT_EQ(lvtMessageOf([&] { rowsOfARun(part); }), QStringLiteral("内存不足，报表无法展开"));
        failAt = -1;
        EXPECT_EQ(rowsOfARun(-1), rows);
    }
}
