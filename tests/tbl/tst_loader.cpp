/*
 * Runs CTBLEngineUtils against the real engine library to pin down which file it picks, what it
 * raises and what it keeps loaded. The fixture gives each test a process without the TBLEngine
 * variable and diverts Qt's messages into capturedLog, so the loader's choices can be read back as
 * text. Tests call getEngine, compare the returned roots and loadedFiles, then unload. Roots live
 * in inner blocks so that they are gone before their library is.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <functional>

#include "TBLEngineUtils.h"
#include "TBXException.h"
#include "tblenginefixture.h"

using tbl::CTBLEngineUtils;

namespace {

// A Qt message handler is a plain function pointer and carries no state, so the captured lines
// have to live at file level.
QStringList capturedLog;

// Keeps the text alone, without severity. While it is installed, messages are collected here and
// not printed.
void captureMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    capturedLog << text;
}

// Unsets the engine variable (or sets it) for one test and captures the loader's log.
class LoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old value has to be read before the variable is unset below.
        m_savedVariable = qgetenv("TBLEngine");
        // qgetenv returns an empty array both for an unset and for an empty variable, so this flag
        // tells the two apart when restoring.
        m_hadVariable = qEnvironmentVariableIsSet("TBLEngine");
        qunsetenv("TBLEngine");
        capturedLog.clear();
        m_oldHandler = qInstallMessageHandler(captureMessage);
        m_library = builtEngineLibrary();
        // A fatal failure here skips the test body, but TearDown still runs. That is why the
        // variable and the handler are saved before this check.
        ASSERT_TRUE(QFileInfo::exists(m_library)) << "build the TBLEngine target first: " << qPrintable(m_library);
    }
    void TearDown() override
    {
        // Put back first, so that later messages go to the normal output again.
        qInstallMessageHandler(m_oldHandler);
        if (m_hadVariable)
            qputenv("TBLEngine", m_savedVariable);
        else
            qunsetenv("TBLEngine");
    }

    // The loader's first candidate for an empty name. Tests create and delete this file, so the
    // program folder must be writable.
    static QString programFolderLibrary()
    {
        return QCoreApplication::applicationDirPath() + QLatin1Char('/') + win::libraryFileName(QStringLiteral("TBLEngine"));
    }

    // Only TBLException is turned into text. Another exception type passes through and fails the
    // test.
    static QString messageOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const TBLException& e) {
            return e.message();
        }
        return QStringLiteral("(no exception)");
    }

    // Compared literally with loadedFiles, so it must be spelled the way the loader reports paths.
    QString m_library;

private:
    QByteArray m_savedVariable;
    bool m_hadVariable = false;
    QtMessageHandler m_oldHandler = nullptr;
};

// A loadable library that is no engine: the Qt core the test runs on.
QString libraryWithoutEntryPoint()
{
    Dl_info info{};
    // Asks the dynamic linker which loaded file contains the address of qVersion.
    dladdr(reinterpret_cast<void*>(&qVersion), &info);
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

}

// The default engine: program folder first, then the variable; never the current folder.
TEST_F(LoaderTest, DefaultEngineIsFoundBesideTheProgramOrThroughTheVariable)
{
    // A copy left by an interrupted run would satisfy the program folder probe and hide the
    // failure expected below.
    QFile::remove(programFolderLibrary());
    const QString expected = programFolderLibrary();

    // Unset variable: nothing else is probed, and a file named like the variable in the
    // current folder is not taken.
    QTemporaryDir cwd;
    // This is a working engine, so probing the current folder would succeed and the expected
    // message would not appear.
    ASSERT_TRUE(QFile::copy(m_library, cwd.filePath(QStringLiteral("TBLEngine"))));
    const QString oldCwd = QDir::currentPath();
    // The current folder belongs to the whole process. It is put back after the block, before the
    // temporary folder is deleted.
    QDir::setCurrent(cwd.path());
    {
        CTBLEngineUtils utils;
        EXPECT_EQ(messageOf([&] { utils.getEngine(QString()); }),
                  QStringLiteral("Platform engine file %1 does not exist").arg(expected));
        // A variable that is set but empty must behave like an unset one, with the message still
        // naming the program folder path.
        qputenv("TBLEngine", "");
        EXPECT_EQ(messageOf([&] { utils.getEngine(QString()); }),
                  QStringLiteral("Platform engine file %1 does not exist").arg(expected));
        EXPECT_TRUE(utils.loadedFiles().isEmpty());

        // A failed load kept nothing, so the next request tries again, now through the variable.
        capturedLog.clear();
        qputenv("TBLEngine", m_library.toLocal8Bit());
        const TBLEngineRoot first = utils.getEngine(QString());
        const TBLEngineRoot second = utils.getEngine(QString());
        ASSERT_FALSE(first.isNull());
        EXPECT_EQ(first, second);
        // One entry after two requests shows that the second was answered from the cache.
        EXPECT_EQ(utils.loadedFiles(), QStringList{m_library});
        // contains needs a whole entry to match, so these texts are fixed down to the spaces
        // around the colon.
        EXPECT_TRUE(capturedLog.contains(QStringLiteral("TBLEngine dll not exist : ") + expected));
        EXPECT_TRUE(capturedLog.contains(QStringLiteral("Try TBLEngine in environment Config")));
        EXPECT_TRUE(capturedLog.contains(QStringLiteral("Use TBLEngine : ") + m_library));

        // Each copy holds its own reference on the one root.
        IUnknown* root = first.get();
        // AddRef returns the new count. With n references held, before is n + 1, and the Release
        // restores n.
        const ULONG before = root->AddRef();
        root->Release();
        {
            const TBLEngineRoot third = utils.getEngine(QString());
            // third adds one holder, so the same probe now gives n + 2. The Release below balances
            // this AddRef, because both pointers name one object.
            EXPECT_EQ(third.get()->AddRef(), before + 1);
            root->Release();
        }
        // third has been destroyed, so the count must be back at its earlier level.
        EXPECT_EQ(root->AddRef(), before);
        root->Release();
    }
    QDir::setCurrent(oldCwd);

    // Beside the program the library wins over the variable.
    ASSERT_TRUE(QFile::copy(m_library, expected));
    // A path that cannot load, so success below can only come from the program folder.
    qputenv("TBLEngine", "/nonexistent/libTBLEngine.so");
    {
        // A new object with an empty cache, so the engine loaded above cannot answer this request.
        CTBLEngineUtils utils;
        EXPECT_FALSE(utils.getEngine(QString()).isNull());
        EXPECT_EQ(utils.loadedFiles(), QStringList{expected});
    }
    // Other tests rely on the program folder holding no engine.
    QFile::remove(expected);
}

TEST_F(LoaderTest, FailuresRaiseTheirTextsAndCacheNothing)
{
    QTemporaryDir dir;
    const QString notALibrary = dir.filePath(QStringLiteral("libNotAnEngine.so"));
    QFile file(notALibrary);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file exists but is not loadable, which takes the loader past its existence check.
    // Closing it flushes the text to disk first.
    file.write("not a shared object");
    file.close();
    const QString missing = dir.filePath(QStringLiteral("libMissing.so"));
    const QString noEntry = libraryWithoutEntryPoint();

    CTBLEngineUtils utils;
    EXPECT_EQ(messageOf([&] { utils.getEngine(missing); }),
              QStringLiteral("Platform engine file %1 does not exist").arg(missing));

    const QString notLoadable = messageOf([&] { utils.getEngine(notALibrary); });
    // Only the fixed beginning is compared, since the reason that follows is not set by this test.
    EXPECT_TRUE(notLoadable.startsWith(
        QStringLiteral("Failed to initialize the platform engine file %1, error message: ").arg(notALibrary)))
        << qPrintable(notLoadable);

    // Loads, but has no entry point: reported, never called.
    const QString noEngine = messageOf([&] { utils.getEngine(noEntry); });
    EXPECT_TRUE(noEngine.startsWith(QStringLiteral("Failed to Create Engine object %1. Reason: ").arg(noEntry)))
        << qPrintable(noEngine);
    EXPECT_TRUE(noEngine.contains(QStringLiteral("_GetTBLEngine"))) << qPrintable(noEngine);

    // The file exists but was never loaded by this object, so the complaint is about registration
    // and not about existence.
    EXPECT_EQ(messageOf([&] { utils.unloadEngine(m_library); }),
              QStringLiteral("Platform engine file %1 is not registered").arg(m_library));
    EXPECT_TRUE(utils.loadedFiles().isEmpty());

    // messageOf drops the code, so the call is repeated to read it. That it throws is already
    // checked above.
    try {
        utils.getEngine(missing);
    } catch (const TBLException& e) {
        EXPECT_EQ(e.code(), -1);
    }
}

TEST_F(LoaderTest, NamesResolvingToOnePathShareOneLoad)
{
    CTBLEngineUtils utils;
    // Leaves the library's folder and re-enters it through bin, so this names the same file only
    // if that folder is called bin.
    const QString roundabout = QFileInfo(m_library).absolutePath() + QStringLiteral("/../bin/")
                               + QFileInfo(m_library).fileName();
    {
        // Roots are released before their library is unloaded.
        const TBLEngineRoot a = utils.getEngine(m_library);
        const TBLEngineRoot b = utils.getEngine(roundabout);
        ASSERT_FALSE(a.isNull());
        EXPECT_EQ(a, b);
        EXPECT_EQ(utils.loadedFiles(), QStringList{m_library});
    }

    // Unloading accepts another spelling too and returns the path under which the library was
    // registered.
    EXPECT_EQ(utils.unloadEngine(roundabout), m_library);
    EXPECT_TRUE(utils.loadedFiles().isEmpty());
}

TEST_F(LoaderTest, UnloadAllEmptiesTheCacheEvenWhenAFileIsGone)
{
    QTemporaryDir dir;
    const QString copyB = dir.filePath(QStringLiteral("b/libTBLEngine.so"));
    const QString copyA = dir.filePath(QStringLiteral("a/libTBLEngine.so"));
    // QFile::copy does not create folders, so both must exist beforehand.
    QDir(dir.path()).mkpath(QStringLiteral("a"));
    QDir(dir.path()).mkpath(QStringLiteral("b"));
    ASSERT_TRUE(QFile::copy(m_library, copyA));
    ASSERT_TRUE(QFile::copy(m_library, copyB));

    CTBLEngineUtils utils;
    {
        const TBLEngineRoot rootB = utils.getEngine(copyB);
        const TBLEngineRoot rootA = utils.getEngine(copyA);
        EXPECT_NE(rootA, rootB);
        // b was loaded first but a is listed first, so the list does not follow load order.
        EXPECT_EQ(utils.loadedFiles(), (QStringList{copyA, copyB}));
    }

    // Removing the file no longer lets the named unload find it, but the exit path must not care.
    QFile::remove(copyB);
    // The library is still registered, yet the missing file is what gets reported.
    EXPECT_EQ(messageOf([&] { utils.unloadEngine(copyB); }),
              QStringLiteral("Platform engine file %1 does not exist").arg(copyB));
    EXPECT_NO_THROW(utils.unloadAll());
    EXPECT_TRUE(utils.loadedFiles().isEmpty());

    // Afterwards a request loads again.
    EXPECT_FALSE(utils.getEngine(copyA).isNull());
    EXPECT_EQ(utils.loadedFiles(), QStringList{copyA});
    // The root checked above was a temporary that ended with its statement, so none is held here.
    utils.unloadAll();
}
