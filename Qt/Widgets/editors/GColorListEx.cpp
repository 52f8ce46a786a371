/*
 * Builds a colour drop-down from tables of swatches placed as item widgets in a QListWidget, which
 * is both model and view of the combo box. A chosen swatch reaches drawColor through the table's
 * signals; that stores the colour, paints it as the icon of item 0, which the closed box displays,
 * and hides the popup. A colour that no swatch has is put in customColor and moved by addRecent
 * into the recent list; refreshRecentRow must follow to show it. Palette and recent colours are
 * read before the tables, which are built from them.
 */
#include "GColorListEx.h"

#include "TBXColorTable.h"
#include "TBXConsts.h"
#include "TBXFileUtils.h"
#include "TBXStyleSheet.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QListWidget>
#include <QPainter>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>
#include <QTranslator>
#include <QVBoxLayout>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString paletteFile = QStringLiteral(":/inis/GColorListEx.ini");
const QString sheetPath = QStringLiteral(":/qsses/GColorListEx.qss");
// One row of swatches, the same nine that slice() cuts from the palette.
constexpr int recentSlots = 9;

// Seven rows of nine: row 0 feeds the grey table, row 1 the common colours and rows 2 to 6 the
// theme colours. Entry i belongs with entry i of builtInEdge, so both tables must keep the same
// order and length.
const char *const builtInFill[63] = {
    "#000001", "#d7d2d1", "#c2c2c2", "#c2c2c2", "#86848c", "#707070", "#5f5f5f", "#4f4e4e", "#000000",
    "#ff010f", "#f9865a", "#fedf7d", "#91d151", "#37b64a", "#00b1f0", "#0171c0", "#005c7e", "#662d91",
    "#ffffff", "#ffd5aa", "#fcfecc", "#daffeb", "#a5e0dd", "#c9fefd", "#c6aae0", "#f1b097", "#ffabfe",
    "#d8d8d8", "#feac54", "#fcfecc", "#d1ebb7", "#96e2dd", "#9fe0ef", "#bd99de", "#f38871", "#b983f0",
    "#bfbfbf", "#fe8100", "#facb3a", "#7ec377", "#16c0ba", "#4bc2e5", "#9c7bbd", "#fb6f6b", "#8560a8",
    "#a5a5a5", "#bf6100", "#feb500", "#54c665", "#2e9c94", "#00aeee", "#7c589d", "#f31f17", "#6c4d8c",
    "#7f7f7f", "#7a5102", "#e9a61e", "#2d9c48", "#00746a", "#0075ab", "#662b90", "#9c450b", "#662d91",
};

const char *const builtInEdge[63] = {
    "#979797", "#c2c2c2", "#a4a4a1", "#868d83", "#707070", "#464646", "#262626", "#000000", "#000000",
    "#a7302f", "#c95f26", "#d5a927", "#00b150", "#187c2f", "#0075ab", "#005c7e", "#0c4758", "#551a83",
    "#e2e5e7", "#feac56", "#e6ea89", "#a9e4a9", "#75ce9f", "#6ed6f4", "#c7aade", "#dd6045", "#ff57ff",
    "#bfbfbf", "#ff8000", "#e6e873", "#92d14f", "#00aa9d", "#01bff6", "#8560a8", "#de5f49", "#aa58ff",
    "#a5a5a5", "#bf6001", "#ff9100", "#37b64a", "#289f96", "#30a8d5", "#8560a8", "#f31f19", "#8361a8",
    "#7f7f7f", "#bf6100", "#cb883c", "#2c9e3d", "#1e9087", "#0075ab", "#652c90", "#ec6c64", "#642c90",
    "#626262", "#803f00", "#f8b258", "#187c2f", "#005b51", "#005c7e", "#532f6e", "#ba1512", "#450f60",
};

QColor builtInColor(const char *name)
{
    const QColor color{QLatin1String(name)};
    return color.isValid() ? color : QColor(Qt::white);
}

// The user's own folder for the file: the cache folder, else the runtime
// folder; never the shared temporary folder.
QString recentColorsBase()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // writableLocation returns an empty string when it can determine no folder. If both are empty,
    // the callers give up on the file and the recent colours last only as long as the widget.
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return base;
}

// The folder must be a real directory; a symbolic link there is not followed.
bool recentFolderUsable(const QString &folder)
{
    struct stat info;
    const QByteArray path = QFile::encodeName(folder);
    if (::lstat(path.constData(), &info) != 0)
        return false;
    // lstat describes a link itself, so a link fails the directory test. The folder must also
    // belong to the effective user.
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

bool makeRecentFolder(const QString &folder)
{
    // Parent folders get default permissions; only the last level is made with 0700. A failure
    // here is not tested, because mkdir then fails as well. An existing entry is accepted at
    // first, and the check at the end decides whether it is usable.
    QDir().mkpath(QFileInfo(folder).path());
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return recentFolderUsable(folder);
}

// Opens the file itself, never a symbolic link in its place.
bool openRecentFile(QFile &file, bool forWriting)
{
    const QString name = file.fileName();
    if (name.isEmpty() || !recentFolderUsable(QFileInfo(name).path()))
        return false;
    // O_TRUNC empties the old list as soon as the file is opened for writing. The mode 0600
    // applies only when the file is created.
    const int flags = forWriting ? (O_RDWR | O_CREAT | O_TRUNC) : O_RDONLY;
    // O_NOFOLLOW covers just the last part of the path, which is why the folder is checked
    // separately above. O_CLOEXEC keeps the descriptor out of programs started later.
    const int fd = ::open(QFile::encodeName(name).constData(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QIODevice::OpenMode mode = forWriting ? QIODevice::ReadWrite : QIODevice::ReadOnly;
    // AutoCloseHandle gives the descriptor to the QFile, which closes it. When open fails the
    // QFile has not taken it over, so it is closed here.
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

// Qt's own Chinese texts for the colour dialog: beside the program, else
// from Qt's translations folder.
bool loadDialogTranslation(QTranslator &translator)
{
    const QString name = QStringLiteral("qt_zh_CN.qm");
    if (translator.load(QDir(QCoreApplication::applicationDirPath()).filePath(name)))
        return true;
    return translator.load(name, QLibraryInfo::location(QLibraryInfo::TranslationsPath));
}

}

// State shared by the constructor and the slots. fillColors and edgeColors are parallel lists, and
// so are recentColors and recentEdges. The block and table pointers only refer to widgets that the
// list widget's items hold.
class GColorListExPrivate
{
public:
    QList<QColor> fillColors;
    QList<QColor> edgeColors;
    QListWidget *listWidget = nullptr;
    QColor currentColor;
    // Input of addRecent, which takes no argument: callers set this first.
    QColor customColor = QColor(QStringLiteral("#ffffff"));
    TBXColorBlock *currentBlock = nullptr;
    TBXColorBlock *previousBlock = nullptr;
    // Number of recent colours in use. The recent list is padded with white to nine entries, so
    // its size does not tell this.
    int recentCount = 0;
    QList<QColor> recentColors;
    QList<QColor> recentEdges;
    TBXColorTable *recentTable = nullptr;
    QListWidgetItem *recentItem = nullptr;
    QList<TBXColorTable *> tables;
    bool saveRecent = false;

    void readPalette();
    void loadRecent();
    void saveRecentColors();
    void addRecent();
    // Shows the recent row and selects its first swatch.
    void refreshRecentRow();
    TBXColorBlock *findBlock(const QColor &color) const;
    QList<QColor> slice(const QList<QColor> &colors, int row) const { return colors.mid(row * 9, 9); }
};

void GColorListExPrivate::readPalette()
{
    if (!paletteFile.isEmpty() && fileExists(paletteFile)) {
        QSettings settings(paletteFile, QSettings::IniFormat);
        // Keys repeat the group name, so fill colour 9, the first of row 1, is blockColor9 in
        // group blockColor. A missing key appends an invalid colour, which keeps the later indexes
        // in place.
        for (const QString &group : {QStringLiteral("blockColor"), QStringLiteral("edgeColor")}) {
            QList<QColor> &target = group == QLatin1String("blockColor") ? fillColors : edgeColors;
            settings.beginGroup(group);
            for (int i = 0; i < 63; ++i) {
                QColor color;
                color.setNamedColor(settings.value(group + QString::number(i)).toString());
                target.append(color);
            }
            // Without this the second group would be looked up inside the first.
            settings.endGroup();
        }
        return;
    }
    for (int i = 0; i < 63; ++i) {
        fillColors.append(builtInColor(builtInFill[i]));
        edgeColors.append(builtInColor(builtInEdge[i]));
    }
}

void GColorListExPrivate::loadRecent()
{
    QFile file(GColorListEx::recentColorsFile());
    // On failure the lists stay empty, and the constructor then pads them and keeps the recent row
    // at zero height.
    if (!openRecentFile(file, false))
        return;
    // Nine names take 72 bytes; a larger file holds nothing more of use.
    const QStringList parts = QString::fromLatin1(file.read(4096)).split(QLatin1Char(','));
    for (const QString &part : parts) {
        // Each saved name is followed by a comma, so nine names split into ten parts. The limit
        // stops before the empty tenth.
        if (recentColors.size() >= recentSlots)
            break;
        // White is the padding written for free slots and is not counted: two colours and seven
        // whites give recentCount 2 with nine list entries.
        if (part != QLatin1String("#ffffff"))
            ++recentCount;
        QColor color;
        color.setNamedColor(part);
        recentColors.append(color);
    }
}

void GColorListExPrivate::saveRecentColors()
{
    const QString name = GColorListEx::recentColorsFile();
    // The folder is created only on saving; loading merely checks it.
    if (name.isEmpty() || !makeRecentFolder(QFileInfo(name).path()))
        return;
    QFile file(name);
    if (!openRecentFile(file, true))
        return;
    QTextStream stream(&file);
    // Matches fromLatin1 in loadRecent. name() gives #rrggbb, so the alpha value is not kept.
    stream.setCodec("ISO 8859-1");
    for (const QColor &color : qAsConst(recentColors))
        stream << color.name() << ',';
    stream.flush();
    file.close();
}

void GColorListExPrivate::addRecent()
{
    const QColor c = customColor;
    // A colour already in the list moves to the front and the count stays. The comparison is
    // QColor's own, which also looks at alpha and colour model, unlike the name comparison in
    // findBlock.
    const int at = recentColors.indexOf(c);
    if (at >= 0) {
        recentColors.removeAt(at);
        recentColors.prepend(c);
        return;
    }
    // The list keeps its nine entries: with three colours and six whites, the last white goes and
    // the result is four colours and five whites. Once nine are in use, the oldest colour goes
    // instead.
    if (recentCount < recentSlots) {
        ++recentCount;
        if (recentColors.size() > recentSlots - 1)
            recentColors.removeLast();
    } else if (!recentColors.isEmpty()) {
        recentColors.removeLast();
    }
    recentColors.prepend(c);
}

void GColorListExPrivate::refreshRecentRow()
{
    // Zero height marks a row not shown so far. Its 32 pixels are added to the list as well: 284 +
    // 32 = 316.
    if (recentItem->sizeHint().height() == 0) {
        recentItem->setSizeHint(QSize(242, 32));
        listWidget->setFixedHeight(316);
    }
    // addRecent shifts only recentColors, so all edges in use are computed anew to match the new
    // order.
    for (int i = 0; i < recentCount && i < recentEdges.size(); ++i)
        recentEdges[i] = darkerColor(recentColors.value(i));
    recentTable->rows().first()->refresh(recentColors, recentEdges, recentCount);
}

// Returns the first match in the order the tables were added, or null. Names leave out alpha, so a
// translucent colour matches its opaque swatch, and an invalid colour, whose name is #000000,
// matches a black one.
TBXColorBlock *GColorListExPrivate::findBlock(const QColor &color) const
{
    const QString name = color.name();
    for (TBXColorTable *table : tables)
        for (TBXColorRow *row : table->rows())
            for (TBXColorBlock *block : row->blocks())
                if (block->color().name() == name)
                    return block;
    return nullptr;
}

GColorListEx::GColorListEx(QWidget *parent, QColor color, bool saveRecent)
    : QComboBox(parent)
    , d(new GColorListExPrivate)
{
    qRegisterMetaType<TBXColorBlock *>("TBXColorBlock*");
    d->saveRecent = saveRecent;
    setObjectName(QStringLiteral("GColorListEx"));
    d->readPalette();
    if (saveRecent)
        d->loadRecent();

    d->listWidget = new QListWidget(this);
    d->listWidget->setContentsMargins(0, 0, 0, 2);
    // The height is the sum of the item heights without a recent row, 34 + 54 + 0 + 164 + 30 =
    // 282, plus the bottom margin of 2.
    d->listWidget->setFixedSize(244, 284);
    d->listWidget->setSelectionMode(QAbstractItemView::NoSelection);
    d->listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->listWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Lays out one table and makes it a list item. A title must exist before the call, as it is
    // put into the layout only here. Tables are created without a parent; setItemWidget hands them
    // to the list.
    auto addTable = [this](TBXColorTable *table, const QSize &itemSize) {
        auto *layout = new QVBoxLayout(table);
        layout->setSpacing(0);
        layout->setContentsMargins(0, 2, 0, 0);
        if (TBXColorTableTitle *title = table->title()) {
            title->setProperty("tabTitle", true);
            auto *titleLayout = new QVBoxLayout;
            titleLayout->setSpacing(0);
            titleLayout->setContentsMargins(8, 5, 0, 2);
            titleLayout->addWidget(title);
            layout->addLayout(titleLayout);
        }
        auto *rowLayout = new QVBoxLayout;
        rowLayout->addSpacing(4);
        rowLayout->setContentsMargins(0, 0, 0, 4);
        for (TBXColorRow *row : table->rows())
            rowLayout->addWidget(row);
        layout->addLayout(rowLayout);
        d->tables.append(table);
        // Slots run in the order of connection, so outside receivers of currentSelectedColor are
        // told before drawColor updates currentColor().
        connect(table, &TBXColorTable::currentSelectedColor, this, &GColorListEx::currentSelectedColor);
        connect(table, &TBXColorTable::currentSelectedColor, this, &GColorListEx::drawColor);
        connect(table, &TBXColorTable::currentSelectedBlock, this, &GColorListEx::currentSelectedBlock);
        auto *item = new QListWidgetItem(d->listWidget);
        item->setSizeHint(itemSize);
        d->listWidget->setItemWidget(item, table);
        return item;
    };

    auto *grey = new TBXColorTable(d->slice(d->fillColors, 0), d->slice(d->edgeColors, 0), nullptr);
    grey->setProperty("TBXGrayColorTable", true);
    grey->setContentsMargins(0, 0, 0, 7);
    // Has to be added first: drawColor puts its icon on item 0, which is this row.
    addTable(grey, QSize(242, 34));
    // The ninth grey swatch starts out highlighted. value() yields null if the row is shorter, and
    // both pointers then stay null.
    if (TBXColorBlock *last = grey->rows().first()->blocks().value(8)) {
        d->currentBlock = d->previousBlock = last;
        last->highlight();
    }

    auto *common = new TBXColorTable(d->slice(d->fillColors, 1), d->slice(d->edgeColors, 1), nullptr);
    (new TBXColorTableTitle(common))->setText(QStringLiteral("常用色"));
    common->setContentsMargins(0, 0, 0, 4);
    addTable(common, QSize(242, 54));

    // Remembered now, because the padding below makes the list non-empty in either case.
    const bool hadRecent = !d->recentColors.isEmpty();
    if (hadRecent) {
        for (int i = 0; i < recentSlots; ++i)
            d->recentEdges.append(i < d->recentCount ? darkerColor(d->recentColors.value(i)) : QColor(Qt::white));
    } else {
        for (int i = 0; i < recentSlots; ++i) {
            d->recentColors.append(QColor(QStringLiteral("#ffffff")));
            d->recentEdges.append(QColor(Qt::white));
        }
    }
    d->recentTable = new TBXColorTable(d->recentColors, d->recentEdges, nullptr);
    d->recentTable->setContentsMargins(0, 0, 0, 0);
    if (hadRecent) {
        d->listWidget->setFixedHeight(316);
        d->recentItem = addTable(d->recentTable, QSize(242, 32));
    } else {
        // The item exists from the start at zero height, so refreshRecentRow can reveal it later
        // without changing the order of the rows.
        d->recentItem = addTable(d->recentTable, QSize(242, 0));
    }

    auto *theme = new TBXColorTable(d->slice(d->fillColors, 2), d->slice(d->edgeColors, 2), nullptr);
    // Row 2 came with the constructor; these four make five rows, palette entries 18 to 62.
    for (int row = 3; row <= 6; ++row)
        theme->addRow(d->slice(d->fillColors, row), d->slice(d->edgeColors, row));
    (new TBXColorTableTitle(theme))->setText(QStringLiteral("主题色"));
    theme->setContentsMargins(0, 0, 0, 0);
    addTable(theme, QSize(242, 164));

    auto *more = new QPushButton(QStringLiteral("更多颜色(w)..."));
    more->setProperty("moreBtn", true);
    auto *moreItem = new QListWidgetItem(d->listWidget);
    moreItem->setSizeHint(QSize(242, 30));
    d->listWidget->setItemWidget(moreItem, more);
    connect(more, &QPushButton::clicked, this, &GColorListEx::moreColor);

    d->currentColor = color;
    // The model goes first: setView gives a view the combo box's model, and this way that is
    // already the list's own, so its items and their widgets stay.
    setModel(d->listWidget->model());
    setView(d->listWidget);

    if (TBXColorBlock *block = d->findBlock(color)) {
        drawColor(block->color(), block->edgeColor());
        block->onClick();
    } else {
        d->customColor = color;
        d->addRecent();
        // Runs before drawColor so that its search can find the new colour in the recent row.
        // Signals sent during construction reach no outside receiver, as none can be connected
        // yet.
        d->refreshRecentRow();
        drawColor(color, darkerColor(color));
    }

    setProperty("ComboBoxBorder", true);
    loadStyleSheet(this, sheetPath);
}

// Defined here, where GColorListExPrivate is complete, because QScopedPointer needs the full type
// to delete it.
GColorListEx::~GColorListEx() = default;

QString GColorListEx::recentColorsFile()
{
    const QString base = recentColorsBase();
    // The parts are joined without a separator, so the constant has to begin with one.
    return base.isEmpty() ? QString() : base + colorPickerRecentFile;
}

QColor GColorListEx::currentColor() const
{
    return d->currentColor;
}

void GColorListEx::setCurrentColor(QColor color)
{
    d->currentColor = color;
    // Only the list changes here. The recent row shows the colour after refreshRecentRow, which
    // moreColor calls next.
    if (!d->findBlock(color)) {
        d->customColor = color;
        d->addRecent();
    }
    emit colorIndexChange(color);
}

void GColorListEx::setHasBorder(bool on)
{
    setProperty("ComboBoxBorder", on);
    loadStyleSheet(this, sheetPath);
}

void GColorListEx::drawColor(QColor color, QColor edgeColor)
{
    d->currentColor = color;
    setToolTip(colorSwatchTip(color));
    if (!d->findBlock(color)) {
        d->customColor = color;
        d->addRecent();
    }
    emit colorIndexChange(color);
    if (QListWidgetItem *item = d->listWidget->item(0))
        item->setIcon(QIcon(colorSwatch(color, edgeColor)));
    // A zero icon size hides the icon in the open list, while the combo box draws its face with
    // its own icon size.
    d->listWidget->setIconSize(QSize(0, 0));
    setCurrentIndex(0);
    hidePopup();
}

void GColorListEx::currentSelectedBlock(TBXColorBlock *block)
{
    // The block being left loses its own style sheet. The first pointer can be null if the grey
    // row had no ninth swatch.
    d->previousBlock = d->currentBlock;
    d->currentBlock = block;
    if (d->previousBlock)
        d->previousBlock->setStyleSheet(QString());
}

void GColorListEx::moreColor()
{
    QTranslator translator;
    const bool translated = loadDialogTranslation(translator);
    // Installed only while the modal dialog runs, since the translator is a local object and would
    // otherwise affect the whole program.
    if (translated)
        QCoreApplication::installTranslator(&translator);
    const QColor result = QColorDialog::getColor(Qt::black, this, QStringLiteral("更多颜色"));
    if (translated)
        QCoreApplication::removeTranslator(&translator);

    // A cancelled dialog returns an invalid colour and skips this block, but the signal at the end
    // is still sent with that colour.
    if (result.isValid()) {
        if (TBXColorBlock *block = d->findBlock(result)) {
            block->onClick();
        } else {
            setCurrentColor(result);
            // Needs the list that setCurrentColor has just changed, and must precede drawColor,
            // which searches the swatches again.
            d->refreshRecentRow();
            if (d->saveRecent)
                d->saveRecentColors();
        }
        drawColor(result, Qt::gray);
    }
    emit colorIndexChange(result);
}
