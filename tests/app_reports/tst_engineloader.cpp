/*
 * Checks how the engine loader finds, shares and releases the report engine library, and what its
 * exceptions say. Each case builds its own CLVTEngineUtils, while the fixture controls the two
 * outside inputs of the lookup, the current folder and the environment variable named
 * LVTEngine.dll.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "LVTEngineUtils.h"
#include "TBXException.h"
#include "lvtengine/LVTEngineIntf.h"

namespace {

const QString engineFile = QStringLiteral(LVTENGINE_LIBRARY);

// Each case has a loader of its own and the program folder as current folder.
class EngineLoader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = QDir::currentPath();
        QDir::setCurrent(QFileInfo(engineFile).path());
        // A value inherited from the environment could send the lookup to another library, so each
        // case starts without one.
        qunsetenv("LVTEngine.dll");
    }
    void TearDown() override
    {
        QDir::setCurrent(saved);
        qunsetenv("LVTEngine.dll");
    }

    // Gives an empty string when the call throws nothing, so a non-empty result proves a
    // TBXException; other exception types pass through.
    static QString messageOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const TBXException& e) {
            return e.message();
        }
        return QString();
    }

    QString saved;
};

} // namespace

// Every getEngine call hands out a reference to release, even for the same object, and all are
// released before freeEngines.
TEST_F(EngineLoader, OneLibraryOneEngineForEveryCaller)
{
    lvt::CLVTEngineUtils utils;
    EXPECT_EQ(utils.getEngineFileName("LVTEngine.dll"), QFileInfo(engineFile).absoluteFilePath());
    ILVTEngine* first = utils.getEngine("LVTEngine.dll");
    ILVTEngine* second = utils.getEngine("LVTEngine.dll");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(utils.loadedFiles(), QStringList{QFileInfo(engineFile).absoluteFilePath()});
    first->Release();
    second->Release();
    // The default name, missing beside the test program, is found through the variable.
    qputenv("LVTEngine.dll", engineFile.toUtf8());
    ILVTEngine* byDefault = utils.getEngine(QString());
    EXPECT_EQ(byDefault, first);
    byDefault->Release();
    EXPECT_EQ(utils.loadedFiles().size(), 1);
    utils.freeEngines();
    EXPECT_TRUE(utils.loadedFiles().isEmpty());
}

TEST_F(EngineLoader, FailuresNameTheFileAndLeaveTheCache)
{
    lvt::CLVTEngineUtils utils;
    EXPECT_EQ(messageOf([&] { utils.getEngine(QString()); }),
              "报表引擎文件 " + QDir::current().absoluteFilePath("LVTEngine.dll") + " 不存在");
    // The name resolves to no file, so its place in the message is empty, hence the two spaces.
    EXPECT_EQ(messageOf([&] { utils.getEngine("nothing.dll"); }), "报表引擎文件  不存在");
    const QString noEntry = QStringLiteral(STUB_NOENTRY);
    EXPECT_TRUE(messageOf([&] { utils.getEngine(noEntry); }).startsWith("创建报表引擎对象 " + noEntry + " 失败："));
    EXPECT_FALSE(messageOf([&] { utils.getEngine(QStringLiteral(STUB_FAILING)); }).isEmpty());
    EXPECT_EQ(messageOf([&] { utils.unloadEngine("LVTEngine.dll"); }),
              "报表引擎文件 " + QFileInfo(engineFile).absoluteFilePath() + " 没有注册");
    EXPECT_TRUE(utils.loadedFiles().isEmpty());
}
