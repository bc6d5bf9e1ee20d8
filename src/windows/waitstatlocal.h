#pragma once
// Twaitstatlocal_f: the wait of a data window that is still being built and
// so cannot show its own frame yet.
#include "core/requesthooks.h"
#include <QDialog>

class QLabel;
class QPushButton;

class Twaitstatlocal_f final : public QDialog, public twaitview
{
    Q_OBJECT
public:
    Twaitstatlocal_f(const QString &caption, const QString &server, QWidget *parent = nullptr);
    void appear() override;
    void refresh() override;
    void finished() override;

    QLabel *waitlabel = nullptr;
    QLabel *timelabel = nullptr;
    QPushButton *cancelbut = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;
};
