#ifndef APP_STKTCTABLEFRAME_H
#define APP_STKTCTABLEFRAME_H

#include <QFrame>
#include <QScopedPointer>

#include "GElementInfo.h"
#include "STKTCFrameIntf.h"
#include "STKTCStateListener.h"

class TBLFileCommandLog;
class STKTCTableFramePrivate;

// Page 0, where the take-off is entered: the element list and the input table side
// by side, the floor box and the ten command buttons on the table tool bar.
class STKTCTableFrame : public QFrame, public STKTCFrameIntf, public STKTCStateListener
{
    Q_OBJECT

public:
    explicit STKTCTableFrame(STKTCMainFormIntf* mainForm);
    ~STKTCTableFrame() override;

    void initFrame() override;
    void releaseFrame() override;
    QString getFrameName() override;
    QString getFrameTitle() override;
    void activate() override;
    void deactivate() override;
    void saveState() override;
    void restoreState() override;
    bool isReportFrame() override { return false; }

    void onStateChanged(int code, QVariant value1, QVariant value2) override;

    // Refills the floor box from the Floor table and selects the named floor (the
    // first floor when the name is empty).
    void reloadFloorCombo(const QString& selectName);
    // The FloorID of the floor of that Order; 1 when there is none.
    int floorIdByOrder(int order) const;

public slots:
    void refreshUndoRedoAction(TBLFileCommandLog* pLog);
    void undo();
    void redo();
    void calculate();
    void setTableColumn();
    void showProjectInfo();
    void answerElementClicked(GElementInfo info);
    void setMoveButtonState(bool up, bool down);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QScopedPointer<STKTCTableFramePrivate> d;
    friend class STKTCTableFramePrivate;
};

#endif
