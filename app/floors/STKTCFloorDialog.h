#ifndef APP_STKTCFLOORDIALOG_H
#define APP_STKTCFLOORDIALOG_H

#include <QDialog>
#include <QList>
#include <QModelIndex>

#include <memory>

class STKTCMainFormIntf;
class STKTCFloorDialogPrivate;

// Asks which floors the summary report covers: the floors below the first floor,
// the first floor and those above it, then the foundation floor.
class STKTCFloorDialog : public QDialog
{
    Q_OBJECT

public:
    STKTCFloorDialog(STKTCMainFormIntf* mainForm, QWidget* parent);
    ~STKTCFloorDialog() override;

    // The FloorIDs the user confirmed, in display order; empty unless confirmed.
    QList<int> getSelectedFloorIDs() const;

public slots:
    void setSelectFloor();
    void setFloor(QModelIndex oIndex);
    void dlgClose();

private:
    std::unique_ptr<STKTCFloorDialogPrivate> d;
};

#endif
