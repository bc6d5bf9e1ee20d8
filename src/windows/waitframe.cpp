/*
 * Provides the wait display embedded in a data window. start() centres and resets it, after which
 * waitelapsed() works with it through appear(), refresh() and finished(). waitinwindow() uses the
 * frame only when the window is on screen and has one; otherwise it uses a separate
 * Twaitstatlocal_f.
 */
#include "waitframe.h"
#include "core/multiserver.h"
#include "core/request.h"
#include "core/socketthread.h"
#include "waitstatlocal.h"
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Twaitframe_f::Twaitframe_f(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    auto *lay = new QVBoxLayout(this);
    waitlabel = new QLabel(QStringLiteral("Waiting for..."), this);
    timelabel = new QLabel(waitedtext(0), this);
    cancelbut = new QPushButton(QStringLiteral("Cancel the wait"), this);
    lay->addWidget(waitlabel);
    lay->addWidget(timelabel);
    lay->addWidget(cancelbut, 0, Qt::AlignHCenter);
    // Cancel only stores cancelwait in counter.
    connect(cancelbut, &QPushButton::clicked, this, [this] { counter = cancelwait; });
    hide();
}

void Twaitframe_f::start(const QString &server)
{
    waitlabel->setText(QStringLiteral("Waiting for a reply from ") + server);
    counter = 0;
    adjustSize();
    // The frame is centred in the parent's area; with no parent it keeps its place.
    if (QWidget *w = parentWidget()) move((w->width() - width()) / 2, (w->height() - height()) / 2);
    raise();
}

void Twaitframe_f::appear()
{
    show();
    raise();
}

void Twaitframe_f::refresh()
{
    // A negative counter leaves the last shown time in place.
    if (counter >= 0) timelabel->setText(waitedtext(counter));
}

void Twaitframe_f::finished() { hide(); }

void waitinwindow(QWidget *window, Twaitframe_f *frame, bool onscreen, const QString &server, tsocketthread &t)
{
    if (onscreen && frame) {
        frame->start(server);
        waitelapsed(t, *frame);
        return;
    }
    // With no window, the caption part of the local window is empty.
    Twaitstatlocal_f local(window ? window->windowTitle() : QString(), server);
    waitelapsed(t, local);
}
