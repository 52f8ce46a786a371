#ifndef APP_STKTCSELELEFRM_H
#define APP_STKTCSELELEFRM_H

#include <QDialog>
#include <QMap>
#include <QStringList>

#include <memory>

class STKTCMainFormIntf;
class STKTCSelEleFrmPrivate;

// The element-type settings: per group tab the types to offer, and in the last
// tab the user's own types, which can be added, renamed and deleted. It reads
// and writes no database; the caller applies what it hands back.
class STKTCSelEleFrm : public QDialog
{
    Q_OBJECT

public:
    STKTCSelEleFrm(STKTCMainFormIntf* mainForm, const QMap<int, QStringList>& names,
                   const QMap<int, QStringList>& selected, const QStringList& titles);
    ~STKTCSelEleFrm() override;

    void setCurrentTab(int index);
    bool isOk() const;
    QMap<int, QStringList> getCheckedElements() const;
    QMap<int, QStringList> getAllElements() const;
    QMap<QString, QString> getRenamedElements() const;
    QStringList getDeletedElements() const;

public slots:
    void addElement(int x, int y);
    void reNameElement(int x, int y);
    void onCancel();
    void onOk();
    void onSearch();
    void deleteElements();
    void selectAll();
    void installProcess(int row, int col);

private:
    friend class STKTCSelEleFrmPrivate;
    std::unique_ptr<STKTCSelEleFrmPrivate> d;
};

#endif
