/*
 * Exercises the colour picker through its drop-down list, whose rows hold tables of colour
 * swatches, and through the modal colour dialog it opens. The fixture points XDG_CACHE_HOME at a
 * temporary folder, so the recent colours one picker stores can be read back by the next picker in
 * the same test. Tests judge the outcome by the swatch that is highlighted, the list height, the
 * signals, the painted face and the stored file. The cache variable has to be set before a picker
 * is built and is restored afterwards.
 */
#include "editors_fixture.h"

#include "GColorListEx.h"
#include "GFontListEx.h"
#include "TBXColorTable.h"

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <sys/stat.h>

namespace {

class ColorPickerTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Both the value and whether it was set are kept, because an unset variable and an empty
        // one compare equal when read through qgetenv.
        savedCache = qgetenv("XDG_CACHE_HOME");
        hadCache = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
        ASSERT_TRUE(cache.isValid());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    }
    void TearDown() override
    {
        if (hadCache)
            qputenv("XDG_CACHE_HOME", savedCache);
        else
            qunsetenv("XDG_CACHE_HOME");
        EditorTest::TearDown();
    }

    static QListWidget *list(GColorListEx &picker) { return qobject_cast<QListWidget *>(picker.view()); }
    // Returns the swatch table set as the widget of one list row. The tests use row 0 for white to
    // black, row 2 for the recent colours, and rows 1 and 3 for other palettes.
    static TBXColorTable *table(GColorListEx &picker, int item)
    {
        return qobject_cast<TBXColorTable *>(list(picker)->itemWidget(list(picker)->item(item)));
    }
    static QList<TBXColorBlock *> recentBlocks(GColorListEx &picker)
    {
        return table(picker, 2)->rows().first()->blocks();
    }
    static int enabledRecent(GColorListEx &picker)
    {
        int count = 0;
        for (TBXColorBlock *block : recentBlocks(picker))
            count += block->isEnabled() ? 1 : 0;
        return count;
    }
    // Unused recent slots are disabled blocks, so they are left out; the order of the slots is
    // kept.
    static QStringList recentNames(GColorListEx &picker)
    {
        QStringList names;
        for (TBXColorBlock *block : recentBlocks(picker))
            if (block->isEnabled())
                names << block->color().name();
        return names;
    }
    // Picks the colour in the colour dialog (an invalid one cancels it).
    static void pickInDialog(GColorListEx &picker, const QColor &color)
    {
        // The click below blocks in the dialog's own event loop. The timer is therefore armed
        // first and fires inside that loop, where the dialog is the active modal widget.
        QTimer::singleShot(0, [color] {
            auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            if (color.isValid()) {
                dialog->setCurrentColor(color);
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
        QPushButton *more = nullptr;
        for (QPushButton *button : list(picker)->findChildren<QPushButton *>())
            if (button->property("moreBtn").toBool())
                more = button;
        ASSERT_TRUE(more);
        more->click();
    }
    QString storedText() const
    {
        QFile file(cache.path() + "/TBXRes/colorTempConf.txt");
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }
    static QImage face(GColorListEx &picker) { return list(picker)->item(0)->icon().pixmap(16, 16).toImage(); }

    QTemporaryDir cache;
    QByteArray savedCache;
    bool hadCache = false;
};

TEST_F(ColorPickerTest, FirstDialogColourShowsRecentRowAndIsSaved)
{
    GColorListEx picker(nullptr, QColor("#ff010f"), true);
    EXPECT_EQ(picker.objectName(), "GColorListEx");
    // 284 is the height while the recent row is collapsed; showing its 32 pixels gives the 316
    // expected later.
    EXPECT_EQ(list(picker)->height(), 284);
    EXPECT_EQ(list(picker)->item(2)->sizeHint().height(), 0);
    EXPECT_EQ(picker.currentColor().name(), "#ff010f");

    pickInDialog(picker, QColor("#123456"));
    EXPECT_EQ(picker.currentColor().name(), "#123456");
    EXPECT_EQ(list(picker)->height(), 316);
    EXPECT_EQ(list(picker)->item(2)->sizeHint(), QSize(242, 32));
    EXPECT_EQ(recentNames(picker), QStringList{"#123456"});
    EXPECT_EQ(recentBlocks(picker).size(), 9);
    EXPECT_EQ(recentBlocks(picker).first()->edgeColor(), darkerColor(QColor("#123456")));
    // Nine slots are written whatever their use: here one picked colour and eight white fillers,
    // each followed by a comma.
    EXPECT_EQ(storedText(), "#123456," + QString("#ffffff,").repeated(8));

    // The folder is the user's own.
    struct stat info;
    // The mask keeps the permission bits alone; 0700 gives access to the owner and to nobody else.
    ASSERT_EQ(::stat(QFile::encodeName(cache.path() + "/TBXRes").constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A new picker reads them back.
    GColorListEx again(nullptr, QColor("#ff010f"), true);
    EXPECT_EQ(list(again)->height(), 316);
    EXPECT_EQ(list(again)->item(2)->sizeHint(), QSize(242, 32));
    EXPECT_EQ(recentBlocks(again).first()->color().name(), "#123456");
    EXPECT_EQ(recentBlocks(again).first()->edgeColor(), darkerColor(QColor("#123456")));
    EXPECT_EQ(recentBlocks(again).at(1)->edgeColor(), QColor(Qt::white));
}

// Recent colours: the same colour twice keeps one slot; a colour that has a
// swatch (recent ones too) selects it; the tenth distinct colour drops the oldest.
TEST_F(ColorPickerTest, RecentColoursOrderAndLimit)
{
    GColorListEx picker(nullptr, QColor("#ff010f"), true);
    pickInDialog(picker, QColor("#101010"));
    pickInDialog(picker, QColor("#101010"));
    EXPECT_EQ(recentNames(picker), QStringList{"#101010"});
    pickInDialog(picker, QColor("#202020"));
    // Already in the second slot, so it is highlighted there and not moved to the front.
    pickInDialog(picker, QColor("#101010"));
    EXPECT_EQ(recentNames(picker), (QStringList{"#202020", "#101010"}));
    EXPECT_FALSE(recentBlocks(picker).at(1)->styleSheet().isEmpty());
    EXPECT_TRUE(recentBlocks(picker).at(0)->styleSheet().isEmpty());

    QStringList expected{"#202020", "#101010"};
    for (int i = 1; i <= 8; ++i) {
        // Red runs from 20 to 160, giving eight distinct names from #140102 to #a00102, each
        // placed before the earlier ones.
        const QString name = QColor(i * 20, 1, 2).name();
        pickInDialog(picker, QColor(name));
        expected.prepend(name);
    }
    ASSERT_EQ(expected.size(), 10);
    // Two earlier colours plus eight new ones make ten for nine slots, so the oldest, #101010,
    // falls out.
    expected.removeLast();
    EXPECT_EQ(recentNames(picker), expected);
    EXPECT_FALSE(recentNames(picker).contains("#101010"));
    EXPECT_EQ(storedText(), expected.join(',') + ',');
}

TEST_F(ColorPickerTest, CancelledDialogOnlyReportsInvalidColour)
{
    GColorListEx picker(nullptr, QColor("#ff010f"), true);
    QSignalSpy changes(&picker, &GColorListEx::colorIndexChange);
    // An invalid colour makes the helper reject the dialog. The signal still fires once, carrying
    // the invalid colour, while the current colour, the recent row and the file stay untouched.
    pickInDialog(picker, QColor());
    ASSERT_EQ(changes.count(), 1);
    EXPECT_FALSE(changes.at(0).at(0).value<QColor>().isValid());
    EXPECT_EQ(picker.currentColor().name(), "#ff010f");
    EXPECT_EQ(list(picker)->height(), 284);
    EXPECT_FALSE(QFile::exists(cache.path() + "/TBXRes/colorTempConf.txt"));
}

// The dialog speaks Chinese through Qt's own translation, and the title is the picker's.
TEST_F(ColorPickerTest, DialogIsTranslated)
{
    GColorListEx picker(nullptr, QColor("#ff010f"), false);
    QString title;
    QStringList labels;
    // Capturing by reference works because the click below does not return before this has run, so
    // the locals are still alive.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        title = dialog->windowTitle();
        for (QLabel *label : dialog->findChildren<QLabel *>())
            labels << label->text();
        dialog->reject();
    });
    for (QPushButton *button : list(picker)->findChildren<QPushButton *>())
        if (button->property("moreBtn").toBool())
            button->click();
    EXPECT_EQ(title, QStringLiteral("更多颜色"));
    EXPECT_TRUE(containsCjk(labels.join(' '))) << qPrintable(labels.join('|'));
    // The translator is gone again once the dialog has closed.
    EXPECT_EQ(QCoreApplication::translate("QColorDialog", "&Basic colors"), "&Basic colors");
}

TEST_F(ColorPickerTest, DialogColourOfPaletteSelectsItsSwatch)
{
    GColorListEx picker(nullptr, QColor("#ff010f"), true);
    // This is the fifth swatch of the first row in table 1, so it is highlighted there and the
    // recent row stays collapsed.
    pickInDialog(picker, QColor("#37b64a"));
    EXPECT_EQ(picker.currentColor().name(), "#37b64a");
    EXPECT_EQ(list(picker)->height(), 284);
    EXPECT_FALSE(table(picker, 1)->rows().first()->blocks().at(4)->styleSheet().isEmpty());
}

TEST_F(ColorPickerTest, SymbolicLinkInPlaceOfFolderIsNotFollowed)
{
    QTemporaryDir elsewhere;
    QFile planted(elsewhere.path() + "/colorTempConf.txt");
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.write("#abcdef,");
    planted.close();
    // The link takes the place of the cache folder. Had it been followed, #abcdef would have
    // opened the recent row and the later pick would have replaced the planted text.
    ASSERT_TRUE(QFile::link(elsewhere.path(), cache.path() + "/TBXRes"));

    GColorListEx picker(nullptr, QColor("#ff010f"), true);
    EXPECT_EQ(list(picker)->height(), 284); // nothing read through the link
    pickInDialog(picker, QColor("#123456"));
    QFile check(elsewhere.path() + "/colorTempConf.txt");
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("#abcdef,")); // nothing written through it
}

TEST_F(ColorPickerTest, SymbolicLinkInPlaceOfFileIsNotFollowed)
{
    QTemporaryDir elsewhere;
    const QString target = elsewhere.path() + "/target.txt";
    QFile planted(target);
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.write("#abcdef,");
    planted.close();
    // Here the folder is real and private, which leaves the file itself as the single link under
    // test.
    ASSERT_TRUE(QDir().mkpath(cache.path() + "/TBXRes"));
    ::chmod(QFile::encodeName(cache.path() + "/TBXRes").constData(), 0700);
    ASSERT_TRUE(QFile::link(target, cache.path() + "/TBXRes/colorTempConf.txt"));

    GColorListEx picker(nullptr, QColor("#ff010f"), true);
    EXPECT_EQ(list(picker)->height(), 284);
    pickInDialog(picker, QColor("#123456"));
    QFile check(target);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("#abcdef,"));
}

TEST_F(ColorPickerTest, NoColourSelectsFirstGreySwatch)
{
    // #000001 stands for no colour: it is kept as the current colour, yet the highlight and
    // tooltip go to white, not to the black swatch at index 8.
    GColorListEx picker(nullptr, QColor("#000001"), false);
    EXPECT_EQ(picker.currentColor().name(), "#000001");
    EXPECT_EQ(picker.toolTip(), "#ffffff");
    EXPECT_FALSE(table(picker, 0)->rows().first()->blocks().at(0)->styleSheet().isEmpty());
    EXPECT_TRUE(table(picker, 0)->rows().first()->blocks().at(8)->styleSheet().isEmpty());
    const QImage image = face(picker);
    EXPECT_EQ(image.pixelColor(4, 4), QColor(Qt::white));
    // Red at the centre over white marks the no-colour face.
    EXPECT_EQ(image.pixelColor(8, 8), QColor(Qt::red));
}

TEST_F(ColorPickerTest, CellColourOutsidePaletteBecomesFirstRecent)
{
    // The constructor itself adds an unknown colour to the recent row, with no dialog involved.
    GColorListEx picker(nullptr, QColor("#336699"), false);
    EXPECT_EQ(recentNames(picker), QStringList{"#336699"});
    EXPECT_EQ(list(picker)->height(), 316);
    const QImage image = face(picker);
    EXPECT_EQ(image.pixelColor(7, 7), QColor("#336699"));
    EXPECT_EQ(image.pixelColor(0, 7), darkerColor(QColor("#336699")));
    // Each channel drops by 50 and stops at 0: 51, 102, 153 become 1, 52, 103, and 10, 200, 49
    // become 0, 150, 0.
    EXPECT_EQ(darkerColor(QColor("#336699")), QColor("#013467"));
    EXPECT_EQ(darkerColor(QColor(10, 200, 49)), QColor(0, 150, 0));
}

TEST_F(ColorPickerTest, SetCurrentColourLeavesFace)
{
    GColorListEx picker(nullptr, QColor("#ff010f"), false);
    const QImage before = face(picker);
    QSignalSpy changes(&picker, &GColorListEx::colorIndexChange);
    picker.setCurrentColor(QColor("#0000ff"));
    EXPECT_EQ(picker.currentColor().name(), "#0000ff");
    EXPECT_EQ(face(picker), before);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(ColorPickerTest, InvalidColourSelectsBlackSwatch)
{
    GColorListEx picker(nullptr, QColor(), false);
    EXPECT_FALSE(table(picker, 0)->rows().first()->blocks().at(8)->styleSheet().isEmpty());
    // An invalid QColor is also named #000000, so the highlight check above is the one that proves
    // a swatch was chosen.
    EXPECT_EQ(picker.currentColor().name(), "#000000");
    EXPECT_EQ(list(picker)->height(), 284);
}

TEST_F(ColorPickerTest, ClickMovesHighlight)
{
    GColorListEx picker(nullptr, QColor("#ff010f"), false);
    QList<TBXColorBlock *> theme = table(picker, 3)->rows().at(2)->blocks();
    QSignalSpy selected(&picker, &GColorListEx::currentSelectedColor);
    theme.at(3)->click();
    EXPECT_EQ(picker.currentColor(), theme.at(3)->color());
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(1).value<QColor>(), theme.at(3)->edgeColor());
    EXPECT_FALSE(theme.at(3)->styleSheet().isEmpty());
    EXPECT_TRUE(table(picker, 1)->rows().first()->blocks().at(0)->styleSheet().isEmpty());
    // A second click on the chosen swatch must not toggle it off; the highlight leaves when
    // another is clicked.
    theme.at(3)->click();
    EXPECT_FALSE(theme.at(3)->styleSheet().isEmpty());
    theme.at(4)->click();
    EXPECT_TRUE(theme.at(3)->styleSheet().isEmpty());
}

}
