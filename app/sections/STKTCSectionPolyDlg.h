#ifndef APP_SECTIONS_STKTCSECTIONPOLYDLG_H
#define APP_SECTIONS_STKTCSECTIONPOLYDLG_H

#include <QDialog>

#include <memory>

class QLineEdit;
class QStackedWidget;
class QTableWidget;
class QTableWidgetItem;
class QLabel;
class QPushButton;
class STKTCMainFormIntf;
class STKTCSectionTarget;
class STKTCWeldSectionEditor;
class STKTCSectionPolyDlgPrivate;

// "截面选择": the section of the selected detail picked from icons of the section
// types, the norm tables, the weld drawings, the user's own sections and the
// pattern plates. The chosen section goes to the target (the input table, which
// is the parent unless a target is given).
class STKTCSectionPolyDlg : public QDialog
{
    Q_OBJECT
public:
    STKTCSectionPolyDlg(STKTCMainFormIntf* mainForm, QWidget* parent, int kind, QString size, double areaPerMeter,
                        STKTCSectionTarget* target = nullptr);
    ~STKTCSectionPolyDlg() override;

    bool isApplied() const;
    bool eventFilter(QObject* object, QEvent* event) override;

    // (name, detail) of a dictionary norm as the norm table shows it.
    static QPair<QString, QString> splitNormText(QString norm);

    // The widgets, for the table page and tests.
    QTableWidget* groupTable(int group) const;
    QTableWidget* normTable() const;
    QTableWidget* customTable() const;
    QTableWidget* patternTable() const;
    QLineEdit* sizeEdit() const;
    QLineEdit* patternNormEdit() const;
    QLineEdit* patternWidthEdit() const;
    QLabel* titleLabel() const;
    QLabel* noteLabel() const;
    QStackedWidget* pages() const;
    QPushButton* previewButton() const;
    STKTCWeldSectionEditor* weldEditor() const;
    int currentSectionType() const;
    // What an icon click does.
    void clickSectionType(QTableWidgetItem* item);

public slots:
    void normTableFilter(QString filter);
    void handleFilterInput(QString strInput);
    void showDetailImage();
    void applySection();
    bool splitWeldSteelPlate();
    bool calculateBall();

private:
    friend class STKTCSectionPolyDlgPrivate;
    std::unique_ptr<STKTCSectionPolyDlgPrivate> d;
};

#endif
