#pragma once
// Twaitstat_f: the window of a wait without a data window, counting down from
// 100 seconds; "Cancel wait" gives the request up.
#include "core/requesthooks.h"
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class Twaitstat_f final : public QDialog, public twaitview
{
    Q_OBJECT
public:
    explicit Twaitstat_f(const QString &server, QWidget *parent = nullptr);
    void appear() override;
    void refresh() override;

    QLabel *timelabel = nullptr;
    QLabel *countlabel = nullptr;
    QProgressBar *gauge = nullptr;
    QPushButton *cancelbut = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;
};
