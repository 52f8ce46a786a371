#ifndef APP_SECTIONS_STKTCIMAGEDISPLAYDIALOG_H
#define APP_SECTIONS_STKTCIMAGEDISPLAYDIALOG_H

#include <QDialog>

class QLabel;

// The large picture of a hot-rolled section type, shown beside the section dialog.
class STKTCImageDisplayDialog : public QDialog
{
    Q_OBJECT
public:
    explicit STKTCImageDisplayDialog(QWidget* parent = nullptr);

    QLabel* label() const { return m_label; }

public slots:
    void updateImage(QString path);

private:
    QLabel* m_label = nullptr;
};

#endif
