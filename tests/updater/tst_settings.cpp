/*
 * Checks the updater's command line, its small text and path helpers and its log. Arguments are
 * joined into one line, parsed into options and turned into settings, and tables state the result
 * of each step. The log tests give GLog a path in a temporary folder and compare the bytes it
 * wrote. HOME is changed before the first test runs, so a log opened through it stays out of the
 * user's own folders.
 */
#include "CommandLine.h"
#include "GLog.h"
#include "RenovaUtil.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>

namespace {

// The log of this binary lies in a home of its own.
struct PrivateHome
{
    // Members are built before the constructor's body runs, so the folder exists when HOME is set
    // to it.
    QTemporaryDir dir;
    PrivateHome() { qputenv("HOME", dir.path().toLocal8Bit()); }
};
PrivateHome privateHome;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}

// An option that is given twice counts as two tokens, but the first value stays: -appid=5 -appid=7
// gives 5. A token is split at its first equals sign, so a later one belongs to the value, and %20
// is not decoded.
TEST(UpdaterCommandLine, Table)
{
    const struct
    {
        QStringList arguments;
        int tokens;
        std::vector<std::pair<std::wstring, std::wstring>> options;
    } cases[] = {
        {{"-save=C:\\My Dir", "-hide"}, 2, {{L"-save", L"C:\\My Dir"}, {L"-hide", L""}}},
        {{"-appid=5", "-appid=7"}, 2, {{L"-appid", L"5"}}},
        {{"-version=1.0.0.18", "-serverurl=http://h/autoUpdate?a=b"}, 2,
         {{L"-version", L"1.0.0.18"}, {L"-serverurl", L"http://h/autoUpdate?a=b"}}},
        {{"=x", "-k%20x=1"}, 2, {{L"", L"x"}, {L"-k%20x", L"1"}}},
        {{}, 0, {}},
    };
    for (const auto& c : cases) {
        renova::CommandLine line;
        line.parse(renova::commandLineOf(c.arguments));
        EXPECT_EQ(line.tokenCount(), c.tokens) << c.arguments.join(' ').toStdString();
        for (const auto& option : c.options) {
            EXPECT_TRUE(line.has(option.first));
            EXPECT_EQ(line.value(option.first), option.second);
        }
    }
    // The quotes go around the whole argument, name included, and only where it holds a blank.
    EXPECT_EQ(renova::commandLineOf({"-save=a b", "-x"}), L"\"-save=a b\" -x");

    // Blanks: a run makes no empty token, a leading one makes one empty token.
    renova::CommandLine line;
    line.parse(L"-a=1  -b=2");
    EXPECT_EQ(line.tokenCount(), 2);
    line.parse(L" -a=1");
    EXPECT_EQ(line.tokenCount(), 2);
    EXPECT_TRUE(line.has(L""));
    EXPECT_EQ(line.value(L""), L"");

    // Digits are read up to the first other character: 5x gives 5 and abc gives 0. A missing appid
    // also gives 0, and -hide=1 switches hiding on just as a bare -hide would be written.
    const struct
    {
        const wchar_t* line;
        int appId;
        bool hide;
    } numbers[] = {
        {L"-appid=abc", 0, false}, {L"-appid=5x -hide=1", 5, true}, {L"-appid=-7", -7, false}, {L"-areaid=28", 0, false},
    };
    for (const auto& n : numbers) {
        renova::CommandLine options;
        options.parse(n.line);
        renova::UpdateSettings s;
        renova::parseSettings(options, s);
        EXPECT_EQ(s.appId, n.appId) << renova::toNarrow(n.line);
        EXPECT_EQ(s.hide, n.hide) << renova::toNarrow(n.line);
    }
}

TEST(UpdaterHelpers, Table)
{
    std::vector<std::wstring> pieces;
    // A run of separators counts once and one at the end adds nothing, so a..b. makes two pieces.
    // A leading one does make an empty piece, and an empty text makes none.
    EXPECT_EQ(renova::split(L"a..b.", L".", pieces), 2);
    EXPECT_EQ(renova::split(L".a", L".", pieces), 2);
    EXPECT_EQ(pieces[0], L"");
    EXPECT_EQ(renova::split(L"", L".", pieces), 0);

    // The dot in the folder 2.0 is not an extension; only what follows the last separator counts,
    // whether that is a slash or a backslash.
    EXPECT_EQ(renova::fileExtension(L"/d/2.0/setup"), L"");
    EXPECT_EQ(renova::fileExtension(L"/d/2.0/setup.EXE"), L".EXE");
    EXPECT_EQ(renova::fileExtension(L"C:\\d.x\\setup"), L"");
    EXPECT_EQ(renova::fileExtension(L"a.tar.gz"), L".gz");

    // The replacement contains the text searched for. The search must go on behind what was
    // inserted, or it would never end; three letters become six.
    std::wstring text = L"aaa";
    renova::replaceAll(text, L"a", L"aa");
    EXPECT_EQ(text, L"aaaaaa");
    EXPECT_TRUE(renova::endsWith(L"UPDATE.ZIP", L".zip", true));
    EXPECT_FALSE(renova::endsWith(L"UPDATE.ZIP", L".zip", false));
    EXPECT_TRUE(renova::startsWith(L"HTTP://x", L"http", true));

    EXPECT_EQ(renova::toNarrow(L"中"), std::string("\xD6\xD0"));
    EXPECT_EQ(renova::toWide("\xD6\xD0"), L"中");

    qputenv("RENOVA_TEST_VAR", "/v");
    EXPECT_EQ(renova::expandEnvironmentPath(L"%RENOVA_TEST_VAR%/x"), L"/v/x");
    // An unknown variable stays as it was written, while an unset TEMP falls back to the system's
    // temp folder.
    EXPECT_EQ(renova::expandEnvironmentPath(L"%RENOVA_UNSET_VAR%/x"), L"%RENOVA_UNSET_VAR%/x");
    qunsetenv("TEMP");
    EXPECT_EQ(renova::expandEnvironmentPath(L"%TEMP%/Upd"), (QDir::tempPath() + "/Upd").toStdWString());
    EXPECT_EQ(renova::expandEnvironmentPath(L"50% off"), L"50% off");

    QTemporaryDir dir;
    // The folders a and b are made, open to the owner alone; the last name is taken as a file.
    renova::makeParentDirs((dir.path() + "/a/b/file.txt").toStdWString());
    struct stat st;
    ASSERT_EQ(::stat((dir.path() + "/a/b").toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(UpdaterLog, RotationAndRecords)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/Renova.log";
    // A log of exactly the limit is kept, and one byte more moves it to .old.
    for (const qint64 size : {renova::GLog::kRotateSize, renova::GLog::kRotateSize + 1}) {
        QFile::remove(path + ".old");
        // An empty .old stands ready, so its size shows what happened: still 0, or the full size
        // when the old log took its place.
        ASSERT_TRUE(QFile(path + ".old").open(QIODevice::WriteOnly));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(int(size), 'x'));
        }
        renova::GLog log(path.toStdString());
        log.info("next");
        const bool rotated = size > renova::GLog::kRotateSize;
        EXPECT_EQ(QFile(path + ".old").size(), rotated ? size : 0) << size;
        EXPECT_EQ(QFile(path).size() > size, !rotated) << size;
    }

    QFile::remove(path);
    renova::GLog log(path.toStdString());
    log.info("成功下载了conf.xml");
    log.warning("/x/src/GWorkThread.cpp", 42, "bool renova::f()", "解压缩失败");
    const QByteArray text = readAll(path);
    // A record is a time and a tag, the text and a blank line, with CR LF line ends. A warning
    // adds the source path cut to its last folder and name, the line number and the function.
    const QRegularExpression form(
        "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\tGLOG\\r\\n成功下载了conf.xml\\r\\n\\r\\n"
        "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\tGLOG_WARNING\\r\\nsrc/GWorkThread.cpp\\r\\n42\\tbool renova::f\\(\\)\\r\\n"
        "解压缩失败\\r\\n\\r\\n$");
    EXPECT_TRUE(form.match(QString::fromUtf8(text)).hasMatch()) << text.toStdString();

    // A record of a server's 10,000-byte answer is cut to 4 KiB and says so.
    QFile::remove(path);
    renova::GLog capped(path.toStdString());
    capped.info(std::string(10000, 'z'));
    const QByteArray cut = readAll(path);
    EXPECT_LT(cut.size(), 4096 + 64);
    EXPECT_TRUE(cut.contains("[a record of 10006 bytes, cut here]"));

    // Two threads' records never mix.
    QFile::remove(path);
    renova::GLog shared(path.toStdString());
    // Both threads write through one GLog. 200 records from each make 400 text lines, and a line
    // holding both letters, or fewer than 300, would mean that two writes had mixed.
    auto writer = [&](char c) {
        for (int i = 0; i < 200; ++i)
            shared.info(std::string(300, c));
    };
    std::thread a(writer, 'a'), b(writer, 'b');
    a.join();
    b.join();
    const QList<QByteArray> records = readAll(path).split('\n');
    int lines = 0;
    for (const QByteArray& line : records) {
        // The time lines start with a digit, so this test picks out the texts alone.
        if (line.startsWith('a') || line.startsWith('b')) {
            ++lines;
            EXPECT_EQ(line, QByteArray(300, line[0]) + "\r");
        }
    }
    EXPECT_EQ(lines, 400);
}
