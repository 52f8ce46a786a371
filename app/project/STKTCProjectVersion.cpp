/*
 * Decides whether the project file at d->openPath fits the running program, and upgrades it when
 * it is older. checkVersion compares the version stored in the file with the program's own: a
 * newer file is refused with a window, an equal one passes, and an older one goes through
 * upgradeProject with the template. The models used here are temporary, so the loaded project
 * model is not touched.
 */
#include "STKTCProject.h"

#include <array>

#include "STKProjectUpgrader.h"
#include "STKTCAppFolders.h"
#include "STKTCProject_p.h"
#include "STKUpgradeFailDlg.h"
#include "TBLDatabase.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLView.h"
#include "TBXException.h"
#include "TBXStrUtils.h"
#include "TBXUtils.h"
#include "win/WinModule.h"
#include "win/WinVersion.h"

namespace {

// Missing or non-numeric fields count as 0, so "1.2" gives 1, 2, 0, 0. Anything after the fourth
// field is ignored.
std::array<int, 4> versionFields(const QString& text)
{
    std::array<int, 4> fields;
    for (int n = 1; n <= 4; ++n)
        fields[n - 1] = strToIntDef(extractDelimited(text, u'.', n), 0);
    return fields;
}

}

int versionToNumber(const QString& text)
{
    const std::array<int, 4> f = versionFields(text);
    return f[0] * 1000000 + f[1] * 1000 + f[2] + f[3];
}

int compareVersions(const QString& a, const QString& b)
{
    const std::array<int, 4> x = versionFields(a);
    const std::array<int, 4> y = versionFields(b);
    for (int i = 0; i < 4; ++i) {
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    }
    return 0;
}

QString STKTCProject::readProjectVersion()
{
    TBLModel model = STKTCProjectPrivate::newModel(1);
    STKTCProjectPrivate::loadModel(model, d->openPath);
    return STKTCProjectPrivate::versionOf(model);
}

QString STKTCProjectPrivate::versionOf(const TBLModel& model)
{
    // Stays the answer when the database, the table or its first row is missing, so such a file
    // counts as very old.
    QString version = QStringLiteral("1.0.0.0");
    const TBLDatabase db = model.databaseByName(QStringLiteral("DB"));
    if (db.isNull())
        return version;
    const TBLTable table = db.tables().tableByName(QStringLiteral("Version"));
    if (table.isNull())
        return version;
    const TBLView view = table.createView(QString());
    // An empty Version table counts like a missing one.
    if (view.recordCount() > 0)
        version = view.record(0).asString(QStringLiteral("Version"));
    return version;
}

void STKTCProjectPrivate::showNewerProgram()
{
    // show() returns at once and nothing keeps the pointer; WA_DeleteOnClose is what frees the
    // window.
    auto* window = new STKUpgradeFailDlg();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

bool STKTCProject::checkVersion()
{
    // Field by field: the numbers would take 1.0.488.0 for 1.0.0.488.
    const int order = compareVersions(readProjectVersion(), getFileVersion(win::programFilePath()));
    if (order > 0) {
        STKTCProjectPrivate::showNewerProgram();
        return false;
    }
    if (order < 0) {
        // Only an upgrade needs the template.
        TBLModel templateModel = STKTCProjectPrivate::newModel(1);
        STKTCProjectPrivate::loadModel(templateModel, STKTCAppFolders::programFolder() + QStringLiteral("ProjData.tbl"));
        if (!upgradeProject(templateModel))
            return false;
    }
    return true;
}

bool STKTCProject::upgradeProject(TBLModel templateModel)
{
    TBLModel oldModel = STKTCProjectPrivate::newModel(1);
    // Loaded outside the try: a file that cannot be read raises to the caller and does not end up
    // in upgradeError.
    STKTCProjectPrivate::loadModel(oldModel, d->openPath);
    // Remembered before the upgrader runs, so that each handler can put the mode back after a
    // failure.
    const int mode = oldModel.mode();
    try {
        STKProjectUpgrader::upgradeFile(oldModel, templateModel, d->openPath, this);
    } catch (const TBXException& e) {
        oldModel.setMode(mode);
        d->upgradeError = e.message();
        return false;
    } catch (const std::exception& e) {
        oldModel.setMode(mode);
        d->upgradeError = QString::fromLocal8Bit(e.what());
        // An exception thrown as a pointer is not matched by the reference handlers above. This
        // one owns the object and must delete it, after copying its text.
        return false;
    } catch (std::exception* e) {
        oldModel.setMode(mode);
        d->upgradeError = e ? QString::fromLocal8Bit(e->what()) : QString();
        delete e;
        return false;
    }
    return true;
}
