/*
 * Tests the memo dialog, both as a bare object and through editMemo, which runs it modally. Since
 * editMemo blocks until the dialog closes, a test first calls answerModal to schedule its answer
 * and then calls editMemo. The timer fires inside the dialog's event loop, types and clicks there,
 * and the test goes on with the result.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "TBLMemoDialog.h"

namespace {

// Polls for the modal memo dialog and hands it to answer once it is showing.
// Gives up after a few seconds by rejecting whatever dialog is up, so a test never hangs.
void answerModal(const std::function<void(TBLMemoDialog*)>& answer)
{
    // On the heap, because answerModal returns before the dialog opens. The callback frees both
    // objects when it finishes.
    auto* timer = new QTimer;
    auto* tries = new int(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, answer] {
        auto* dialog = qobject_cast<TBLMemoDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            // Stopped before answering, because simulated input can process events and let the
            // timer fire a second time.
            timer->stop();
            answer(dialog);
        } else if (++*tries > 200) {
            // With a tick every 20 ms, the 201st miss comes after about four seconds.
            timer->stop();
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                modal->reject();
        } else {
            // Not ready yet, so the timer and counter are kept for the next tick.
            return;
        }
        // The timer is still emitting its signal, so it must not be deleted directly.
        timer->deleteLater();
        delete tries;
    });
    timer->start(20);
}

// Matches the exact label and returns null when there is none.
QPushButton* button(TBLMemoDialog* dialog, const QString& text)
{
    for (auto* b : dialog->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

void typeInto(TBLMemoDialog* dialog, const QString& keys)
{
    auto* edit = dialog->findChild<QPlainTextEdit*>();
    ASSERT_NE(edit, nullptr);
    // Without this the keys could land before the existing text, and "first second" would not
    // result.
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, keys);
}

}

TEST(MemoDialog, Construction)
{
    TBLMemoDialog dialog("Remark", "line 1\nline 2", false);
    EXPECT_EQ(dialog.windowTitle(), QString("Edit Remark"));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(dialog.text(), QString("line 1\nline 2"));
    auto* edit = dialog.findChild<QPlainTextEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_NE(button(&dialog, "OK"), nullptr);
    EXPECT_NE(button(&dialog, "Cancel"), nullptr);

    TBLMemoDialog readOnly("Remark", "x", true);
    EXPECT_TRUE(readOnly.findChild<QPlainTextEdit*>()->isReadOnly());
}

TEST(MemoDialog, OkHandsBackTheEditedText)
{
    QString text = "first";
    answerModal([](TBLMemoDialog* dialog) {
        typeInto(dialog, " second");
        QTest::mouseClick(button(dialog, "OK"), Qt::LeftButton);
    });
    EXPECT_TRUE(editMemo("Remark", text, false));
    EXPECT_EQ(text, QString("first second"));
}

TEST(MemoDialog, CancelKeepsTheText)
{
    QString text = "first";
    answerModal([](TBLMemoDialog* dialog) {
        typeInto(dialog, " second");
        QTest::mouseClick(button(dialog, "Cancel"), Qt::LeftButton);
    });
    // False means cancelled, and the caller's string must be left as it was.
    EXPECT_FALSE(editMemo("Remark", text, false));
    EXPECT_EQ(text, QString("first"));
}

TEST(MemoDialog, ClosingTheWindowCountsAsCancel)
{
    QString text = "first";
    answerModal([](TBLMemoDialog* dialog) {
        typeInto(dialog, " second");
        dialog->close();
    });
    EXPECT_FALSE(editMemo("Remark", text, false));
    EXPECT_EQ(text, QString("first"));
}

TEST(MemoDialog, ReadOnlyTextCannotChangeButOkStillAccepts)
{
    QString text = "fixed";
    QString shown;
    answerModal([&shown](TBLMemoDialog* dialog) {
        typeInto(dialog, " typed");
        // Read while the dialog is open, as it cannot be reached after editMemo returns. This
        // shows that the typing itself was ignored.
        shown = dialog->text();
        QTest::mouseClick(button(dialog, "OK"), Qt::LeftButton);
    });
    EXPECT_TRUE(editMemo("Remark", text, true));
    EXPECT_EQ(shown, QString("fixed"));
    EXPECT_EQ(text, QString("fixed"));
}
