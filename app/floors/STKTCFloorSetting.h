#ifndef APP_STKTCFLOORSETTING_H
#define APP_STKTCFLOORSETTING_H

#include <QDialog>

#include <memory>

class QListWidgetItem;
class STKTCMainFormIntf;
class STKTCFloorSettingPrivate;

// The floor name of an Order until the user names it: "第 5 层", "第 -2 层".
QString defaultFloorName(int order);

// The floor list editor: inserts, renames and deletes the floors of the open
// project, with the elements and detail rows of a deleted floor.
//
// Each floor entry keeps its FloorID, so renumbering after a delete writes the
// records it means whatever their names; every change is recorded in the command
// log as one batch per command.
class STKTCFloorSetting : public QDialog
{
    Q_OBJECT

public:
    STKTCFloorSetting(QWidget* parent, STKTCMainFormIntf* mainForm);
    ~STKTCFloorSetting() override;

public slots:
    void deleteFloor();
    void updateFloorList();
    void updateButtonState(QListWidgetItem* pCurrentItem);
    void apply();
    void updateFloorListDisplayWhenDelete(int nCurrentFloorOrder);
    void changeFloorName();

private:
    void insertFloor();
    void editFloorName(QListWidgetItem* item);
    bool confirmDelete(const QString& floorName, int elementCount, int rowCount);

    friend class STKTCFloorSettingPrivate;
    std::unique_ptr<STKTCFloorSettingPrivate> d;
};

#endif
