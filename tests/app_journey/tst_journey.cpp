// An estimator's day through the real main window, stage by stage: what the
// window shows at each step is compared with figures worked out by hand from the
// shipped dictionaries, and the program is still running after each.
#include "JourneyTest.h"

#include <QComboBox>
#include <QTreeView>

#include "JourneyDriver.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"

using namespace journey;

namespace {

using Day = JourneyTest;

const QStringList threeFloors = {"第 3 层", "第 2 层", "第 1 层", "基础层"};

// What the walk over every floor and type should see: no element but those named.
QMap<QString, QStringList> expectedWalk(const QMap<QString, QStringList>& walked,
                                        const QMap<QString, QStringList>& elements)
{
    QMap<QString, QStringList> expected;
    for (auto it = walked.cbegin(); it != walked.cend(); ++it)
        expected.insert(it.key(), elements.value(it.key()));
    return expected;
}

}

// A new project, three floors, every element type clicked on every floor and the
// floor box switched to every floor, before and after elements exist.
TEST_F(Day, FloorsAndEveryElementTypeBeforeAndAfterElementsExist)
{
    EXPECT_FALSE(newProject().isEmpty());
    ASSERT_TRUE(project()->isLoaded());
    EXPECT_EQ(floorNames(), QStringList({"第 1 层", "基础层"}));
    insertFloors(2);
    ASSERT_EQ(floorNames(), threeFloors);
    const QStringList types = typeNames();
    ASSERT_GE(types.size(), 2);

    QMap<QString, QStringList> walked = walkFloorsAndTypes();
    EXPECT_EQ(walked.size(), threeFloors.size() * types.size());
    EXPECT_EQ(walked, expectedWalk(walked, {}));

    // One element: every other type and floor is reached from it.
    const QString column = newElement(QStringLiteral("第 1 层"), types.at(0));
    ASSERT_FALSE(column.isEmpty());
    ASSERT_TRUE(clickTreeText(typeTree(), types.at(1)));
    EXPECT_TRUE(elementNames().isEmpty());
    EXPECT_EQ(elementRow(column), -1);
    EXPECT_TRUE(screenshot("journey_empty_type_beside_an_element"));
    ASSERT_TRUE(chooseInCombo(floorBox(), QStringLiteral("第 2 层")));
    EXPECT_TRUE(elementNames().isEmpty());
    walked = walkFloorsAndTypes();
    EXPECT_EQ(walked, expectedWalk(walked, {{"第 1 层/" + types.at(0), {column}}}));

    // A second element on another floor, of the second type.
    const QString beam = newElement(QStringLiteral("第 2 层"), types.at(1));
    ASSERT_FALSE(beam.isEmpty());
    walked = walkFloorsAndTypes();
    EXPECT_EQ(walked, expectedWalk(walked, {{"第 1 层/" + types.at(0), {column}}, {"第 2 层/" + types.at(1), {beam}}}));

    // The floor box alone, on a type with elements and on one without.
    for (const QString& type : {types.at(0), types.at(2)}) {
        ASSERT_TRUE(clickTreeText(typeTree(), type));
        for (const QString& floor : threeFloors) {
            SCOPED_TRACE((floor + u'/' + type).toStdString());
            ASSERT_TRUE(chooseInCombo(floorBox(), floor));
            const bool holds = floor == QStringLiteral("第 1 层") && type == types.at(0);
            EXPECT_EQ(elementNames(), holds ? QStringList{column} : QStringList());
            EXPECT_EQ(elementRow(column) >= 0, holds);
        }
    }
    EXPECT_TRUE(window().isVisible());
}
