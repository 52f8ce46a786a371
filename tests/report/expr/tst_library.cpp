/*
 * Checks what the library registrar hands to the function and type registries, and then uses some
 * of the functions in expressions. The recording registries keep the added functions and type
 * codes in order and count references, so a test can compare the whole catalogue and see that
 * unregisterAll() takes everything back. The last tests evaluate library functions through the
 * fixture and ask the record factories which types they accept.
 */
#include <gtest/gtest.h>

#include "ExprFixture.h"
#include "LVTExpressionEngine.h"
#include "LVTLibraryRegistrar.h"
#include "LVTRecordFactories.h"
#include "tblengine/XPREngine.h"

namespace {

// Registries that only write down what they are given.
struct RecordingFunctions : IXPRFunctionRegistry
{
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    // Never deletes: the registries are local variables of the tests. The count only shows whether
    // each AddRef() was matched by a Release().
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    void add(IXPRCustomFunction* f) override { added.append(f); }
    void remove(IXPRCustomFunction* f) override { added.removeOne(f); }

    int refs = 0;
    // Bare pointers in the order they were added; no reference is taken on them here.
    QList<IXPRCustomFunction*> added;
};

struct RecordingTypes : IXPRTypeRegistry
{
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    void add(IXPRDataFactory* factory) override { codes.append(factory->typeCode()); }
    void remove(uint8_t type) override { codes.removeOne(type); }
    // Answers from the recorded codes, so a test can make a type known beforehand by appending its
    // code.
    bool contains(uint8_t type) override { return codes.contains(type); }
    int32_t conversionLevel(uint8_t from, uint8_t to) override { return from == to ? 1 : 0; }
    bool nullRule() override { return true; }
    IXPRData* createData(uint8_t) override { return nullptr; }

    int refs = 0;
    QList<uint8_t> codes;
};

}

TEST(LVTFunctionLibrary, CatalogueInRegistrationOrder)
{
    struct Row {
        const char* name;
        // In the rows below, 1 goes with the prefix %, 2 with the operators between two operands,
        // Div included, and 3 with functions called by name.
        int kind;
        // A higher number binds tighter: * and / have 50 against 40 for + and -, and % has 80, so
        // %Title + '!' applies % to Title alone.
        int priority;
        const char* group;
        int result;
        // Says only whether a help text is expected; the text itself is picked in the comparison
        // loop.
        bool help;
    };
    const char* report = "报表";
    const char* none = "Unclassified";
    QList<Row> rows;
    for (auto [name, type] : {std::pair{"StrCells", 12}, {"IntCells", 10}, {"FloatCells", 11}, {"BoolCells", 13}, {"DateCells", 14}})
        rows.append({name, 3, 255, report, type, false});
    // The order of the result types is checked too: AbsList gives 106 before 105.
    rows.append({"AbsList", 3, 255, "列表函数", 106, false});
    rows.append({"AbsList", 3, 255, "列表函数", 105, false});
    rows.append({"Level", 3, 255, report, 10, false});
    rows.append({"ChildRows", 3, 255, report, 20, true});
    rows.append({"Chart", 3, 255, report, 12, false});
    for (int type : {110, 111, 112, 113, 114})
        rows.append({"Group", 3, 255, report, type, false});
    for (int type : {10, 11, 12, 13, 14, 20, 21, 22, 23, 24})
        rows.append({"%", 1, 80, none, type, false});
    for (int type : {20, 21, 24, 22, 105, 106, 107, 109})
        rows.append({"Distinct", 3, 255, report, type, false});
    for (int type : {107, 106, 105, 109, 108, 102, 101, 100, 104, 103})
        rows.append({"IIF", 3, 255, report, type, false});
    for (auto [name, priority] : {std::pair{"+", 40}, {"-", 40}, {"*", 50}, {"/", 50}}) {
        // Each operator is expected twice with the same visible properties, so two equal rows in
        // succession are intended.
        rows.append({name, 2, priority, none, 106, false});
        rows.append({name, 2, priority, none, 106, false});
    }
    rows.append({"Div", 2, 50, none, 106, false});
    rows.append({"Div", 2, 50, none, 106, false});
    rows.append({"StrToStrList", 3, 255, "字符串函数", 22, true});
    rows.append({"StrToIntList", 3, 255, "字符串函数", 20, true});
    rows.append({"Max", 3, 255, "统计函数", 106, false});
    for (auto [name, type] : {std::pair{"IntRecordList", 105}, {"StrRecordList", 107}, {"FloatRecordList", 106},
                              {"DateRecordList", 109}, {"BoolRecordList", 108}})
        rows.append({name, 3, 255, report, type, true});
    // Checks the table itself before it is used: 15 rows before %, 10 for %, 8 for Distinct, 10
    // for IIF, 10 operators, 2 text lists, Max and 5 record lists make 61.
    ASSERT_EQ(rows.size(), 61);

    RecordingFunctions functions;
    RecordingTypes types;
    CLVTLibraryRegistrar registrar;
    EXPECT_TRUE(registrar.registerOnce(&functions, &types));
    // Has to stop the test on a mismatch, because the loop below indexes the list up to 60.
    ASSERT_EQ(functions.added.size(), 61);
    const QMap<QString, QString> helps = {
        {QStringLiteral("ChildRows"), QStringLiteral("Param1: int 行数   Param2: boolan 是否递归查找所有子行")},
        {QStringLiteral("StrToStrList"), QStringLiteral("Param1: string 列表字符串   Param2: string 分隔字符串")},
        {QStringLiteral("StrToIntList"), QStringLiteral("Param1: string 列表字符串   Param2: string 分隔字符串")},
    };
    const QString recordListHelp = QStringLiteral("Param1: string 表名   Param2: string 字段名  Param3: string 过滤串");
    for (int i = 0; i < 61; ++i) {
        IXPRCustomFunction* f = functions.added[i];
        const Row& row = rows[i];
        const QString name = QString::fromUtf8(row.name);
        EXPECT_EQ(f->name(), name) << i;
        EXPECT_EQ(f->kind(), row.kind) << i;
        EXPECT_EQ(f->priority(), row.priority) << i;
        EXPECT_EQ(f->group(), QString::fromUtf8(row.group)) << i;
        EXPECT_EQ(f->resultType(), row.result) << i;
        // Three functions have their own text in the map. The five record list functions are not
        // in it and fall back to the shared one.
        const QString help = !row.help ? QString() : helps.value(name, recordListHelp);
        EXPECT_EQ(f->helpText(), help) << i;
        EXPECT_TRUE(f->auxText().isEmpty() && !f->auxFlag()) << i;
    }
    EXPECT_EQ(types.codes.size(), 15);

    // Only the first call registers.
    EXPECT_FALSE(registrar.registerOnce(&functions, &types));
    EXPECT_EQ(functions.added.size(), 61);
    EXPECT_EQ(types.codes.size(), 15);
    registrar.unregisterAll();
    EXPECT_TRUE(functions.added.isEmpty());
    EXPECT_TRUE(types.codes.isEmpty());
    // Both counts started at 0, so the registrar may keep no reference to either registry after it
    // has unregistered.
    EXPECT_EQ(functions.refs, 0);
    EXPECT_EQ(types.refs, 0);
}

TEST(LVTFunctionLibrary, KnownTypeLeavesTheOtherFactories)
{
    RecordingFunctions functions;
    RecordingTypes types;
    // Makes 103 known before the registrar runs. It has to skip that one type and still register
    // the other fourteen.
    types.codes.append(103);
    CLVTLibraryRegistrar registrar;
    registrar.registerOnce(&functions, &types);
    QList<uint8_t> expected;
    for (uint8_t code = 100; code <= 114; ++code) {
        if (code != 103)
            expected.append(code);
    }
    // The first entry is the code put in by the test, so it is left out of the comparison. The
    // rest must be 100 to 114 in ascending order without 103.
    EXPECT_EQ(types.codes.mid(1), expected);
    registrar.unregisterAll();
}

TEST(LVTFunctionLibrary, ConversionOperatorAndTextLists)
{
    ExprFixture f;
    struct Case {
        const char* text;
        const char* value;
    };
    // An empty piece between two separators is kept, and a text without the separator is a list of
    // one. Sum(T.Amount[]) adds 0 to 29, which is 435; the first Amount above 3 is 4, and doubled
    // it gives 8.
    const Case cases[] = {
        {"%Title + '!'", "Bill!"},
        {"%PageIndex", "<null>"},
        {"StrToStrList('a,,b', ',')", "'a', '', 'b'"},
        {"Sum(StrToIntList('1;2;3', ';'))", "6"},
        {"Count(StrToStrList('abc', ','))", "1"},
        {"Sum(T.Amount[])", "435"},
        {"T.Amount[Amount > 3][1] * 2", "8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.value(QString::fromUtf8(c.text)), QString::fromUtf8(c.value)) << c.text;
}

TEST(LVTFunctionLibrary, RecordFactoriesAnswerTheirConversions)
{
    QList<LVTComPtr<IXPRDataFactory>> factories;
    createRecordFactories(factories);
    ASSERT_EQ(factories.size(), 15);
    // The position fixes the code: the factory at index i answers for type 100 + i, so index 14 is
    // type 114.
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(factories[i]->typeCode(), 100 + i);
    IXPRDataFactory* groups = factories[14].get();
    // 1 is the answer for the factory's own type, 2 for another type that it accepts and 0 for one
    // that it refuses.
    EXPECT_EQ(groups->matchType(114), 1);
    EXPECT_EQ(groups->matchType(109), 2);
    EXPECT_EQ(groups->matchType(111), 0);
    EXPECT_EQ(factories[0]->matchType(10), 2);
}
