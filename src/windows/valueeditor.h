#pragma once
// The in-place value editor: a borderless window laid over a grid cell, a
// one-line text box for free text or the list of choices.
#include <QDialog>
#include <QRect>
#include <QStringList>
#include <optional>

class QLineEdit;
class QListWidget;

class Toptions_ed_f final : public QDialog
{
    Q_OBJECT
public:
    // cell: the cell's rectangle on the screen; an empty list edits free text.
    Toptions_ed_f(const QRect &cell, const QString &text, const QStringList &choices, QWidget *parent = nullptr);
    QString editvalue() const;

    QLineEdit *memo = nullptr;
    QListWidget *list = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};

// The window's height for a list of n entries of entry height h.
int optionslistheight(int n, int h);

// Opens the editor modally; nullopt when cancelled.
std::optional<QString> editcell(const QRect &cell, const QString &text, const QStringList &choices,
                                QWidget *parent = nullptr);
