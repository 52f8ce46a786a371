#ifndef APP_STKTCRECOVERYDIALOG_H
#define APP_STKTCRECOVERYDIALOG_H

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class QTreeWidget;
class STKTCRecoveryDialogPrivate;

// The work that several runs which did not end normally left, in one list, newest
// first: one of them opened, all discarded, or all left for a later start
// (Escape, the close button).
class STKTCRecoveryDialog : public QDialog
{
    Q_OBJECT

public:
    struct Item {
        QString project;  // its file; empty for a never-saved project
        QString name;     // as shown
        QString time;     // of the automatic save, as shown
        QString details;  // the paths and times, as a tool tip
    };
    enum Choice { Later, Open, DiscardAll };

    // items newest first.
    explicit STKTCRecoveryDialog(const QList<Item>& items, QWidget* parent = nullptr);
    ~STKTCRecoveryDialog() override;

    Choice choice() const;
    // The row to open.
    int chosen() const;
    QTreeWidget* list() const;

private:
    Q_DISABLE_COPY(STKTCRecoveryDialog)
    std::unique_ptr<STKTCRecoveryDialogPrivate> d;
};

#endif
