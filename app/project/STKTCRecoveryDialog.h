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
// first: one of them opened, the chosen ones or all discarded, the rest left for a
// later start (Escape, the close button). Return opens only a row that is no older
// than its project file; otherwise it answers 以后再说. It stays centred on the
// window it was opened from, which at a start may still be taking its size.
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

    // items newest first; wanted: the project file the start was asked to open,
    // whose newest row is chosen at first (empty: the first row).
    STKTCRecoveryDialog(const QList<Item>& items, const QString& wanted, QWidget* parent = nullptr);
    ~STKTCRecoveryDialog() override;

    Choice choice() const;
    // The item to open, -1 when none.
    int chosen() const;
    // The items discarded on their own (丢弃所选), whatever the dialog's answer.
    QList<int> discarded() const;
    QTreeWidget* list() const;
    // Said when the project file the start was asked to open left no work.
    static QString noWorkOf(const QString& wanted);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Q_DISABLE_COPY(STKTCRecoveryDialog)
    std::unique_ptr<STKTCRecoveryDialogPrivate> d;
};

#endif
