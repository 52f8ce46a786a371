/*
 * Renders six dialogs to image files for a person to look at. The checks cover just a plausible
 * width and a successful save; nothing is compared with a reference picture.
 */
#include "TablePageFixture.h"

#include <QCoreApplication>
#include <QDir>

#include "STKTCAppFolders.h"
#include "STKTCFloorDialog.h"
#include "STKTCFloorElementCopy.h"
#include "STKTCFloorSetting.h"
#include "STKTCProjectInfoDlg.h"
#include "STKTCSetTableColumn.h"

// The dialogs as a user sees them, with the shipped pictures and note, drawn into
// build/ to be looked at.
TEST_F(TablePageTest, DialogsRenderWithTheirPictures)
{
    const QString bin = QStringLiteral(STKT_BUILD_DIR "/bin/");
    STKTCAppFolders::setProgramFolder(bin);
    const QString before = QDir::currentPath();
    // The current folder belongs to the whole process, so the old one is put back at the end for
    // the tests that follow.
    QDir::setCurrent(bin);  // the name question names its picture from here
    addElement(floorId("1"), "GZ-1", {1}, 1, "钢柱");
    addElement(floorId("1"), "GL-1", {0}, 2, "钢梁");
    // The vector owns the dialogs and destroys them when the test body ends, while the fixture's
    // main form still exists.
    std::vector<std::pair<const char*, std::unique_ptr<QWidget>>> dialogs;
    dialogs.emplace_back("floorsetting", new STKTCFloorSetting(nullptr, mainForm.get()));
    dialogs.emplace_back("floordialog", new STKTCFloorDialog(mainForm.get(), nullptr));
    dialogs.emplace_back("floorcopy", new STKTCFloorElementCopy("1", mainForm.get()));
    dialogs.emplace_back("namepolicy", new STKTNamePolicyWidget);
    dialogs.emplace_back("columns", new STKTCSetTableColumn(mainForm.get(), nullptr));
    dialogs.emplace_back("projectinfo", new STKTCProjectInfoDlg(mainForm.get(), nullptr));
    for (auto& d : dialogs) {
        d.second->show();
        // Lets the pending layout and paint events run before the dialog is grabbed.
        QCoreApplication::processEvents();
        const QImage image = d.second->grab().toImage();
        EXPECT_GT(image.width(), 100) << d.first;
        EXPECT_TRUE(image.save(QStringLiteral(STKT_BUILD_DIR "/app_tablepage_%1.png").arg(d.first))) << d.first;
    }
    QDir::setCurrent(before);
}
