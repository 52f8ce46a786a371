/*
 * Shows a long text in a modal dialog and hands back the edited version. The constructor builds
 * the widgets and ties the buttons to accept and reject; editMemo() runs the dialog and copies the
 * text out only after acceptance.
 */
#include "TBLMemoDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <memory>

#include "TBXException.h"

class TBLMemoDialogPrivate
{
public:
    // Not owned here: the editor is a Qt child of the dialog, which deletes it.
    QPlainTextEdit* edit = nullptr;
};

TBLMemoDialog::TBLMemoDialog(const QString& caption, const QString& text, bool readOnly,
                             QWidget* parent)
    : QDialog(parent)
    , d(new TBLMemoDialogPrivate)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    d->edit = new QPlainTextEdit(this);

    auto* buttonBar = new QFrame(this);
    auto* buttonLayout = new QHBoxLayout(buttonBar);
    buttonLayout->setContentsMargins(0, 0, 2, 0);
    // The expanding spacer takes the spare width and keeps both buttons together at the end of the
    // bar.
    buttonLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* okButton = new QPushButton(tblTr("OK"), buttonBar);
    auto* cancelButton = new QPushButton(tblTr("Cancel"), buttonBar);
    buttonLayout->addWidget(okButton);
    buttonLayout->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 2);
    layout->addWidget(d->edit);
    layout->addWidget(buttonBar);

    setWindowTitle(format(tblTr("Edit %s"), caption, QStringLiteral("%s")));
    d->edit->setPlainText(text);
    d->edit->setReadOnly(readOnly);

    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TBLMemoDialog::~TBLMemoDialog()
{
    // Frees only the holder; the child widgets go later, in the base class destructor.
    delete d;
}

QString TBLMemoDialog::text() const
{
    return d->edit->toPlainText();
}

bool editMemo(const QString& caption, QString& text, bool readOnly)
{
    std::unique_ptr<TBLMemoDialog> dialog(new TBLMemoDialog(caption, text, readOnly));
    // Cancel, Escape and closing the window all end here, before text is touched.
    if (dialog->exec() != QDialog::Accepted)
        return false;
    // With readOnly set, OK still comes this way and returns true, so true does not mean that the
    // text differs.
    text = dialog->text();
    return true;
}
