#ifndef APP_STKTCRECOVERYDIALOG_H
#define APP_STKTCRECOVERYDIALOG_H

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class QTreeWidget;
class STKTCRecoveryDialogPrivate;

// The work that several runs which did not end normally left, in one list, newest
// first: one of them opened, all discarded, or all left for a later start
// (Escape, the close button). It stays centred on the window it was opened
// from, which at a start may still be taking its size.
class STKTCRecoveryDialog : public QDialog
{
    Q_OBJECT

public:
    struct Item {
        QString project;        // its file; empty for a never-saved project
        QString name;           // as shown
        QDateTime made;         // of the automatic save
        QString save;           // the automatic save's file name
        QString saved;          // when the project file was last saved, as shown
        bool older = false;     // made before that save
        bool readOnly = false;  // made by a window that had the project read-only
        QString details;        // the paths and times, as a tool tip
    };
    enum Choice { Later, Open, DiscardAll };

    // items newest first.
    explicit STKTCRecoveryDialog(const QList<Item>& items, QWidget* parent = nullptr);
    ~STKTCRecoveryDialog() override;

    Choice choice() const;
    // The row to open.
    int chosen() const;
    QTreeWidget* list() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Q_DISABLE_COPY(STKTCRecoveryDialog)
    std::unique_ptr<STKTCRecoveryDialogPrivate> d;
};

#endif
