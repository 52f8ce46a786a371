#ifndef APP_STKSELCOMPONENTFRM_H
#define APP_STKSELCOMPONENTFRM_H

#include <QDialog>
#include <QMap>
#include <QStringList>

#include <memory>

#include "GElementInfo.h"

class QTableWidgetItem;
class STKTCMainFormIntf;
class STKSelComponentFrmPrivate;

// The process-wide component-dialog option: true when a new element asks for its components.
void setSelComponentOption(bool on);
bool selComponentOption();

// The choice of the components and parts an element gets, per element type.
// The check states are stored back into the project on confirmation. An empty
// name is new-element mode, in which the dialog may confirm without showing.
class STKSelComponentFrm : public QDialog
{
    Q_OBJECT

public:
    STKSelComponentFrm(STKTCMainFormIntf* mainForm, GElementInfo* info, QString name);
    ~STKSelComponentFrm() override;

    // 1 when confirmed, 0 when cancelled.
    int confirm();
    bool optionChecked() const;
    void collectChecked(QMap<int, QString>& names, QMap<int, QStringList>& parts) const;
    int tableWidth() const;
    int tableHeight() const;

public slots:
    void accept() override;
    void reject() override;
    void itemChanged(QTableWidgetItem* pItem);
    void stateChanged(int nState);

private:
    void fillTable();
    bool saveCheckStates();
    // Makes the dialog tall enough for its rows to show whole.
    void fitRows();

    std::unique_ptr<STKSelComponentFrmPrivate> d;
};

#endif
