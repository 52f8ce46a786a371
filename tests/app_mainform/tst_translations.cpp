// Qt's own dialogs speak Chinese once the program's translations are installed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include "STKTCTranslations.h"
#include "TestWait.h"

namespace {

// Both paths end in a slash, so a file name can be appended as it is.
const QString programFolder = QStringLiteral(STKT_BUILD_DIR "/bin/");
const QString shots = QStringLiteral(STKT_BUILD_DIR "/screenshots/");

}

// The translator works for the whole application, so the dialogs are built after it is installed
// and it is taken out again before the test ends.
TEST(Translations, QtDialogsAreChineseAfterStartUp)
{
    QTranslator* installed = installProgramTranslations(qApp, programFolder);
    ASSERT_NE(installed, nullptr);
    // Saving a picture does not create its folder.
    QDir().mkpath(shots);

    QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("工程已保存"),
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box, testwait::deadlineMs()));
    EXPECT_TRUE(box.grab().save(shots + QStringLiteral("messageBoxChinese.png")));
    box.hide();

    QFileDialog dialog(nullptr, QStringLiteral("打开工程"), programFolder, QStringLiteral("STKTC Files(*.stkt)"));
    // Qt's own dialog is made of widgets, so findChildren() can reach its buttons and grab() can
    // draw it. A native one would offer neither.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.resize(700, 420);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, testwait::deadlineMs()));
    QStringList buttons;
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        buttons << b->text();
    // The caption may come with or without its shortcut letter. A failure prints all the captions
    // found.
    EXPECT_TRUE(buttons.contains(QStringLiteral("打开(&O)")) || buttons.contains(QStringLiteral("打开")))
        << buttons.join(u'|').toStdString();
    EXPECT_TRUE(dialog.grab().save(shots + QStringLiteral("fileDialogChinese.png")));
    dialog.hide();

    // Removed first, then deleted by the test. A box made afterwards says OK, which shows that the
    // Chinese captions came from this translator.
    qApp->removeTranslator(installed);
    delete installed;
    QMessageBox english(QMessageBox::Information, QString(), QString(), QMessageBox::Ok);
    EXPECT_EQ(english.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
}
