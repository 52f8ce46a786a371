/*
 * Feeds typed sizes to the calculator and checks the stored size, weights, messages and the plates
 * a welded section splits into. A case adds a detail row, writes the text to its Size, passes the
 * same text to calc, and then reads the record, the recorded prompts and the Detail table. Rows
 * and prompts pile up within a test, so loops empty the messages per case and find plates by their
 * parent's id.
 */
#include "InputFixture.h"

#include "TBLView.h"

namespace {

class Resolution : public InputTest
{
protected:
    // A row of the element with the given size resolved as when its editor closes.
    TBLRecord resolve(const QString& size, const QString& kind = QStringLiteral("柱身"))
    {
        // calculateBySize is given no record, so calc must already know the row: adding it and
        // writing its Size come before the call. rec is a handle, through which the results are
        // read afterwards.
        const TBLRecord rec = addDetail(kind);
        rec.setAsString("Size", size);
        QString text = size;
        calc->calculateBySize(text);
        return rec;
    }
};

}

TEST_F(Resolution, SizesAreTidiedAndLookedUp)
{
    // Decimals are cut, not rounded: 12.3456 becomes 12.345, not 12.346. Case is ignored and a
    // short name is completed, as hw200*200 to HW200*200*8*12. A name that finds nothing empties
    // the size.
    const struct {
        const char* typed;
        const char* stored;
        double weightPerM;
        int messages;
    } cases[] = {
        {"12.3456*200", "12.345*200", 0, 0},
        {"12.34*200", "12.34*200", 0, 0},
        {"i20a", "I20a", 27.929, 0},
        {"[20a", "[20a", 22.637, 0},
        {"hw200*200", "HW200*200*8*12", 49.9, 0},
        {"HW200*200*8*12", "HW200*200*8*12", 49.9, 0},
        {"I99z", "", 0, 1},
        {"1-2", "", 0, 1},
        {"Q", "", 0, 1},
        {"XYZ", "", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        prompt.messages.clear();
        prompt.dialogs.clear();
        const TBLRecord rec = resolve(QString::fromUtf8(c.typed));
        EXPECT_EQ(rec.asString("Size"), QString::fromUtf8(c.stored));
        EXPECT_DOUBLE_EQ(rec.asFloat("WeightPerM"), c.weightPerM);
        EXPECT_EQ(prompt.messages.size(), c.messages);
        // A size that cannot be resolved opens the section dialog.
        EXPECT_EQ(prompt.dialogs.size(), c.messages);
    }
}

TEST_F(Resolution, FIsTheSquareTubesIndexAndNormsMatchByTheirFirstWord)
{
    const TBLRecord type = sysTable("SectionTypeDict").recordByID(10);
    const QString index = type.asString("Index");
    const TBLView tubes = sysTable("SectionInfoDict").createView("SectionTypeID = 9");
    ASSERT_GT(tubes.recordCount(), 0);
    const QString norm = tubes.record(0).asString("Norm").section(' ', 0, 0);
    ASSERT_TRUE(norm.startsWith(index));
    // Puts F in place of the index of type 10, so the lookup has to lead back to the first word of
    // the norm.
    const TBLRecord rec = resolve("F" + norm.mid(index.size()));
    EXPECT_EQ(rec.asString("Size"), norm);
    EXPECT_GT(rec.asFloat("WeightPerM"), 0);
}

TEST_F(Resolution, ConnectorsAndPanelsAreNotLookedUp)
{
    TBLRecord rec = addDetail(QString::fromUtf8("螺栓"));
    QString text = "20";
    // These two calls leave M20 in the row for the typed 20; calculateBySize must then keep it and
    // look up no weight.
    ASSERT_TRUE(calc->checkSizeText(rec, text));
    calc->applyCompletedSize();
    QString size = rec.asString("Size");
    calc->calculateBySize(size);
    EXPECT_EQ(rec.asString("Size"), "M20");
    EXPECT_TRUE(prompt.messages.isEmpty());
    EXPECT_TRUE(rec.isNull("WeightPerM"));

    const TBLView types = sysTable("ElementTypeDict").createView("GroupID = 2");
    element.setAsInteger("ElementType", types.record(0).asInteger("TypeID"));
    calc->sizeMode.clear();
    EXPECT_EQ(resolve("3.14159").asString("Size"), "3.14");
    EXPECT_EQ(resolve("3.1").asString("Size"), "3.1");
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST_F(Resolution, WeldedSectionsSplitIntoPlates)
{
    // The web is the height less the flanges: 400-12-12 = 376 for H, 400-2*14 = 372 for B, 400-12
    // = 388 for T, 400-12-14 = 374 for HB. HD500*10 is unrolled along its middle line:
    // 3.14159*(500-10) = 1539.38.
    const struct {
        const char* size;
        const char* stored;
        QStringList plates;
    } cases[] = {
        {"H400*200*8*12", "H400*200*8*12*12", {"12*200", "12*200", "8*376"}},
        {"B400*300*12*14", "B400*300*12*14", {"14*300", "12*372"}},
        {"B400*300*12.5*14", "B400*300*12.5*14", {"14*300", "12.5*372"}},
        {"HD500*10", "HD500*10", {"10*1539.38"}},
        {"T400*200*8*12", "T400*200*8*12", {"12*200", "8*388"}},
        {"HB400*300*200*8*12*14", "HB400*300*200*8*12*14", {"12*300", "8*374", "14*200"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const TBLRecord rec = resolve(c.size);
        EXPECT_EQ(rec.asString("Size"), c.stored);
        const TBLView plates = table("Detail").createView(QStringLiteral("pID = %1").arg(rec.id()));
        QStringList got;
        for (int i = 0; i < plates.recordCount(); ++i)
            got << plates.record(i).asString("Size");
        EXPECT_EQ(got, c.plates);
        EXPECT_EQ(rows->addedRows, 1); // the resolved row was the element's last
        rows->addedRows = 0;
    }
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join('\n').toStdString();
}

TEST_F(Resolution, UnreadableWeldedSectionsBringThePreviousSizeBack)
{
    calc->previousValue = "10*200";
    // The first has seven numbers, the second a letter among them, and the third leaves a web of
    // 20-2*12 = -4. The third must stay last, because the check after the loop reads the message
    // it leaves.
    const char* sizes[] = {"H600*400*200*8*12*14*3000", "B400*300*A*12", "H20*200*8*12"};
    for (const char* size : sizes) {
        SCOPED_TRACE(size);
        prompt.messages.clear();
        const TBLRecord rec = resolve(size);
        EXPECT_EQ(rec.asString("Size"), "10*200");
        ASSERT_EQ(prompt.messages.size(), 1);
        EXPECT_EQ(table("Detail").createView(QStringLiteral("pID = %1").arg(rec.id())).recordCount(), 0);
    }
    // A computed plate with a negative width names the plate.
    EXPECT_TRUE(prompt.messages.last().contains(QString::fromUtf8("腹板 规格计算出来为 8*-4")))
        << prompt.messages.last().toStdString();
}

TEST_F(Resolution, BallsTakeTheirWeightFromTheDensity)
{
    const TBLRecord bolt = resolve("BS200");
    // Diameter 200 mm is radius 0.1 m, giving about 0.1257 m² and 32.88 kg. Pi is written to seven
    // decimals because a longer one would miss the tolerance of EXPECT_DOUBLE_EQ.
    EXPECT_DOUBLE_EQ(bolt.asFloat("Area"), 4 * 3.1415926 * 0.1 * 0.1);
    EXPECT_DOUBLE_EQ(bolt.asFloat("Weight"), 7850 * 3.1415926 * 0.1 * 0.1 * 0.1 * 4 / 3);
    EXPECT_TRUE(prompt.messages.isEmpty());
    // A wall of 150 equals the radius, 300/2, so the size is refused and emptied.
    const TBLRecord thick = resolve("WS300*150");
    EXPECT_EQ(thick.asString("Size"), "");
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_TRUE(prompt.messages.at(0).contains(QString::fromUtf8("焊接球/螺栓球")));
}

TEST_F(Resolution, PatternPlatesAndCustomSections)
{
    const TBLRecord plate = resolve(QString::fromUtf8("菱形4*1000"));
    EXPECT_DOUBLE_EQ(plate.asFloat("AreaOfPerMeter"), 2.0);
    EXPECT_NEAR(plate.asFloat("WeightPerM"), 32.7, 1e-5);
    // Unlike an unknown rolled section, an unknown pattern plate keeps its text and just brings a
    // message.
    const TBLRecord unknown = resolve(QString::fromUtf8("菱形4.2*1000"));
    EXPECT_EQ(unknown.asString("Size"), QString::fromUtf8("菱形4.2*1000"));
    EXPECT_EQ(prompt.messages.size(), 1);

    const TBLTable custom = table("CustomHotRolledSection");
    const TBLRecord section = custom.newRecord();
    section.setAsString("Norm", "MyBeam 1");
    section.setAsFloat("WeightPerM", 12.5);
    section.setAsFloat("AreaOfPerMeter", 0.5);
    custom.append(section);
    const TBLRecord rec = resolve("mybeam1");
    EXPECT_EQ(rec.asString("Size"), "MyBeam 1");
    EXPECT_DOUBLE_EQ(rec.asFloat("WeightPerM"), 12.5);
}

TEST_F(Resolution, ANewSectionRemovesThePlatesOfTheWeldedOne)
{
    const TBLRecord rec = resolve("H400*200*8*12");
    ASSERT_EQ(table("Detail").createView(QStringLiteral("pID = %1").arg(rec.id())).recordCount(), 3);
    // Resolves the same row again; resolve() would add a new one, whose lack of plates would prove
    // nothing.
    rec.setAsString("Size", "10*200");
    QString size = "10*200";
    calc->calculateBySize(size);
    EXPECT_EQ(table("Detail").createView(QStringLiteral("pID = %1").arg(rec.id())).recordCount(), 0);
}
