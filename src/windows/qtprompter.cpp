/*
 * Implements the prompter's message boxes and input dialogs with standard Qt dialogs, each
 * parented to the application's active window. The ask functions return an empty optional when the
 * dialog is cancelled, so an empty answer and a cancel stay distinct.
 */
#include "qtprompter.h"
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace {
QMessageBox::Icon iconfor(const QString &caption)
{
    // Only the exact captions "Error" and "Warning" choose their own icons; any other caption gets
    // the information icon.
    if (caption == QLatin1String("Error")) return QMessageBox::Critical;
    if (caption == QLatin1String("Warning")) return QMessageBox::Warning;
    return QMessageBox::Information;
}
}  // namespace

void tqtprompter::msgbox(const QString &text, const QString &caption)
{
    QMessageBox box(iconfor(caption), caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

bool tqtprompter::question(const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    // No is the default, so pressing Enter does not confirm the question.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> tqtprompter::asktext(const QString &caption, const QString &initial)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(QApplication::activeWindow(), caption, caption, QLineEdit::Normal, initial, &ok);
    if (!ok) return std::nullopt;
    return text;
}

std::optional<QString> tqtprompter::askpassword(const QString &caption, const QString &text)
{
    bool ok = false;
    const QString pw =
        QInputDialog::getText(QApplication::activeWindow(), caption, text, QLineEdit::Password, QString(), &ok);
    if (!ok) return std::nullopt;
    return pw;
}

std::optional<QString> tqtprompter::asklist(const QString &caption, const QStringList &items)
{
    bool ok = false;
    // The first item is preselected, and the list cannot be edited, so the answer is always one of
    // the given items.
    const QString item = QInputDialog::getItem(QApplication::activeWindow(), caption, caption, items, 0, false, &ok);
    if (!ok) return std::nullopt;
    return item;
}
