/*
 * Declares the link between a grid view and its cells, for editing as well as painting. Qt calls
 * the overrides to build, fill and read an editor, while eventFilter follows the open editor's
 * keys and focus and leads to checkCommitAndClose. That method asks through checkCommitData
 * whether the editor may close, then either emits closeEditor or gives the focus back. Subclasses
 * step in through the virtual hooks, and slots answer through reference arguments. The state
 * shared by these paths, such as the work index, the current editor and the focus flags, sits
 * behind d.
 */
#ifndef QT_WIDGETS_TBXDEFAULTITEMDELEGATE_H
#define QT_WIDGETS_TBXDEFAULTITEMDELEGATE_H

#include <QItemDelegate>
#include <QModelIndex>
#include <QStyleOptionViewItem>
#include <memory>

class QComboBox;
class QKeyEvent;
class TabrixAbstractItemView;
class TabrixDefaultItemDelegatePrivate;

// The grid's cell delegate: makes the cell editor for a cell's edit style,
// loads and commits its value under the view's commit check, handles the
// editor's keys and focus, and paints every kind of cell.
class TabrixDefaultItemDelegate : public QItemDelegate
{
    Q_OBJECT
    // Read by name where the delegate lives in another library's copy of this class.
    Q_PROPERTY(int longestLaidOutText READ longestLaidOutText)
public:
    // A slot of onQueryImageAspectRatioMode picks one of these by writing to its reference
    // argument.
    enum GAspectRatioMode { StretchToCell = 0, KeepAspect = 1, KeepAspectByExpanding = 2, Unscaled = 3 };
    enum GDataType { OrdinaryData = 0, LinkText = 1, RtfText = 2, DiameterText = 3, ExponentText = 4 };

    explicit TabrixDefaultItemDelegate(QObject *parent = nullptr);
    // Has to be defined where TabrixDefaultItemDelegatePrivate is complete, because unique_ptr
    // cannot delete a type that is only forward-declared.
    ~TabrixDefaultItemDelegate() override;

    TabrixAbstractItemView *view() const;
    void setView(TabrixAbstractItemView *view);
    QModelIndex workIndex() const;
    // Set this before a combo box choice arrives: doComboBoxActivated hands the index to
    // comboBoxActivated as it stands.
    void setWorkIndex(const QModelIndex &index);
    QWidget *currentEditor() const;
    // doComboBoxActivated takes its combo box from here and not from the signal's sender, so the
    // comboBoxActivated hook runs only if this editor is a QComboBox.
    void setCurrentEditor(QWidget *editor);

    // Holds the activated row while doComboBoxActivated runs, so hooks and slots can read it, and
    // goes back to -1 afterwards, also when an exception was reported there.
    int comboItemIndex() const;
    double zoomFactor() const;
    bool connectComboSignals() const;
    void setConnectComboSignals(bool on);
    bool useBlendColor() const;
    void setUseBlendColor(bool on);
    bool hideEditOnExit() const;
    // When off, a focus loss neither commits nor closes the editor; the commit keys still do.
    void setHideEditOnExit(bool on);
    bool ignoreDeactivation() const;
    // When on, a FocusOut caused by a window switch leaves the editor open. The hiding of a
    // top-level editor is not covered.
    void setIgnoreDeactivation(bool on);
    bool returnKeyAsTab() const;
    // When on, a Return that has committed a known editor type is also sent to the delegate's
    // parent; after a refused commit nothing is sent.
    void setReturnKeyAsTab(bool on);
    bool includeLeading() const;
    void setIncludeLeading(bool on);
    bool useCompleter() const;
    void setUseCompleter(bool on);
    bool skipNextFocusOut() const;
    // Works once: the next focus loss that would otherwise be handled clears it and commits
    // nothing. Focus moving to a child of the editor does not use it up.
    void setSkipNextFocusOut(bool on);
    // False while doComboBoxActivated runs its hook and its signal, so a focus loss in between,
    // for example to a dialog opened by a slot, does not commit.
    bool commitOnFocusOut() const;
    bool lastCommitSucceeded() const;
    // The wrap mode of cell texts (a QTextOption::WrapMode value).
    int textWrapMode() const;
    void setTextWrapMode(int mode);
    QVariant displayValue() const;

    // The index in the data model behind tree and group models.
    QModelIndex dataIndex(const QModelIndex &index) const;
    // The edit style after style 1 was resolved by the value type.
    int effectiveEditStyle(const QModelIndex &dataIndex, bool &readOnly) const;

    virtual bool canEdit(const QModelIndex &dataIndex);
    virtual int editStyle(const QModelIndex &dataIndex, bool &readOnly);
    virtual void initButtonEdit(QWidget *editor, const QModelIndex &dataIndex);
    virtual void initComboBox(QWidget *editor, const QModelIndex &dataIndex);
    virtual void initWindowComboBox(QWidget *editor, const QModelIndex &dataIndex);
    virtual void initLineWidthComboBox(QWidget *editor, const QModelIndex &dataIndex);
    virtual void initSpinBox(QWidget *editor, const QModelIndex &dataIndex);
    // popupIndex is the current index of the popup list, or an invalid index if the box has no
    // view. A TBXException or std::exception thrown here is reported by doComboBoxActivated, and
    // the commit signal is then not emitted.
    virtual void comboBoxActivated(QComboBox *editor, const QModelIndex &index, const QModelIndex &popupIndex);
    virtual QVariant editorValue(const QModelIndex &index, QWidget *editor);
    virtual void drawBackground(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const;

    // False means that the commit was refused or that another call is still running, so it does
    // not prove that a slot said no.
    bool checkCommitAndClose(QWidget *editor, QAbstractItemDelegate::EndEditHint hint);
    bool selectEditorText(QWidget *editor);
    bool moveEditorCursorToEnd(QWidget *editor);
    bool insertLineBreak(QWidget *editor);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Painting helpers.
    QFont cellFont(const QFont &base, const QModelIndex &index, double zoom) const;
    QStyleOptionViewItem viewItemOption(const QModelIndex &index, const QStyleOptionViewItem &option) const;
    void drawEditorButton(QPainter *painter, QStyleOptionViewItem &option, QRect &rect) const;
    void drawDiagonalLines(QPainter *painter, const QRect &rect, const QModelIndex &index) const;
    void drawStandardCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    // Text layout and elision.
    void drawCellText(QPainter *painter, const QStyleOptionViewItem &option, const QRect &rect,
                      const QString &text, const QModelIndex &index) const;
    void drawDisplayText(QPainter *painter, const QStyleOptionViewItem &option, const QRect &rect,
                         const QString &text) const;
    QSizeF layoutText(int lineWidth) const;
    QRect textLayoutBounds(const QStyleOptionViewItem &option) const;
    int visibleLineCount(const QRect &rect) const;
    QString elideToLines(const QString &text, int maxLines, const QRect &rect,
                         const QStyleOptionViewItem &option, int &linesUsed) const;
    QString elideParagraph(const QRect &rect, const QString &text, const QStyleOptionViewItem &option) const;
    QString elideParagraphs(const QRect &rect, const QString &text, const QStyleOptionViewItem &option) const;
    // The most characters of one cell's text laid out so far (for tests).
    int longestLaidOutText() const;

signals:
    // The slot answers by writing to the reference, so it needs a direct connection; a queued one
    // could not change the sender's variable.
    void onQueryImageAspectRatioMode(QModelIndex index, TabrixDefaultItemDelegate::GAspectRatioMode &ratioMode);
    void onQueryFloatOrDoubleViewFormat(QModelIndex index, QString &text);
    void onQueryIndexDataType(QModelIndex index, TabrixDefaultItemDelegate::GDataType &dataType);
    // Emitted after the comboBoxActivated hook, while comboItemIndex still holds the activated
    // row.
    void onCommitDataAndCloseEditor();
    // canCloseEditor arrives as true, and a slot sets it to false to keep the editor open. In Qt
    // closeEditor alone does not store the editor's value, so storing it belongs to the answer to
    // this signal.
    void checkCommitData(QWidget *editor, bool &canCloseEditor);

public slots:
    void doComboBoxActivated(int index);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
    void drawFocus(QPainter *painter, const QStyleOptionViewItem &option, const QRect &rect) const override;

private:
    // In this group of filters true stops the event and false lets it go on to the editor.
    bool filterEditorEvent(QWidget *editor, QEvent *event);
    bool filterEditorKey(QWidget *editor, QKeyEvent *event);
    bool filterReturnKey(QWidget *editor, QKeyEvent *event);
    bool filterFocusLoss(QWidget *editor, QEvent *event);
    void sendToEditor(QWidget *editor, QEvent *event);
    bool mayFocusEditor() const;
    QWidget *makeEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index,
                        const QModelIndex &dataIndex);
    QWidget *makeSpinBox(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &dataIndex,
                         int style, bool readOnly, const QFont &font);
    QWidget *makeButtonEditor(QWidget *parent, const QModelIndex &dataIndex, int style, bool readOnly,
                              const QFont &font);
    QWidget *makeLineWidthList(QWidget *parent, const QModelIndex &dataIndex);
    QWidget *makeComboBox(QWidget *parent, const QModelIndex &dataIndex, bool readOnly);
    QWidget *makeWindowComboBox(QWidget *parent, const QModelIndex &dataIndex, bool readOnly);
    void connectActivated(QComboBox *combo);
    void loadEditor(QWidget *editor, const QModelIndex &index, const QModelIndex &dataIndex);
    QVariant readEditor(QWidget *editor, const QModelIndex &dataIndex, int style);
    void selectAllIfAllowed(QWidget *editor) const;
    void disconnectCombo(QWidget *editor) const;

    void paintCheckCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintImageCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintLineWidthCell(QPainter *painter, const QStyleOptionViewItem &option) const;
    void paintFloatCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintColorCell(QPainter *painter, const QStyleOptionViewItem &option) const;
    void paintTypedCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                        GDataType type) const;
    void paintCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    static QPalette::ColorGroup textColorGroup(QStyle::State state);

    // The const overrides can still change this state, since a const unique_ptr does not make the
    // object it points to const.
    std::unique_ptr<TabrixDefaultItemDelegatePrivate> d;
};

#endif
