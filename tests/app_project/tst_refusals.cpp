// Project files that cannot be opened: each refusal says in Chinese that the
// project cannot be opened and why; the engine's own words come at most as detail.
#include "ProjectFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <functional>

#include "STKTCProject.h"

namespace {

constexpr int text = 0;

// The fixture's project with one field of one table declared of another data type.
QJsonObject withFieldType(const QString& table, const QString& field, int dataType)
{
    QJsonArray tables = projectTables(programVersion());
    for (int i = 0; i < tables.size(); ++i) {
        QJsonObject t = tables.at(i).toObject();
        if (t.value("name").toString() != table)
            continue;
        QJsonObject schema = t.value("schema").toObject();
        QJsonArray fields = schema.value("fields").toArray();
        for (int j = 0; j < fields.size(); ++j) {
            QJsonObject f = fields.at(j).toObject();
            if (f.value("name").toString() == field) {
                f.insert("dataType", dataType);
                fields.replace(j, f);
            }
        }
        schema.insert("fields", fields);
        t.insert("schema", schema);
        tables.replace(i, t);
    }
    return modelJson(1, {{QStringLiteral("DB"), tables}});
}

// What a message says outside the file's name, the names it quotes and the
// engine's detail: the user's own words.
QString ownWords(QString text, const QString& file)
{
    text.remove(file);
    static const QRegularExpression quoted(QStringLiteral("“[^”]*”"));
    static const QRegularExpression detail(QStringLiteral("（详细信息：.*）$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    return text.remove(detail).remove(quoted);
}

struct Odd {
    const char* name;
    std::function<void(const QString& file)> make;
    const char* reason;
    // Refused before the project open here is closed.
    bool keepsCurrent;
};

class OddProjectFile : public ProjectTest, public ::testing::WithParamInterface<Odd>
{
};

}

TEST_P(OddProjectFile, IsRefusedInChineseWithItsReason)
{
    const QString good = docs("STKT/prj/good.stkt");
    buildTbl(projectJson(programVersion()), good);
    ASSERT_TRUE(project().open(good));
    const QString file = docs("STKT/prj/") + GetParam().name + ".stkt";
    GetParam().make(file);
    prompt.warnings.clear();

    EXPECT_FALSE(project().open(file));
    ASSERT_EQ(prompt.warnings.size(), 1) << prompt.warnings.join('\n').toStdString();
    const QString told = prompt.warnings.first();
    EXPECT_TRUE(told.startsWith("无法打开工程“" + file + "”：\n")) << told.toStdString();
    EXPECT_TRUE(told.contains(GetParam().reason)) << told.toStdString();
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    EXPECT_FALSE(ownWords(told, file).contains(latin)) << told.toStdString();
    EXPECT_TRUE(prompt.questions.isEmpty());
    EXPECT_EQ(project().isLoaded(), GetParam().keepsCurrent);
    EXPECT_EQ(told.endsWith("当前工程保持打开。"), GetParam().keepsCurrent) << told.toStdString();
    if (GetParam().keepsCurrent)
        EXPECT_EQ(project().filePath(), good);
}

INSTANTIATE_TEST_SUITE_P(
    Files, OddProjectFile,
    ::testing::Values(
        Odd{"ElementKeyOfText", [](const QString& f) { buildTbl(withFieldType("Element", "ElementID", text), f); },
            "数据表“Element”的字段“ElementID”类型不对：应为数字，文件中为文本", true},
        Odd{"DetailElementOfText", [](const QString& f) { buildTbl(withFieldType("Detail", "ElementID", text), f); },
            "数据表“Detail”的字段“ElementID”类型不对：应为数字，文件中为文本", true},
        // What no check foresaw fails as the pages are built: still refused in Chinese,
        // the engine's words only as the detail.
        Odd{"ElementTypeOfText", [](const QString& f) { buildTbl(withFieldType("Element", "ElementType", text), f); },
            "文件中的数据不合本程序的要求，工程无法使用。\n（详细信息：Operator [=] cannot be applied to String and Integer）",
            false},
        Odd{"AFolder", [](const QString& f) { ASSERT_TRUE(QDir().mkpath(f)); }, "这是一个文件夹，不是工程文件。", true},
        Odd{"AnEmptyFile",
            [](const QString& f) {
                QFile out(f);
                ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            },
            "文件不是本程序的工程文件。", true}),
    [](const ::testing::TestParamInfo<Odd>& info) { return std::string(info.param.name); });
