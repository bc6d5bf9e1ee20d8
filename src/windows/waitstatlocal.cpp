#include "waitstatlocal.h"
#include "core/multiserver.h"
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Twaitstatlocal_f::Twaitstatlocal_f(const QString &caption, const QString &server, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Local waiting for answer from the TSM server"));
    auto *lay = new QVBoxLayout(this);
    waitlabel = new QLabel(QStringLiteral("Waiting for a reply from the TSM server..."), this);
    timelabel = new QLabel(waitedtext(0), this);
    cancelbut = new QPushButton(QStringLiteral("Cancel the wait"), this);
    lay->addWidget(waitlabel);
    lay->addWidget(timelabel);
    lay->addWidget(cancelbut, 0, Qt::AlignHCenter);
    connect(cancelbut, &QPushButton::clicked, this, [this] { counter = cancelwait; });
    waitlabel->setText(QStringLiteral("Creating : ") + caption + QStringLiteral(" for ") + server);
}

void Twaitstatlocal_f::appear()
{
    show();
    raise();
}

void Twaitstatlocal_f::refresh()
{
    if (counter >= 0) timelabel->setText(waitedtext(counter));
}

void Twaitstatlocal_f::finished() { hide(); }

void Twaitstatlocal_f::closeEvent(QCloseEvent *e)
{
    counter = cancelwait;
    e->accept();
}
