#include <gtest/gtest.h>

#include "TextPool.h"

using tblengine::TextPool;

namespace {

QString pooled(TextPool& pool, const QByteArray& utf8)
{
    return pool.text(utf8.constData(), utf8.size());
}

} // namespace

// The pool answers each run of bytes with their decoded text, whatever was
// asked before: texts alike in their first bytes or their length, broken
// UTF-8, and texts too long to keep, each asked again among the others.
TEST(TblengineInternalTextPool, AnswersTheBytesDecodedAndSharesThoseItKeeps)
{
    const QString cjk = QString::fromUtf8("钢");
    struct Case {
        QByteArray utf8;
        bool kept;
    };
    const Case cases[] = {
        {"Q345B", true},
        {"Q345", true},
        {"Q345B ", true},
        {"PL10*200", true},
        {"PL10*20", true},
        {"PL10*2000", true},
        {QByteArray("PL10*200\0", 9), true},
        {QString::fromUtf8("H型钢 Größe").toUtf8(), true},
        {"\xff\xfe broken \xc3", true},
        {cjk.repeated(256).toUtf8(), true},
        {cjk.repeated(257).toUtf8(), false},
        {QByteArray(300, 'x'), false},
    };
    TextPool pool;
    QVector<QString> first;
    for (const Case& c : cases)
        first << pooled(pool, c.utf8);
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < int(std::size(cases)); ++i) {
            SCOPED_TRACE(i);
            const QString again = pooled(pool, cases[i].utf8);
            EXPECT_EQ(again, QString::fromUtf8(cases[i].utf8.constData(), cases[i].utf8.size()));
            EXPECT_EQ(again.isSharedWith(first.at(i)), cases[i].kept);
        }

    // Empty is an empty text, never a null one.
    EXPECT_FALSE(pool.text(nullptr, 0).isNull());
    EXPECT_TRUE(pool.text(nullptr, 0).isEmpty());
}

// A field's texts are kept up to a bound; the pool goes on sharing while they
// repeat, and a pool whose field never repeats stops looking and still
// answers right.
TEST(TblengineInternalTextPool, KeepsABoundOfTextsAndStopsLookingWhenNoneRepeat)
{
    TextPool pool;
    const auto text = [](int i) { return QStringLiteral("Element %1").arg(i).toUtf8(); };
    QVector<QString> firsts;
    // New texts among ones met before, as a field of repeating texts starts.
    for (int i = 0; i < 5000; ++i) {
        firsts << pooled(pool, text(i));
        pooled(pool, text(i / 2));
    }
    EXPECT_EQ(pool.distinct(), 4096);
    EXPECT_TRUE(pooled(pool, text(0)).isSharedWith(firsts.at(0)));
    EXPECT_FALSE(pooled(pool, text(4999)).isSharedWith(firsts.at(4999)));

    // Materials of a long table: some kept, some not, met over and over.
    for (int i = 0; i < 50000; ++i)
        pooled(pool, text(i % 6000));
    EXPECT_TRUE(pooled(pool, text(17)).isSharedWith(firsts.at(17)));

    // Names that never come again.
    for (int i = 0; i < 20000; ++i)
        pooled(pool, text(100000 + i));
    const QString late = pooled(pool, text(17));
    EXPECT_EQ(late, QStringLiteral("Element 17"));
    EXPECT_FALSE(late.isSharedWith(firsts.at(17)));
    EXPECT_EQ(pooled(pool, text(123456)), QStringLiteral("Element 123456"));
}

// A field whose texts never repeat is given up after its first window of
// texts, without a second one asked of a full pool, and still answered right.
TEST(TblengineInternalTextPool, GivesUpAFieldOfUniqueTextsAfterItsFirstWindow)
{
    TextPool pool;
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(pooled(pool, QStringLiteral("Name %1").arg(i).toUtf8()), QStringLiteral("Name %1").arg(i));
    const QString a = pooled(pool, "Name 5"), b = pooled(pool, "Name 5");
    EXPECT_EQ(a, QStringLiteral("Name 5"));
    EXPECT_FALSE(a.isSharedWith(b));
}
