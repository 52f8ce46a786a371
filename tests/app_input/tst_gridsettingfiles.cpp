#include "WidgetFixture.h"

#include <QRegularExpression>

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Records the messages, and declines to save the project a new one replaces.
class DecliningPrompt : public RecordingPrompt
{
public:
    Answer question(QWidget*, const QString&, const QString& text, const QStringList&) override
    {
        questions << text;
        return No;
    }
    int choice(QWidget*, const QString&, const QString& text, const QStringList&, int) override
    {
        questions << text;
        return 1;
    }
    QStringList questions;
};

// The input page over a project whose program folder's grid setting is the one each case writes.
class GridSettingFiles : public InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        STKTCPrompt::setInstance(&declining);
        STKTCCommandLog::setDetailDataSourceFactory([] { return std::make_shared<NoFooterSource>(); });
    }
    // A new project as the user makes one, empty or with a row of an element.
    void newProject(bool withRows)
    {
        project->newProj();
        ASSERT_TRUE(project->isLoaded());
        if (!withRows)
            return;
        addElement();
        addDetail();
    }
    void TearDown() override
    {
        closePage();
        STKTCCommandLog::setDetailDataSourceFactory(nullptr);
        InputTest::TearDown();
    }
    void openPage()
    {
        widget.reset(new STKTCInputTableWidget(mainForm.get()));
        widget->resize(1200, 400);
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get(), testwait::deadlineMs()));
        mainForm->notifyStateListeners(5, 1, 1);
        // What the page paints is read too.
        widget->grid()->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    void closePage()
    {
        widget.reset();
        if (STKTCDetailDataSource* source =
                STKTCCommandLog::instance(project->getProjectModel(), false)->getDetailDataSource()) {
            source->setActive(false);
            source->assignRecords({});
        }
    }

    std::unique_ptr<STKTCInputTableWidget> widget;
    DecliningPrompt declining;
};

}

// Every grid setting the page cannot use is told in the user's words: the file, that it
// is damaged, and to reinstall; the project stays open with an empty table.
TEST_F(GridSettingFiles, ASettingThePageCannotUseIsNamedWithTheAdviceToReinstall)
{
    const QString file = program.path() + QStringLiteral("/Detail.tbf");
    const QByteArray sound = readFile(file);
    ASSERT_FALSE(sound.isEmpty());
    QByteArray noSuchField = sound;
    noSuchField.replace("EditFieldName=\"Name\"", "EditFieldName=\"NoSuchField\"");
    QByteArray allFixed = sound;
    allFixed.replace("<a:FixedCols>1</a:FixedCols>", "<a:FixedCols>40</a:FixedCols>");
    ASSERT_NE(noSuchField, sound);
    ASSERT_NE(allFixed, sound);
    const QString damaged = QStringLiteral("程序的表格设置文件 %1 已损坏，明细表无法显示。\n请重新安装本软件。")
                                .arg(QDir::toNativeSeparators(file));
    const struct {
        const char* name;
        QByteArray bytes;
        bool written;
        QString told;
    } cases[] = {
        {"sound", sound, true, QString()},
        {"not XML", "garbage", true, damaged},
        {"empty", QByteArray(), true, damaged},
        {"cut in half", sound.left(sound.size() / 2), true, damaged},
        {"an edit field the table lacks", noSuchField, true, damaged},
        {"every column fixed", allFixed, true, damaged},
        {"missing", QByteArray(), false,
         QStringLiteral("程序的表格设置文件 %1 不存在，明细表无法显示。\n请重新安装本软件。")
             .arg(QDir::toNativeSeparators(file))},
    };
    // An empty project too: a setting that does not fit is told at once, not at the first edit.
    for (const bool withRows : {true, false})
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(withRows ? "with rows" : "empty");
        QFile::remove(file);
        if (c.written) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(c.bytes), c.bytes.size());
        }
        declining.messages.clear();
        newProject(withRows);
        openPage();
        if (c.told.isEmpty()) {
            EXPECT_TRUE(declining.messages.isEmpty()) << declining.messages.join('\n').toStdString();
            EXPECT_EQ(widget->grid()->model()->rowCount() > 0, withRows);
        } else {
            ASSERT_EQ(declining.messages.size(), 1) << declining.messages.join('\n').toStdString();
            EXPECT_EQ(declining.messages.first(), c.told);
        }
        // No word of the reader's own reaches the user.
        for (QString message : declining.messages)
            EXPECT_FALSE(message.remove(QDir::toNativeSeparators(file)).contains(QRegularExpression("[A-Za-z]{3,}")))
                << message.toStdString();
        closePage();
    }
}
