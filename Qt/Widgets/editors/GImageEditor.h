#ifndef GIMAGEEDITOR_H
#define GIMAGEEDITOR_H

#include <QImage>
#include <QScopedPointer>
#include <QWidget>

class GImageEditorPrivate;

// Cell editor of pictures: the picture scaled into a white panel, and a "..."
// button at the right that loads an image file.
class GImageEditor : public QWidget
{
    Q_OBJECT
public:
    explicit GImageEditor(QWidget *parent = nullptr);
    ~GImageEditor() override;

    void setImage(QImage image);
    // The picture as shown (scaled), null when none is shown.
    QImage image() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void editorButtonClicked();

private:
    QScopedPointer<GImageEditorPrivate> d;
};

#endif
