#include "waitstat.h"
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

Twaitstat_f::Twaitstat_f(const QString &server, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Waiting for answer from the TSM server"));
    auto *lay = new QGridLayout(this);
    timelabel = new QLabel(QStringLiteral("Time to timeout :"), this);
    countlabel = new QLabel(QStringLiteral("99 seconds"), this);
    gauge = new QProgressBar(this);
    gauge->setRange(0, 100);
    gauge->setTextVisible(false);
    cancelbut = new QPushButton(QStringLiteral("Cancel wait"), this);
    lay->addWidget(timelabel, 0, 0);
    lay->addWidget(countlabel, 0, 1);
    lay->addWidget(gauge, 1, 0, 1, 2);
    lay->addWidget(cancelbut, 2, 0, 1, 2, Qt::AlignHCenter);
    connect(cancelbut, &QPushButton::clicked, this, [this] { counter = cancelwait; });
    setWindowTitle(QStringLiteral("Waiting for a reply from ") + server);
    counter = 100;
}

void Twaitstat_f::appear()
{
    show();
    raise();
}

void Twaitstat_f::refresh()
{
    if (counter < 0) return;
    countlabel->setText(QString::number(counter) + QStringLiteral(" seconds"));
    gauge->setValue(100 - counter);
}

void Twaitstat_f::closeEvent(QCloseEvent *e)
{
    // closing the window is giving up, like the button
    counter = cancelwait;
    e->accept();
}
