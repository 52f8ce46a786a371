/*
 * Loads report templates with their data, runs them and compares the dump with a stored text. Each
 * template is run twice on one runner, because a run writes generated texts into the design and
 * has to remove them again. The helper looks at the design after each run, and the two dumps have
 * to be the same.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "LVTCellExprOption.h"
#include "LVTDesignCell.h"
#include "LVTDesignMatrix.h"
#include "LVTExtendRunner.h"
#include "LVTTableDesignMatrix.h"

namespace {

QString fixturePath(const QString& name) { return QDir(QStringLiteral(STKT_EXTEND_FIXTURES)).filePath(name); }

// A file that cannot be opened reads as empty text, so a missing golden file shows up as a
// difference.
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Column 1 of a list-style design holds no generated text once a run is over.
void expectCleanDriverColumn(CLVTDesignMatrix* grid)
{
    // Other kinds of design, and grids without a column 1, have nothing to check.
    if (!dynamic_cast<CLVTTableDesignMatrix*>(grid) || grid->getColCount() < 2)
        return;
    for (int32_t row = 0; row < grid->getRowCount(); ++row) {
        CLVTDesignCell* cell = grid->designCell(1, row);
        // A failed ASSERT leaves just this helper; the calling test goes on.
        ASSERT_TRUE(cell);
        EXPECT_TRUE(cell->getValueExpr().isEmpty()) << row;
        EXPECT_TRUE(cell->getLeftMasterName().isEmpty()) << row;
        EXPECT_TRUE(cell->getTopMasterName().isEmpty()) << row;
        EXPECT_TRUE(cell->exprOption()->getExpr(0).isEmpty()) << row;
        EXPECT_TRUE(cell->exprOption()->getExpr(5).isEmpty()) << row;
    }
}

class GoldenDump : public ::testing::TestWithParam<const char*>
{
};

// Each fixture's dump is its golden file, and a second run of the same template gives
// the same dump; STKT_UPDATE_GOLDEN=1 writes the files anew for review as diffs.
TEST_P(GoldenDump, MatchesAndRepeats)
{
    const QString name = QString::fromUtf8(GetParam());
    CLVTExtendRunner runner;
    QString error;
    ASSERT_TRUE(runner.load(fixturePath(name + QStringLiteral(".lvt")), fixturePath(name + QStringLiteral(".data.json")),
                            &error))
        << error.toStdString();
    const QString first = runner.dump();
    expectCleanDriverColumn(runner.designGrid());
    const QString second = runner.dump();
    expectCleanDriverColumn(runner.designGrid());
    EXPECT_EQ(first.toStdString(), second.toStdString());
    // A failed run also gives a text, marked by this prefix. It could repeat exactly, so equal
    // dumps alone do not prove a good run.
    EXPECT_FALSE(first.startsWith(QLatin1String("error: "))) << first.toStdString();

    const QString golden = fixturePath(name + QStringLiteral(".extend.txt"));
    // In update mode the test ends after writing, so the golden comparison is skipped, but the
    // repeat check above has already run.
    if (qEnvironmentVariableIntValue("STKT_UPDATE_GOLDEN") == 1) {
        QFile file(golden);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(first.toUtf8());
        return;
    }
    EXPECT_EQ(first.toStdString(), readText(golden).toStdString());
}

// Each name stands for three files: the .lvt template, its .data.json and the .extend.txt golden.
INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenDump,
                         ::testing::Values("block", "leastcount", "merge", "grouplist", "nested", "right"));

} // namespace
