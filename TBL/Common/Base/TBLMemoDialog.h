#ifndef TBL_TBLMEMODIALOG_H
#define TBL_TBLMEMODIALOG_H

#include <QDialog>
#include <QString>

class TBLMemoDialogPrivate;

// A modal editor for one long text: a plain-text area with OK and Cancel.
class TBLMemoDialog : public QDialog
{
    Q_OBJECT

public:
    TBLMemoDialog(const QString& caption, const QString& text, bool readOnly,
                  QWidget* parent = nullptr);
    ~TBLMemoDialog() override;

    QString text() const;

private:
    TBLMemoDialogPrivate* d;
};

// Returns true and hands back the edited text when the dialog is accepted;
// otherwise text is left alone.
bool editMemo(const QString& caption, QString& text, bool readOnly);

#endif
