/*
 * Checks GImageEditor, which shows a picture in a label beside a "..." button: its layout, the
 * scaling of the picture and loading through a file dialog. Tests call layOut() before they read
 * geometry or pictures, because the scaled size depends on the label's size. A dialog's answer has
 * to be queued with answerFileDialog() before the click that opens it, since the click returns
 * once the dialog has closed.
 */
#include "editors_fixture.h"

#include "GImageEditor.h"

#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class ImageEditorTest : public EditorTest
{
protected:
    QLabel *label() { return editor.findChild<QLabel *>(); }
    QPushButton *button() { return editor.findChild<QPushButton *>(); }
    void layOut(int width, int height)
    {
        editor.resize(width, height);
        // Rendering into a pixmap paints the hidden widget at once, so the layout done while
        // painting takes place without a window on the screen.
        editor.grab();
    }
    // Answers the next file dialog: picks the file, or cancels for an empty name.
    static void answerFileDialog(const QString &fileName)
    {
        // The zero timer fires inside the event loop that the dialog runs.
        QTimer::singleShot(0, [fileName] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                // Searches the top-level widgets when the active modal widget is no file dialog;
                // the last match wins.
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *d = qobject_cast<QFileDialog *>(w))
                        dialog = d;
            }
            ASSERT_TRUE(dialog);
            if (fileName.isEmpty()) {
                dialog->reject();
            } else {
                dialog->selectFile(fileName);
                // accept() is protected in QFileDialog but public in QDialog; being virtual, it
                // still runs the file dialog's version.
                static_cast<QDialog *>(dialog)->accept();
            }
        });
    }
    GImageEditor editor{nullptr};
};

TEST_F(ImageEditorTest, LaysOutAnewOnEveryPaint)
{
    // The button is as wide as its text plus 2: were the text 12 wide, a 200 pixel editor would
    // leave the label 186.
    const int w = button()->fontMetrics().horizontalAdvance("...");
    for (QSize size : {QSize(200, 40), QSize(90, 22), QSize(300, 60)}) {
        layOut(size.width(), size.height());
        EXPECT_EQ(label()->size(), QSize(size.width() - w - 2, size.height()));
        EXPECT_EQ(button()->geometry(), QRect(size.width() - w - 2, 0, w + 2, size.height()));
    }
}

TEST_F(ImageEditorTest, PictureScaledIntoLabelKeepingProportions)
{
    layOut(200, 50);
    const QSize area = label()->size();
    // The sources are limited by different sides: 800x100 by the label's width, 30x300 by its
    // height of 50, which gives 5x50.
    for (QSize source : {QSize(800, 100), QSize(20, 10), QSize(30, 300)}) {
        QImage image(source, QImage::Format_RGB32);
        image.fill(Qt::red);
        editor.setImage(image);
        const QSize shown = editor.image().size();
        EXPECT_EQ(shown, source.scaled(area, Qt::KeepAspectRatio));
        EXPECT_TRUE(shown.width() == area.width() || shown.height() == area.height());
    }
    GImageEditor empty(nullptr);
    EXPECT_TRUE(empty.image().isNull());
}

TEST_F(ImageEditorTest, FileDialogLoadsPictureAndCancelKeepsIt)
{
    layOut(200, 50);
    QTemporaryDir dir;
    const QString path = dir.filePath("picture.png");
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(path));

    answerFileDialog(path);
    button()->click();
    const QImage shown = editor.image();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(40, 20).scaled(label()->size(), Qt::KeepAspectRatio));
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(Qt::blue));

    answerFileDialog(QString());
    button()->click();
    EXPECT_EQ(editor.image(), shown);

    // A file that is no picture changes nothing either.
    const QString junk = dir.filePath("junk.png");
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    answerFileDialog(junk);
    button()->click();
    EXPECT_EQ(editor.image(), shown);
}

}
