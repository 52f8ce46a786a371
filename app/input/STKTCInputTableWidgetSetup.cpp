/*
 * Builds the frame around its grid, binds the grid to the detail source of the project's command
 * log, and undoes those ties on destruction. The order matters: the log is started first, then its
 * source is put behind a model and the model behind the grid, and only then come the delegate, the
 * selection signal and the column hiding, which need that model. Without a project the grid still
 * gets a model, just with no source behind it. The destructor withdraws the pointers held by the
 * main form and the source before it frees their targets.
 */
#include "STKTCInputTableWidget_p.h"
#include "STKTCOpenProgress.h"
#include "STKTInputColumns.h"

// The widget's construction and teardown: its grid, data source, command log and menu.

using namespace stktcinput;

STKTCInputTableWidget::STKTCInputTableWidget(STKTCMainFormIntf* mainForm)
    : QFrame(nullptr), d(new STKTCInputTableWidgetPrivate)
{
    // The back pointer and main form are set before any helper runs, because the helpers use q as
    // parent and signal receiver and pass mainForm on.
    d->q = this;
    d->mainForm = mainForm;
    auto* layout = new QVBoxLayout;
    layout->setMargin(1);
    d->splitter = new QSplitter(Qt::Vertical);
    d->splitter->setChildrenCollapsible(false);
    d->grid = new TBLTableView(d->splitter);
    d->grid->setReturnKeyAsTab(true);
    d->grid->setTabKeyNavigation(true);
    d->splitter->addWidget(d->grid);
    layout->addWidget(d->splitter);
    setLayout(layout);
    d->grid->horizontalHeader()->setObjectName(QStringLiteral("oHeaderView"));

    // The rows follow the table page's choice, shared with its element list.
    d->rows.reset(new WidgetRows(mainForm, d->grid, this));
    connect(&d->rows->choice(), &STKTCTableChoice::changed, this,
            [this](STKTCTableChoice::Parts parts) { d->showChoice(parts); });
    d->commands.reset(new STKTCInputTableCommands(d->rows.get(), this));

    STKTCProject* project = d->project();
    STKTCOpenProgress::tick();
    d->bindDataSource(d->startCommandLog());
    STKTCOpenProgress::tick();
    // The updater lives only for this one statement, so its work happens in its constructor and
    // destructor, after the source is bound and before the delegate exists.
    if (project && !project->getProjectModel().isNull())
        STKTCDataUpdater updater(mainForm);
    STKTCOpenProgress::tick();

    auto* delegate = new TabrixTableViewDelegate(mainForm, this, d->grid);
    delegate->setModel(d->model);
    d->grid->setItemDelegate(delegate);

    refreshElementTypeNames();
    d->grid->setShowResizeInfo(false);
    // Turns off the scroll bars' own built-in menus.
    d->grid->horizontalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    d->grid->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    d->grid->setAutoScroll(false);
    d->rows->colorStore()->setDataSource(d->source);

    // These text-based connections are checked only at run time. The reference parameter works
    // because sender and receiver run in the same thread, which makes the call direct.
    connect(d->grid, SIGNAL(onCommitEditor(QModelIndex, QVariant, bool&)), this,
            SLOT(onCommitPlan(QModelIndex, QVariant, bool&)));
    connect(d->grid, SIGNAL(doubleClicked(QModelIndex)), this, SLOT(onDoubleClickedTable(QModelIndex)));
    connect(d->grid, SIGNAL(clicked(QModelIndex)), this, SLOT(onClickedTable(QModelIndex)));
    connect(d->grid, SIGNAL(onPressEnter(TabrixAbstractItemView::CursorAction&)), this,
            SLOT(setTableEnterMoveDown(TabrixAbstractItemView::CursorAction&)));
    connect(d->grid, &TabrixAbstractItemView::onCloseEditor, this, &STKTCInputTableWidget::closeEditor);
    connect(d->grid, SIGNAL(collapsed(int)), this, SLOT(treeCollapsed(int)));
    connect(d->grid, SIGNAL(expanded(int)), this, SLOT(treeexpanded(int)));
    // In Qt item views setModel installs a new selection model, so this must come after
    // bindDataSource. Setting another model later would leave this connection on the old one.
    if (d->grid->selectionModel())
        connect(d->grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this]() { setMoveButtonState(); });
    d->buildContextMenu(delegate);
    if (mainForm)
        mainForm->addStateListener(this);
    if (project) {
        // The list position equals the column number, so a stored header text can be turned back
        // into a column. With titles A, B, C the text C gives 2, while an unknown text gives -1
        // and is skipped. If two columns share a title, the first one is found.
        QStringList titles;
        for (int c = 0; c < d->model->columnCount(); ++c)
            titles << d->model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const TBLTable hideHeader = project->getUserInfoModel().findTable(QStringLiteral("hideHeader"), QStringLiteral("DB"));
        const TBLView hidden = hideHeader.isNull() ? TBLView() : hideHeader.createView(QString());
        for (int i = 0; !hidden.isNull() && i < hidden.recordCount(); ++i) {
            const TBLRecord rec = hidden.record(i);
            const int column = titles.indexOf(rec.asString(QStringLiteral("header")));
            if (column >= 0 && !rec.asBoolean(QStringLiteral("isHide")))
                d->grid->setColumnHidden(column, true);
        }
    }
    setShowFormulaOnEdit(true);
    STKTCOpenProgress::tick();
    restoreCollapseState();
    using namespace InputColumn;
    // These four columns are hidden on construction whether or not there is a project, and
    // independently of the stored header table.
    for (int column : {BottomPaint, CleanRustLevel, TopPaint, MidPaint})
        d->grid->setColumnHidden(column, true);
}

// Returns null when there is no project or no log instance, which bindDataSource accepts. A table
// that is not found is left out of the list instead of stopping the start.
STKTCCommandLog* STKTCInputTableWidgetPrivate::startCommandLog() const
{
    STKTCProject* p = project();
    STKTCCommandLog* log = p ? STKTCCommandLog::instance(p->getProjectModel(), true) : nullptr;
    if (!log)
        return nullptr;
    // The grid starts on the tables without a row: the page's first choice fills
    // it, and a tree of the whole project built here would be dropped at once.
    // A key equality is looked up, not tested on every record.
    QVector<TBLView> empty;
    for (const char* name : {"Element", "Detail"}) {
        const TBLTable table = p->getProjectModel().findTable(QLatin1String(name), QStringLiteral("DB"));
        // The filter is built from the schema's own key field, so a key called ID would give "ID =
        // 0".
        if (!table.isNull())
            empty << table.createView(table.tableSchema().keyFieldName() + QStringLiteral(" = 0"));
    }
    // A grid that cannot be built is told; the project stays open without its table.
    try {
        log->startLogOnViews(empty);
    } catch (const TBXException& e) {
        STKTCPrompt::instance()->warning(q, QStringLiteral("提示"), e.message());
    }
    // The log is returned even after a failed start, so the caller still asks it for a detail
    // source.
    return log;
}

void STKTCInputTableWidgetPrivate::bindDataSource(STKTCCommandLog* log)
{
    // The cast gives null for a detail source of another kind, and the grid is then left without
    // data just as if there were no log.
    auto* detailSource = log ? dynamic_cast<STKTCGridDetailDataSource*>(log->getDetailDataSource()) : nullptr;
    source = detailSource ? detailSource->gridDataSource() : nullptr;
    model = new TBLGridDataSourceModel(q);
    if (source) {
        model->setDataSource(source);
        logCommand.reset(new STKTCDetailTableLogCommand(mainForm));
        // The source stores raw pointers to objects that this private object owns, so the
        // destructor must take both out again. They are registered before setActive, so they are
        // already in place when the source becomes active.
        source->logCommandEvents.push_back(logCommand.get());
        source->setCellDataEvents.push_back(&formulaEvent);
    }
    grid->setModel(model);
    // The counter is connected after setModel but before activation, so a reset caused by
    // activating the source is counted.
    QObject::connect(model, &QAbstractItemModel::modelReset, q, [this] { ++resets; });
    if (source)
        source->setActive(true);
    watchTables();
}

void STKTCInputTableWidgetPrivate::buildContextMenu(QObject* delegate)
{
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    menu = new QMenu(q);
    // The slot arrives as SLOT() text, which lets one helper serve slots with different names. The
    // last two entries bypass it because they have no shortcut, and one of them is handled by the
    // delegate instead of the widget.
    auto addAction = [this](const char* text, const QKeySequence& keys, const char* slot) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        action->setShortcut(keys);
        QObject::connect(action, SIGNAL(triggered()), q, slot);
        return action;
    };
    addAction("添加行", QKeySequence(QStringLiteral("Ctrl+R")), SLOT(addRow()));
    addComponentAction = addAction("添加零件", QKeySequence(QStringLiteral("Ctrl+B")), SLOT(addComponent()));
    menu->addSeparator();
    addAction("删除行", QKeySequence(QStringLiteral("Ctrl+D")), SLOT(deleteRows()));
    menu->addSeparator();
    copyAction = addAction("复制", QKeySequence(QStringLiteral("Ctrl+C")), SLOT(clickCopy()));
    cutAction = addAction("剪切", QKeySequence(QStringLiteral("Ctrl+X")), SLOT(clickCut()));
    pasteAction = addAction("粘贴", QKeySequence(QStringLiteral("Ctrl+V")), SLOT(clickPaste()));
    // Paste starts greyed out and stays so until other code enables it; in Qt a disabled action
    // ignores its shortcut too.
    pasteAction->setEnabled(false);
    menu->addSeparator();
    QObject::connect(menu->addAction(QStringLiteral("自动编号")), SIGNAL(triggered()), q, SLOT(autoNumber()));
    QObject::connect(menu->addAction(QStringLiteral("属性列表")), SIGNAL(triggered()), delegate,
                     SLOT(clickPropertyListDlg()));
    QObject::connect(grid, SIGNAL(customContextMenuRequested(QPoint)), q, SLOT(showMenu(QPoint)));
}

STKTCInputTableWidget::~STKTCInputTableWidget()
{
    // Unregistering comes first, so no state change can reach a half-destroyed widget.
    if (d->mainForm)
        d->mainForm->removeStateListener(this);
    // The source comes from the command log and is not deleted here, so it may outlive this
    // widget. Erasing both entries keeps it from calling objects that are freed below.
    if (d->source) {
        auto& logs = d->source->logCommandEvents;
        logs.erase(std::remove(logs.begin(), logs.end(), d->logCommand.get()), logs.end());
        auto& sets = d->source->setCellDataEvents;
        sets.erase(std::remove(sets.begin(), sets.end(), &d->formulaEvent), sets.end());
    }
    // The commands were built on a raw pointer to the rows, so they go first. The grid and model
    // are Qt children and are deleted later by the base class, which means the rows still have a
    // live grid while they are torn down.
    d->commands.reset();
    d->rows.reset();
    delete d;
}
