/*
 * Finds shipped files and content sources, loads shipped databases, reads CSV rows and runs child
 * programs for the content tests. shippedTable goes through shippedModel, which keeps loaded
 * models in a static hash under their file names, so later requests skip the load. Open, load and
 * lookup failures are recorded with EXPECT, so the helper goes on and still returns a value.
 */
#include "ContentFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTextStream>
#include <gtest/gtest.h>

#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "tblengine/TBLCodes.h"
#include "win/WinModule.h"

namespace content {

QString binPath(const QString& name)
{
    const QString bin = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")).absolutePath();
    return name.isEmpty() ? bin : bin + QLatin1Char('/') + name;
}

QString sourcePath(const QString& name)
{
    return QStringLiteral(CONTENT_SOURCE_DIR "/") + name;
}

TBLModel shippedModel(const QString& fileName)
{
    static QHash<QString, TBLModel> models;
    if (models.contains(fileName))
        return models.value(fileName);
    static TBLEngineRoot root = tbl::getEngine(binPath(win::libraryFileName(QStringLiteral("TBLEngine"))));
    const TBLModel model = root.createModel(tbl::ModelPlain);
    const int result = TBLModelStorage(model).loadFromFile(binPath(fileName), 0, 0);
    EXPECT_EQ(result, tbl::Loaded) << fileName.toStdString();
    // Stored whatever the load result was, so a failed load is reported once and not tried again.
    models.insert(fileName, model);
    return model;
}

TBLTable shippedTable(const QString& fileName, const QString& tableName)
{
    const TBLTable t = shippedModel(fileName).findTable(tableName, QStringLiteral("DB"));
    EXPECT_FALSE(t.isNull()) << fileName.toStdString() << ": " << tableName.toStdString();
    return t;
}

QVector<QStringList> readCsv(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    QVector<QStringList> rows;
    QTextStream in(&f);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (!line.isEmpty())
            rows.append(line.split(QLatin1Char(',')));
    }
    return rows;
}

int run(const QString& program, const QStringList& args, QString* error)
{
    QProcess p;
    p.start(program, args);
    // Waits up to three minutes. A program that fails to start or overruns gives -1 and leaves
    // error untouched; a crash also gives -1, but after error was filled.
    if (!p.waitForFinished(180000))
        return -1;
    if (error)
        *error = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace content
