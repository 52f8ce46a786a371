// The window's small parts: hit test, exceptions, command line, image button, updater.
#include <gtest/gtest.h>

#include <QPixmap>

#include "MainFormFixture.h"
#include "STKCustomToolButton.h"
#include "STKTCCommandLine.h"
#include "STKTCException.h"
#include "STKTCHitTest.h"
#include "STKTCMainForm.h"
#include "STKTCUpdaterLaunch.h"
#include "win/WinModule.h"
#include "win/WinVersion.h"

// A 100 by 80 window with a border 3 wide gives left columns 0 to 2 and right columns 97 to 99, so
// x = 3 and x = 96 already count as caption. Where two bands cross the corner code wins: (98, 2)
// lies in both the right and the top band and must give HitTopRight.
TEST(HitTest, BorderCodesCornersCaptionAndChildren)
{
    const QSize size(100, 80);
    struct Case {
        QPoint p;
        bool maximised;
        bool child;
        int code;
    };
    const Case cases[] = {
        {{0, 40}, false, false, HitLeft},  // the band starts at the outermost column
        {{2, 40}, false, false, HitLeft},
        {{3, 40}, false, false, HitCaption},
        {{99, 40}, false, false, HitRight},
        {{97, 40}, false, false, HitRight},
        {{96, 40}, false, false, HitCaption},
        {{50, 0}, false, false, HitTop},
        {{50, 79}, false, false, HitBottom},
        {{0, 0}, false, false, HitTopLeft},
        {{98, 2}, false, false, HitTopRight},
        {{2, 78}, false, false, HitBottomLeft},
        {{99, 79}, false, false, HitBottomRight},
        {{50, 40}, false, false, HitCaption},
        {{1, 40}, true, false, HitCaption},  // maximised: never a border
        {{1, 40}, false, true, HitLeft},     // the band lies over children too
        {{50, 40}, false, true, HitNowhere}, // elsewhere a child takes the mouse
        {{1, 40}, true, true, HitNowhere},
    };
    // The point is streamed because a failure would otherwise print just the two codes and not say
    // which row of the table broke.
    for (const Case& c : cases)
        EXPECT_EQ(stktHitTest(c.p, size, 3, c.maximised, c.child), c.code) << c.p.x() << "," << c.p.y();
    // The border is taken off on all four sides: the origin moves by 3 to (3, 23), and the size
    // shrinks by twice 3, from 1024 to 1018 and from 748 to 742.
    EXPECT_EQ(stktMaximisedGeometry(QRect(0, 20, 1024, 748), 3), QRect(3, 23, 1018, 742));
}

TEST(StructuredException, WhatNamesTheCodeOrUnknown)
{
    const std::pair<unsigned, const char*> cases[] = {
        {0xC0000005u, "windows SE exception: EXCEPTION_ACCESS_VIOLATION"},
        {0x80000001u, "windows SE exception: EXCEPTION_GUARD_PAGE"},
        {0xC00000FDu, "windows SE exception: EXCEPTION_STACK_OVERFLOW"},
        {0xC0000094u, "windows SE exception: EXCEPTION_INT_DIVIDE_BY_ZERO"},
        {0xC0000007u, "windows SE exception: Unknown exception"},
        {0x12345678u, "windows SE exception: Unknown exception"},
    };
    for (const auto& c : cases) {
        // With a null second argument the text can come from the code alone; a code without a name
        // falls back to "Unknown exception".
        const STKTCSEException e(c.first, nullptr);
        EXPECT_STREQ(e.what(), c.second);
        // Exceptions may be copied on their way to a handler, so a copy has to keep both the text
        // and the code.
        const STKTCSEException copy(e);
        EXPECT_STREQ(copy.what(), c.second);
        EXPECT_EQ(copy.exceptionCode(), c.first);
    }
    try {
        translateStructuredException(0xC0000005u, nullptr);
        // FAIL is reached if the call returns instead of throwing. Catching by the base class
        // shows that a handler for STKTCException also gets these errors, with the full text.
        FAIL();
    } catch (const STKTCException& e) {
        EXPECT_STREQ(e.what(), "windows SE exception: EXCEPTION_ACCESS_VIOLATION");
    }
}

TEST(StructuredException, FatalSignalWritesTheMappedTextAndDies)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The handlers are installed inside the death test's child process, so the test runner keeps
    // its own. The child has to write the text to stderr and still die of SIGSEGV itself; a
    // handler that ended with a plain exit code would fail here.
    EXPECT_EXIT(
        {
            installFatalSignalHandlers();
            raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "windows SE exception: EXCEPTION_ACCESS_VIOLATION");
}

TEST(CommandLine, ShortExtensionBecomesTheLongOne)
{
    // Just the upper-case ".STK", as in an 8.3 short name, is replaced by ".stkt". The match is
    // case-sensitive: ".stk" and ".Stk" further down come back unchanged.
    EXPECT_EQ(projectPathArgument("/p/PROJEC~1.STK"), QStringLiteral("/p/PROJEC~1.stkt"));
    EXPECT_EQ(projectPathArgument("/p/a.stk"), QStringLiteral("/p/a.stk"));
    EXPECT_EQ(projectPathArgument("/p/a.stkt"), QStringLiteral("/p/a.stkt"));
    // A relative path names a file of the folder the program was started in.
    EXPECT_EQ(projectPathArgument("big.stkt", QStringLiteral("/home/u/jobs")), QStringLiteral("/home/u/jobs/big.stkt"));
    // Two steps at once: "../b/x.STK" is resolved against /home/u/jobs to /home/u/b/x.STK, then
    // the extension is replaced. An absolute path, as on the next line, ignores the folder.
    EXPECT_EQ(projectPathArgument("../b/x.STK", QStringLiteral("/home/u/jobs")), QStringLiteral("/home/u/b/x.stkt"));
    EXPECT_EQ(projectPathArgument("/p/a.stkt", QStringLiteral("/home/u/jobs")), QStringLiteral("/p/a.stkt"));
    EXPECT_EQ(projectPathArgument("/p/a.Stk"), QStringLiteral("/p/a.Stk"));
    // The argument is given as UTF-8 bytes and must come out as the two characters, with the
    // extension still replaced.
    EXPECT_EQ(projectPathArgument("/p/\xe5\xb7\xa5\xe7\xa8\x8b.STK"), QStringLiteral("/p/工程.stkt"));
}

TEST(CustomToolButton, StyleTextAndSize)
{
    STKCustomToolButton button;
    button.setImages("a.png", "b.png", "c.png");
    // The second call must replace the first set of images; had it been appended, a.png would
    // still be in the sheet compared below.
    button.setImages(QStringLiteral("images/UIIcons/toolbar/close.png"), QStringLiteral("images/UIIcons/toolbar/close1.png"),
                     QStringLiteral("images/UIIcons/toolbar/close2.png"));
    EXPECT_EQ(button.styleSheet(), QStringLiteral("QToolButton{image:url(images/UIIcons/toolbar/close.png);} \n"
                                                  "QToolButton:hover{image:url(images/UIIcons/toolbar/close1.png);} \n"
                                                  "QToolButton:disabled{image: url(images/UIIcons/toolbar/close2.png);} \n"));
    const QPixmap normal(QStringLiteral(STKT_BUILD_DIR "/bin/images/UIIcons/toolbar/close.png"));
    // A null pixmap measures 0 by 0, so without this check an image that failed to load could make
    // the size comparison below meaningless.
    ASSERT_FALSE(normal.isNull());
    STKCustomToolButton sized;
    sized.setImages(QStringLiteral(STKT_BUILD_DIR "/bin/images/UIIcons/toolbar/close.png"), QString(), QString());
    sized.fitToImage();
    EXPECT_EQ(sized.size(), normal.size());
    // With no image set, or with a file that does not exist, the button shrinks to 0 by 0.
    STKCustomToolButton none;
    none.fitToImage();
    EXPECT_EQ(none.size(), QSize(0, 0));
    none.setImages(QStringLiteral("missing.png"), QString(), QString());
    none.fitToImage();
    EXPECT_EQ(none.size(), QSize(0, 0));
}

TEST(UpdaterLaunch, MacAndIpOverInterfaceLists)
{
    EXPECT_EQ(macAddressOf({}), QStringLiteral("12345"));
    // The first entry is taken even when it is empty; the fallback "12345" is for an empty list,
    // not for an interface without an address.
    EXPECT_EQ(macAddressOf({QString(), QStringLiteral("AA:BB:CC:DD:EE:FF")}), QString());
    EXPECT_EQ(macAddressOf({QStringLiteral("00:11:22:33:44:55"), QString()}), QStringLiteral("00:11:22:33:44:55"));
    EXPECT_EQ(localIpAddressOf({}), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(localIpAddressOf({QHostAddress("127.0.0.1"), QHostAddress("::1")}), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(localIpAddressOf({QHostAddress("127.0.0.1"), QHostAddress("fe80::1"), QHostAddress("10.1.2.3"),
                                QHostAddress("192.168.0.9")}),
              QStringLiteral("10.1.2.3"));
}

using UpdaterTest = MainFormTest;

TEST_F(UpdaterTest, ArgumentsBeforeAndAfterLogin)
{
    QStringList before = updaterArguments({});
    ASSERT_EQ(before.size(), 11);
    EXPECT_EQ(before[0], QStringLiteral("-appid=5"));
    EXPECT_EQ(before[1], QStringLiteral("-areaid=28"));
    EXPECT_EQ(before[2], QStringLiteral("-login_name="));
    // Address, version and MAC depend on the machine, so they are compared with what the helpers
    // return; the check is on the prefix and the position.
    EXPECT_EQ(before[3], QStringLiteral("-ip=") + getLocalIpAddress());
    EXPECT_EQ(before[4], QStringLiteral("-version=") + getFileVersion(win::programFilePath()));
    EXPECT_EQ(before[5], QStringLiteral("-macid=") + getMacAddress());
    EXPECT_EQ(before[6], QStringLiteral("-user_name="));
    EXPECT_EQ(before[7], QStringLiteral("-productid=Ferrotab"));
    EXPECT_EQ(before[8], QStringLiteral("-save=") + home.path() + QStringLiteral("/Documents/"));
    EXPECT_EQ(before[9], QStringLiteral("-serverurl=") + http.url(QStringLiteral("/autoUpdate")));
    EXPECT_EQ(before[10], QStringLiteral("-hide"));

    const QStringList after = updaterArguments({QStringLiteral("zhang"), QStringLiteral("张三"), QStringLiteral("g-77")});
    // After login "-global_id" is inserted at index 7, so the list grows from 11 to 12 and
    // "-productid" moves from 7 to 8.
    ASSERT_EQ(after.size(), 12);
    EXPECT_EQ(after[2], QStringLiteral("-login_name=zhang"));
    EXPECT_EQ(after[6], QStringLiteral("-user_name=张三"));
    EXPECT_EQ(after[7], QStringLiteral("-global_id=g-77"));
    EXPECT_EQ(after[8], QStringLiteral("-productid=Ferrotab"));

    // The window starts it once at construction when automatic login is off.
    mainForm();
    // Each recorded start holds the program first and its arguments after it, hence value(0) and
    // mid(1). Nobody is logged in yet, so the arguments must equal the list built before login.
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].value(0), programFolder() + QStringLiteral("Renova"));
    EXPECT_EQ(starts[0].mid(1), before);
}
