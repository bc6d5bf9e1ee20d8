#include "qtprompter.h"
#include <QApplication>
#include <QMessageBox>

namespace {
QMessageBox::Icon iconfor(const QString &caption)
{
    if (caption == QLatin1String("Error")) return QMessageBox::Critical;
    if (caption == QLatin1String("Warning")) return QMessageBox::Warning;
    return QMessageBox::Information;
}
}

void tqtprompter::msgbox(const QString &text, const QString &caption)
{
    QMessageBox box(iconfor(caption), caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

bool tqtprompter::question(const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
