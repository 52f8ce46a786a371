/*
 * Declares a delegate that adds vetoable closing, a choice of editable cells and remembered
 * editing state to QItemDelegate. Subclasses steer it by overriding the three virtual hooks, while
 * outside code steers it through signals whose reference arguments carry the answer back.
 */
#ifndef QT_WIDGETS_TBXDEFAULTITEMDELEGATE_H
#define QT_WIDGETS_TBXDEFAULTITEMDELEGATE_H

#include <QItemDelegate>
#include <QModelIndex>
#include <memory>

class TabrixAbstractItemView;
class TabrixDefaultItemDelegatePrivate;

class TabrixDefaultItemDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    enum GAspectRatioMode { StretchToCell = 0, KeepAspect = 1, KeepAspectByExpanding = 2, Unscaled = 3 };
    enum GDataType { OrdinaryData = 0, LinkText = 1, RtfText = 2, DiameterText = 3, ExponentText = 4 };

    explicit TabrixDefaultItemDelegate(QObject *parent = nullptr);
    ~TabrixDefaultItemDelegate() override;

    /* Null before setView and again once the view has been destroyed, as the delegate does not own
       it. */
    TabrixAbstractItemView *view() const;
    void setView(TabrixAbstractItemView *view);
    QModelIndex workIndex() const;
    void setWorkIndex(const QModelIndex &index);
    QWidget *currentEditor() const;
    void setCurrentEditor(QWidget *editor);

    bool useBlendColor() const;
    void setUseBlendColor(bool on);
    bool hideEditOnExit() const;
    void setHideEditOnExit(bool on);
    bool ignoreDeactivation() const;
    void setIgnoreDeactivation(bool on);
    bool returnKeyAsTab() const;
    void setReturnKeyAsTab(bool on);
    bool includeLeading() const;
    void setIncludeLeading(bool on);
    bool useCompleter() const;
    void setUseCompleter(bool on);
    bool skipNextFocusOut() const;
    void setSkipNextFocusOut(bool on);
    /* True until a write has been tried, then the result that the model's setData gave. */
    bool lastCommitSucceeded() const;
    int textWrapMode() const;

    QModelIndex dataIndex(const QModelIndex &index) const;
    /* Asked on each createEditor call; returning false means that no editor is created. */
    virtual bool canEdit(const QModelIndex &dataIndex);
    virtual int editStyle(const QModelIndex &dataIndex, bool &readOnly);
    /* Override this for editors whose value is not in their user property; setModelData stores
       whatever it returns. */
    virtual QVariant editorValue(const QModelIndex &index, QWidget *editor);

    /* Returns true when closeEditor was emitted, false after a veto or when called during another
       check. */
    bool checkCommitAndClose(QWidget *editor, QAbstractItemDelegate::EndEditHint hint);
    bool selectEditorText(QWidget *editor);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

signals:
    /* A slot answers by assigning to the reference, so these query signals need a direct
       connection; a queued slot could not reply in time. */
    void onQueryImageAspectRatioMode(QModelIndex index, TabrixDefaultItemDelegate::GAspectRatioMode &ratioMode);
    void onQueryFloatOrDoubleViewFormat(QModelIndex index, QString &text);
    void onQueryIndexDataType(QModelIndex index, TabrixDefaultItemDelegate::GDataType &dataType);
    void onCommitDataAndCloseEditor();
    /* canCloseEditor arrives as true; set it to false to keep the editor open. */
    void checkCommitData(QWidget *editor, bool &canCloseEditor);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private slots:
    void doComboBoxActivated(int index);

private:
    bool filterEditorKey(QWidget *editor, QKeyEvent *event);

    std::unique_ptr<TabrixDefaultItemDelegatePrivate> d;
};

#endif
