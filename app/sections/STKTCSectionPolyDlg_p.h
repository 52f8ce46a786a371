/*
 * Keeps the widgets and state of the section dialog apart from its public class, with q pointing
 * back to the dialog for signal contexts and for accept(). The welded page and the pattern page
 * both write their dimensions into one size box, and the two weld maps hold the welded dimensions
 * as numbers for the plate split and the ball calculation. Applying a custom section or a pattern
 * plate calls the target first and closes the dialog last. Dictionaries come from the system
 * model, the user's own sections from the project model.
 */
#ifndef APP_SECTIONS_STKTCSECTIONPOLYDLG_P_H
#define APP_SECTIONS_STKTCSECTIONPOLYDLG_P_H

#include <QMap>
#include <QString>

#include <map>

#include "TBLModel.h"

class QAction;
class QDoubleSpinBox;
class QLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTableWidgetItem;
class QWidget;
class STKTCImageDisplayDialog;
class STKTCMainFormIntf;
class STKTCSectionPolyDlg;
class STKTCSectionTarget;
class STKTCWeldSectionEditor;

class STKTCSectionPolyDlgPrivate
{
public:
    // Numbering starts at 256, which is Qt::UserRole, so these roles stay clear of Qt's own. On
    // the custom table TypeRole holds the record ID of the section, with -1 for a row not saved
    // yet.
    enum Role { TypeRole = 256, GroupRole = 257, ImageRole = 258, ShowTypeRole = 259 };
    enum Page { PlatePage, NormPage, CustomPage, WeldPage, EmptyPage, PatternPage };

    explicit STKTCSectionPolyDlgPrivate(STKTCSectionPolyDlg* q) : q(q) {}

    STKTCSectionPolyDlg* q;
    STKTCMainFormIntf* mainForm = nullptr;
    STKTCSectionTarget* target = nullptr;
    int kind = 4;
    QString size;
    double areaPerMeter = 0;
    int currentSectionType = -1;
    // Set by the apply methods just before they close the dialog; a page left with an error
    // message leaves it as it was.
    bool applied = false;
    std::map<int, QTableWidget*> groupTables;
    // Keyed by ArgID, whose ascending order is the order of the dimensions in the size text.
    std::map<int, QString> weldArgNames;
    // Keyed by argument name, which is also the field name that splitWeldSteelPlate writes to.
    std::map<QString, double> weldArgValues;

    QTableWidget* normTable = nullptr;
    QTableWidget* customTable = nullptr;
    QTableWidget* patternTable = nullptr;
    QLineEdit* patternNorm = nullptr;
    QLineEdit* patternWidth = nullptr;
    QLineEdit* sizeEdit = nullptr;
    QLabel* title = nullptr;
    QLabel* note = nullptr;
    STKTCWeldSectionEditor* weldEditor = nullptr;
    QStackedWidget* pages = nullptr;
    STKTCImageDisplayDialog* preview = nullptr;
    QPushButton* previewButton = nullptr;

    TBLModel sysModel() const;
    TBLModel projectModel() const;
    void message(const QString& text) const;
    void markModified() const;

    QWidget* buildLeftColumn();
    // The preview, the size box and its preview button.
    void createSizeWidgets();
    // The norm and custom tables; answers the custom table's delete action.
    QAction* createSectionTables();
    QWidget* buildRightColumn();
    void buildPages();
    // The notes with the forum link, and OK and Cancel.
    QLayout* buildBottomRow();
    void loadSectionTypeGroups(std::map<int, QString>& groups) const;
    QTableWidget* createSectionTypeTable(int group);
    void showSectionPage(int k);
    int currentShowType() const;
    void loadNormTable(int sectionTypeId);
    void updateNormNote(int sectionTypeId);
    void updateSectionTitle(const QString& text);
    void selectInitialSection(int openingKind, QString size);
    bool selectRowBySize(QTableWidget* table, const QString& size, int column);
    void onSectionTypeClicked(QTableWidgetItem* item);
    void setSizeColour(const QColor& colour);
    void applyPlate();
    void applyHotRolled();
    void fillWeldFields(const QString& size);

    // Welded sections and balls.
    void setupWeldEditor(int sectionTypeId, const QString& image);
    void onWeldValueChanged(const QString& name, const QString& value);
    QString sectionSymbol() const;

    // Custom sections and pattern plates.
    QWidget* buildPatternPage();
    void loadCustomSections();
    void setCustomSectionRow(int row, int id, const QString& norm, double area, double weight);
    void onSaveCustomSection(QTableWidgetItem* normItem, QDoubleSpinBox* weight, QDoubleSpinBox* area);
    void onDeleteCustomSection();
    void loadPatternPlates();
    void onPatternPlateClicked(QTableWidgetItem* item);
    void onPatternWidthChanged(const QString& text);
    void applyCustom();
    void applyPattern();
};

#endif
